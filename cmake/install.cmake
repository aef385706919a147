# Installs the program, its manual page, the license, the libraries, their public headers and a CMake
# package, so that another program can find_package(VellumoireAlbum) and link the library.
# The program finds the libraries beside it (../lib from its own folder), so that it runs
# wherever the tree is installed or staged (DESTDIR) without a loader setting.

include(CMakePackageConfigHelpers)

install(TARGETS album album_outside EXPORT VellumoireAlbumTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The public face: include/vellumoire/ and nothing else, but for the headers that only the
# project's own programs use (tools/test-install.sh reads this list from the cache).
set(ALBUM_PROGRAM_HEADERS meter/terminal_meter.h platform/launch.h
  platform/signals.h printer/jpeg_encode.h CACHE INTERNAL "Headers of include/vellumoire/ that are not installed")
set(program_header_rules)
foreach(header ${ALBUM_PROGRAM_HEADERS})
  string(REPLACE "." "\\." header_regex "/${header}$")
  list(APPEND program_header_rules REGEX "${header_regex}" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vellumoire/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellumoire
  FILES_MATCHING PATTERN "*.h" ${program_header_rules})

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

# The desktop: album files are a MIME type of their own (told by their signature, or by the
# .alb ending), opened by `album serve --open` through the desktop entry, and shown by file
# managers as a mosaic of their first pictures through the thumbnailer entry.
set(DESKTOP_FILES ${PROJECT_SOURCE_DIR}/resources/desktop)
install(FILES ${DESKTOP_FILES}/vellumoire-album.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${DESKTOP_FILES}/vellumoire-album.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_FILES}/vellumoire-album.thumbnailer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES ${PROJECT_SOURCE_DIR}/web/page/icon.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME vellumoire-album.svg)
# Installed in place (make install), the desktop's caches learn of them at once; a staged
# install (DESTDIR, the Debian package) leaves that to the system's own triggers.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(UPDATE_MIME update-mime-database)
    find_program(UPDATE_DESKTOP update-desktop-database)
    if(UPDATE_MIME)
      execute_process(COMMAND ${UPDATE_MIME} "${CMAKE_INSTALL_PREFIX}/share/mime")
    endif()
    if(UPDATE_DESKTOP)
      execute_process(COMMAND ${UPDATE_DESKTOP} "${CMAKE_INSTALL_PREFIX}/share/applications")
    endif()
  endif()
]])
