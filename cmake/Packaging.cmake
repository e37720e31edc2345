# Installation and the Debian package (cpack -G DEB).
#
# The two executables (each carries the program's own code: no library of ours to install) and
# the files the program keeps beside itself (help documents, tips) go into one private folder,
# /usr/lib/zentrix6: the program looks for those files in its own folder, so the tree works
# wherever it is unpacked. /usr/bin holds links to the two executables.

set(ZENTRIX6_PRIVATE_DIR lib/zentrix6)

install(TARGETS zentrix6 zentrix6-cli RUNTIME DESTINATION ${ZENTRIX6_PRIVATE_DIR})
install(FILES ${BESIDE_FILES} DESTINATION ${ZENTRIX6_PRIVATE_DIR})

set(_links ${CMAKE_BINARY_DIR}/package-links)
file(MAKE_DIRECTORY ${_links})
foreach(exe zentrix6 zentrix6-cli)
  file(CREATE_LINK ../${ZENTRIX6_PRIVATE_DIR}/${exe} ${_links}/${exe} SYMBOLIC)
  install(FILES ${_links}/${exe} DESTINATION bin)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/resources/package/zentrix6.desktop
  DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/ui/icons/app.svg
  DESTINATION share/icons/hicolor/scalable/apps RENAME zentrix6.svg)

set(CPACK_PACKAGE_NAME zentrix6)
set(CPACK_PACKAGE_VENDOR "TarselSoft")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tarsel Claims: CMS-1500 health-insurance claims")
set(CPACK_PACKAGE_DESCRIPTION
  "Fills in, keeps, checks, prints and sends CMS-1500 claims (08/05 and 02/12 editions) for small medical practices, with the command-line tool zentrix6-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TarselSoft <support@tarselsoft.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the executables link come from dpkg-shlibdeps; what is loaded at run time
# (the SQLite driver, the platform and SVG plugins), the fonts that stand in for Arial on the
# printed form, libical (calendar files, which the linker may leave out while nothing
# calls it yet) and the libraries opened at their first use (spreadsheets, passwords, the server's
# client library) are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6svg6, qt6-qpa-plugins, fonts-liberation, libical3, libxlsxwriter4,
  libsodium23, libpq5")
include(CPack)
