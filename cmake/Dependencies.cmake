# Every external library comes from a Debian package that ./run installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# The tests' and benchmarks' own libraries are not the game's: `./run play`
# installs only what the game needs, and a build without them makes the game
# alone. `./run test` installs them and configures again (ZV_HAVE_TESTS).
find_package(GTest)
set(ZV_HAVE_TESTS ${GTest_FOUND} CACHE INTERNAL "GoogleTest was found: the tests are built")
if(NOT GTest_FOUND)
  message(STATUS "GoogleTest not found (libgtest-dev, libgmock-dev): building the game without its tests")
endif()
if(ZV_BENCH)
  find_package(benchmark)
  if(NOT benchmark_FOUND)
    message(STATUS "Google Benchmark not found (libbenchmark-dev): building without the benchmarks")
    set(ZV_BENCH OFF)
  endif()
endif()
# FindJNI looks under JAVA_HOME; derive it from the javac on PATH when unset.
if(NOT DEFINED ENV{JAVA_HOME} AND NOT JAVA_HOME)
  find_program(ZV_JAVAC javac REQUIRED)
  file(REAL_PATH "${ZV_JAVAC}" ZV_JAVAC_REAL)
  get_filename_component(ZV_JDK_BIN "${ZV_JAVAC_REAL}" DIRECTORY)
  get_filename_component(JAVA_HOME "${ZV_JDK_BIN}" DIRECTORY)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
find_package(box2d REQUIRED)
# The desktop host asks the X server whether a window manager runs.
find_package(X11 REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
if(CMAKE_CROSSCOMPILING)
  include(cmake/CrossMixer.cmake)
endif()
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# Looping effects are decoded as they play (SDL_mixer's own MP3 decoder).
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)

# LAME ships no pkg-config file.
find_path(LAME_INCLUDE_DIR lame/lame.h REQUIRED)
find_library(LAME_LIBRARY mp3lame REQUIRED)
add_library(zv::lame UNKNOWN IMPORTED)
set_target_properties(zv::lame PROPERTIES IMPORTED_LOCATION "${LAME_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LAME_INCLUDE_DIR}")

find_program(JAVA_EXECUTABLE java PATHS "${JAVA_HOME}/bin" REQUIRED)
find_program(JAVAC_EXECUTABLE javac PATHS "${JAVA_HOME}/bin" REQUIRED)
# The tests read the store with SQLite's own shell.
if(ZV_HAVE_TESTS)
  find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)
endif()
