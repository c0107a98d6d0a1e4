#!/usr/bin/env bash
# The real program in Wayland sessions, under weston's headless back end,
# which gives no window the focus. It runs in a private mount namespace with
# its own /tmp, so XWayland's display number stays apart from the other X
# servers of the machine.
#   xwayland  WAYLAND_DISPLAY and DISPLAY set, QT_QPA_PLATFORM not: the
#             program runs under X11 through XWayland (its main window is an
#             X window there) and says nothing about the notice; its start
#             sequence runs without the focus: the command-line reminder opens.
#   alone     WAYLAND_DISPLAY only: the program runs as a Wayland client, says
#             once on standard error that the notice cannot be kept on top,
#             and the command-line reminder opens all the same.
# The reminder windows are read over the accessibility bus.
#
# Usage: wayland.sh xwayland|alone path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing, or this
# machine allows no private mount namespace).

set -euo pipefail

case=${1:?usage: wayland.sh xwayland|alone path/to/kelvane}
kelvane=${2:?usage: wayland.sh xwayland|alone path/to/kelvane}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_tools weston unshare mount dbus-run-session xdotool
need_accessibility_bus
case "$case" in
xwayland) need_tools Xwayland ;;
alone)
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
        skip "Qt's Wayland platform is not installed (qt6-wayland)"
    ;;
*) fail "unknown case $case" ;;
esac

# Inside a private folder of X sockets and a private session bus.
in_private_x_sockets KV_WAYLAND_INSIDE "$@"

start_wayland_work

weston_options=(--backend=headless-backend.so --socket=kelvane-test --width=1024 --height=768
    --idle-time=0 --log="$work/weston.log")
[ "$case" = xwayland ] && weston_options+=(--xwayland)
weston "${weston_options[@]}" >/dev/null 2>&1 &
pids+=($!)
socket_up() { [ -S "$work/runtime/kelvane-test" ] && echo up; }
wait_for 20 socket_up >/dev/null || fail "weston did not start"
display=
if [ "$case" = xwayland ]; then
    xserver() { sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log"; }
    display=$(wait_for 20 xserver) || fail "weston started no X server (XWayland)"
fi

printf 'Opened in a Wayland session\r\n10:30:00PM\r\n' >"$work/wayland.QKR"
env -u QT_QPA_PLATFORM -u DISPLAY -u XDG_SESSION_TYPE ${display:+DISPLAY=$display} \
    WAYLAND_DISPLAY=kelvane-test QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    KELVANE_SETTINGS_DIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
    LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$kelvane" "$work/wayland.QKR" >"$work/kelvane.log" 2>&1 &
kelvane_pid=$!
pids+=("$kelvane_pid")

# The captions of the reminder windows, as the accessibility bus reads them.
reminder_windows() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program

app = program(int(sys.argv[1]))
if app is not None:
    for pane in find(app, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE, []):
        for frame in pane:
            if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                print(frame.name)
PY
}
opened=$(wait_for 30 reminder_windows) ||
    fail "the command-line reminder did not open: the start sequence waited for a focus"
[ "$opened" = "Opened in a Wayland session" ] || fail "the reminder windows read: $opened"
note "the command-line reminder opened without the focus"

said=$(grep -c 'cannot be kept on top' "$work/kelvane.log" || true)
if [ "$case" = xwayland ]; then
    x11_main() {
        local window
        for window in $(DISPLAY=$display timeout 10 xdotool search --name '^Kelvane$' 2>/dev/null); do
            [ "$(DISPLAY=$display xdotool getwindowpid "$window" 2>/dev/null)" = "$kelvane_pid" ] &&
                echo "$window"
        done
    }
    wait_for 10 x11_main >/dev/null ||
        fail "the main window is no X window of XWayland ($display): the program did not choose X11"
    [ "$said" -eq 0 ] || fail "the program said the notice cannot stay on top, under X11"
    note "the program runs under X11 through XWayland ($display)"
else
    [ "$said" -eq 1 ] || fail "the program said $said times that the notice cannot be kept on top:
$(cat "$work/kelvane.log")"
    note "the program runs on Wayland and said so once"
fi
kill "$kelvane_pid"
echo "PASS"
