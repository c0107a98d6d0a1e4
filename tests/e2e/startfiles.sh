#!/usr/bin/env bash
# End-to-end test of the files the real program is started with, on a virtual
# X server under openbox, in real time. Two parts, one a run:
#   names  the reminder file named "-reverse", the one after "--" and one whose
#          name is not UTF-8 each open as a reminder window titled with the
#          file's message (read over the accessibility bus), with no report,
#          and "-reverse" leaves the menus running left to right;
#   huge   settings files just under the 16 MiB a settings file may hold (one
#          huge value, hundreds of thousands of keys, half a million values
#          in the program's own key) and a reminder file whose first line is
#          100 MB: the program shows what it should (the values read, the
#          reminder window) and answers a key (Alt+F opens the File menu),
#          within a second more than a start without it takes (processor
#          time always, real time when the machine is not busier than its
#          processors), in under 2 s of processor time and at most three times
#          the file's size in memory, the reminder file about its own size.
#          A sparse reminder file of 1 GB is refused with the report "File
#          access denied." and no window, without reading it: little more
#          memory than a plain start. With each settings file, Options > Main
#          Options > Save Options then saves within 3 s of processor time and
#          three times the file's size, and changes nothing in the file but
#          the lines of the values it writes. Settings files over the bound
#          (a 100 MB value, keys just past 16 MiB, 100 MB of binary garbage)
#          are not read: the start shows the defaults' splash screen as soon
#          as a plain start, takes no memory for the file, says so once on
#          standard error, and Save Options reports "Failed to create key
#          KVNE." and keeps the file byte for byte.
#
#   lock   the settings lock's name taken by a pipe or a link to /dev/zero: a
#          first start shows the defaults as soon as a plain one, and Save
#          Options reports its failure at once; the lock path stays as it was.
#   session the restart of a desktop session whose file any program of the
#          user could have replaced: a link to /dev/zero or /dev/urandom, a
#          pipe, a file listing 10,000 or 100,000 windows. Each starts as a
#          plain start does and answers a key, within a second more than it
#          (as above), with one warning line saying why and no reminder
#          window.
#
# Usage: startfiles.sh names|huge|lock|session path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# On failure: a screenshot e2e-startfiles-failure.png in $KV_SMOKE_OUT (default:
# the current folder) and the program's output.

set -euo pipefail

part=${1:?usage: startfiles.sh names|huge|lock|session path/to/kelvane}
kelvane=${2:?usage: startfiles.sh names|huge|lock|session path/to/kelvane}
out=${KV_SMOKE_OUT:-$PWD}
python=/usr/bin/python3
. "$(dirname "$0")/lib.sh"

need_accessibility_run

# Everything below runs inside the virtual X server and a session bus of its
# own, on which the accessibility bus runs.
in_xvfb KV_STARTFILES_INSIDE 1280x1024 "" "dbus-run-session --" "$@"

start_work "$out/e2e-startfiles-failure.png" 40
start_openbox
start_accessibility_bus

# The program's reminder windows as the accessibility bus has them, one line
# each: its caption (the first 40 characters and the length); then a line
# "menus ltr" or "menus rtl" by where File and Help lie.
reminder_windows() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program

app = program(int(sys.argv[1]))
if app is None:
    sys.exit()
for pane in find(app, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE, []):
    for frame in pane:
        if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
            print("window %s (%d)" % (frame.name[:40], len(frame.name)))
items = {n.name: n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x
         for n in find(app, lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM
                       and n.parent.getRole() == pyatspi.ROLE_MENU_BAR, [])}
if "File" in items and "Help" in items:
    print("menus", "ltr" if items["File"] < items["Help"] else "rtl")
PY
}
has_reminder_window() { reminder_windows | grep '^window ' || true; }

# Starts the program (arguments as launch_program's) and waits until its main
# window answers: mapped, and Alt+F opens the File menu. Sets main and
# answered_ms, the time that took.
start_and_answer() {
    local started
    started=$(now_ms)
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    main=$(wait_poll=0.05 wait_for 60 program_window '^Kelvane$') ||
        fail "the main window did not appear within 60 s"
    answer_alt_f
    answered_ms=$(($(now_ms) - started))
    answered_cpu_ms=$(cpu_ms)
    answered_peak_mb=$(peak_mb)
}

# The most memory the program has held so far, in MB.
peak_mb() {
    awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$kelvane_pid/status"
}

# The processor time the program has used so far, in milliseconds.
cpu_ms() {
    local fields
    read -r -a fields <"/proc/$kelvane_pid/stat"
    # utime and stime, in clock ticks, after the name (which has no blank here).
    echo $(((fields[13] + fields[14]) * 1000 / $(getconf CLK_TCK)))
}

# A second more than the plain start, in processor time always, and in real
# time unless the machine is busier than its processors (then real time says
# more about the other programs than about this one).
check_second() { # what, ms, cpu ms, plain ms, plain cpu ms
    local load cores
    # A sanitizer build runs several times slower: its times say nothing.
    if [ -n "${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-}" ]; then
        note "$1: a sanitizer build, times not held to a second"
        return 0
    fi
    [ "$3" -le $(($5 + 1000)) ] ||
        fail "$1: $3 ms of processor time, over a second more than the $5 ms of a plain start"
    read -r load _ </proc/loadavg
    cores=$(nproc)
    if [ "${load%.*}" -ge "$cores" ]; then
        note "$1: the machine is busy (load $load on $cores processors): $2 ms of real time not held to a second more than $4 ms"
        return 0
    fi
    [ "$2" -le $(($4 + 1000)) ]
}

answer_alt_f() {
    xdo windowactivate --sync "$main"
    xdo key --clearmodifiers alt+f
    wait_poll=0.05 wait_for 60 open_menu >/dev/null || fail "Alt+F opened no menu within 60 s"
    xdo key --clearmodifiers Escape
    wait_for 5 no_menu >/dev/null || fail "the File menu stayed open after Escape"
}

# Only the main window, and no report box, bears the program's title.
no_report() {
    local count
    count=$(program_windows '^Kelvane$' | wc -l)
    [ "$count" -eq 1 ] || fail "$1: $count windows titled \"Kelvane\" (a report?)"
}

names_part() {
    private_settings '"Splash"="0"'
    local folder="$work/files"
    mkdir -p "$folder"
    local odd=$'caf\xe9 \xff.QKR'
    printf 'Opened minus reverse\r\n10:30:00PM\r\n' >"$folder/-reverse"
    printf 'Opened after the end of options\r\n10:30:00PM\r\n' >"$folder/file.QKR"
    printf 'Opened by a name not in UTF-8\r\n10:30:00PM\r\n' >"$folder/$odd"
    # The names as a user types them in the reminders' folder.
    cd "$folder"
    local -a cases=(
        "-reverse|Opened minus reverse|-reverse"
        "-- file.QKR|Opened after the end of options|--|file.QKR"
        "not UTF-8|Opened by a name not in UTF-8|$odd"
    )
    local row name message windows
    for row in "${cases[@]}"; do
        IFS="|" read -r name message _ <<<"$row"
        local -a argv
        IFS='|' read -r -a argv <<<"${row#*|*|}"
        start_and_answer -- "${argv[@]}"
        windows=$(wait_for 20 has_reminder_window) ||
            fail "$name: no reminder window on the accessibility bus within 20 s"
        [ "$windows" = "window $message (${#message})" ] ||
            fail "$name: the reminder windows read '$windows', not the file's message"
        no_report "$name"
        reminder_windows | grep -x 'menus ltr' >/dev/null ||
            fail "$name: the menus do not run left to right: $(reminder_windows | tail -1)"
        note "$name: $windows"
        stop_program
    done
    cd - >/dev/null
}

# Writes a huge file of one kind and about that many megabytes.
huge_file() { # kind, megabytes, path
    local bytes=$(($2 * 1000 * 1000))
    case "$1" in
    value)
        {
            printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n"Splash"="0"\r\n"Notes"="'
            head -c "$bytes" /dev/zero | tr '\0' n
            printf '"\r\n"BName"="Read past the notes"\r\n'
        } >"$3"
        ;;
    keys)
        {
            printf 'REGEDIT4\r\n\r\n; keys of another program\r\n'
            # 45 bytes a key with its value.
            awk -v n=$((bytes / 45)) 'BEGIN { for (i = 0; i < n; i++)
                printf "[HKEY_CURRENT_USER\\Other\\K%07d]\r\n\"V\"=\"1\"\r\n", i }'
            printf '[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n"Splash"="0"\r\n'
        } >"$3"
        ;;
    values)
        # Values of 29 bytes in the program's own key, the one it reads after them.
        {
            printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n'
            awk -v n=$((bytes / 29)) 'BEGIN { for (i = 0; i < n; i++)
                printf "\"Value%07d\" = \"%010d\"\r\n", i, i }'
            printf '"Splash"="0"\r\n'
        } >"$3"
        ;;
    garbage) head -c "$bytes" /dev/urandom >"$3" ;;
    line)
        {
            head -c "$bytes" /dev/zero | tr '\0' m
            printf '\r\n10:30:00PM\r\n'
        } >"$3"
        ;;
    esac
}

# The texts of the program's message boxes on the accessibility bus, one line
# each.
report_texts() {
    "$python" - "$kelvane_pid" <<'PY'
import sys
import pyatspi
from programtree import find, program

app = program(int(sys.argv[1]))
if app is None:
    sys.exit()
for box in find(app, lambda n: n.getRole() == pyatspi.ROLE_ALERT, []):
    print(" ".join(n.name for n in find(box, lambda n: n.getRole() == pyatspi.ROLE_LABEL, [])
                   if n.name))
PY
}
has_report() { report_texts | grep . || true; }

# A reminder file past the largest a reminder may be: a sparse 1 GB, which
# takes no room on disk. The program reports it at its first activation, as
# any file it cannot open, and holds none of it; sets shown_ms.
start_refused() {
    private_settings '"Splash"="0"'
    printf 'm' >"$work/huge.QKR"
    truncate -s 1000000000 "$work/huge.QKR"
    local started report
    started=$(now_ms)
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 -- "$work/huge.QKR"
    wait_poll=0.05 wait_for 60 titled_windows 2 >/dev/null ||
        fail "huge refused: no report within 60 s"
    shown_ms=$(($(now_ms) - started))
    shown_cpu_ms=$(cpu_ms)
    shown_peak_mb=$(peak_mb)
    report=$(wait_for 20 has_report) || fail "huge refused: no message box on the accessibility bus"
    [ "$report" = "File access denied." ] || fail "huge refused: the report reads '$report'"
    [ -z "$(has_reminder_window)" ] || fail "huge refused: a reminder window was made"
    note "huge refused: '$report' after $shown_ms ms"
    xdo windowactivate --sync "$(program_windows '^Kelvane$' | tail -1)"
    xdo key --clearmodifiers Return
    wait_for 15 titled_windows 1 >/dev/null || fail "huge refused: the report stayed"
    main=$(program_window '^Kelvane$')
    answer_alt_f
}

# The cases: kind, megabytes, whether the program reads the file. 15 MB is
# just under the 16 MiB bound, 17 MB just over it.
huge_cases=(
    "value 15 read"
    "keys 15 read"
    "values 15 read"
    "line 100 read"
    "value 100 over"
    "keys 17 over"
    "garbage 100 over"
    "refused 1000 refused"
)

# How long the start with one kind of huge file takes to show what it should
# and answer; sets shown_ms.
start_huge() { # kind, megabytes, read or over
    private_settings '"Splash"="0"'
    local -a args=()
    if [ "$1" = line ]; then
        huge_file line "$2" "$work/huge.QKR"
        args=(-- "$work/huge.QKR")
    else
        huge_file "$1" "$2" "$work/settings/registry.reg"
        cp "$work/settings/registry.reg" "$work/registry.before"
    fi
    if [ "$3" = read ]; then
        start_and_answer "${args[@]}"
        shown_ms=$answered_ms
        shown_cpu_ms=$answered_cpu_ms
        shown_peak_mb=$answered_peak_mb
        no_report "huge $1"
        return
    fi
    # The defaults: the splash screen shows at once, over the main window; it
    # goes at its timer's tick, and then the main window answers.
    local started
    started=$(now_ms)
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    wait_poll=0.05 wait_for 60 titled_windows 2 >/dev/null ||
        fail "huge $1 over the bound: no splash screen within 60 s"
    shown_ms=$(($(now_ms) - started))
    shown_cpu_ms=$(cpu_ms)
    shown_peak_mb=$(peak_mb)
    wait_for 15 titled_windows 1 >/dev/null || fail "huge $1 over the bound: the splash screen stayed"
    main=$(program_window '^Kelvane$')
    answer_alt_f
}
titled_windows() { [ "$(program_windows '^Kelvane$' | wc -l)" -eq "$1" ] && echo "$1"; }

# The file's size in MB.
file_mb() { echo $(($(stat -c %s "$1") / 1000000)); }

# Processor time and peak memory held to bounds: under the given processor
# time, and at most the given number of times the file's size (the program's
# own memory of a plain start on top, and 20 MB of slack where the file's
# size itself is the bound).
check_bounds() { # what, cpu ms, peak MB, cpu bound ms, file MB, plain peak MB, times
    if [ -n "${ASAN_OPTIONS:-}${UBSAN_OPTIONS:-}" ]; then
        note "$1: a sanitizer build, processor time and memory not held to bounds"
        return 0
    fi
    local bound=$(($5 * $7 + $6))
    [ "$7" -ne 1 ] || bound=$((bound + 20))
    [ "$2" -lt "$4" ] || fail "$1: $2 ms of processor time, not under $4 ms"
    [ "$3" -le "$bound" ] ||
        fail "$1: at most $3 MB held, over $7 times the file's $5 MB (and the $6 MB of a plain start)"
}

no_options_dialog() { [ -z "$(program_window '^Kelvane Options!$')" ] && echo closed; }

open_options() { # what
    xdo windowactivate --sync "$main"
    xdo key --clearmodifiers alt+o
    wait_poll=0.05 wait_for 20 open_menu >/dev/null || fail "$1: Alt+O opened no menu"
    xdo key --clearmodifiers m
    dialog=$(wait_poll=0.05 wait_for 60 program_window '^Kelvane Options!$') ||
        fail "$1: no Options dialog within 60 s"
    xdo windowactivate --sync "$dialog"
}

# Options > Main Options, then Save Options as it stands: the processor time
# of the save and the memory held at most so far. The settings file then
# differs from what it was only in added or changed lines of the program's
# four values (the browser's, which the huge files do not hold, and the
# seconds flag; the splash flag and a browser name are saved as they were).
save_options() { # kind, settings file
    local before changed
    open_options "save $1"
    before=$(cpu_ms)
    xdo key --clearmodifiers alt+s
    wait_poll=0.05 wait_for 120 no_options_dialog >/dev/null ||
        fail "save $1: the Options dialog stayed open for 120 s"
    saved_cpu_ms=$(($(cpu_ms) - before))
    saved_peak_mb=$(peak_mb)
    no_report "save $1"
    changed=$(diff -a "$work/registry.before" "$2" | grep -a '^[<>]' |
        grep -av -E '^> "(Splash|TmeFmt|Browser|BName)"="[^"]*"'$'\r''?$' | head -3 || true)
    [ -z "$changed" ] || fail "save $1: lines the program does not write changed: $changed"
    grep -a '^"TmeFmt"="1"' "$2" >/dev/null || fail "save $1: the seconds flag was not written"
}

# Save Options when the settings cannot be saved: the report, and the dialog
# still open until Cancel.
save_refused() { # what
    open_options "save $1"
    xdo key --clearmodifiers alt+s
    wait_poll=0.05 wait_for 20 titled_windows 2 >/dev/null || fail "save $1: no report within 20 s"
    xdo key --clearmodifiers Return
    wait_for 10 titled_windows 1 >/dev/null || fail "save $1: Enter left the report"
    [ -n "$(program_window '^Kelvane Options!$')" ] ||
        fail "save $1: the Options dialog closed after a failed save"
    xdo windowactivate --sync "$(program_window '^Kelvane Options!$')"
    xdo key --clearmodifiers alt+c
    wait_for 10 no_options_dialog >/dev/null || fail "save $1: Cancel left the dialog"
}

# A plain start to measure against, ended again; sets plain_ms, plain_cpu_ms
# and plain_peak_mb.
plain_start() {
    private_settings '"Splash"="0"'
    start_and_answer
    stop_program
    plain_ms=$answered_ms
    plain_cpu_ms=$answered_cpu_ms
    plain_peak_mb=$answered_peak_mb
}

huge_part() {
    local row kind megabytes reads attempt plain_ms plain_cpu_ms
    for row in "${huge_cases[@]}"; do
        read -r kind megabytes reads <<<"$row"
        # Against a plain start just before: the machine may be busy. A
        # moment of load may slow one try; a start that waits on the file
        # is slow every time.
        for attempt in 1 2; do
            plain_start
            if [ "$kind" = refused ]; then
                start_refused
            else
                start_huge "$kind" "$megabytes" "$reads"
            fi
            note "huge $kind ($megabytes MB, $reads): shown and answering after $shown_ms ms" \
                "($shown_cpu_ms ms of processor time, at most $shown_peak_mb MB); a plain" \
                "start $plain_ms ms ($plain_cpu_ms ms, $plain_peak_mb MB)"
            # The reminder files are held to their bounds below, not to a
            # plain start.
            case "$kind" in line | refused) break ;; esac
            check_second "huge $kind" "$shown_ms" "$shown_cpu_ms" "$plain_ms" "$plain_cpu_ms" && break
            [ "$attempt" -eq 1 ] || fail "huge $kind: $shown_ms ms to show and answer, over" \
                "a second more than the $plain_ms ms of a plain start"
            stop_program
        done
        local file="$work/settings/registry.reg"
        case "$kind" in line | refused) file="$work/huge.QKR" ;; esac
        if [ "$kind" = refused ]; then
            # None of the file's gigabyte is held.
            check_bounds "huge $kind" "$shown_cpu_ms" "$shown_peak_mb" 2000 0 "$plain_peak_mb" 1
        elif [ "$kind" = line ]; then
            local windows
            windows=$(wait_for 20 has_reminder_window) || fail "huge line: no reminder window"
            case "$windows" in
            "window $(printf 'm%.0s' {1..40}) "*) ;;
            *) fail "huge line: the reminder window reads '$windows'" ;;
            esac
            check_bounds "huge line" "$shown_cpu_ms" "$shown_peak_mb" 2000 "$(file_mb "$file")" \
                "$plain_peak_mb" 1
        elif [ "$reads" = read ]; then
            check_bounds "huge $kind" "$shown_cpu_ms" "$shown_peak_mb" 2000 "$(file_mb "$file")" \
                "$plain_peak_mb" 3
            save_options "$kind" "$file"
            note "save $kind: $saved_cpu_ms ms of processor time, at most $saved_peak_mb MB"
            check_bounds "save $kind" "$saved_cpu_ms" "$saved_peak_mb" 3000 "$(file_mb "$file")" \
                "$plain_peak_mb" 3
        else
            # Not read: no memory for it beyond what a plain start holds.
            check_bounds "huge $kind" "$shown_cpu_ms" "$shown_peak_mb" 2000 0 \
                $((plain_peak_mb + 20)) 0
            [ "$(grep -c 'larger than the 16 MiB' "$work/kelvane.log")" -eq 1 ] ||
                fail "huge $kind: not one warning line that the file is too large: $(head -c 300 "$work/kelvane.log")"
            save_refused "$kind over the bound"
            cmp -s "$work/registry.before" "$file" || fail "save $kind: the file over the bound changed"
            note "save $kind: refused with the report, the file kept byte for byte"
        fi
        program_running || fail "huge $kind: the program ended"
        stop_program
        rm -f "$work/huge.QKR" "$work/settings/registry.reg" "$work/registry.before"
    done
}

# Shows the defaults' splash screen and then answers; sets shown_ms.
start_with_defaults() { # what
    local started
    started=$(now_ms)
    launch_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    wait_poll=0.05 wait_for 60 titled_windows 2 >/dev/null || fail "$1: no splash screen within 60 s"
    shown_ms=$(($(now_ms) - started))
    wait_for 15 titled_windows 1 >/dev/null || fail "$1: the splash screen stayed"
    main=$(program_window '^Kelvane$')
    answer_alt_f
}

# A first start (no settings file, so the start makes the store's key under
# the lock) and a save, with the lock's name taken by a pipe or by a link to
# an endless device: the start shows the defaults as a plain one does, the
# save reports "Failed to create key KVNE.", and the lock path stays as it was.
lock_part() {
    local kind lock="$work/settings/registry.reg.lock"
    for kind in pipe device-link; do
        private_settings
        rm -f "$work/settings/registry.reg" "$lock"
        start_with_defaults "plain first start"
        local plain_ms=$shown_ms plain_peak_mb
        plain_peak_mb=$(peak_mb)
        stop_program
        rm -f "$work/settings/registry.reg" "$lock"
        case "$kind" in
        pipe) mkfifo "$lock" ;;
        device-link) ln -s /dev/zero "$lock" ;;
        esac
        start_with_defaults "first start with the lock a $kind"
        [ "$shown_ms" -le $((plain_ms + 1000)) ] ||
            fail "lock $kind: $shown_ms ms to the splash screen, a plain first start $plain_ms ms"
        save_refused "lock $kind"
        case "$kind" in
        pipe) [ -p "$lock" ] || fail "lock $kind: the pipe is gone" ;;
        device-link) [ "$(readlink "$lock")" = /dev/zero ] || fail "lock $kind: the link changed" ;;
        esac
        [ ! -e "$work/settings/registry.reg" ] || fail "lock $kind: a settings file was written"
        local held
        held=$(peak_mb)
        [ "$held" -le $((plain_peak_mb + 20)) ] ||
            fail "lock $kind: $held MB held, a plain first start $plain_peak_mb MB"
        note "lock $kind: the defaults after $shown_ms ms (a plain first start $plain_ms ms)," \
            "the save refused with the report, $held MB at most"
        program_running || fail "lock $kind: the program ended"
        stop_program
    done
}

# A session file of that many small windows, as a save writes it.
session_of() { # windows
    awk -v n="$1" 'BEGIN {
        printf "KVSESSION 1\nsaved 1797000000\nwindows %d\n", n
        for (i = 0; i < n; i++) printf "1 3 8 10\nTeaTea time04:00:00PM\n"
    }'
}

session_part() {
    local key=10abcdef_1797000000_12 kind attempt said plain_ms plain_cpu_ms
    local file="$work/state/kelvane/session-$key"
    mkdir -p "$work/state/kelvane"
    for kind in zero urandom pipe 10000 100000; do
        for attempt in 1 2; do
            plain_start
            rm -f "$file"
            case "$kind" in
            zero | urandom) ln -s "/dev/$kind" "$file" ;;
            pipe) mkfifo "$file" ;;
            *) session_of "$kind" >"$file" ;;
            esac
            start_and_answer XDG_STATE_HOME="$work/state" -- --restore-session "$key"
            no_report "session $kind"
            [ -z "$(has_reminder_window)" ] || fail "session $kind: a reminder window came back"
            said=$(grep '^kelvane: ' "$work/kelvane.log" || true)
            [ "$(grep -c . <<<"$said")" -eq 1 ] || fail "session $kind: not one warning line: $said"
            case "$kind" in
            zero | urandom | pipe) grep -q 'not a file that can be read: a normal start$' <<<"$said" ;;
            *) grep -q 'more windows than a session keeps.*: a normal start$' <<<"$said" ;;
            esac || fail "session $kind: the warning does not say why: $said"
            note "session $kind: answering after $answered_ms ms ($answered_cpu_ms ms of" \
                "processor time); a plain start $plain_ms ms ($plain_cpu_ms ms); $said"
            check_second "session $kind" "$answered_ms" "$answered_cpu_ms" "$plain_ms" \
                "$plain_cpu_ms" && break
            [ "$attempt" -eq 1 ] || fail "session $kind: $answered_ms ms to answer, over a" \
                "second more than the $plain_ms ms of a plain start"
            stop_program
        done
        stop_program
    done
}

case "$part" in
names) names_part ;;
huge) huge_part ;;
lock) lock_part ;;
session) session_part ;;
*) fail "no part '$part'" ;;
esac
echo "PASS"
