#!/usr/bin/env bash
# End-to-end test of the workspace that holds the reminder windows, with the
# real program on a virtual X server under a real window manager (openbox),
# driven by keys, read through the accessibility bus as a screen reader reads
# it:
#   - Window > Tile lays five windows out side by side without overlap;
#   - Window > Minimize All lines their icons up along the workspace's bottom;
#   - Alt+- opens the active window's system menu, and Enter on the active
#     icon restores it;
#   - with thirty windows open, cascaded over each other, every window is on
#     the bus where it lies, none reads as invisible or of no size;
#   - after Window > Tile with 3, 10 and 30 windows, in a 1000 x 700 main
#     window and in one of the size it opens with, a click at every window's
#     caption lands in that window and activates it.
#
# Usage: workspace.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# Screenshots go to $KV_SMOKE_OUT (default: the current folder) as
# e2e-workspace-*.png; on failure e2e-workspace-failure.png and the program's output.

set -euo pipefail

kelvane=${1:?usage: workspace.sh path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_accessibility_run

in_xvfb KV_WORKSPACE_INSIDE 1280x1024 "" "dbus-run-session --" "$@"

start_work "$out/e2e-workspace-failure.png" all

screenshot() { screenshot_as workspace "$1"; }

start_openbox
start_accessibility_bus
private_settings '"Splash"="0"'

launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
main=$(wait_for 30 program_window '^Kelvane$') ||
    fail "the main window \"Kelvane\" did not appear within 30 s"
read -r first_width first_height < <(xdotool getwindowgeometry --shell "$main" |
    awk -F= '$1 == "WIDTH" {w = $2} $1 == "HEIGHT" {h = $2} END {print w, h}')
xdo windowsize --sync "$main" 800 600
xdo windowactivate --sync "$main"

# The reminder windows as the bus reports them: one line each, "name x y w h
# showing", then a line "pane x y w h" for the workspace.
frames() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import program, reminder_windows, workspaces

app = program(int(sys.argv[1]))
if app is None:
    sys.exit()
panes = workspaces(app)
if not panes:
    sys.exit()
for frame in reminder_windows(app):
    e = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    showing = frame.getState().contains(pyatspi.STATE_SHOWING)
    print(frame.name.replace(" ", "_"), e.x, e.y, e.width, e.height, int(showing))
e = panes[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
print("pane", e.x, e.y, e.width, e.height)
PY
}

count_frames() { frames | grep -vc '^pane ' || true; }
has_frames() { [ "$(count_frames)" -ge "$1" ] && echo yes; }

new_windows() { # count
    local i
    for ((i = 0; i < $1; i++)); do
        menu_key 0 n
    done
}

new_windows 5
wait_for 30 has_frames 5 >/dev/null || fail "five reminder windows did not reach the bus"

# --- Tile: side by side, no overlap ---------------------------------------------

menu_key 2 t
sleep 0.5
overlaps=$(frames | awk '$1 != "pane" {x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5; n[NR] = NR}
    END {for (i in n) for (j in n) if (i < j && x[i] < x[j] + w[j] && x[j] < x[i] + w[i] &&
         y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) print "windows " i " and " j " overlap"}')
[ -z "$overlaps" ] || fail "after Tile: $overlaps: $(frames | tr '\n' ';')"
screenshot tiled
note "Tile: five windows side by side without overlap"

# --- Minimize All: the icons along the bottom -------------------------------------

menu_key 2 m
sleep 0.5
read -r _ px py pw ph < <(frames | grep '^pane ')
# Each an icon (a title bar) in rows from the workspace's bottom edge up.
misplaced=$(frames | awk -v bottom=$((py + ph)) '$1 != "pane" {
    gap = bottom - ($3 + $5)
    if ($5 > 60 || gap < -2 || (gap % $5 > 2 && $5 - gap % $5 > 2))
        print $1 " at " $2 "," $3 " " $4 "x" $5}')
[ -z "$misplaced" ] || fail "after Minimize All, not an icon in a row along the bottom (workspace ends at $((py + ph))): $misplaced"
screenshot minimised
note "Minimize All: the icons lie in rows along the workspace's bottom"

# --- The system menu by keys; Enter restores the active icon ----------------------

xdo key --clearmodifiers alt+minus
wait_for 5 open_menu >/dev/null || fail "Alt+- opened no system menu"
screenshot system-menu
xdo key --clearmodifiers Escape
wait_for 5 no_menu >/dev/null || fail "Escape left the system menu open"
xdo key --clearmodifiers Return
restored() { frames | awk '$1 != "pane" && $5 > 100 {found = 1} END {if (found) print "yes"}'; }
wait_for 5 restored >/dev/null || fail "Enter did not restore the active icon: $(frames | tr '\n' ';')"
xdo key --clearmodifiers ctrl+F4
closed() { [ "$(count_frames)" -eq 4 ] && echo yes; }
wait_for 5 closed >/dev/null || fail "Ctrl+F4 did not close the active window: $(frames | tr '\n' ';')"
note "Alt+- opened the system menu; Enter restored the active window; Ctrl+F4 closed it"

# --- Thirty windows: every one on the bus where it lies ---------------------------

new_windows 26
wait_for 60 has_frames 30 >/dev/null || fail "thirty reminder windows did not reach the bus"
menu_key 2 c
sleep 0.5
hidden=$(frames | awk '$1 != "pane" && ($4 == 0 || $5 == 0 || $6 == 0) {print $1 " " $2 "," $3 " " $4 "x" $5 " showing=" $6}')
[ -z "$hidden" ] || fail "windows the bus reads as hidden or of no size: $hidden"
screenshot thirty
note "thirty windows, every one on the bus with its place and size"

# --- Tile: every title bar in sight and taking clicks --------------------------

# Clicks every reminder window's caption, near the end of its title bar that
# no other window covers after Tile: a window lower on the screen first, of
# windows side by side the left one first, so that no window raised by a click
# covers one still to be clicked. Prints each window the click missed.
click_captions() {
    "$python" - "$kelvane_pid" <<'PY'
import subprocess
import sys
import time
import pyatspi
from programtree import program, reminder_windows, workspaces

app = program(int(sys.argv[1]))
pane = workspaces(app)[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

def places():
    found = []
    for frame in reminder_windows(app):
        e = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        active = frame.getState().contains(pyatspi.STATE_FOCUSED)
        found.append((e.x, e.y, e.width, e.height, active))
    return found

def active_place():
    for x, y, w, h, active in places():
        if active:
            return (x, y)
    return None

# Left of the minimise button, inside the caption, half a title bar down.
for x, y, w, h, _ in sorted(places(), key=lambda p: (-p[1], p[0])):
    at = (x + w - 47, y + 12)
    if not (pane.x <= at[0] < pane.x + pane.width and pane.y <= at[1] < pane.y + pane.height):
        print(f"the caption of the window at {x},{y} lies out of sight at {at[0]},{at[1]}")
        continue
    subprocess.run(["xdotool", "mousemove", "--sync", str(at[0]), str(at[1]), "click", "1"],
                   check=True, timeout=10)
    deadline = time.time() + 3
    while active_place() != (x, y) and time.time() < deadline:
        time.sleep(0.05)
    if active_place() != (x, y):
        print(f"a click at {at[0]},{at[1]}, the caption of the window at {x},{y}, "
              f"activated the window at {active_place()}")
PY
}

tile_and_click() { # what, [a name for a screenshot of the tiled windows]
    menu_key 2 t
    sleep 0.5
    [ -z "${2:-}" ] || screenshot "$2"
    local missed
    missed=$(click_captions)
    [ -z "$missed" ] || { screenshot "tile-missed"; fail "after Tile, $1: $missed"; }
    note "Tile, $1: every caption takes its click"
}

close_windows() { # count
    local i
    for ((i = 0; i < $1; i++)); do
        xdo key --clearmodifiers ctrl+F4
    done
}

xdo windowsize --sync "$main" 1000 700
sleep 0.5
tile_and_click "thirty windows in 1000 x 700" tiled-thirty
close_windows 20
wait_for 10 has_frames 10 >/dev/null && [ "$(count_frames)" -eq 10 ] ||
    fail "Ctrl+F4 did not leave ten windows: $(count_frames)"
tile_and_click "ten windows in 1000 x 700"
close_windows 7
wait_for 10 has_frames 3 >/dev/null && [ "$(count_frames)" -eq 3 ] ||
    fail "Ctrl+F4 did not leave three windows: $(count_frames)"
tile_and_click "three windows in 1000 x 700"

xdo windowsize --sync "$main" "$first_width" "$first_height"
sleep 0.5
tile_and_click "three windows in ${first_width} x ${first_height}"
new_windows 7
wait_for 30 has_frames 10 >/dev/null || fail "ten reminder windows did not reach the bus"
tile_and_click "ten windows in ${first_width} x ${first_height}"
new_windows 20
wait_for 60 has_frames 30 >/dev/null || fail "thirty reminder windows did not reach the bus"
tile_and_click "thirty windows in ${first_width} x ${first_height}" tiled-thirty-small

stop_program
echo "PASS"
