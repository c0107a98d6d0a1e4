#!/usr/bin/env bash
# The notice under a Wayland compositor's XWayland, as GNOME, Plasma and weston
# users run the program: the compositor starts headless (no GPU), the program
# chooses X11 through XWayland, a reminder opened from the command line is
# armed over the accessibility bus and falls due. Checked of the notice's X
# window: it comes up centred on the compositor's screen, in the "above"
# state, and stays above a window another program opens afterwards. Runs in
# a private mount namespace with its own X socket folder, so XWayland's
# display number stays apart from the machine's other X servers.
#
# Usage: compositor.sh mutter|kwin|weston path/to/kelvane
# Under weston, whose X window manager keeps neither the place nor the
# "above" state of X windows, only the notice's coming up is checked.
# Exit status: 0 passed, 1 failed, 77 skipped (the compositor or a tool is
# missing, the compositor cannot start here, or no private mount namespace).

set -euo pipefail

case=${1:?usage: compositor.sh mutter|kwin|weston path/to/kelvane}
kelvane=${2:?usage: compositor.sh mutter|kwin|weston path/to/kelvane}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_tools unshare mount dbus-run-session xdotool xprop xwininfo xmessage Xwayland
need_accessibility_bus
case "$case" in
mutter) need_tools mutter ;;
kwin) need_tools kwin_wayland ;;
weston) need_tools weston ;;
*) fail "unknown compositor $case" ;;
esac

in_private_x_sockets KV_COMPOSITOR_INSIDE "$@"

start_wayland_work
screen_w=1280
screen_h=1024

# Starts the compositor; sets display (XWayland's) and, where the compositor
# keeps one, XAUTHORITY.
case "$case" in
mutter)
    mutter --headless --wayland --virtual-monitor ${screen_w}x${screen_h} \
        --wayland-display=kelvane-test >"$work/compositor.log" 2>&1 &
    pids+=($!)
    xserver() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/compositor.log"; }
    ;;
kwin)
    # kwin_wayland carries a file capability that a container may refuse to
    # honour ("Operation not permitted"); a copy without it runs the same.
    kwin=$(command -v kwin_wayland)
    if ! "$kwin" --version >/dev/null 2>&1; then
        mkdir -p "$work/bin"
        cp "$kwin" "$work/bin/kwin_wayland"
        kwin=$work/bin/kwin_wayland
    fi
    "$kwin" --virtual --width $screen_w --height $screen_h --xwayland --socket kelvane-test \
        "bash -c 'echo \$DISPLAY \$XAUTHORITY >$work/xserver; exec sleep 600'" \
        >"$work/compositor.log" 2>&1 &
    pids+=($!)
    xserver() { [ -s "$work/xserver" ] && cat "$work/xserver"; }
    ;;
weston)
    weston --backend=headless-backend.so --socket=kelvane-test --width=$screen_w \
        --height=$screen_h --idle-time=0 --xwayland --log="$work/compositor.log" >/dev/null 2>&1 &
    pids+=($!)
    xserver() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/compositor.log"; }
    ;;
esac
socket_up() { [ -S "$work/runtime/kelvane-test" ] && echo up; }
wait_for 30 socket_up >/dev/null || skip "$case did not start here: $(tail -3 "$work/compositor.log")"
read -r display xauthority < <(wait_for 30 xserver) || fail "$case started no X server (XWayland)"
if [ -z "${xauthority:-}" ]; then
    xauthority=$(ls "$work"/runtime/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
fi
export DISPLAY=$display
[ -n "$xauthority" ] && export XAUTHORITY=$xauthority
note "$case runs XWayland on $display"

due=$(($(date +%s) + 25))
printf 'Due under %s\r\n%s\r\n' "$case" "$(date -d "@$due" +%I:%M:%S%p)" >"$work/due.QKR"
env -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE WAYLAND_DISPLAY=kelvane-test \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 KELVANE_SETTINGS_DIR="$work/settings" \
    XDG_CONFIG_HOME="$work/config" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
    "$kelvane" "$work/due.QKR" >"$work/kelvane.log" 2>&1 &
kelvane_pid=$!
pids+=("$kelvane_pid")

# Arms the reminder window opened from the file: its "Ok" pressed over the
# accessibility bus, which needs no focus.
arm() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program, reminder_windows

app = program(int(sys.argv[1]))
if app is None:
    sys.exit(1)
windows = reminder_windows(app)
if not windows:
    sys.exit(1)
oks = find(windows[0], lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Ok", [])
if not oks:
    sys.exit(1)
oks[0].queryAction().doAction(0)
print("armed")
PY
}
wait_for 30 arm >/dev/null || fail "the reminder window opened from the file could not be armed"
note "armed, due at $(date -d "@$due" +%T)"

notice_window() { program_window '^Reminder From Kelvane$'; }
notice=$(wait_for 40 notice_window) || fail "the notice did not come up"
note "the notice came up $(($(date +%s) - due)) s after its second"

problems=()
read_frame "$notice"
dx=$((frame_x * 2 + frame_w - screen_w))
dy=$((frame_y * 2 + frame_h - screen_h))
note "notice frame ${frame_w}x${frame_h}+${frame_x}+${frame_y} (extents $frame_extents)"
[ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] ||
    problems+=("not centred: off by $((dx / 2)),$((dy / 2)) px")
stays_above "$notice" || problems+=("not in the above state: $(xprop -id "$notice" _NET_WM_STATE)")

# weston's X window manager places X windows itself, keeps no "above" state
# and tells no stacking order (the README says so): there the notice must
# only come up.
if [ "$case" = weston ]; then
    note "under weston: ${problems[*]:-centred and above}"
    echo "PASS"
    exit 0
fi

# Another program opens a window over the middle of the screen.
xmessage -center "$(printf 'A window opened later %.0s' {1..8})" >/dev/null 2>&1 &
pids+=($!)
other_window() { find_windows --name '^xmessage$' | head -1; }
other=$(wait_for 20 other_window) || fail "xmessage did not come up"
sleep 1
stacked_above "$other" "$notice" ||
    problems+=("covered by a window opened later (stacking: $(xprop -root _NET_CLIENT_LIST_STACKING))")

if [ ${#problems[@]} -gt 0 ]; then
    printf '%s\n' "${problems[@]/#/$case: the notice is }" >&2
    fail "the notice under $case's XWayland"
fi
echo "PASS"
