# `cpack -G DEB` in a build folder makes one Debian package, album: the program, its manual
# page, the two shared libraries with their SONAME, the public headers and the CMake package.
# Its dependencies are found by dpkg-shlibdeps from what the program and the libraries link.

set(CPACK_PACKAGE_NAME album)
set(CPACK_PACKAGE_VENDOR Vellumoire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vellumoire album maintainers <album@vellumoire.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture albums: notebooks of category tabs holding pictures")
set(CPACK_PACKAGE_DESCRIPTION
  "The album program keeps picture albums in album files: it adds pictures and tabs, searches,
merges albums, rewrites their picture folders and prints them to PDF. The package also holds
the album library, its public headers and its CMake package (find_package(VellumoireAlbum)).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # album_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)  # and ldconfig runs on installation and removal
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

include(CPack)
