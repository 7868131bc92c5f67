# The Debian package: `cpack -G DEB` in a build folder makes zepu_<version>_amd64.deb from what
# `cmake --install` puts in place, under /usr. dpkg-shlibdeps finds the libraries the programs
# link (Qt 6, COIN-OR Clp, the C++ run-time), Clp named too; the rest are named here: the narrow font of the status bar and
# xdg-open, through which the window opens a listed file.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zepu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "ZEPU developers <zepu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fill a disc or a quota as full as possible")
# The long description below the summary; cpack indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ZEPU finds the set of files whose summed size comes as close as possible to a
target without going over it: the files that fill a CD, a DVD, a stick or an
upload quota.
.
The package holds the window (zepu), whose search is exhaustive; zepu-fill,
its command-line companion, which fills disc after disc from any number of
files and prints lists, NUL-separated paths or JSON; and zepu-search, the
window's search as a trace tool.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.example.org/zepu")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "coinor-libclp1, fonts-liberation, xdg-utils")
# zepu-fill's catalogues are lists for these image makers.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xorriso | genisoimage")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
