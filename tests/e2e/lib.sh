# Helpers for the scripts that drive the real program on a virtual X server
# under openbox; sourced, not run. Defines functions only: the script calls
# in_xvfb, then start_work, and sets what it needs of
#   kelvane        the program to start
#   wait_poll      seconds between two looks of wait_for (default 0.2)
#   on_cleanup     a function run at exit after the started processes end

. "$(dirname "${BASH_SOURCE[0]}")/../install/common.sh" # skip, need_tools

fail_shot=""
fail_logs=""

# Where fail saves the screen (fail_shot; empty: no picture) and how much of
# the *.log files of $work it shows (fail_logs: "all" or a line count; empty:
# only the message); start_work sets both.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$fail_shot" ] && command -v import >/dev/null; then
        import -window root "$fail_shot" 2>/dev/null &&
            echo "screen at the failure: $fail_shot" >&2
    fi
    if [ -n "$fail_logs" ] && [ -n "${work:-}" ]; then
        local log
        for log in "$work"/*.log; do
            [ -s "$log" ] || continue
            echo "--- $(basename "$log" .log) output ---" >&2
            if [ "$fail_logs" = all ]; then
                cat "$log" >&2
            else
                tail -"$fail_logs" "$log" >&2
            fi
        done
    fi
    exit 1
}

# The time is typed in 12-hour form and the texts are English: the program
# must run in that locale.
need_us_locale() {
    locale -a 2>/dev/null | grep -ix 'en_US.utf8' >/dev/null ||
        skip "the en_US.UTF-8 locale is missing (locales-all)"
}

# Runs this script again inside a virtual X server, unless it is there already.
in_xvfb() { # marker variable, screen WxH, first display number ("": KV_E2E_DISPLAY, else random), wrapper command ("": none), script arguments...
    local marker=$1 screen=$2 display=$3 wrapper=()
    read -r -a wrapper <<<"$4"
    shift 4
    [ -z "${!marker:-}" ] || return 0
    export "$marker=1"
    # The first display number to try: the caller's, else KV_E2E_DISPLAY's
    # (runs that share a machine each take a range of their own), else a
    # random one, since other sessions on this machine may be looking for a
    # free one at the same moment. xvfb-run goes up from it to a free one.
    display=${display:-${KV_E2E_DISPLAY:-$((200 + RANDOM % 600))}}
    [[ "$display" =~ ^[0-9]+$ ]] || fail "KV_E2E_DISPLAY is no display number: $display"
    exec xvfb-run -a -n "$display" -s "-screen 0 ${screen}x24 -nolisten tcp" \
        "${wrapper[@]}" bash "$0" "$@"
}

# Runs this script again in a private mount namespace with its own folder of
# X sockets, on a private session bus, unless it is there already. Only the
# sockets' folder is private: the program and the script may lie anywhere
# under /tmp, and the display lock files stay shared, so an X server started
# inside takes a display number no other X server on the machine holds.
in_private_x_sockets() { # marker variable, script arguments...
    local marker=$1
    shift
    [ -z "${!marker:-}" ] || return 0
    unshare --mount --propagation private true 2>/dev/null ||
        skip "no private mount namespace on this machine (unshare needs CAP_SYS_ADMIN)"
    export "$marker=1"
    mkdir -p -m 1777 /tmp/.X11-unix
    exec unshare --mount --propagation private bash -c \
        'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix &&
         exec dbus-run-session -- bash "$@"' private "$0" "$@"
}

need_program() {
    [ -x "$kelvane" ] || { echo "FAIL: no program at $kelvane"; exit 1; }
}

# What a script needs that reads the program over the accessibility bus, in
# an English locale, under openbox ($python: the Python with pyatspi).
need_accessibility_run() {
    need_tools xvfb-run xdotool openbox xprop xwininfo dbus-run-session
    need_accessibility_bus
}

# The accessibility bus and its Python reader, the US locale and the program.
need_accessibility_bus() {
    [ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is not installed"
    "$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
    need_us_locale
    need_program
}

# The accessibility bus on the session bus the script runs in; the readers
# find programtree.py next to this file.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
    pids+=($!)
    PYTHONPATH=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export PYTHONPATH
}

# The start of a script inside its own Wayland session: its work folder, the
# accessibility bus, a private runtime folder for the compositor's socket,
# and settings with the splash screen off.
start_wayland_work() {
    start_work "" all
    start_accessibility_bus
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    private_settings '"Splash"="0"'
}

# A scratch folder and the processes started into $pids, both gone at exit.
start_work() { # failure picture, logs shown on failure (see fail)
    fail_shot=${1:-}
    fail_logs=${2:-}
    work=$(mktemp -d)
    pids=()
    trap cleanup EXIT
}

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if declare -F on_cleanup >/dev/null; then
        on_cleanup
    fi
    rm -rf "$work"
}

note() { echo "[$(date +%T)] $*"; }

# The whole screen as a picture: $out/e2e-SCRIPT-NAME.png (nothing without import).
screenshot_as() { # script, name
    command -v import >/dev/null || return 0
    import -window root "$out/e2e-$1-$2.png" || fail "the screenshot failed"
    note "screenshot: $out/e2e-$1-$2.png"
}

# Milliseconds since the epoch, from the same clock the program reads.
now_ms() { date +%s%3N; }

# One input or window action; none may hang the test (--sync waits too).
xdo() { timeout 10 xdotool "$@" || fail "xdotool $* failed or hung"; }
# Mapped windows that meet every condition given (xdotool's default is any);
# finding none is no failure of its own.
find_windows() { timeout 10 xdotool search --all --onlyvisible "$@" 2>/dev/null || true; }

# Polls a command until it prints something, for at most $1 seconds; prints
# what it printed last.
wait_for() {
    local seconds=$1 found=""
    shift
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -le $deadline ]; do
        found=$("$@" 2>/dev/null || true)
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep "${wait_poll:-0.2}"
    done
    return 1
}

start_openbox() {
    local try
    for try in 1 2 3; do
        openbox --sm-disable >>"$work/openbox.log" 2>&1 &
        pids+=($!)
        wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'" >/dev/null &&
            return 0
        # On a busy machine a fresh X server has turned away its first client
        # while later ones got in: an openbox that gave up is started again.
        ! kill -0 "${pids[-1]}" 2>/dev/null || break
    done
    fail "openbox did not start as the window manager"
}

# A private settings folder (plus runtime and configuration folders), so no
# user's settings play in; the settings file holds the lines given.
private_settings() { # settings lines
    mkdir -p "$work/settings" "$work/runtime" "$work/config"
    chmod 700 "$work/runtime"
    write_settings "$@"
}

write_settings() { # settings lines
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n'
        printf '%s\r\n' "$@"
    } >"$work/settings/registry.reg"
}

# Starts the program with the private settings in an English 12-hour locale;
# sets kelvane_pid.
launch_program() { # [VARIABLE=value...] [-- program arguments...]
    local env=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        env+=("$1")
        shift
    done
    [ "${1:-}" = -- ] && shift
    env KELVANE_SETTINGS_DIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
        QT_QPA_PLATFORM=xcb "${env[@]}" "$kelvane" "$@" >"$work/kelvane.log" 2>&1 &
    kelvane_pid=$!
    pids+=("$kelvane_pid")
}

program_running() { kill -0 "$kelvane_pid" 2>/dev/null; }

stop_program() {
    kill "$kelvane_pid" 2>/dev/null || true
    wait "$kelvane_pid" 2>/dev/null || true
}

# The program's mapped windows whose title matches, as decimal ids.
program_windows() { find_windows --pid "$kelvane_pid" --name "$1"; }
program_window() { program_windows "$1" | head -1; }

# The program's open menu, if any: a mapped window that the window manager
# leaves alone (override-redirect). Its window type is no guide: Qt marks a
# menu opened a second time as a normal window.
open_menu() {
    local window
    for window in $(find_windows --pid "$kelvane_pid"); do
        if xwininfo -id "$window" 2>/dev/null | grep 'Override Redirect State: yes' >/dev/null; then
            echo "$window"
            return 0
        fi
    done
}
no_menu() { [ -z "$(open_menu)" ] && echo closed; }

# A menu command by keys, to the window that has the keyboard: Alt+F opens
# File, Right moves on to the next menus.
menu_key() { # number of menus right of File, the item's key
    local rights=$1 key=$2 i
    xdo key --clearmodifiers alt+f
    wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu"
    for ((i = 0; i < rights; i++)); do
        xdo key --clearmodifiers Right
    done
    xdo key --clearmodifiers "$key"
    wait_for 5 no_menu >/dev/null || fail "the menu stayed open after ${key^^}"
}

# Types a due time and a message into the new reminder window that has the
# keyboard; arming is left to the caller.
type_reminder() { # due time (seconds since the epoch), message
    xdo type --clearmodifiers --delay 40 "$(date -d "@$1" +%I%M%S%p)" # e.g. 093015PM
    # The tab order: time field, Ok, message.
    xdo key --clearmodifiers Tab Tab
    xdo type --clearmodifiers --delay 20 "$2"
}

# A notice is polled five times a second: it must show inside its second, or
# just after.
check_in_second() { # shown (ms since the epoch), due (s since the epoch)
    local shown_ms=$1 target_s=$2
    [ "$shown_ms" -ge $((target_s * 1000)) ] ||
        fail "the notice came early: $((target_s * 1000 - shown_ms)) ms before its second"
    [ "$shown_ms" -lt $((target_s * 1000 + 2000)) ] ||
        fail "the notice came late: $((shown_ms - target_s * 1000)) ms after its second began"
}

is_viewable() { xwininfo -id "$1" | grep 'Map State: IsViewable' >/dev/null; }
stays_above() { # window: waits for the window manager's "above" state
    wait_for 5 bash -c "xprop -id $1 _NET_WM_STATE | grep -o _NET_WM_STATE_ABOVE" >/dev/null
}

# Bottom to top: true when $2 is stacked above $1.
stacked_above() {
    local stack position=0 lower_at=-1 upper_at=-1 id
    stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    for id in $stack; do
        [ $((id)) -eq $(($1)) ] && lower_at=$position
        [ $((id)) -eq $(($2)) ] && upper_at=$position
        position=$((position + 1))
    done
    [ "$lower_at" -ge 0 ] && [ "$upper_at" -gt "$lower_at" ]
}

# A window's frame: the client area as the X server has it (xdotool's position
# is off by the frame for a framed window) widened by the frame extents. Sets
# frame_x, frame_y, frame_w, frame_h and frame_extents ("left right top bottom").
read_frame() { # window
    local info x y w h left right top bottom extents
    info=$(xwininfo -id "$1")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/^ *Width: *//p' <<<"$info")
    h=$(sed -n 's/^ *Height: *//p' <<<"$info")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    frame_x=$((x - left))
    frame_y=$((y - top))
    frame_w=$((w + left + right))
    frame_h=$((h + top + bottom))
    frame_extents="$left $right $top $bottom"
}

# Fails unless the window's frame is centred on the screen (within 1 px).
check_centred() { # window, its name in the message, screen width, screen height
    read_frame "$1"
    local dx=$((frame_x * 2 + frame_w - $3)) dy=$((frame_y * 2 + frame_h - $4))
    note "$2 frame ${frame_w}x${frame_h}+${frame_x}+${frame_y} (frame extents $frame_extents)"
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
        fail "the $2's frame is not centred: it is off by $((dx / 2)),$((dy / 2)) px"
}

# Enter on the farewell box; the program must then end within 10 s.
answer_farewell() { # the farewell box
    xdo windowactivate --sync "$1"
    xdo key --clearmodifiers Return
    local deadline=$((SECONDS + 10))
    while program_running && [ $SECONDS -le $deadline ]; do
        sleep 0.2
    done
    program_running && fail "the program was still running 10 s after the farewell box"
    return 0
}
