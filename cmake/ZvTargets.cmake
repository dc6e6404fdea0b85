# Warnings are errors for the project's own code only.
function(zv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
endfunction()

# zv_test(NAME name LABELS l1 [l2] SOURCES ... [LIBS ...])
# One GoogleTest program, registered with CTest under the given labels.
function(zv_test)
  cmake_parse_arguments(T "" "NAME" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  zv_warnings(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}"
    ENVIRONMENT "ZV_ASSETS=${PROJECT_BINARY_DIR}/assets;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()
