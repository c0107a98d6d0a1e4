#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Skips the install entirely when every package is already present.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    clang clang-format libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6 qt6-qpa-plugins
    libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
    fonts-liberation2 fonts-dejavu-core
    locales-all tzdata
    librsvg2-bin
    desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl
    libxml2-utils dpkg-dev file lintian
    dbus-daemon at-spi2-core python3-pyatspi
    xvfb xauth x11-utils xdotool openbox imagemagick wmctrl
    weston xwayland qt6-wayland libsm-dev libice-dev x11-session-utils
    adwaita-qt6 qt6ct mutter kwin-wayland
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
