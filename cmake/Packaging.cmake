# `cmake --build <build> --target cpack` (or CPack's own `package`) makes
# zoomvale-<version>-Linux-<arch>.tar.gz of the installed tree: bin/zoomvale,
# share/zoomvale/assets, the icons, the .desktop and metainfo files. The tree
# is relocatable: the executable finds its assets from where it is.
set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME zoomvale)
set(CPACK_PACKAGE_VENDOR "Puddle Jam")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_FILE_NAME "zoomvale-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
include(CPack)

add_custom_target(cpack
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS zoomvale_app assets icons
  COMMENT "Packing the installed tree into ${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.tar.gz"
  VERBATIM)
