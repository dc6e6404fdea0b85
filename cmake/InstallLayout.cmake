# One build, two installed layouts.
# - `cmake --install` makes the relocatable tree: bin/zoomvale and
#   share/zoomvale/assets (component "tree").
# - The Debian package puts a game where Debian's policy puts games: the
#   executable in /usr/games, its data in /usr/share/games/zoomvale
#   (component "debian", left out of a plain install). The executable finds
#   either from where it is.
# Files both share (menu entry, metainfo, icons, man page) keep the default component.
set(ZV_TREE_COMPONENT tree)
set(ZV_DEB_COMPONENT debian)
set(ZV_DEB_BINDIR games)
set(ZV_DEB_DATADIR ${CMAKE_INSTALL_DATADIR}/games/zoomvale)
set(ZV_DEB_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zoomvale)

# Where `--target cpack` and `--target deb` put what they make, and the .deb's name.
set(ZV_PACKAGES_DIR ${PROJECT_BINARY_DIR}/packages)
execute_process(COMMAND dpkg-architecture -qDEB_HOST_ARCH
                OUTPUT_VARIABLE ZV_DEB_HOST_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(ZV_DEB_ARCH "${ZV_DEB_HOST_ARCH}" CACHE STRING "Debian architecture of the .deb (default: this machine's)")
set(ZV_DEB_FILE ${ZV_PACKAGES_DIR}/zoomvale_${PROJECT_VERSION}_${ZV_DEB_ARCH}.deb)
