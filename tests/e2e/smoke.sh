#!/usr/bin/env bash
# End-to-end smoke test of the real program on a virtual X server with a real
# window manager (openbox), in real time:
#   New (Alt+F, N); type a time a few seconds ahead in 12-hour form and a
#   message; Alt+O; the notice "Reminder From Kelvane" comes in that second,
#   mapped, in the window manager's "above" state, and stays above another
#   program's window raised after it; a screenshot; Exit (Alt+F, X) and Enter
#   on the farewell box; the process ends.
#
# Usage: smoke.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# The screenshot goes to $KV_SMOKE_OUT (default: the current folder) as
# e2e-smoke.png; on failure e2e-smoke-failure.png and the program's output.
# KV_SMOKE_ARM=button arms by pressing the focused "Ok" button with Space
# instead of Alt+O, to tell a broken accelerator from a broken reminder.

set -euo pipefail

kelvane=${1:?usage: smoke.sh path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
arm_by=${KV_SMOKE_ARM:-alt-o}

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in xvfb-run xdotool openbox xprop xwininfo xmessage; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs it)"
done
# The time is typed in 12-hour form: the program must run in a 12-hour locale.
locale -a 2>/dev/null | grep -ix 'en_US.utf8' >/dev/null ||
    skip "the en_US.UTF-8 locale is missing (locales-all)"
[ -x "$kelvane" ] || { echo "FAIL: no program at $kelvane"; exit 1; }

# Everything below runs inside the virtual X server.
if [ -z "${KV_SMOKE_INSIDE:-}" ]; then
    export KV_SMOKE_INSIDE=1
    # A display number from a random start: other sessions on this machine may
    # be looking for a free one at the same moment.
    exec xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
        bash "$0" "$@"
fi

work=$(mktemp -d)
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

note() { echo "[$(date +%T)] $*"; }

# One input or window action; none may hang the test (--sync waits too).
xdo() { timeout 10 xdotool "$@" || fail "xdotool $* failed or hung"; }
# Mapped windows that meet every condition given (xdotool's default is any);
# finding none is no failure of its own.
find_windows() { timeout 10 xdotool search --all --onlyvisible "$@" 2>/dev/null || true; }

fail() {
    echo "FAIL: $*" >&2
    if command -v import >/dev/null; then
        import -window root "$out/e2e-smoke-failure.png" 2>/dev/null &&
            echo "screen at the failure: $out/e2e-smoke-failure.png" >&2
    fi
    local log
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log" .log) output ---" >&2
        cat "$log" >&2
    done
    exit 1
}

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
        sleep 0.2
    done
    return 1
}

visible_window() { # name pattern (a regular expression), optional pid
    if [ -n "${2:-}" ]; then
        find_windows --pid "$2" --name "$1" | head -1
    else
        find_windows --name "$1" | head -1
    fi
}

program_running() { kill -0 "$kelvane_pid" 2>/dev/null; }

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

# Milliseconds since the epoch, from the same clock the program reads.
now_ms() { date +%s%3N; }

# --- The window manager -------------------------------------------------------

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'" >/dev/null ||
    fail "openbox did not start as the window manager"

# --- The program, with its own settings: no splash screen ----------------------

mkdir -p "$work/settings" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n"Splash"="0"\r\n' \
    >"$work/settings/registry.reg"

KELVANE_SETTINGS_DIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
    QT_QPA_PLATFORM=xcb "$kelvane" >"$work/kelvane.log" 2>&1 &
kelvane_pid=$!
pids+=("$kelvane_pid")

main=$(wait_for 20 visible_window '^Kelvane$' "$kelvane_pid") ||
    fail "the main window \"Kelvane\" did not appear within 20 s"
note "main window $main"

# --- A new reminder window, armed a few seconds ahead ---------------------------

xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+f
# The File menu is a window of its own: N only once it is open.
wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu"
xdo key --clearmodifiers n
# The reminder window is made and focused while that key is handled; the keys
# below go to it once the menu has let go of the keyboard.
no_menu() { [ -z "$(open_menu)" ] && echo closed; }
wait_for 5 no_menu >/dev/null || fail "the File menu stayed open after N"

# Far enough ahead for typing on a busy machine, near enough for a short test.
lead=8
target_s=$(($(date +%s) + lead))
typed=$(date -d "@$target_s" +%I%M%S%p) # e.g. 093015PM: digits, then A/P and M
note "typing $typed for $(date -d "@$target_s" +%T)"
xdo type --clearmodifiers --delay 40 "$typed"
# The tab order: time field, Ok, message.
xdo key --clearmodifiers Tab Tab
message="Smoke test reminder"
xdo type --clearmodifiers --delay 20 "$message"

if [ "$arm_by" = button ]; then
    xdo key --clearmodifiers shift+Tab space
else
    xdo key --clearmodifiers alt+o
fi
armed_ms=$(now_ms)
[ "$armed_ms" -lt $((target_s * 1000)) ] ||
    fail "typing took longer than ${lead} s: the reminder time had passed when Ok was pressed"
note "armed"

# --- The notice, in its second ---------------------------------------------------

notice=$(wait_for 20 visible_window '^Reminder From Kelvane$' "$kelvane_pid") || {
    [ -n "$(open_menu)" ] && [ "$arm_by" != button ] &&
        fail "no notice within 20 s of arming; a menu was open after Alt+O: the main menu's" \
            "\"&Options\" took the reminder window's \"&Ok\" accelerator (KV_SMOKE_ARM=button" \
            "arms without it, to check the rest)"
    fail "no notice \"Reminder From Kelvane\" within 20 s of arming (due at $(date -d "@$target_s" +%T))"
}
shown_ms=$(now_ms)
note "notice $notice"
# Polled five times a second: it must show inside its second, or just after.
[ "$shown_ms" -ge $((target_s * 1000)) ] ||
    fail "the notice came early: $((target_s * 1000 - shown_ms)) ms before its second"
[ "$shown_ms" -lt $((target_s * 1000 + 2000)) ] ||
    fail "the notice came late: $((shown_ms - target_s * 1000)) ms after its second began"

xwininfo -id "$notice" | grep 'Map State: IsViewable' >/dev/null || fail "the notice is not mapped"
wait_for 5 bash -c "xprop -id $notice _NET_WM_STATE | grep -o _NET_WM_STATE_ABOVE" >/dev/null ||
    fail "the notice lacks _NET_WM_STATE_ABOVE: $(xprop -id "$notice" _NET_WM_STATE)"

# --- Another program's window raised over it --------------------------------------

eval "$(xdo getwindowgeometry --shell "$notice")"
notice_x=$X
notice_y=$Y
# Across the notice's left edge, so the screenshot shows which one is on top.
xmessage -geometry "+$((notice_x > 150 ? notice_x - 150 : 0))+$((notice_y + 60))" \
    "Another program's window, raised after the notice" >/dev/null 2>&1 &
other_pid=$!
pids+=("$other_pid")
# An Xt program: found by its class, as it does not tell its process id.
other_window() { find_windows --class '^Xmessage$' | head -1; }
other=$(wait_for 10 other_window) ||
    fail "the other program's window (xmessage) did not appear"
xdo windowactivate --sync "$other"
xdo windowraise "$other"

stack_order_ok() {
    # Bottom to top; the notice must come after the other program's window.
    local stack position=0 other_at=-1 notice_at=-1 id
    stack=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    for id in $stack; do
        [ $((id)) -eq $((other)) ] && other_at=$position
        [ $((id)) -eq $((notice)) ] && notice_at=$position
        position=$((position + 1))
    done
    [ "$other_at" -ge 0 ] && [ "$notice_at" -gt "$other_at" ]
}
# Give the window manager its moment to restack, then insist it holds.
sleep 0.5
stack_order_ok || fail "the notice went below the other program's window:" \
    "$(xprop -root _NET_CLIENT_LIST_STACKING)"
xwininfo -id "$notice" | grep 'Map State: IsViewable' >/dev/null ||
    fail "the notice was unmapped when the other window was raised"
note "the notice stays above the other program's window"

if command -v import >/dev/null; then
    import -window root "$out/e2e-smoke.png" || fail "the screenshot failed"
    note "screenshot: $out/e2e-smoke.png"
fi

# --- Exit: the farewell box, then the process ends ---------------------------------

kill "$other_pid" 2>/dev/null || true
xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+f
wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu for Exit"
xdo key --clearmodifiers x
farewell=$(wait_for 10 visible_window 'FINAL VERSION' "$kelvane_pid") ||
    fail "the farewell box did not appear after File, Exit"
note "farewell box $farewell"
xdo windowactivate --sync "$farewell"
xdo key --clearmodifiers Return

deadline=$((SECONDS + 10))
while program_running && [ $SECONDS -le $deadline ]; do
    sleep 0.2
done
program_running && fail "the program was still running 10 s after the farewell box"
status=0
wait "$kelvane_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
note "the program ended"
echo "PASS"
