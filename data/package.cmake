# cpack -G DEB: two packages made of the install components, as Debian splits a
# game: isleguard (the programs, for one architecture) and isleguard-data (the
# game data, architecture "all"), which the programs need at exactly their version.
# The programs' library dependencies come from dpkg-shlibdeps, so they name exactly
# the Debian packages the programs link.
set(CPACK_PACKAGE_NAME isleguard)
set(CPACK_PACKAGE_VENDOR "The Isle Guard developers")
set(CPACK_PACKAGE_CONTACT "${ISLEGUARD_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ISLEGUARD_HOMEPAGE}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Debian wants the long description wrapped (lines under 80 columns); CPack turns
# an empty line into the paragraph mark " .".
set(ISLEGUARD_DESCRIPTION_BODY
    "A single-player tower-defence game: creeps walk or fly fixed routes\n"
    "towards your base, and you build, upgrade and sell six kinds of tower on\n"
    "fixed slots. A campaign map of three islands with nine levels each, and a\n"
    "garage of permanent upgrades.\n")
string(CONCAT CPACK_DEBIAN_GAME_DESCRIPTION
    "tower-defence game on three islands\n"
    ${ISLEGUARD_DESCRIPTION_BODY}
    "\n"
    "This package holds the game and isleguard-sim, which plays a level\n"
    "headless and reports on the battle.")
string(CONCAT CPACK_DEBIAN_DATA_DESCRIPTION
    "tower-defence game on three islands - game data\n"
    ${ISLEGUARD_DESCRIPTION_BODY}
    "\n"
    "This package holds the levels, texts, pictures, sounds and music of\n"
    "Isle Guard, the same on every architecture.")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME isleguard)
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "isleguard-data (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DATA_PACKAGE_NAME isleguard-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATA_PACKAGE_SHLIBDEPS OFF)
include(CPack)
