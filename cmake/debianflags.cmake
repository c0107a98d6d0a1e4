# The program built as Debian builds its packages: the distribution's
# hardening flags (fortify, stack protector, relro and bindnow, on top of the
# compiler's own position-independent default) from dpkg-buildflags. The
# "package" preset includes this file right after project(), so every folder's
# targets get them; the developer build stays as it is.

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
function(kelvane_debian_flags kind out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${DPKG_BUILDFLAGS} --get ${kind}
        # Its file-prefix map then turns the sources' folder into ".".
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

kelvane_debian_flags(CPPFLAGS cppflags)
kelvane_debian_flags(CXXFLAGS cxxflags)
kelvane_debian_flags(LDFLAGS ldflags)
# The package ships the program stripped and without a debug-symbols
# package, so its debugging information would be built only to be dropped.
string(REGEX REPLACE "(^| )-g( |$)" " " cxxflags "${cxxflags}")
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
message(STATUS "Debian's build flags: ${cppflags} ${cxxflags} | ${ldflags}")

# packaging.cmake also drops the compiler's notes from the installed program.
set(KELVANE_DEBIAN_BUILD ON)
