#!/usr/bin/env bash
# End-to-end test of modal windows in the real program on a virtual X server
# with a real window manager (openbox), in real time:
#   1. Started many times with a missing command-line file: the "File not
#      found." report comes up owned by the main window (WM_TRANSIENT_FOR),
#      above it, with the keyboard; Enter closes it and the program runs on.
#   2. Started with a reminder file and no splash screen: the reminder window
#      opens and the tool bar's Save button is drawn enabled at once (it
#      changes when File > Close closes the window); a second Alt+F, C finds
#      Close disabled.
#   3. Two reminder windows, 9 and Enter in the second one's time field: the
#      report; after it the focus is back in that half-typed field (Tab fails
#      the check again), and Escape abandons the typing (Tab then passes).
#   4. The About box: owned by the main window, its frame centred on the
#      screen; a close request to the disabled main window (wmctrl -c) is
#      refused: no farewell box, the program runs on, the About box stays.
#   5. The splash screen at start, with a command-line file: owned by the main
#      window; a click on the main window's title bar and the window manager's
#      activation of it while the splash is up bring no error report; the
#      splash goes by its timer and the program runs on.
#
# Usage: modal.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# On failure the screen goes to $KV_SMOKE_OUT (default: the current folder) as
# e2e-modal-failure.png, with the program's output.

set -euo pipefail

kelvane=${1:?usage: modal.sh path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
starts=${KV_MODAL_STARTS:-12}
. "$(dirname "$0")/lib.sh"

need_tools xvfb-run xdotool openbox xprop xwininfo wmctrl import compare
need_program

in_xvfb KV_MODAL_INSIDE 1280x1024 "" "" "$@"

start_work "$out/e2e-modal-failure.png" 40
kelvane_pid=""
wait_poll=0.1

# The main window: the normal one titled "Kelvane"; a report box has the same
# caption but is a dialog.
window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //'; }
# The splash screen has the main window's title too, and the picture's size.
is_splash() {
    local info
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    grep -q 'Width: 427$' <<<"$info" && grep -q 'Height: 273$' <<<"$info"
}
main_window() {
    local w
    for w in $(program_windows '^Kelvane$'); do
        is_splash "$w" && continue
        [[ $(window_type "$w") == *NORMAL* ]] && { echo "$w"; return 0; }
    done
}
splash_window() {
    local w
    for w in $(program_windows '^Kelvane$'); do
        is_splash "$w" && { echo "$w"; return 0; }
    done
}
dialog_titled() { # title pattern
    local w
    for w in $(program_windows "$1"); do
        is_splash "$w" && continue
        [[ $(window_type "$w") == *DIALOG* ]] && { echo "$w"; return 0; }
    done
}

# Who owns a window (WM_TRANSIENT_FOR), and which has the keyboard.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'; }
same_window() { [ -n "$1" ] && [ -n "$2" ] && [ $(($1)) -eq $(($2)) ]; }

# Starts the program with the given settings lines and arguments.
start_program() { # settings-lines args...
    local settings=$1
    shift
    write_settings "$settings"
    launch_program -- "$@"
}

# --- The window manager ---------------------------------------------------------

private_settings
start_openbox

# --- 1. The report of a missing file, over and over --------------------------------

for run in $(seq 1 "$starts"); do
    start_program '"Splash"="0"' "$work/missing.QKR"
    # The first start on a busy machine may take long (font caches).
    box=$(wait_for 40 dialog_titled '^Kelvane$') ||
        fail "start $run: no \"File not found.\" report within 40 s" \
            "(main window: $(main_window || true); running: $(program_running && echo yes || echo no))"
    main=$(wait_for 10 main_window) || fail "start $run: no main window"
    # Let the window manager settle the focus and the stacking it chooses.
    sleep 0.4
    owner=$(transient_for "$box")
    same_window "$owner" "$main" ||
        fail "start $run: the report is not owned by the main window (WM_TRANSIENT_FOR: ${owner:-none})"
    stacked_above "$main" "$box" ||
        fail "start $run: the report is below the main window: $(xprop -root _NET_CLIENT_LIST_STACKING)"
    same_window "$(active_window)" "$box" ||
        fail "start $run: the report does not have the keyboard (active: $(active_window))"
    xdo key --clearmodifiers Return
    gone() { [ -z "$(dialog_titled '^Kelvane$')" ] && echo gone; }
    wait_for 5 gone >/dev/null || fail "start $run: Enter did not close the report"
    program_running || fail "start $run: the program ended after the report"
    stop_program
done
note "$starts starts with a missing file: the report was on top with the keyboard each time"

# --- 2. The command-line reminder enables the commands at once -----------------------

printf 'Lunch\r\n12:30:00PM\r\n' >"$work/lunch.QKR"
start_program '"Splash"="0"' "$work/lunch.QKR"
main=$(wait_for 40 main_window) || fail "no main window with a command-line file"
sleep 1.5
# The tool bar's Save button as drawn, untouched: no key, no click and no
# menu before it (any later focus change would mend a missed update).
save_button() { import -window "$main" -crop 22x20+40+20 +repage "$1" 2>/dev/null; }
save_button "$work/save-with-reminder.png" || fail "no picture of the tool bar's Save button"
xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+f
wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu"
xdo key --clearmodifiers c
wait_for 3 no_menu >/dev/null ||
    fail "File > Close was disabled with the command-line reminder open (the menu stayed open)"
sleep 0.5
save_button "$work/save-without-reminder.png" || fail "no picture of the tool bar's Save button"
differing=$(compare -metric AE "$work/save-with-reminder.png" "$work/save-without-reminder.png" \
    null: 2>&1 || true)
[ "${differing%% *}" != 0 ] ||
    fail "the tool bar's Save button looked disabled with the command-line reminder open"
# Now no reminder window is left: Close is disabled and C leaves the menu open.
xdo key --clearmodifiers alt+f
wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu again"
xdo key --clearmodifiers c
sleep 0.5
[ -n "$(open_menu)" ] || fail "File > Close was still enabled after the last reminder window closed"
xdo key --clearmodifiers Escape
wait_for 3 no_menu >/dev/null || fail "Escape did not close the File menu"
note "File > Close followed the command-line reminder window"

# --- 3. The failing reminder window keeps the focus after the report ------------------

menu_key 0 n
menu_key 0 n
xdo type --clearmodifiers --delay 40 9
xdo key --clearmodifiers Return
box=$(wait_for 10 dialog_titled '^Kelvane$') || fail "9 and Enter: no report of the failed check"
sleep 0.3
xdo key --clearmodifiers Return
gone() { [ -z "$(dialog_titled '^Kelvane$')" ] && echo gone; }
wait_for 5 gone >/dev/null || fail "Enter did not close the report"
sleep 0.3
# Still in the second window's half-typed field: leaving it fails again.
xdo key --clearmodifiers Tab
wait_for 5 dialog_titled '^Kelvane$' >/dev/null ||
    fail "after the report the focus was no longer in the half-typed field (Tab passed)"
sleep 0.3
xdo key --clearmodifiers Return
wait_for 5 gone >/dev/null || fail "Enter did not close the second report"
sleep 0.3
xdo key --clearmodifiers Escape Tab
sleep 1
[ -z "$(dialog_titled '^Kelvane$')" ] ||
    fail "Escape did not abandon the typing: Tab still failed the check"
note "the half-typed field kept the focus across the report; Escape abandoned it"

# --- 4. The About box: owner, centre, and a refused close request ---------------------

xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+h
wait_for 5 open_menu >/dev/null || fail "Alt+H did not open the Help menu"
xdo key --clearmodifiers a
about=$(wait_for 10 dialog_titled '^About$') || fail "Help > About showed no About box"
sleep 0.5
owner=$(transient_for "$about")
same_window "$owner" "$main" ||
    fail "the About box is not owned by the main window (WM_TRANSIENT_FOR: ${owner:-none})"

check_centred "$about" "About box" 1280 1024

wmctrl -i -c "$main"
sleep 1.5
[ -z "$(program_windows 'FINAL VERSION')" ] ||
    fail "a close request to the disabled main window ran the farewell under the About box"
program_running || fail "a close request to the disabled main window ended the program"
is_viewable "$about" ||
    fail "the About box went away after the close request to the main window"
note "the disabled main window refused the close request"

xdo windowactivate --sync "$about"
xdo key --clearmodifiers Return
about_gone() { [ -z "$(dialog_titled '^About$')" ] && echo gone; }
wait_for 5 about_gone >/dev/null || fail "Enter did not close the About box"

# With nothing modal up, the same request closes the program as usual.
wmctrl -i -c "$main"
farewell=$(wait_for 10 dialog_titled 'FINAL VERSION') ||
    fail "a close request to the main window showed no farewell box"
answer_farewell "$farewell"
note "the program ended"

# --- 5. The splash screen cannot be shown twice ------------------------------------------

start_program '"Splash"="1"' "$work/lunch.QKR"
splash=$(wait_for 40 splash_window) || fail "no splash screen within 40 s"
main=$(wait_for 10 main_window) || fail "no main window beside the splash screen"
sleep 0.3
owner=$(transient_for "$splash")
same_window "$owner" "$main" ||
    fail "the splash screen is not owned by the main window (WM_TRANSIENT_FOR: ${owner:-none})"
# The user clicks the main window's title bar; the window manager activates it.
read_frame "$main"
xdo mousemove $((frame_x + frame_w / 2)) $((frame_y + 4)) click 1
timeout 10 xdotool windowactivate "$main" 2>/dev/null || true
sleep 1
[ -z "$(dialog_titled '^Kelvane$')" ] ||
    fail "activating the main window under the splash screen brought up an error report"
splash_gone() { [ -z "$(splash_window)" ] && echo gone; }
wait_for 8 splash_gone >/dev/null || fail "the splash screen was still up 8 s after the activation"
sleep 0.5
[ -z "$(dialog_titled '^Kelvane$')" ] || fail "an error report came up after the splash screen"
program_running || fail "the program ended under the splash screen"
note "a second activation under the splash screen showed no report; the splash went by its timer"
stop_program
echo "PASS"
