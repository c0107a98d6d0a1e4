# Helpers shared by the install and package checks; sourced, not run.
# Expects $source_dir (the repository) and $build_dir (a built tree).

skip() {
    echo "SKIP: $*"
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh installs it)"
    done
}

# The files an install must hold, relative to the prefix, sorted: the list in
# expected-files.txt and every file of the help folder under share/kelvane/.
expected_files() {
    {
        grep -v '^#' "$source_dir/tests/install/expected-files.txt" | grep -v '^$'
        if [ -d "$source_dir/resources/help" ]; then
            (cd "$source_dir/resources/help" && find . -type f -printf 'share/kelvane/%P\n')
        fi
    } | LC_ALL=C sort
}

# Installs the build tree with the package's prefix into a staging folder.
# A plain `cmake --install` of the tree would rewrite its install_manifest.txt,
# the list a user's own install of that tree keeps for uninstalling: the
# checks install the default component by name instead, whose list is a file
# of its own, and fail if the user's list changed all the same.
install_into() { # staging folder
    local manifest=$build_dir/install_manifest.txt before=none after=none
    [ -e "$manifest" ] && before=$(sha256sum <"$manifest")
    DESTDIR="$1" cmake --install "$build_dir" --prefix /usr --component Unspecified \
        >"$1.log" 2>&1 || fail "cmake --install failed: $(cat "$1.log")"
    [ -e "$manifest" ] && after=$(sha256sum <"$manifest")
    [ "$before" = "$after" ] || fail "the install rewrote the build tree's $manifest"
}

# Value of a key in a desktop entry's main group.
desktop_value() { # file key
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1" | head -1
}
