# SDL2_mixer for a cross build without the target's development package:
# Debian 12's libsdl2-mixer-dev does not install beside this machine's (its
# JACK development dependency conflicts across architectures), but the
# runtime library does, and the header is the same on every architecture.
# So: this machine's header, and a link name and .pc file of our own for the
# target's runtime library, in the build tree. Nothing outside it changes.
set(zv_target_libdir /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE})
if(EXISTS ${zv_target_libdir}/pkgconfig/SDL2_mixer.pc)
  return()
endif()
file(GLOB zv_mixer_runtime ${zv_target_libdir}/libSDL2_mixer-2.0.so.0)
if(NOT zv_mixer_runtime OR NOT EXISTS /usr/include/SDL2/SDL_mixer.h)
  message(FATAL_ERROR "SDL2_mixer for ${CMAKE_LIBRARY_ARCHITECTURE}: needs ${zv_target_libdir}/libSDL2_mixer-2.0.so.0 "
                      "(libsdl2-mixer-2.0-0:<arch>) and /usr/include/SDL2/SDL_mixer.h (libsdl2-mixer-dev)")
endif()
set(zv_mixer_dir ${PROJECT_BINARY_DIR}/cross-mixer)
file(MAKE_DIRECTORY ${zv_mixer_dir}/lib ${zv_mixer_dir}/pkgconfig)
file(CREATE_LINK ${zv_mixer_runtime} ${zv_mixer_dir}/lib/libSDL2_mixer.so SYMBOLIC)
file(STRINGS /usr/include/SDL2/SDL_mixer.h zv_mixer_version REGEX "#define SDL_MIXER_(MAJOR_VERSION|MINOR_VERSION|PATCHLEVEL) ")
list(TRANSFORM zv_mixer_version REPLACE "^.* ([0-9]+)$" "\\1")
string(REPLACE ";" "." zv_mixer_version "${zv_mixer_version}")
file(WRITE ${zv_mixer_dir}/pkgconfig/SDL2_mixer.pc
"Name: SDL2_mixer
Description: mixer library for Simple DirectMedia Layer (the target's runtime library, this machine's header)
Version: ${zv_mixer_version}
Requires: sdl2
Libs: -L${zv_mixer_dir}/lib -lSDL2_mixer
Cflags: -I/usr/include/SDL2
")
set(ENV{PKG_CONFIG_LIBDIR} "${zv_mixer_dir}/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
