#!/usr/bin/env bash
# End-to-end test of the reminder time field in the real program on a virtual
# X server under a real window manager (openbox), typed by keys, read through
# the accessibility bus as a screen reader reads it, in real time:
#   1. 9:30:00PM typed with its colons shows 9_:30:00PM and reads as a blank
#      and 9:30:00PM; Tab fails the field check (the report); Escape gives
#      back the empty field, and a time then typed as digits and letters only
#      is that time: armed, its notice comes in its second.
#   2. An untouched field armed by Alt+O cannot fire: its report comes again
#      after it is dismissed, until "&Cancel!" disarms the window.
#   3. In a Japanese time locale the clock and the time field separate hours,
#      minutes and seconds with ":", not with the hour's and minute's words.
#
# Usage: timefield.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# On failure the screen goes to $KV_SMOKE_OUT (default: the current folder) as
# e2e-timefield-failure.png, with the program's output.

set -euo pipefail

kelvane=${1:?usage: timefield.sh path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_accessibility_run

in_xvfb KV_TIMEFIELD_INSIDE 1280x1024 "" "dbus-run-session --" "$@"

start_work "$out/e2e-timefield-failure.png" all
wait_poll=0.1

start_openbox
start_accessibility_bus
private_settings '"Splash"="0"'

launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
main=$(wait_for 30 program_window '^Kelvane$') ||
    fail "the main window \"Kelvane\" did not appear within 30 s"
xdo windowactivate --sync "$main"

# What the bus reads: "field", the time field that has the keyboard, in
# quotes; "clock", the clock panel.
read_bus() { # field | clock
    "$python" - "$kelvane_pid" "$1" <<'PY'
import sys
import pyatspi
from programtree import find, program, reminder_windows

app = program(int(sys.argv[1]))
if app is None:
    sys.exit()
if sys.argv[2] == "clock":
    for panel in find(app, lambda n: n.getRole() == pyatspi.ROLE_LABEL and
                      n.description == "Clock" and n.name, []):
        print(panel.name)
    sys.exit()
for frame in reminder_windows(app):
    fields = find(frame, lambda n: n.getRole() == pyatspi.ROLE_TEXT and
                  n.name.startswith("Reminder Time") and
                  n.getState().contains(pyatspi.STATE_FOCUSED), [])
    if fields:
        t = fields[0].queryText()
        print("'%s'" % t.getText(0, t.characterCount))
PY
}
time_field() { read_bus field; }
field_reads() { # expected text
    [ "$(time_field)" = "'$1'" ] && echo yes
}

report_box() {
    local w
    for w in $(program_windows '^Kelvane$'); do
        [ $((w)) -eq $((main)) ] && continue
        echo "$w"
        return 0
    done
}
no_report() { [ -z "$(report_box)" ] && echo gone; }
dismiss_report() { # what the report was for
    xdo windowactivate --sync "$(report_box)"
    xdo key --clearmodifiers Return
    wait_for 5 no_report >/dev/null || fail "$1: Enter did not close the report"
}

# --- 1. Escape after a failed check, then the time typed ---------------------------

menu_key 0 n
wait_for 20 field_reads "  :  :    " >/dev/null ||
    fail "the new window's time field does not read as blanks: $(time_field)"
xdo type --clearmodifiers --delay 60 "9:30:00PM"
wait_for 5 field_reads "9 :30:00PM" >/dev/null ||
    fail "9:30:00PM typed with its colons: the field reads $(time_field), not '9 :30:00PM'"
xdo key --clearmodifiers Tab
wait_for 10 report_box >/dev/null || fail "Tab out of 9_:30:00PM: no report of the failed check"
dismiss_report "the failed check"
xdo key --clearmodifiers Escape
wait_for 5 field_reads "  :  :    " >/dev/null ||
    fail "Escape did not give back the empty field: $(time_field)"

# Far enough ahead for the typing; typed as the README teaches.
due_s=$(($(date +%s) + 12))
typed=$(date -d "@$due_s" +%I%M%S%p)
expected="${typed:0:2}:${typed:2:2}:${typed:4:2}${typed:6:2}"
xdo type --clearmodifiers --delay 60 "$typed"
wait_for 5 field_reads "$expected" >/dev/null ||
    fail "typed $typed after Escape: the field reads $(time_field), not '$expected'"
xdo key --clearmodifiers Tab space
screenshot_as timefield typed-after-escape
notice=$(wait_for 30 program_window '^Reminder From Kelvane$') ||
    fail "the reminder armed for $expected did not fire"
check_in_second "$(now_ms)" "$due_s"
[ -z "$(report_box)" ] || fail "a report came up with the notice"
xdo windowactivate --sync "$notice"
sleep 1.2 # the notice ignores keys in its first second
xdo key --clearmodifiers alt+t
note "after Escape the time typed was $expected, and it fired in its second"

# --- 2. An untouched field armed by Alt+O reports again after each report ---------

menu_key 0 n
wait_for 20 field_reads "  :  :    " >/dev/null || fail "the second window's field is not empty"
xdo key --clearmodifiers alt+o
for round in 1 2 3; do
    wait_for 5 report_box >/dev/null ||
        fail "report $round of the untouched armed field did not come within 5 s"
    dismiss_report "report $round"
done
# Disarmed between two reports: no more of them.
xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+c
sleep 0.3
if box=$(report_box) && [ -n "$box" ]; then
    # The next tick came first: one more report, then Cancel!.
    dismiss_report "the report before Cancel!"
    xdo windowactivate --sync "$main"
    xdo key --clearmodifiers alt+c
fi
sleep 3
[ -z "$(report_box)" ] || fail "reports went on after \"&Cancel!\""
note "the untouched field armed by Alt+O reported at every tick until \"&Cancel!\""

stop_program

# --- 3. A Japanese clock: one separator, ":" -------------------------------------

if locale -a 2>/dev/null | grep -ix 'ja_JP.utf8' >/dev/null; then
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL= LC_TIME=ja_JP.UTF-8
    main=$(wait_for 30 program_window '^Kelvane$') ||
        fail "ja_JP: the main window did not appear within 30 s"
    xdo windowactivate --sync "$main"
    clock=$(wait_for 20 read_bus clock) || fail "ja_JP: the clock panel is not on the bus"
    [[ $clock =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "ja_JP: the clock reads '$clock'"
    menu_key 0 n
    wait_for 20 field_reads "  :  :    " >/dev/null ||
        fail "ja_JP: the new time field reads $(time_field), not '  :  :    '"
    xdo type --clearmodifiers --delay 60 "103000"
    wait_for 5 field_reads "10:30:00  " >/dev/null ||
        fail "ja_JP: 103000 typed reads $(time_field), not '10:30:00  '"
    note "ja_JP: the clock reads $clock and the field 10:30:00, one separator \":\""
    stop_program
else
    note "ja_JP.UTF-8 is not installed: the Japanese clock is not checked"
fi
echo "PASS"
