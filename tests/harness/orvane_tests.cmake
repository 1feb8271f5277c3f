# Test helpers. Native tests run directly; Windows tests run under Wine
# through tests/harness/wine-run, inside the "wine" fixture that brings up
# Xvfb, the Wine prefix and a persistent wineserver, and takes them down.
include(GoogleTest)

set(ORVANE_HARNESS_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(ORVANE_WINE_STATE "${CMAKE_BINARY_DIR}/wine-state")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../../scripts/store.env" _orvane_store_env REGEX "^ORVANE_STORE_PASSWORD=")
string(REPLACE "ORVANE_STORE_PASSWORD=" "" ORVANE_STORE_PASSWORD "${_orvane_store_env}")

if(WIN32)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ORVANE_HARNESS_DIR}/wine-run;${ORVANE_WINE_STATE}")
endif()

# orvane_native_test(NAME SOURCES ... LIBS ...): a GoogleTest binary of the
# portable core, built and run on Linux only.
function(orvane_native_test name)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_LIST _tests)
  set_tests_properties(${_tests} PROPERTIES TIMEOUT 120)
endfunction()

# orvane_wine_test(NAME SOURCES ... LIBS ... [DESKTOP]): a GoogleTest binary
# for Windows, run under Wine. DESKTOP marks tests that type keys or need the
# foreground window; they run one at a time. Each program does user32's
# once-per-process set-up on its main thread before main (process_setup.cpp).
function(orvane_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvane_wine_harness orvane_wine_process_setup GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_LIST _tests)
  set_tests_properties(${_tests} PROPERTIES
    FIXTURES_REQUIRED wine
    TIMEOUT 90
    ENVIRONMENT "ORVANE_BIN=${ORVANE_BIN};ORVANE_TEST_BIN=${CMAKE_BINARY_DIR}/tests;ORVANE_STORE_PASSWORD=${ORVANE_STORE_PASSWORD}")
  if(T_DESKTOP)
    set_tests_properties(${_tests} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
