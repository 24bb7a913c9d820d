# The Debian package: `cpack -G DEB` in a Release build directory makes
# vedanor_<version>_<arch>.deb. packaging/check-deb.sh runs lintian on it,
# installs it into a fresh Debian 12 and starts it there.

set(VEDANOR_MAINTAINER "Vedanor maintainers <maintainers@users.noreply.c-seed-f73220a4.example>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME vedanor)
set(CPACK_PACKAGE_VENDOR "Vedanor")
set(CPACK_PACKAGE_CONTACT "${VEDANOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "divination by hexagrams, name numerology and a dream book")
set(CPACK_PACKAGE_DESCRIPTION "Веданор (Vedanor) is a small desktop divination program with a Russian
interface. Its main window offers three methods: hexagram casting by virtual
coins, name numerology and a dream book. Every result is shown in a message
box. The program stores nothing.")

# Installed with DESTDIR under /usr, so that what is written at install time
# (the desktop entry's Exec) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_NAME vedanor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEDANOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps (dpkg-dev); the fonts are the ones
# the program names first for its banner and its dialogs; Qt's translations
# give its own texts in Russian. Wayland needs Qt's plugin for it; X11 does
# not, so it is only recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Stripped as dh_strip does it, .comment and .note too (CPACK_STRIP_FILES
# would keep them), after the install into the staging folder.
set(CPACK_VEDANOR_STRIP "${CMAKE_STRIP}")
set(CPACK_VEDANOR_GAMESDIR "${VEDANOR_INSTALL_GAMESDIR}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-strip.cmake)

# Two builds of the same sources make the same package: every time stamp in
# it is the date of the latest changelog entry unless SOURCE_DATE_EPOCH says
# otherwise, as dpkg-buildpackage does.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog trailers REGEX "^ -- ")
list(GET trailers 0 latest)
string(REGEX REPLACE "^ -- .*>  " "" latest_date "${latest}")
execute_process(COMMAND date -u -d "${latest_date}" +%s OUTPUT_VARIABLE CPACK_VEDANOR_SOURCE_DATE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-project.cmake)

include(CPack)
