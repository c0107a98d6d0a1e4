# The Debian package, built from the build tree with `cpack -G DEB`. It holds
# exactly what `cmake --install` puts under /usr; the MIME type, desktop entry
# and icons are registered by the triggers of shared-mime-info,
# desktop-file-utils and the icon theme, so the package needs no scripts.

set(KELVANE_HOMEPAGE "https://kelvane.example.org/" CACHE STRING "The project's web address, for the package")
set(KELVANE_MAINTAINER "Kelvane maintainers <maintainers@kelvane.example.org>"
    CACHE STRING "Name and address of the package's maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR Kelvane)
set(CPACK_PACKAGE_CONTACT "${KELVANE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KELVANE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "daily reminders that pop up on top at their second")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvane holds any number of reminder windows, each with a time of day on a
12-hour clock and a one-line message. Once armed, a reminder shows its message
in a notice that stays on top of every other window, in its second, every day.
Reminders are saved as small .QKR files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The binary goes in without its debugging information.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the binary links come from dpkg-shlibdeps; Qt loads its
# X11 platform plugin at run time, which no library dependency shows.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The layouts' font; the icon theme's cache trigger; a browser opener for Help.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")

include(CPack)
