#!/usr/bin/env bash
# The program in a desktop session that restores it, end to end, with a real
# X session manager (xsmpmanager, built with libSM for the tests) on a virtual
# X server under openbox:
#   two reminder windows, one armed with a second a few seconds ahead; two
#   checkpoints (interaction any, then none) show nothing and the program
#   goes on; the session ends before that second (save, the farewell box,
#   then Die), and the program leaves its windows in the session's file and
#   the manager its restart and discard commands; after the second has
#   passed, the restart command brings the program back as the same client,
#   with the same windows in the same order and the armed one armed, as the
#   accessibility bus reads them; the missed reminder's notice comes once; a
#   session end without interaction shows no farewell box and the program
#   ends; the client's session files stay bounded throughout; the discard
#   command removes the session's file, even run as its first element alone.
#
# Usage: session.sh path/to/kelvane path/to/xsmpmanager
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).

set -euo pipefail

kelvane=${1:?usage: session.sh path/to/kelvane path/to/xsmpmanager}
manager=${2:?the session manager}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_accessibility_run
[ -x "$manager" ] || fail "no session manager at $manager"

# Everything below runs inside the virtual X server and a private session bus.
in_xvfb KV_SESSION_INSIDE 1024x768 "" "dbus-run-session --" "$@"

start_work "${KV_SMOKE_OUT:+$KV_SMOKE_OUT/e2e-session-failure.png}" all
start_openbox
start_accessibility_bus
private_settings '"Splash"="0"'
mkdir -p "$work/state"

# The session manager reads its commands from a pipe; its report is a log.
mkfifo "$work/manager.in"
"$manager" <"$work/manager.in" >"$work/manager.log" 2>&1 &
pids+=($!)
exec 3>"$work/manager.in"
# The rest of the manager's last line that starts so.
report() { sed -n "s/^$1//p" "$work/manager.log" | tail -1; }
registered() { report 'registered ' | grep " $1\$" | cut -d' ' -f1; }
session_manager=$(wait_for 10 report 'listening ') || fail "the session manager did not start"

# The program as the session starts it: the session's variables, the state
# folder, the accessibility bridge on.
start_in_session() { # program and arguments
    env SESSION_MANAGER="$session_manager" XDG_STATE_HOME="$work/state" \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 KELVANE_SETTINGS_DIR="$work/settings" \
        XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
        LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb \
        "$@" >>"$work/kelvane.log" 2>&1 &
    kelvane_pid=$!
    pids+=("$kelvane_pid")
}

# The reminder windows as the accessibility bus reads them, one a line in the
# workspace's order: caption | time field | message field | armed or not.
read_windows() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program, reminder_windows

app = program(int(sys.argv[1]))
if app is None:
    sys.exit()
frames = reminder_windows(app)
for frame in frames:
    texts = find(frame, lambda n: n.getRole() == pyatspi.ROLE_TEXT, [])
    buttons = {b.name.replace("&", ""): b for b in
               find(frame, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON, [])}
    values = []
    for text in texts:
        t = text.queryText()
        values.append(t.getText(0, t.characterCount))
    ok = buttons.get("Ok")
    armed = ok is not None and not ok.getState().contains(pyatspi.STATE_ENABLED)
    print("%s | %s | %s" % (frame.name, " | ".join(values), "armed" if armed else "disarmed"))
PY
}
# The program's saves the manager has heard of, and the session files.
saves_done() { grep -c "^done $client " "$work/manager.log" || true; }
session_files() { find "$work/state/kelvane" -maxdepth 1 -name 'session-*' ! -name '*.discard' | wc -l; }
check_bounded() { # after how many saves
    local files
    files=$(session_files)
    note "after $1 saves: $files session files:" $(ls "$work/state/kelvane")
    [ "$files" -le 2 ] || fail "the session files pile up: $files after $1 saves
$(ls "$work/state/kelvane")"
    [ "$(find "$work/state/kelvane" -maxdepth 1 -name '*.discard' | wc -l)" -le 2 ] ||
        fail "the discard scripts pile up after $1 saves: $(ls "$work/state/kelvane")"
}
# A save that is no end of the session: the program answers without asking
# the user, shows no farewell box and goes on running.
checkpoint() { # interaction style
    local before_saves
    before_saves=$(saves_done)
    echo "save $1" >&3
    wait_for 10 bash -c "[ \$(grep -c '^done $client ' '$work/manager.log') -gt $before_saves ] && echo done" \
        >/dev/null || fail "the program did not finish the checkpoint (interaction $1)"
    [ "$(report "done $client ")" = 1 ] || fail "the program reported the checkpoint as failed"
    ! grep -q "^interact $client" "$work/manager.log" ||
        fail "the program asked to interact at a checkpoint (interaction $1)"
    sleep 1
    [ -z "$(program_windows 'FINAL VERSION')" ] ||
        fail "the farewell box came at a checkpoint (interaction $1)"
    program_running || fail "the program ended at a checkpoint (interaction $1)"
    note "checkpoint with interaction $1: nothing shown, the program goes on"
}

windows_like() { # expected line count
    local found
    found=$(read_windows)
    [ "$(grep -c . <<<"$found")" -eq "$1" ] && echo "$found"
}

# --- The first login --------------------------------------------------------------

start_in_session "$kelvane"
client=$(wait_for 30 registered new) ||
    fail "the program did not join the session"
main=$(wait_for 30 program_window '^Kelvane$') || fail "the main window did not appear"
note "the program joined the session as client $client"

xdo windowactivate --sync "$main"
# Far enough ahead for the typing, two checkpoints, the end of the session
# and the restart.
lead=30
missed_s=$(($(date +%s) + lead))
menu_key 0 n
type_reminder "$missed_s" "Missed while away"
xdo key --clearmodifiers alt+o
[ "$(date +%s)" -lt "$missed_s" ] || fail "typing took longer than ${lead} s"
xdo windowactivate --sync "$main"
menu_key 0 n
type_reminder $((missed_s + 3 * 3600)) "Still to come, not armed"

before=$(wait_for 20 windows_like 2) || fail "the accessibility bus does not show the two windows:
$(read_windows)"
grep -q '| armed$' <<<"$before" || fail "no window reads as armed: $before"
note "before the end of the session:"
echo "$before"

# --- Checkpoints ----------------------------------------------------------------

checkpoint any
checkpoint none
check_bounded 2

# --- The session ends ----------------------------------------------------------

echo shutdown >&3
farewell=$(wait_for 10 program_window 'FINAL VERSION') ||
    fail "the farewell box did not come when the session ended"
answer_farewell "$farewell"
[ "$(date +%s)" -lt "$missed_s" ] || fail "the session took until the reminder's second to end"
[ "$(report "done $client ")" = 1 ] || fail "the program did not report its save as done"
restart=$(report "property $client RestartCommand ")
discard=$(report "property $client DiscardCommand ")
[ -n "$restart" ] || fail "the program set no restart command"
[ -n "$discard" ] || fail "the program set no discard command"
IFS=$'\t' read -r -a restart_command <<<"$restart"
IFS=$'\t' read -r -a discard_command <<<"$discard"
file=$work/state/kelvane/session-${restart_command[-1]}
case "$file" in
"$work/state/kelvane/"*) ;;
*) fail "the session's file $file is not under \$XDG_STATE_HOME/kelvane" ;;
esac
[ -f "$file" ] || fail "the session's file $file was not written"
note "saved to $file; restart command: ${restart_command[*]}"
check_bounded 3

# --- The next login, after the armed reminder's second ------------------------------

while [ "$(date +%s)" -le "$missed_s" ]; do sleep 0.2; done
start_in_session "${restart_command[@]}"
again=$(wait_for 30 registered again) ||
    fail "the restarted program did not rejoin the session: $(report 'registered ')"
[ "$again" = "$client" ] || fail "the restarted program joined as client $again, not $client"
after=$(wait_for 30 windows_like 2) || fail "the restart did not bring back two windows:
$(read_windows)"
[ "$after" = "$before" ] || fail "the windows came back otherwise:
before:
$before
after:
$after"
note "the restart brought back the same windows, the armed one armed"

notice=$(wait_for 10 program_window '^Reminder From Kelvane$') ||
    fail "the reminder missed while away brought no notice after the restart"
xdo windowactivate --sync "$notice"
# Keys in the notice's first second are not taken for a dismissal.
sleep 1.5
xdo key --clearmodifiers Return
sleep 3
[ -z "$(program_windows '^Reminder From Kelvane$')" ] || fail "the missed reminder fired again"
note "the missed reminder fired once"

# --- The session ends without interaction -------------------------------------------

interactions=$(grep -c "^interact $client" "$work/manager.log" || true)
echo "shutdown none" >&3
deadline=$((SECONDS + 10))
while program_running && [ $SECONDS -le $deadline ]; do
    [ -z "$(program_windows 'FINAL VERSION')" ] ||
        fail "the farewell box came where the session manager allowed no interaction"
    sleep 0.2
done
program_running && fail "the program did not end with the session"
[ "$(grep -c "^interact $client" "$work/manager.log")" -eq "$interactions" ] ||
    fail "the program asked to interact where the session manager allowed none"
[ "$(report "done $client ")" = 1 ] || fail "the program did not report its last save as done"
note "the session ended without interaction: no farewell box, the program ended"
check_bounded 4
IFS=$'\t' read -r -a restart_command <<<"$(report "property $client RestartCommand ")"
IFS=$'\t' read -r -a discard_command <<<"$(report "property $client DiscardCommand ")"
file=$work/state/kelvane/session-${restart_command[-1]}
[ -f "$file" ] || fail "the last session file $file was not written"

# Run as every session manager runs it: one session manager runs the first
# element alone, without its arguments.
"${discard_command[0]}"
[ ! -e "$file" ] || fail "the discard command's first element alone left $file"
[ -z "$(find "$work/state/kelvane" -name "$(basename "$file")*")" ] ||
    fail "the discard command left files of its save: $(ls "$work/state/kelvane")"
echo quit >&3
stop_program
echo "PASS"
