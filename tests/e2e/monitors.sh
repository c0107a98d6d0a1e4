#!/usr/bin/env bash
# Two monitors side by side, the primary (1024x768) on the left and another
# (1280x1024) on the right, as X servers with RandR give them to programs: an
# X server with the dummy video driver whose screen is split into the two by
# xrandr --setmonitor, under openbox. The main window is moved to the right-hand
# monitor; then the About box, the Options dialog and a message box must come
# up on it (centred; the Options dialog's client area at its place from the
# monitor's corner), and so must the notice of a reminder due while the main window has
# the focus.
#
# Usage: monitors.sh path/to/kelvane
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing, or this
# machine cannot start such an X server).

set -euo pipefail

kelvane=${1:?usage: monitors.sh path/to/kelvane}
. "$(dirname "$0")/lib.sh"

need_tools Xorg xrandr xdotool openbox xprop xwininfo
ls /usr/lib/xorg/modules/drivers/dummy_drv.so >/dev/null 2>&1 ||
    skip "the dummy video driver is missing (xserver-xorg-video-dummy)"
need_us_locale
need_program

start_work "" all
left_w=1024 left_h=768 right_x=1024 right_w=1280 right_h=1024

cat >"$work/xorg.conf" <<CONF
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "2304x1024" 200.0 2304 2400 2500 2600 1024 1030 1040 1050
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "2304x1024"
        Virtual 2304 1024
    EndSubSection
EndSection
CONF
# A free display number from a random start (or KV_E2E_DISPLAY): other
# sessions on this machine may be taking one at the same moment, so a server
# that ends at once because its number was taken is tried again on the next.
xserver_up() { xdpyinfo >/dev/null 2>&1 && echo up; }
command -v xdpyinfo >/dev/null || xserver_up() { xprop -root >/dev/null 2>&1 && echo up; }
xserver_up_or_gone() { kill -0 "$xorg_pid" 2>/dev/null || { echo gone; return 0; }; xserver_up; }
display_number=${KV_E2E_DISPLAY:-$((200 + RANDOM % 600))}
for attempt in 1 2 3 4 5; do
    while [ -e "/tmp/.X$display_number-lock" ] || [ -e "/tmp/.X11-unix/X$display_number" ]; do
        display_number=$((display_number + 1))
    done
    export DISPLAY=:$display_number
    Xorg "$DISPLAY" -config "$work/xorg.conf" -noreset -nolisten tcp \
        -logfile "$work/xorg-server.log" >"$work/xorg.log" 2>&1 &
    xorg_pid=$!
    state=$(wait_for 60 xserver_up_or_gone) || state=
    [ "$state" = up ] && break
    display_number=$((display_number + 1))
done
[ "$state" = up ] || skip "no X server with the dummy driver starts here"
pids+=($xorg_pid)
output=$(xrandr --query | awk '/ connected/ { print $1; exit }')
xrandr --setmonitor KvLeft $left_w/271x$left_h/203+0+0 "$output" >/dev/null
xrandr --setmonitor KvRight $right_w/339x$right_h/271+$right_x+0 none >/dev/null
[ "$(xrandr --listmonitors | head -1)" = "Monitors: 2" ] || skip "the screen cannot be split in two monitors"
start_openbox

private_settings '"Splash"="0"'
launch_program
main=$(wait_for 20 program_window '^Kelvane$') || fail "no main window"
xdo windowmove --sync "$main" $((right_x + 200)) 150
xdo windowactivate --sync "$main"
sleep 0.5

# Fails unless the window's frame is centred on the right-hand monitor, within
# 3 px: a box is placed for a frame like the main window's, whose foot can
# be a few pixels higher than a dialog's.
on_right_centred() { # window, its name
    read_frame "$1"
    local dx=$(((frame_x - right_x) * 2 + frame_w - right_w)) dy=$((frame_y * 2 + frame_h - right_h))
    note "$2 frame ${frame_w}x${frame_h}+${frame_x}+${frame_y}"
    [ "${dx#-}" -le 6 ] && [ "${dy#-}" -le 6 ] ||
        fail "the $2 is not centred on the main window's monitor: off by $((dx / 2)),$((dy / 2)) px"
}

# Help > About.
xdo key --clearmodifiers alt+h
sleep 0.4
xdo key a
about=$(wait_for 10 program_window '^About$') || fail "no About box"
on_right_centred "$about" "About box"
xdo windowactivate --sync "$about"
xdo key Return
sleep 0.5

# Options > Main Options: at its place from the monitor's top left corner.
xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+o
sleep 0.4
xdo key m
options=$(wait_for 10 program_window '^Kelvane Options!$') || fail "no Options dialog"
# Its place is its client area's, as on one monitor.
info=$(xwininfo -id "$options")
client_x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
client_y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
note "Options dialog client area at $client_x,$client_y"
[ "$client_x" -eq $((right_x + 207)) ] && [ "$client_y" -eq 116 ] ||
    fail "the Options dialog is at $client_x,$client_y, not at $((right_x + 207)),116"
xdo windowactivate --sync "$options"
xdo key alt+F4
sleep 0.5

# Options > Show ME!: a message box.
xdo windowactivate --sync "$main"
xdo key --clearmodifiers alt+o
sleep 0.4
xdo key s
box=$(wait_for 10 program_window '^Your picture on the splash screen!$') || fail "no message box"
on_right_centred "$box" "message box"
xdo windowactivate --sync "$box"
xdo key Return
sleep 0.5

# A reminder due while the main window has the focus and the pointer rests on
# the left-hand monitor.
xdo windowactivate --sync "$main"
menu_key 0 n
due=$(($(date +%s) + 8))
type_reminder "$due" "Two monitors"
xdo key --clearmodifiers alt+o
xdo mousemove 200 200
notice=$(wait_for 20 program_window '^Reminder From Kelvane$') || fail "the notice did not come up"
sleep 0.5
on_right_centred "$notice" "notice"
echo "PASS"
