# Cross build for 64-bit ARM Linux (arm64 / aarch64) with Debian's cross
# compiler and the arm64 libraries installed beside this machine's
# (multiarch: /usr/lib/aarch64-linux-gnu). `./run cross arm64` installs them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Programs run here; libraries, headers and CMake packages are the arm64 ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkg-config reads only the arm64 .pc files (and the architecture-free ones),
# plus the mixer's, which the cross build writes itself (cmake/CrossMixer.cmake).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Test programs run under user-mode emulation; no binfmt registration is assumed.
find_program(ZV_QEMU_AARCH64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZV_QEMU_AARCH64})
