# zv_check_openable_urls(VAR...): stops the configuration unless each
# variable holds an address the game would open, by the game's own rule
# (engine/platform/desktop/OpenableUrl.cpp, built here into a small checker)
# and without the quotes, backslashes or semicolons that would break the
# compile definition it becomes.
set(ZV_OPENABLE_URLS_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(zv_check_openable_urls)
  set(args "")
  foreach(var ${ARGN})
    if("${${var}}" MATCHES "[\"\\;]")
      message(FATAL_ERROR "${var}=\"${${var}}\" holds a quote, backslash or semicolon, which the build cannot "
                          "pass on (percent-encode it: %22, %5C, %3B)")
    endif()
    list(APPEND args "${var}=${${var}}")
  endforeach()
  set(checker ${PROJECT_BINARY_DIR}/CMakeFiles/zv_check_openable_urls)
  try_compile(compiled
    SOURCES ${ZV_OPENABLE_URLS_ROOT}/cmake/CheckOpenableUrls.cpp ${ZV_OPENABLE_URLS_ROOT}/engine/platform/desktop/OpenableUrl.cpp
    CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${ZV_OPENABLE_URLS_ROOT}"
    CXX_STANDARD 17
    OUTPUT_VARIABLE build_log
    COPY_FILE ${checker})
  if(NOT compiled)
    message(FATAL_ERROR "The address checker (cmake/CheckOpenableUrls.cpp) did not build:\n${build_log}")
  endif()
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${checker} ${args}
    RESULT_VARIABLE status OUTPUT_VARIABLE refused ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    if(refused STREQUAL "")
      message(FATAL_ERROR "The address checker (${checker}) failed: ${status} ${error}")
    endif()
    string(STRIP "${refused}" refused)
    message(FATAL_ERROR "Not an address the game opens (an http(s) address with a host, or appstream: and an "
                        "application id, e.g. https://example.com/game or appstream://com.example.game):\n${refused}")
  endif()
endfunction()
