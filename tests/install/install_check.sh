#!/usr/bin/env bash
# Checks what `cmake --install` puts in place, installed into a temporary
# DESTDIR with the package's prefix /usr:
#   tree      exactly the expected files; the program executable; each PNG icon
#             of the size its folder names
#   validate  the desktop entry and the AppStream metainfo pass their
#             validators and agree with each other, the MIME type and the
#             icon; the metainfo's newest release is the project's version
#   mime      with the MIME database and desktop entries updated into a
#             temporary XDG_DATA_HOME, xdg-mime gives a .QKR file our type and
#             our desktop entry as the program to open it
#
# Usage: install_check.sh tree|validate|mime SOURCE_DIR BUILD_DIR [VERSION]
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).

set -euo pipefail

check=${1:?usage: install_check.sh tree|validate|mime SOURCE_DIR BUILD_DIR [VERSION]}
source_dir=${2:?source folder}
build_dir=${3:?build folder}
version=${4:-}
. "$source_dir/tests/install/common.sh"

need_tools cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
install_into "$work/root"
prefix=$work/root/usr

check_tree() {
    need_tools identify file
    expected_files >"$work/expected"
    (cd "$work/root" && find . ! -type d -printf '%P\n' | LC_ALL=C sort) >"$work/found"
    # Everything lies under the prefix, so the prefix comes off for the comparison.
    grep -v '^usr/' "$work/found" >"$work/outside" && fail "installed outside the prefix /usr:" \
        "$(cat "$work/outside")"
    sed 's|^usr/||' "$work/found" >"$work/installed"
    diff -u --label expected --label installed "$work/expected" "$work/installed" >"$work/diff" ||
        fail "the install does not hold exactly the expected files (- missing, + unexpected):
$(cat "$work/diff")"

    [ -x "$prefix/bin/kelvane" ] || fail "bin/kelvane is not executable"
    file -b "$prefix/bin/kelvane" | grep -q '^ELF' || fail "bin/kelvane is not a program: $(file -b "$prefix/bin/kelvane")"

    local png size actual
    for png in "$prefix"/share/icons/hicolor/*x*/apps/kelvane.png; do
        size=$(basename "$(dirname "$(dirname "$png")")")
        actual=$(identify -format '%wx%h' "$png") || fail "unreadable icon $png"
        [ "$actual" = "$size" ] || fail "the icon in hicolor/$size is $actual pixels"
    done
    grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/kelvane.svg" ||
        fail "the scalable icon is not an SVG drawing"
    echo "install tree: $(wc -l <"$work/installed") files as expected"
}

check_validate() {
    need_tools desktop-file-validate appstreamcli xmllint
    local desktop=$prefix/share/applications/kelvane.desktop
    local metainfo=$prefix/share/metainfo/org.kelvane.kelvane.metainfo.xml
    local mime=$prefix/share/mime/packages/kelvane-reminder.xml
    local out

    out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
    # Warnings fail too; with and without the checks that reach the network
    # (the entry names no address they could fail on), and no placeholder
    # address a software centre would send users to.
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
        fail "appstreamcli validate --no-net: $out"
    out=$(timeout 120 appstreamcli validate "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    ! grep -n 'example\.\(org\|com\|net\)' "$metainfo" ||
        fail "the metainfo names a placeholder address"

    # The pieces must name each other the same way, or the desktop finds no
    # program for the file type, no icon for the entry, no entry for the metainfo.
    local type exec icon
    type=$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")
    [ "$(desktop_value "$desktop" MimeType)" = "$type;" ] ||
        fail "the desktop entry's MimeType is \"$(desktop_value "$desktop" MimeType)\", the MIME type is $type"
    [ "$(xmllint --xpath 'string(//provides/mediatype)' "$metainfo")" = "$type" ] ||
        fail "the metainfo does not provide the MIME type $type"
    [ "$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")" = "$(basename "$desktop")" ] ||
        fail "the metainfo's launchable is not $(basename "$desktop")"
    exec=$(desktop_value "$desktop" Exec)
    [ "$exec" = "kelvane %f" ] || fail "the desktop entry's Exec is \"$exec\", not \"kelvane %f\""
    [ -x "$prefix/bin/${exec%% *}" ] || fail "Exec names ${exec%% *}, which is not in bin/"
    [ "$(xmllint --xpath 'string(//provides/binary)' "$metainfo")" = "${exec%% *}" ] ||
        fail "the metainfo's binary is not ${exec%% *}"
    icon=$(desktop_value "$desktop" Icon)
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "no scalable icon for the desktop entry's Icon=$icon"
    [ "$(xmllint --xpath 'string(//*[local-name()="mime-type"]/*[local-name()="comment"])' "$mime")" = \
        "Kelvane reminder" ] || fail "the MIME type's comment is not \"Kelvane reminder\""

    if [ -n "$version" ]; then
        local released
        released=$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")
        [ "$released" = "$version" ] ||
            fail "the metainfo's newest release is \"$released\", the project's version $version"
    fi
    echo "validate: desktop entry, metainfo and MIME type valid and consistent"
}

check_mime() {
    need_tools xdg-mime mimetype update-mime-database update-desktop-database
    local data=$work/data
    mkdir -p "$data/mime/packages" "$data/applications" "$work/config" "$work/files"
    cp "$prefix"/share/mime/packages/*.xml "$data/mime/packages/"
    cp "$prefix"/share/applications/*.desktop "$data/applications/"
    XDG_DATA_HOME="$data" update-mime-database "$data/mime" || fail "update-mime-database refused the MIME type"
    update-desktop-database "$data/applications" || fail "update-desktop-database refused the entry"

    local type
    type=$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$prefix"/share/mime/packages/*.xml)
    printf 'Call the bank\r\n10:30:00PM\r\n' >"$work/files/bank.QKR"
    cp "$work/files/bank.QKR" "$work/files/lower.qkr"
    printf 'Call the bank\r\n' >"$work/files/notes.txt"
    # The desktop-neutral way, as on a plain X session: no desktop named.
    run_xdg() {
        env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
            XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME="$work/config" \
            HOME="$work" xdg-mime "$@"
    }
    local name expected found
    while read -r name expected; do
        found=$(run_xdg query filetype "$work/files/$name")
        [ "$found" = "$expected" ] || fail "xdg-mime gives $name the type \"$found\", not $expected"
    done <<TABLE
bank.QKR $type
lower.qkr $type
notes.txt text/plain
TABLE
    found=$(run_xdg query default "$type")
    [ "$found" = kelvane.desktop ] || fail "xdg-mime names \"$found\" as the program for $type, not kelvane.desktop"
    echo "mime: .QKR and .qkr files are $type, opened by kelvane.desktop"
}

case "$check" in
tree) check_tree ;;
validate) check_validate ;;
mime) check_mime ;;
*) fail "unknown check $check" ;;
esac
