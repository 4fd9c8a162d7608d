# The Debian package: `cpack -G DEB` in the build directory writes
# zore_VERSION_ARCH.deb. The version is the project's; the run-time
# dependencies come from dpkg-shlibdeps (dpkg-dev) reading the programs.
# The Qt platform plugins for X11 and offscreen are in libqt6gui6 and the QR
# code library of the job sheets is libqrencode4, both found by
# dpkg-shlibdeps. The job sheets load their fixed-pitch font from its file
# (ZORE_SHEET_FONT), which no library brings: its package is named here. The desktop, MIME and icon caches are refreshed by
# the triggers of desktop-file-utils, shared-mime-info and the icon theme,
# so the package needs no maintainer scripts.
set(ZORE_PACKAGE_MAINTAINER "ZOR maintainers <zore@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zore)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZOR maintainers")
set(CPACK_PACKAGE_CONTACT ${ZORE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maintenance management of plant and equipment")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A maintenance-management suite for the equipment of a plant, an office, a\n"
    "vehicle fleet or a warehouse. zore keeps the equipment register by area,\n"
    "periodic maintenance with next due dates and the repair and downtime log,\n"
    "and lists the jobs due now; veskar keeps the spare parts, their stock and\n"
    "reorder levels and the equipment that uses each part; zore-cli prints the\n"
    "same data and listings from scripts and schedulers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
