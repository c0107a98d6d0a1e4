#!/usr/bin/env bash
# End-to-end smoke test of the real program on a virtual X server with a real
# window manager (openbox), in real time:
#   New (Alt+F, N); type a time a few seconds ahead in 12-hour form and a
#   message; Alt+O; the notice "Reminder From Kelvane" comes in that second,
#   mapped, in the window manager's "above" state, its frame centred on the
#   screen; a space pressed in its first second leaves it up; it stays above
#   another program's window raised after it; a screenshot; a space after
#   that second dismisses it; Exit (Alt+F, X) and Enter on the farewell box;
#   the process ends.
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
. "$(dirname "$0")/lib.sh"

need_tools xvfb-run xdotool openbox xprop xwininfo xmessage
need_us_locale
need_program

# Everything below runs inside the virtual X server.
in_xvfb KV_SMOKE_INSIDE 1280x1024 "" "" "$@"

start_work "$out/e2e-smoke-failure.png" all

# --- The window manager and the program, with its own settings: no splash ------

start_openbox
private_settings '"Splash"="0"'
launch_program
main=$(wait_for 20 program_window '^Kelvane$') ||
    fail "the main window \"Kelvane\" did not appear within 20 s"
note "main window $main"

# --- A new reminder window, armed a few seconds ahead ---------------------------

xdo windowactivate --sync "$main"
# The File menu is a window of its own: N only once it is open. The reminder
# window is made and focused while that key is handled; the keys below go to
# it once the menu has let go of the keyboard.
menu_key 0 n

# Far enough ahead for typing on a busy machine, near enough for a short test.
lead=8
target_s=$(($(date +%s) + lead))
note "typing $(date -d "@$target_s" +%I%M%S%p) for $(date -d "@$target_s" +%T)"
type_reminder "$target_s" "Smoke test reminder"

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

wait_poll=0.05
notice=$(wait_for 20 program_window '^Reminder From Kelvane$') || {
    [ -n "$(open_menu)" ] && [ "$arm_by" != button ] &&
        fail "no notice within 20 s of arming; a menu was open after Alt+O: the main menu's" \
            "\"&Options\" took the reminder window's \"&Ok\" accelerator (KV_SMOKE_ARM=button" \
            "arms without it, to check the rest)"
    fail "no notice \"Reminder From Kelvane\" within 20 s of arming (due at $(date -d "@$target_s" +%T))"
}
shown_ms=$(now_ms)
note "notice $notice"
check_in_second "$shown_ms" "$target_s"

is_viewable "$notice" || fail "the notice is not mapped"

# A key typed for another window as the notice comes up must not dismiss it:
# pressed while the due second lasts, it is inside the notice's first second.
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//'; }
notice_active() { [ $(($(active_window))) -eq "$notice" ] && echo yes; }
wait_for 1 notice_active >/dev/null || fail "the notice did not take the keyboard"
if [ "$(now_ms)" -lt $((target_s * 1000 + 800)) ]; then
    xdo key --clearmodifiers space
    sleep 0.3
    is_viewable "$notice" || fail "a space pressed in the notice's first second dismissed it"
    note "a space in the notice's first second left it up"
else
    note "the notice took the keyboard too late in its second to press a key in time: not tried"
fi
wait_poll=0.2

stays_above "$notice" ||
    fail "the notice lacks _NET_WM_STATE_ABOVE: $(xprop -id "$notice" _NET_WM_STATE)"

# Centred with its frame, as the About box: the frame extents are known once
# the window manager has framed it.
sleep 0.5
check_centred "$notice" notice 1280 1024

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

# Give the window manager its moment to restack, then insist it holds.
sleep 0.5
stacked_above "$other" "$notice" || fail "the notice went below the other program's window:" \
    "$(xprop -root _NET_CLIENT_LIST_STACKING)"
is_viewable "$notice" ||
    fail "the notice was unmapped when the other window was raised"
note "the notice stays above the other program's window"

if command -v import >/dev/null; then
    import -window root "$out/e2e-smoke.png" || fail "the screenshot failed"
    note "screenshot: $out/e2e-smoke.png"
fi

# --- After its first second a key dismisses the notice ------------------------------

kill "$other_pid" 2>/dev/null || true
xdo windowactivate --sync "$notice"
xdo key --clearmodifiers space
notice_gone() { [ -z "$(program_window '^Reminder From Kelvane$')" ] && echo gone; }
wait_for 5 notice_gone >/dev/null || fail "a space after the notice's first second left it up"
note "a space after the first second dismissed the notice"

# --- Exit: the farewell box, then the process ends ---------------------------------

xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+f
wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu for Exit"
xdo key --clearmodifiers x
farewell=$(wait_for 10 program_window 'FINAL VERSION') ||
    fail "the farewell box did not appear after File, Exit"
note "farewell box $farewell"
answer_farewell "$farewell"
status=0
wait "$kelvane_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
note "the program ended"
echo "PASS"
