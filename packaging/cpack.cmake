# The Debian package: `cpack -G DEB` in a Release build directory makes
# vedanor_<version>_<arch>.deb. packaging/check-deb.sh installs it into a
# fresh Debian 12 and starts it there.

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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME vedanor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEDANOR_MAINTAINER}")
# The libraries come from dpkg-shlibdeps (dpkg-dev); the fonts are the ones
# the program names first for its banner and its dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-urw-base35, fonts-dejavu-core")

include(CPack)
