#!/usr/bin/env bash
# The Debian package's whole life on this system, as a user meets it:
#   apt-get install ./kelvane_*.deb; the triggers have registered the MIME type
#   and the desktop entry; the entry's command starts the installed program;
#   xdg-open of a .QKR file starts it with that file, whose reminder, armed
#   with Alt+O, brings its notice in the second the file names (under Xvfb and
#   openbox); apt-get remove kelvane leaves none of its files and no trace in
#   the MIME and desktop databases.
# It changes the system, so it runs only where that is wanted: on CI (CI=true)
# as root, and never over a kelvane package that was installed before.
#
# Usage: deb_cycle.sh SOURCE_DIR PACKAGE_DIR VERSION
#   (PACKAGE_DIR holds the package deb_check.sh built)
# Exit status: 0 passed, 1 failed, 77 skipped.

set -euo pipefail

source_dir=${1:?usage: deb_cycle.sh SOURCE_DIR PACKAGE_DIR VERSION}
package_dir=${2:?package folder}
version=${3:?project version}
# The end-to-end helpers, with skip, fail and need_tools of tests/install/common.sh.
. "$source_dir/tests/e2e/lib.sh"

[ "${CI:-}" = true ] || skip "installs a package system-wide: runs only with CI=true"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
need_tools apt-get dpkg xvfb-run openbox xdotool xprop xdg-open xdg-mime mimetype
need_us_locale
if dpkg-query -W -f='${Status}' kelvane 2>/dev/null | grep -q 'ok installed'; then
    skip "a kelvane package is installed already; it is left alone"
fi

deb=$package_dir/kelvane_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb (the package_deb test builds it)"

# Everything below runs inside the virtual X server.
in_xvfb KV_CYCLE_INSIDE 1024x768 "" "" "$@"

start_work
installed_by_us=

# Never leave the package behind after a failure.
on_cleanup() {
    if [ -n "$installed_by_us" ] && dpkg-query -W -f='${Status}' kelvane 2>/dev/null | grep -q 'ok installed'; then
        DEBIAN_FRONTEND=noninteractive apt-get remove -y kelvane >/dev/null 2>&1 || true
    fi
}

apt() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 "$@"; }

# A user's environment on a plain X session: no desktop named, empty home.
private_settings '"Splash"="0"'
mkdir -p "$work/home"
as_user() {
    env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u XDG_DATA_HOME -u XDG_DATA_DIRS -u XDG_CONFIG_HOME \
        HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" KELVANE_SETTINGS_DIR="$work/settings" \
        LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 QT_QPA_PLATFORM=xcb "$@"
}
type=application/x-kelvane-reminder

# --- Install --------------------------------------------------------------------

packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
note "apt-get install $deb"
installed_by_us=yes
apt install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
    fail "apt-get install failed: $(cat "$work/install.log")"
sed -n 's/^Processing triggers for /  trigger: /p' "$work/install.log"
dpkg-query -W -f='${Status} ${Version}' kelvane | grep -q "install ok installed ${version}-1" ||
    fail "kelvane is not installed: $(dpkg-query -W -f='${Status} ${Version}' kelvane)"
for f in $packaged; do
    [ -e "$f" ] || fail "$f is missing after the install"
done
[ -f /usr/share/mime/$type.xml ] || fail "the MIME database was not updated: no /usr/share/mime/$type.xml"
grep -q "^$type=.*kelvane.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database does not list kelvane.desktop for $type"
printf 'Opened with xdg-open\r\n10:30:00AM\r\n' >"$work/home/check.QKR"
[ "$(as_user xdg-mime query filetype "$work/home/check.QKR")" = $type ] ||
    fail "xdg-mime does not give a .QKR file the type $type"
[ "$(as_user xdg-mime query default $type)" = kelvane.desktop ] ||
    fail "xdg-mime does not name kelvane.desktop as the program for $type"
note "installed; MIME type and desktop entry registered"

start_openbox

# The installed program's main window and its process: one of /usr/bin/kelvane.
main_window() {
    local window pid
    for window in $(find_windows --name '^Kelvane$'); do
        pid=$(xdotool getwindowpid "$window" 2>/dev/null) || continue
        [ "$(readlink "/proc/$pid/exe")" = /usr/bin/kelvane ] && echo "$window $pid" && return 0
    done
}

# --- The menu entry's command ------------------------------------------------------

exec_line=$(desktop_value /usr/share/applications/kelvane.desktop Exec)
# Without a file to open, the field code %f stands for nothing.
read -r -a command <<<"${exec_line//%f/}"
as_user "${command[@]}" >"$work/menu.log" 2>&1 &
pids+=($!)
found=$(wait_for 20 main_window) || fail "\"$exec_line\" started no main window \"Kelvane\" of /usr/bin/kelvane"
read -r window pid <<<"$found"
note "the menu entry's command started /usr/bin/kelvane ($pid)"
kill "$pid"
ended() { [ -z "$(find_windows --pid "$pid")" ] && echo ended; }
wait_for 10 ended >/dev/null ||
    fail "the program did not end on SIGTERM"

# --- xdg-open of a reminder file --------------------------------------------------------

# Far enough ahead for xdg-open and the program's start on a busy machine.
lead=15
target_s=$(($(date +%s) + lead))
printf 'Opened with xdg-open\r\n%s\r\n' "$(date -d "@$target_s" +%I:%M:%S%p)" >"$work/home/check.QKR"
as_user xdg-open "$work/home/check.QKR" >"$work/xdg-open.log" 2>&1 &
pids+=($!)
found=$(wait_for 20 main_window) || fail "xdg-open of a .QKR file started no main window \"Kelvane\""
read -r window pid <<<"$found"
tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qx "$work/home/check.QKR" ||
    fail "xdg-open started kelvane without the file: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
note "xdg-open started /usr/bin/kelvane with the file"
sleep 1
[ "$(find_windows --pid "$pid" --name '^Kelvane$' | wc -l)" -eq 1 ] ||
    fail "an error report came up when opening the file"
# The opened reminder is the active window inside the main window: arm it.
xdo windowactivate --sync "$window"
xdo key --clearmodifiers alt+o
[ "$(date +%s)" -lt "$target_s" ] ||
    fail "starting took longer than ${lead} s: the file's time had passed when it was armed"
notice_window() { find_windows --pid "$pid" --name '^Reminder From Kelvane$' | head -1; }
wait_for 20 notice_window >/dev/null ||
    fail "the reminder opened from the file brought no notice (due at $(date -d "@$target_s" +%T))"
shown=$(date +%s)
[ "$shown" -ge "$target_s" ] && [ "$shown" -le $((target_s + 1)) ] ||
    fail "the notice came at $(date -d "@$shown" +%T), the file's time is $(date -d "@$target_s" +%T)"
note "the file's reminder brought its notice at $(date -d "@$shown" +%T)"
kill "$pid"

# --- Remove ------------------------------------------------------------------------------

apt remove -y kelvane >"$work/remove.log" 2>&1 || fail "apt-get remove failed: $(cat "$work/remove.log")"
dpkg-query -W -f='${Status}' kelvane 2>/dev/null | grep -q 'ok installed' && fail "kelvane is still installed"
for f in $packaged; do
    [ ! -e "$f" ] || fail "$f is left after the removal"
done
[ ! -e /usr/share/kelvane ] || fail "/usr/share/kelvane is left after the removal"
[ ! -e /usr/share/mime/$type.xml ] || fail "the MIME database still knows $type"
! grep -q kelvane /usr/share/applications/mimeinfo.cache ||
    fail "the desktop database still lists kelvane.desktop"
[ "$(as_user xdg-mime query filetype "$work/home/check.QKR")" != $type ] ||
    fail "xdg-mime still gives a .QKR file the type $type"
note "removed; nothing left"
echo "PASS"
