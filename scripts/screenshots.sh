#!/usr/bin/env bash
# Takes the README's pictures of the real program on a virtual X server with a
# window manager (openbox), and checks on the way what they show:
#   the program starts with a reminder file named on the command line (no
#   error report); Options > Main Options shows "Kelvane Options!" (picture
#   options.png, then closed); File > New, a time typed a few seconds ahead and
#   a message, Alt+O; Window > Tile (picture main-window.png: the two
#   reminders); the notice
#   "Reminder From Kelvane" comes in that second, stay-on-top (picture
#   notice.png).
# Each picture is the window with its frame, cut from the screen.
#
# Usage: screenshots.sh path/to/kelvane [OUT_DIR]   (OUT_DIR: docs/ by default)
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).
# KV_SHOTS_DISPLAY picks the X display number to start from (default random).

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
kelvane=$(realpath "${1:?usage: screenshots.sh path/to/kelvane [OUT_DIR]}")
out=${2:-$here/../docs}

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in xvfb-run xdotool openbox xprop xwininfo import convert identify; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs it)"
done
# The time is typed in 12-hour form, and the pictures show English texts.
locale -a 2>/dev/null | grep -ix 'en_US.utf8' >/dev/null ||
    skip "the en_US.UTF-8 locale is missing (locales-all)"
[ -x "$kelvane" ] || { echo "FAIL: no program at $kelvane"; exit 1; }

if [ -z "${KV_SHOTS_INSIDE:-}" ]; then
    export KV_SHOTS_INSIDE=1
    exec xvfb-run -a -n "${KV_SHOTS_DISPLAY:-$((200 + RANDOM % 600))}" \
        -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$kelvane" "$out"
fi

mkdir -p "$out"
out=$(realpath "$out")
work=$(mktemp -d)
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

note() { echo "[$(date +%T)] $*"; }

fail() {
    echo "FAIL: $*" >&2
    import -window root "$out/screenshots-failure.png" 2>/dev/null &&
        echo "screen at the failure: $out/screenshots-failure.png" >&2
    local log
    for log in "$work"/*.log; do
        [ -s "$log" ] || continue
        echo "--- $(basename "$log" .log) output ---" >&2
        cat "$log" >&2
    done
    exit 1
}

xdo() { timeout 10 xdotool "$@" || fail "xdotool $* failed or hung"; }
find_windows() { timeout 10 xdotool search --all --onlyvisible "$@" 2>/dev/null || true; }

# Polls a command until it prints something, for at most $1 seconds.
wait_for() {
    local seconds=$1 found=""
    shift
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -le $deadline ]; do
        found=$("$@" 2>/dev/null || true)
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

program_window() { find_windows --pid "$kelvane_pid" --name "$1" | head -1; }
gone() { [ -z "$(program_window "$1")" ] && echo gone; }

# The program's open menu: a mapped window the window manager leaves alone.
open_menu() {
    local window
    for window in $(find_windows --pid "$kelvane_pid"); do
        if xwininfo -id "$window" 2>/dev/null | grep 'Override Redirect State: yes' >/dev/null; then
            echo "$window"
            return 0
        fi
    done
}
no_menu() { [ -z "$(open_menu)" ] && echo closed; }

# A menu command by keys: Alt+F opens File, Right moves on to the next menus.
menu_command() { # number of menus right of File, the item's key
    local rights=$1 key=$2
    xdo windowactivate --sync "$main"
    xdo key --clearmodifiers alt+f
    wait_for 5 open_menu >/dev/null || fail "Alt+F did not open the File menu"
    local i
    for ((i = 0; i < rights; i++)); do
        xdo key --clearmodifiers Right
    done
    xdo key --clearmodifiers "$key"
    wait_for 5 no_menu >/dev/null || fail "the menu stayed open after $key"
}

# Saves a window with its frame, cut from the screen, once it has painted.
shoot() { # window, file name
    local window=$1 file=$2 x y w h left right top bottom extents
    sleep 0.5
    eval "$(xwininfo -id "$window" | awk -F: '
        /Absolute upper-left X/ { print "x=" $2+0 }
        /Absolute upper-left Y/ { print "y=" $2+0 }
        /Width/ { print "w=" $2+0 }
        /Height/ { print "h=" $2+0 }')"
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$out/$file" || fail "the screenshot $file failed"
    local size
    size=$(identify -format '%wx%h' "$out/$file") || fail "$file is no picture"
    [ "$size" = "$((w + left + right))x$((h + top + bottom))" ] || fail "$file is $size pixels"
    note "picture $out/$file ($size)"
}

now_ms() { date +%s%3N; }

# --- The window manager and the program -------------------------------------

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'" >/dev/null ||
    fail "openbox did not start as the window manager"

# Own settings: no splash screen, the desktop's opener as the Help browser.
mkdir -p "$work/settings" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n"Splash"="0"\r\n"TmeFmt"="1"\r\n"BName"="Default browser"\r\n"Browser"="xdg-open"\r\n' \
    >"$work/settings/registry.reg"
# The reminder file opened from the command line: message, then time.
printf 'Feed the cat\r\n10:30:00AM\r\n' >"$work/cat.QKR"

KELVANE_SETTINGS_DIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
    XDG_RUNTIME_DIR="$work/runtime" LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 \
    QT_QPA_PLATFORM=xcb "$kelvane" "$work/cat.QKR" >"$work/kelvane.log" 2>&1 &
kelvane_pid=$!
pids+=("$kelvane_pid")

main=$(wait_for 20 program_window '^Kelvane$') || fail "the main window \"Kelvane\" did not appear within 20 s"
note "main window $main"
# Room for two reminder windows, one above the other once tiled.
xdo windowsize --sync "$main" 440 520
# A failed open of the file would show an error report captioned "Kelvane" too.
sleep 1
[ "$(find_windows --pid "$kelvane_pid" --name '^Kelvane$' | wc -l)" -eq 1 ] ||
    fail "an error report came up when opening the reminder file from the command line"

# --- Options > Main Options ---------------------------------------------------

menu_command 1 m
options=$(wait_for 10 program_window '^Kelvane Options!$') ||
    fail "Options > Main Options did not show \"Kelvane Options!\""
shoot "$options" options.png
# Closed through the window manager (openbox's Alt+F4), the same as Cancel.
xdo windowactivate --sync "$options"
xdo key --clearmodifiers alt+F4
wait_for 5 gone '^Kelvane Options!$' >/dev/null || fail "the Options dialog did not close"

# --- A new reminder, armed a few seconds ahead ---------------------------------

menu_command 0 n
lead=8
target_s=$(($(date +%s) + lead))
typed=$(date -d "@$target_s" +%I%M%S%p)
note "typing $typed for $(date -d "@$target_s" +%T)"
xdo type --clearmodifiers --delay 40 "$typed"
# The tab order: time field, Ok, message.
xdo key --clearmodifiers Tab Tab
xdo type --clearmodifiers --delay 20 "Call the bank"
xdo key --clearmodifiers alt+o
[ "$(now_ms)" -lt $((target_s * 1000)) ] ||
    fail "typing took longer than ${lead} s: the reminder time had passed when Ok was pressed"
note "armed"
# Window > Tile shows both reminders whole.
menu_command 2 t
shoot "$main" main-window.png

# --- The notice, in its second ----------------------------------------------------

notice=$(wait_for 20 program_window '^Reminder From Kelvane$') ||
    fail "no notice \"Reminder From Kelvane\" within 20 s (due at $(date -d "@$target_s" +%T))"
shown_ms=$(now_ms)
note "notice $notice"
[ "$shown_ms" -ge $((target_s * 1000)) ] ||
    fail "the notice came early: $((target_s * 1000 - shown_ms)) ms before its second"
[ "$shown_ms" -lt $((target_s * 1000 + 2000)) ] ||
    fail "the notice came late: $((shown_ms - target_s * 1000)) ms after its second began"
wait_for 5 bash -c "xprop -id $notice _NET_WM_STATE | grep -o _NET_WM_STATE_ABOVE" >/dev/null ||
    fail "the notice is not stay-on-top: $(xprop -id "$notice" _NET_WM_STATE)"
shoot "$notice" notice.png

echo "PASS"
