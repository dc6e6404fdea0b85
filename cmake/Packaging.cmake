# Packages of the installed game, from the same install rules:
# - `cmake --build <build> --target cpack`: zoomvale-<version>-Linux-<arch>.tar.gz,
#   the relocatable tree (bin/zoomvale, share/zoomvale/assets, icons, menu
#   entry, metainfo, man page).
# - `cmake --build <build> --target deb`: zoomvale_<version>_<arch>.deb in the
#   Debian layout (cmake/InstallLayout.cmake), with its dependencies found by
#   dpkg-shlibdeps, a copyright file and a changelog.
# Both land in <build>/packages. The DEB generator's own settings are in
# cmake/debian/CPackOptions.cmake.in, which CPack reads once it knows the generator.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME zoomvale)
set(CPACK_PACKAGE_VENDOR "Puddle Jam")
set(CPACK_PACKAGE_CONTACT "Puddle Jam <${ZV_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "zoomvale-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_DIRECTORY "${ZV_PACKAGES_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/CPackOptions.cmake")

# The copyright file: ours, then the font's paragraph as Debian's
# fonts-comfortaa states it (its copyright line and the whole OFL text).
file(READ "${ZV_FONT_LICENCE}" font_copyright)
string(FIND "${font_copyright}" "\nFiles: *\n" font_start)
if(font_start EQUAL -1)
  message(FATAL_ERROR "${ZV_FONT_LICENCE}: no \"Files: *\" paragraph to take the font's licence from")
endif()
string(SUBSTRING "${font_copyright}" ${font_start} -1 font_copyright)
string(FIND "${font_copyright}" "\n\n" font_end)
string(SUBSTRING "${font_copyright}" 1 ${font_end} font_copyright)
string(STRIP "${font_copyright}" font_copyright)
string(REPLACE "Files: *" "Files: usr/share/games/zoomvale/aaaiight.ttf" ZV_FONT_COPYRIGHT "${font_copyright}")
set(ZV_DEB_DOCS ${PROJECT_BINARY_DIR}/debian-docs)
configure_file(cmake/debian/copyright.in ${ZV_DEB_DOCS}/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${ZV_DEB_DOCS}/changelog @ONLY)
configure_file(cmake/debian/CPackOptions.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)

# Documents over 4 kB are compressed, as Debian's policy asks (-n: no time stamp inside).
add_custom_command(OUTPUT ${ZV_DEB_DOCS}/changelog.gz ${ZV_DEB_DOCS}/README.md.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${ZV_DEB_DOCS}/README.md
  COMMAND ${GZIP} -9n --force ${ZV_DEB_DOCS}/README.md
  COMMAND ${GZIP} -9n --keep --force ${ZV_DEB_DOCS}/changelog
  DEPENDS ${ZV_DEB_DOCS}/changelog ${PROJECT_SOURCE_DIR}/README.md
  VERBATIM)
add_custom_target(debian-docs ALL DEPENDS ${ZV_DEB_DOCS}/changelog.gz ${ZV_DEB_DOCS}/README.md.gz)
install(FILES ${ZV_DEB_DOCS}/copyright ${ZV_DEB_DOCS}/changelog.gz ${ZV_DEB_DOCS}/README.md.gz
        DESTINATION ${ZV_DEB_DOCDIR} COMPONENT ${ZV_DEB_COMPONENT} EXCLUDE_FROM_ALL)

include(CPack)

add_custom_target(cpack
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS zoomvale_app assets icons manpage
  COMMENT "Packing the installed tree into ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz"
  VERBATIM)
add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS zoomvale_app assets icons manpage debian-docs
  COMMENT "Packing the Debian package ${ZV_DEB_FILE}"
  VERBATIM)
