# Warnings are errors for the project's own code only.
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()

# Under the sanitizers, Mesa's driver is preloaded so that it is never
# unloaded: its allocations then keep their module name and the suppressions
# in tests/lsan-mesa.supp can match them. The suppressions used are not
# listed at exit: that would add lines to what a test reads of the game's output.
set(ZV_TEST_SANITIZER_ENV "")
if(ZV_SANITIZE)
  find_file(ZV_MESA_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri NO_DEFAULT_PATH)
  if(ZV_MESA_DRIVER)
    set(ZV_TEST_SANITIZER_ENV "LD_PRELOAD=${ZV_MESA_DRIVER};ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1")
  endif()
  list(APPEND ZV_TEST_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan-mesa.supp:print_suppressions=0"
       "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# What a sanitizer prints when it finds something. A test fails on it even
# when the report came from a child process whose exit status went unseen.
set(ZV_SANITIZER_REPORTS "ERROR: AddressSanitizer" "ERROR: LeakSanitizer" "runtime error:")

# zv_test(NAME name LABELS l1 [l2] SOURCES ... [LIBS ...])
# One GoogleTest program, registered with CTest under the given labels; a
# program that skipped a test and failed none shows as skipped.
function(zv_test)
  cmake_parse_arguments(T "" "NAME" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  zv_warnings(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest zv_gtest_main Threads::Threads)
  if(ZV_SANITIZE)
    # The code under test keeps the sanitizer build's -O1; the test programs'
    # own code (assertions, fixtures) is compiled unoptimised, which builds
    # about three times faster and costs the sanitized run next to nothing.
    target_compile_options(${T_NAME} PRIVATE -O0)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(env "ZV_ASSETS=${PROJECT_BINARY_DIR}/assets" "SDL_AUDIODRIVER=dummy" "SDL_VIDEODRIVER=offscreen"
      ${ZV_TEST_SANITIZER_ENV})
  # A program whose tests passed but for some skipped exits 77 (tests/support/GTestMain.cpp).
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}" SKIP_RETURN_CODE 77)
  if(ZV_SANITIZE)
    set_tests_properties(${T_NAME} PROPERTIES FAIL_REGULAR_EXPRESSION "${ZV_SANITIZER_REPORTS}")
  endif()
endfunction()
