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

. "$here/../tests/e2e/lib.sh"

need_tools xvfb-run xdotool openbox xprop xwininfo import convert identify
# The time is typed in 12-hour form, and the pictures show English texts.
need_us_locale
need_program

in_xvfb KV_SHOTS_INSIDE 1024x768 "${KV_SHOTS_DISPLAY:-}" "" "$kelvane" "$out"

mkdir -p "$out"
out=$(realpath "$out")
start_work "$out/screenshots-failure.png" all

gone() { [ -z "$(program_window "$1")" ] && echo gone; }

# A menu command by keys, to the main window.
menu_command() { # number of menus right of File, the item's key
    xdo windowactivate --sync "$main"
    menu_key "$@"
}

# Saves a window with its frame, cut from the screen, once it has painted.
shoot() { # window, file name
    local window=$1 file=$2 size
    sleep 0.5
    read_frame "$window"
    import -window root -crop "${frame_w}x${frame_h}+${frame_x}+${frame_y}" \
        +repage "$out/$file" || fail "the screenshot $file failed"
    size=$(identify -format '%wx%h' "$out/$file") || fail "$file is no picture"
    [ "$size" = "${frame_w}x${frame_h}" ] || fail "$file is $size pixels"
    note "picture $out/$file ($size)"
}

# --- The window manager and the program -------------------------------------

start_openbox

# Own settings: no splash screen, the desktop's opener as the Help browser.
private_settings '"Splash"="0"' '"TmeFmt"="1"' '"BName"="Default browser"' '"Browser"="xdg-open"'
# The reminder file opened from the command line: message, then time.
printf 'Feed the cat\r\n10:30:00AM\r\n' >"$work/cat.QKR"
launch_program -- "$work/cat.QKR"

main=$(wait_for 20 program_window '^Kelvane$') || fail "the main window \"Kelvane\" did not appear within 20 s"
note "main window $main"
# Room for two reminder windows, one above the other once tiled.
xdo windowsize --sync "$main" 440 520
# A failed open of the file would show an error report captioned "Kelvane" too.
sleep 1
[ "$(program_windows '^Kelvane$' | wc -l)" -eq 1 ] ||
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
note "typing $(date -d "@$target_s" +%I%M%S%p) for $(date -d "@$target_s" +%T)"
type_reminder "$target_s" "Call the bank"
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
check_in_second "$shown_ms" "$target_s"
stays_above "$notice" ||
    fail "the notice is not stay-on-top: $(xprop -id "$notice" _NET_WM_STATE)"
shoot "$notice" notice.png

echo "PASS"
