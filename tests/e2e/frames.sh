#!/usr/bin/env bash
# End-to-end test of the frames around the notice and the reminder windows,
# with the real program on a virtual X server under a real window manager
# (openbox), in real time:
#   - the notice asks for no minimise and no maximise box (_MOTIF_WM_HINTS:
#     neither as a function nor as a decoration) and the window manager offers
#     no maximise (_NET_WM_ALLOWED_ACTIONS);
#   - minimised all the same (openbox keeps its minimise button whatever the
#     hints say), the notice comes back in its normal state, where it was, for
#     the next due reminder;
#   - every control of a reminder window lies whole inside the window's client
#     area, as the accessibility bus reports the program's real geometry, at
#     96 dpi and at 144 dpi (a larger title font: a thicker title bar).
#
# Usage: frames.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots go to $KV_SMOKE_OUT (default: the current folder) as
# e2e-frames-*.png; on failure e2e-frames-failure.png and the program's output.

set -euo pipefail

kelvane=${1:?usage: frames.sh path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_accessibility_run

# Everything below runs inside the virtual X server and a session bus of its
# own, on which the accessibility bus runs.
in_xvfb KV_FRAMES_INSIDE 1280x1024 "" "dbus-run-session --" "$@"

start_work "$out/e2e-frames-failure.png" all

screenshot() { screenshot_as frames "$1"; }

# --- The window manager and the accessibility bus -----------------------------

start_openbox
start_accessibility_bus

private_settings '"Splash"="0"'

# Starts the program (extra arguments: environment settings, then "--" and the
# program's own arguments); sets kelvane_pid and main.
start_program() {
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    main=$(wait_for 30 program_window '^Kelvane$') ||
        fail "the main window \"Kelvane\" did not appear within 30 s"
}

# Every control of each reminder window, by the geometry the program reports
# on the accessibility bus: whole inside the window's client area, which lies
# inside its frame. Prints what is wrong; nothing when all is well.
layout_faults() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program, reminder_windows

pid = int(sys.argv[1])

def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.x + e.width, e.y + e.height)

def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[2] <= outer[2] and inner[3] <= outer[3])

app = program(pid)
if app is None:
    print("the program is not on the accessibility bus")
    sys.exit()
frames = reminder_windows(app)
if not frames:
    print("no reminder window in the workspace")
checked = 0
for frame in frames:
    clients = [c for c in frame if c is not None and c.getRole() == pyatspi.ROLE_FRAME]
    if not clients:
        print("reminder window %r: no client area" % frame.name)
        continue
    client = extents(clients[0])
    if not inside(client, extents(frame)):
        print("reminder window %r: client area %s outside its frame %s"
              % (frame.name, client, extents(frame)))
    width, height = client[2] - client[0], client[3] - client[1]
    if width < 186 or height < 165:
        print("reminder window %r: client area %dx%d, smaller than the layout's 186x165"
              % (frame.name, width, height))
    controls = find(clients[0], lambda n: n.getRole() in (
        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_LABEL), [])
    for control in controls:
        checked += 1
        if not inside(extents(control), client):
            print("reminder window %r: %r at %s is cut off by the client area %s"
                  % (frame.name, control.name, extents(control), client))
    if not any(c.name == "SAVE" for c in controls):
        print("reminder window %r: no SAVE button found" % frame.name)
print("checked %d controls" % checked, file=sys.stderr)
PY
}

# Waits until the program shows a reminder window on the accessibility bus;
# then prints the layout's faults, if any.
checked_layout() {
    local faults="" deadline=$((SECONDS + 30))
    while [ $SECONDS -le $deadline ]; do
        faults=$(layout_faults)
        case "$faults" in
        "the program is not on the accessibility bus" | "no reminder window in the workspace")
            sleep 0.5
            ;;
        *) break ;;
        esac
    done
    echo "$faults"
}

# --- The layout at 144 dpi: a command-line reminder, no typing -----------------

printf 'Frames at 144 dpi\r\n07:00:00AM\r\n' >"$work/frames.QKR"
start_program QT_FONT_DPI=144 -- "$work/frames.QKR"
note "main window $main (144 dpi)"
faults=$(checked_layout)
[ -z "$faults" ] || fail "at 144 dpi: $faults"
screenshot 144dpi
stop_program
note "144 dpi: every control of the reminder window shows whole"

# --- Two reminders, typed as the user would, a few seconds apart ----------------

start_program
note "main window $main"

new_reminder() { # due time (seconds since the epoch), message
    xdo windowactivate --sync "$main"
    menu_key 0 n
    type_reminder "$1" "$2"
    xdo key --clearmodifiers alt+o
}

# Far enough ahead for typing on a busy machine.
first_s=$(($(date +%s) + 20))
second_s=$((first_s + 15))
new_reminder "$first_s" "First reminder"
new_reminder "$second_s" "Second reminder"
[ "$(date +%s)" -lt "$first_s" ] ||
    fail "typing took too long: the first reminder's time had passed when it was armed"
note "armed for $(date -d "@$first_s" +%T) and $(date -d "@$second_s" +%T)"

faults=$(checked_layout)
[ -z "$faults" ] || fail "at 96 dpi: $faults"
screenshot 96dpi
note "96 dpi: every control of both reminder windows shows whole"

# --- The notice's frame -----------------------------------------------------------

notice=$(wait_for 30 program_window '^Reminder From Kelvane$') ||
    fail "no notice within 30 s of arming (due at $(date -d "@$first_s" +%T))"
note "notice $notice"

# flags, functions, decorations, input mode, status
hints=$(xprop -id "$notice" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
[ -n "$hints" ] || fail "the notice has no _MOTIF_WM_HINTS"
IFS=, read -r flags functions decorations _ <<<"$hints"
# Functions: all 1, resize 2, move 4, minimise 8, maximise 16, close 32.
# Decorations: all 1, border 2, resize handle 4, title 8, menu 16, minimise 32,
# maximise 64.
(((flags & 1) && (flags & 2))) ||
    fail "the notice's Motif hints leave functions or decorations to the window manager: $hints"
(((functions & (1 | 8 | 16)) == 0)) ||
    fail "the notice's Motif hints ask for minimise or maximise: functions $functions ($hints)"
(((functions & 32) != 0)) || fail "the notice's Motif hints take away its close box: $hints"
(((decorations & (1 | 32 | 64)) == 0)) ||
    fail "the notice's Motif hints ask for a minimise or maximise box: decorations $decorations"
allowed=$(xprop -id "$notice" _NET_WM_ALLOWED_ACTIONS)
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$allowed" &&
    fail "the window manager offers to maximise the notice: $allowed"
grep -q _NET_WM_ACTION_CLOSE <<<"$allowed" ||
    fail "the window manager offers no close for the notice: $allowed"
if grep -q _NET_WM_ACTION_MINIMIZE <<<"$allowed"; then
    # Openbox never lets Motif hints take away its minimise button.
    note "the window manager offers to minimise the notice all the same; the mend below covers it"
fi

# --- Minimised all the same: the next reminder brings it back, where it was ------

eval "$(xdo getwindowgeometry --shell "$notice")"
shown_x=$X
shown_y=$Y
xdo windowminimize --sync "$notice"
iconic() { xprop -id "$notice" WM_STATE | grep -o 'Iconic'; }
wait_for 5 iconic >/dev/null || fail "the window manager did not minimise the notice"
[ "$(date +%s)" -lt "$second_s" ] ||
    fail "the second reminder was due before the notice was minimised"
note "notice minimised"

restored() {
    xwininfo -id "$notice" | grep -q 'Map State: IsViewable' || return 0
    xprop -id "$notice" WM_STATE | grep -q 'Normal' || return 0
    xprop -id "$notice" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN && return 0
    echo restored
}
wait_for $((second_s - $(date +%s) + 10)) restored >/dev/null ||
    fail "the notice stayed minimised after the second reminder was due" \
        "($(date -d "@$second_s" +%T)): $(xprop -id "$notice" WM_STATE _NET_WM_STATE)"
[ "$(date +%s%3N)" -ge $((second_s * 1000)) ] ||
    fail "the notice came back before the second reminder was due"
# The window manager animates the restore: the place is read once it settles.
where() { xdotool getwindowgeometry --shell "$notice" | sed -n 's/^[XY]=//p' | paste -sd,; }
back_in_place() { [ "$(where)" = "$shown_x,$shown_y" ] && echo yes; }
wait_for 3 back_in_place >/dev/null ||
    fail "the notice came back at $(where) instead of where it was, $shown_x,$shown_y"
screenshot mend
note "the second reminder brought the notice back in its normal state, at $shown_x,$shown_y"

stop_program
echo "PASS"
