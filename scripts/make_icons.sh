#!/usr/bin/env bash
# Renders the program icon's PNG sizes from its SVG drawing, for the icon theme
# and for the window icon built into the program. Run after editing the SVG;
# the icon's PNGs are kept in the repository. The build needs the same
# renderer all the same: it draws the splash picture and the About logo from
# their SVGs. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../resources"

svg=icons/hicolor/scalable/apps/kelvane.svg
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
}

for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "icons/hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "icons/hicolor/${size}x${size}/apps/kelvane.png"
done
# The window icon the program carries in its resources.
cp icons/hicolor/64x64/apps/kelvane.png kelvane.png
