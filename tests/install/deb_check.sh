#!/usr/bin/env bash
# Builds the Debian package as it is released: the program from a build tree
# of its own configured by the "package" preset (Debian's hardening flags),
# packed by CPack. Checks it with dpkg-deb: its name, version and
# architecture; dependencies computed from the binary (the Qt libraries, the
# C and C++ run-time libraries, each with a version) plus the X11 platform
# plugin, every one a package this machine knows, none a development
# package; exactly the install's files under /usr plus the package's own
# (copyright, changelog, lintian overrides), owned by root, the program
# stripped and executable; no maintainer scripts; the changelog's newest entry
# for this version. Then Debian's checker, lintian --pedantic, which must find
# nothing to say (the tags the package overrides, each with its reason, in its
# lintian overrides aside).
# The package stays in OUT_DIR for the install cycle (deb_cycle.sh).
#
# Usage: deb_check.sh SOURCE_DIR PACKAGE_BUILD_DIR OUT_DIR VERSION
# Exit status: 0 passed, 1 failed, 77 skipped (a tool is missing).

set -euo pipefail

source_dir=${1:?usage: deb_check.sh SOURCE_DIR PACKAGE_BUILD_DIR OUT_DIR VERSION}
build_dir=${2:?the package build folder}
out_dir=${3:?output folder}
version=${4:?project version}
. "$source_dir/tests/install/common.sh"

need_tools cmake cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags dpkg file lintian

rm -rf "$out_dir"
mkdir -p "$out_dir"
# Configured once; later runs build only what changed.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    (cd "$source_dir" && cmake --preset package -B "$build_dir") >"$out_dir/configure.log" 2>&1 ||
        fail "configuring the package's build failed: $(cat "$out_dir/configure.log")"
fi
cmake --build "$build_dir" >"$out_dir/build.log" 2>&1 ||
    fail "building the package's program failed: $(tail -40 "$out_dir/build.log")"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$out_dir" >"$out_dir/cpack.log" 2>&1 ||
    fail "cpack -G DEB failed: $(cat "$out_dir/cpack.log")"
# Only the package itself stays; the staging tree would confuse a later glob.
rm -rf "$out_dir/_CPack_Packages"

arch=$(dpkg --print-architecture)
deb=$out_dir/kelvane_${version}-1_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") in $out_dir: $(ls "$out_dir")"

field() { dpkg-deb -f "$deb" "$1"; }
while read -r name expected; do
    [ "$(field "$name")" = "$expected" ] || fail "the package's $name is \"$(field "$name")\", not \"$expected\""
done <<TABLE
Package kelvane
Version ${version}-1
Architecture $arch
Section utils
TABLE
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(field Description)" ] || fail "the package has no description"

# Dependencies: "name (>= version)" entries, alternatives split as well.
depends=$(field Depends)
echo "Depends: $depends"
names=$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*//; s/ //g' | grep -v '^$')
for wanted in libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6 qt6-qpa-plugins; do
    echo "$names" | grep -qx "$wanted" || fail "the package does not depend on $wanted: $depends"
done
for lib in libqt6core6 libqt6widgets6 libc6; do
    echo "$depends" | grep -Eq "(^|, )$lib \(>= [0-9]" ||
        fail "the dependency on $lib carries no version (dpkg-shlibdeps did not run?): $depends"
done
for name in $names; do
    case "$name" in
    *-dev) fail "the package depends on the development package $name" ;;
    esac
    dpkg-query -W "$name" >/dev/null 2>&1 || apt-cache show "$name" >/dev/null 2>&1 ||
        fail "the package depends on $name, which no package source knows"
done

# Contents: exactly the install's files, under /usr, root's.
dpkg-deb -c "$deb" >"$out_dir/contents"
{
    expected_files | sed 's|^|usr/|'
    printf '%s\n' usr/share/doc/kelvane/changelog.Debian.gz usr/share/doc/kelvane/copyright \
        usr/share/lintian/overrides/kelvane
} | LC_ALL=C sort >"$out_dir/expected"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$out_dir/contents" | LC_ALL=C sort >"$out_dir/packed"
diff -u --label expected --label packed "$out_dir/expected" "$out_dir/packed" >"$out_dir/diff" ||
    fail "the package does not hold exactly the install's files (- missing, + unexpected):
$(cat "$out_dir/diff")"
awk '$2 != "root/root" { print }' "$out_dir/contents" | grep . &&
    fail "files in the package not owned by root"
grep -E '^-rwxr-xr-x .* \./usr/bin/kelvane$' "$out_dir/contents" >/dev/null ||
    fail "usr/bin/kelvane is not installed with mode 0755: $(grep usr/bin/kelvane "$out_dir/contents")"

dpkg-deb -x "$deb" "$out_dir/unpacked"
file -b "$out_dir/unpacked/usr/bin/kelvane" | grep -q ', stripped' ||
    fail "the packaged program is not stripped: $(file -b "$out_dir/unpacked/usr/bin/kelvane")"
newest=$(zcat "$out_dir/unpacked/usr/share/doc/kelvane/changelog.Debian.gz" | sed -n 1p)
[[ "$newest" == "kelvane (${version}-1) "* ]] ||
    fail "the changelog's newest entry is not for ${version}-1: $newest"
rm -rf "$out_dir/unpacked"

# The shared triggers register the MIME type, the entry and the icons.
dpkg-deb -e "$deb" "$out_dir/control"
for script in preinst postinst prerm postrm; do
    [ ! -e "$out_dir/control/$script" ] || fail "the package carries a $script script"
done
rm -rf "$out_dir/control"

# Debian's checker, every tag shown, with its explanation: any but an
# experimental one fails (lintian counts the missing hardening flags and the
# compiler's notes left in the program among its informational tags).
lintian --pedantic --display-info --display-experimental --info \
    --fail-on error,warning,info,pedantic "$deb" >"$out_dir/lintian.log" 2>&1 ||
    fail "lintian finds fault with the package:
$(cat "$out_dir/lintian.log")"
grep -v '^running with root privileges' "$out_dir/lintian.log" | sed 's/^/lintian: /' || true

echo "package: $(basename "$deb"), $(wc -l <"$out_dir/packed") files, $(stat -c %s "$deb") bytes"
