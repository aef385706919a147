# Installs the program, its manual page, the license, the libraries, their public headers and a CMake
# package, so that another program can find_package(VellumoireAlbum) and link the library.
# The program finds the libraries beside it (../lib from its own folder), so that it runs
# wherever the tree is installed or staged (DESTDIR) without a loader setting.

include(CMakePackageConfigHelpers)

install(TARGETS album album_outside EXPORT VellumoireAlbumTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public face: include/vellumoire/ and nothing else.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vellumoire/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellumoire
  FILES_MATCHING PATTERN "*.h")

install(EXPORT VellumoireAlbumTargets NAMESPACE Vellumoire::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VellumoireAlbum)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VellumoireAlbumConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VellumoireAlbumConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VellumoireAlbum)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VellumoireAlbumConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VellumoireAlbumConfig.cmake
  ${PROJECT_BINARY_DIR}/VellumoireAlbumConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/VellumoireAlbum)

# The manual page is written by the program itself, from the same text as its --help, and
# installed compressed (without a time stamp, so that two builds give the same file).
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/album.1 ${PROJECT_BINARY_DIR}/album.1.gz
  COMMAND album_program --manpage > ${PROJECT_BINARY_DIR}/album.1
  COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/album.1 > ${PROJECT_BINARY_DIR}/album.1.gz
  DEPENDS album_program
  COMMENT "Writing the manual page album.1")
add_custom_target(album_manpage ALL DEPENDS ${PROJECT_BINARY_DIR}/album.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/album.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The license, where a Debian package keeps it: the package's documentation folder, as
# "copyright".
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/album
  RENAME copyright)
