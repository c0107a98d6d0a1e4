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
# The layouts' font; the icon theme's cache trigger; Qt's Wayland platform
# for Wayland sessions without XWayland; a browser opener for Help.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation2, hicolor-icon-theme, shared-mime-info, desktop-file-utils, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")

# What Debian asks of a package beyond the install: the licence in its
# machine-readable copyright format, the package's changelog and the checker's
# overrides. They go into the package only (the "debian" component, which a
# plain `cmake --install` leaves out).
set(debian_dir ${CMAKE_BINARY_DIR}/debian)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" found "${license}")
set(KELVANE_COPYRIGHT "${CMAKE_MATCH_1}")
# The licence's text from its first paragraph on, indented one blank, an
# empty line as " .", as the copyright format wants it.
string(FIND "${license}" "Permission is hereby granted" start)
if(NOT found OR start EQUAL -1)
    message(FATAL_ERROR "LICENSE holds no copyright line or no licence text")
endif()
string(SUBSTRING "${license}" ${start} -1 text)
string(STRIP "${text}" text)
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
set(KELVANE_LICENSE_TEXT " ${text}")
configure_file(cmake/debian/copyright.in ${debian_dir}/copyright @ONLY)

add_custom_command(
    OUTPUT ${debian_dir}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/cmake/debian/changelog ${debian_dir}/changelog.Debian
    COMMAND gzip -9nf ${debian_dir}/changelog.Debian
    DEPENDS cmake/debian/changelog
    COMMENT "Compressing the package's changelog"
    VERBATIM)
add_custom_target(kelvane_debian_changelog ALL DEPENDS ${debian_dir}/changelog.Debian.gz)
install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvane COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME kelvane COMPONENT debian EXCLUDE_FROM_ALL)
# The whole install, then the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")

# Built as Debian builds packages (the "package" preset): the program also
# loses the compilers' version notes, as Debian's own stripping does.
if(KELVANE_DEBIAN_BUILD)
    install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kelvane\" COMMAND_ERROR_IS_FATAL ANY)")
endif()

include(CPack)
