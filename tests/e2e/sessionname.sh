#!/usr/bin/env bash
# The program in a desktop session whose session manager gives it a name that
# cannot name a file (a '/' and a blank in it): at a save the program writes
# nothing and sets a restart command that starts it plainly, so the next
# login neither misreads the name as a reminder file nor shows an error.
#
# Usage: sessionname.sh path/to/kelvane path/to/xsmpmanager
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).

set -euo pipefail

kelvane=${1:?usage: sessionname.sh path/to/kelvane path/to/xsmpmanager}
manager=${2:?the session manager}
. "$(dirname "$0")/lib.sh"

need_tools xvfb-run xdotool openbox xprop xwininfo
need_us_locale
need_program
[ -x "$manager" ] || fail "no session manager at $manager"

in_xvfb KV_SESSIONNAME_INSIDE 1024x768 "" "" "$@"

start_work "" all
start_openbox
private_settings '"Splash"="0"'
mkdir -p "$work/state"

odd_id="1kv/odd name"
mkfifo "$work/manager.in"
"$manager" --client-id "$odd_id" <"$work/manager.in" >"$work/manager.log" 2>&1 &
pids+=($!)
exec 3>"$work/manager.in"
# The rest of the manager's last line that starts so (the prefix taken
# literally: the client's name holds a '/').
report() {
    awk -v p="$1" 'index($0, p) == 1 { rest = substr($0, length(p) + 1) } END { if (rest != "") print rest }' \
        "$work/manager.log"
}
session_manager=$(wait_for 10 report 'listening ') || fail "the session manager did not start"

start_in_session() { # program and arguments
    env SESSION_MANAGER="$session_manager" XDG_STATE_HOME="$work/state" \
        KELVANE_SETTINGS_DIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb \
        "$@" >>"$work/kelvane.log" 2>&1 &
    kelvane_pid=$!
    pids+=("$kelvane_pid")
}

start_in_session "$kelvane"
wait_for 30 bash -c "grep -F 'registered $odd_id new' '$work/manager.log'" >/dev/null ||
    fail "the program did not join the session as \"$odd_id\""
wait_for 30 program_window '^Kelvane$' >/dev/null || fail "the main window did not appear"

echo "save none" >&3
wait_for 10 report "done $odd_id " >/dev/null || fail "the program did not finish its save"
restart=$(report "property $odd_id RestartCommand ")
note "restart command: $restart"
IFS=$'\t' read -r -a restart_command <<<"$restart"
[ "${restart_command[*]}" = "$kelvane" ] ||
    fail "the restart command is not a plain start of the program: ${restart_command[*]}"
[ -z "$(find "$work/state" -type f)" ] || fail "a session file was written: $(find "$work/state" -type f)"
echo "shutdown none" >&3
wait_for 10 bash -c "kill -0 $kelvane_pid 2>/dev/null || echo ended" >/dev/null ||
    fail "the program did not end with the session"

# The next login: the restart command as the session manager runs it.
start_in_session "${restart_command[@]}"
wait_for 30 program_window '^Kelvane$' >/dev/null || fail "the restarted program showed no window"
# An error report would be a second window titled like the main window.
sleep 3
windows=$(program_windows '^Kelvane$' | wc -l)
[ "$windows" -eq 1 ] || fail "the restarted program shows $windows windows titled Kelvane"
! grep -q 'File not found' "$work/kelvane.log" || fail "the restart took its arguments for a file"
program_running || fail "the restarted program ended"
note "the restart started the program plainly"
echo quit >&3
stop_program
echo "PASS"
