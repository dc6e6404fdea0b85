# Debian's hardening flags on every target of an optimised build, the packaged
# game among them: fortified libc calls, a stack protector, format checks,
# read-only relocations bound at start. They are asked of dpkg-buildflags
# (build-essential brings it), as a Debian package build would take them; the
# optimisation and debug flags stay the build type's. Sanitized and fuzzing
# builds have their own instrumentation and go without.
option(ZV_HARDEN "Build with Debian's hardening flags (dpkg-buildflags)" ON)
set(ZV_HARDENED OFF)  # whether this build has them: the package test asks
if(NOT ZV_HARDEN OR ZV_SANITIZE OR ZV_FUZZ)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags not found (Debian's dpkg-dev): the build goes without Debian's hardening flags")
  return()
endif()

function(zv_hardening_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_HOST_ARCH=${ZV_DEB_ARCH}
            ${DPKG_BUILDFLAGS} --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${failed})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  # Only what hardens: -O2, -g and the file-prefix maps are the build type's business.
  list(FILTER flags INCLUDE REGEX "^(-D_FORTIFY_SOURCE|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,)")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

zv_hardening_flags(CPPFLAGS hardening_cpp)
zv_hardening_flags(CXXFLAGS hardening_cxx)
zv_hardening_flags(LDFLAGS hardening_ld)
# Fortified calls need the optimiser; an unoptimised build would only warn.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${hardening_cpp}>" ${hardening_cxx})
add_link_options(${hardening_ld})
set(ZV_HARDENED ON)
message(STATUS "Debian hardening flags: ${hardening_cpp} ${hardening_cxx} ${hardening_ld}")
