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

# orvane_depend_on_built(TARGET NAME...): TARGET depends on each named
# target that the build defines, looked up once every folder has been read:
# some are defined in folders read later, and ORVANE_PARTS may leave some
# out. The names are fixed now (a deferred call would read the variables
# only when it runs).
function(orvane_depend_on_built target)
  if(ARGN)
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _orvane_add_built_dependencies [[${target}]] ${ARGN})")
  endif()
endfunction()

function(_orvane_add_built_dependencies target)
  foreach(dependency ${ARGN})
    if(TARGET ${dependency})
      add_dependencies(${target} ${dependency})
    endif()
  endforeach()
endfunction()

# orvane_wine_test(NAME SOURCES ... LIBS ... [DESKTOP] [LOCKS ...] [DEPENDS ...]):
# a GoogleTest binary for Windows, run under Wine. DESKTOP marks tests that
# type keys or need the foreground window; they run one at a time. LOCKS
# names further resources its tests hold alone (a registry value other
# tests change). DEPENDS names the programs it installs or starts, built
# first when the build has them. Each program does user32's
# once-per-process set-up on its main thread before main (process_setup.cpp).
function(orvane_wine_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS;LOCKS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvane_wine_harness orvane_wine_process_setup GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_LIST _tests)
  set_tests_properties(${_tests} PROPERTIES
    FIXTURES_REQUIRED wine
    TIMEOUT 90
    ENVIRONMENT "ORVANE_BIN=${ORVANE_BIN};ORVANE_TEST_BIN=${CMAKE_BINARY_DIR}/tests;ORVANE_STORE_PASSWORD=${ORVANE_STORE_PASSWORD}")
  set(_locks ${T_LOCKS})
  if(T_DESKTOP)
    list(PREPEND _locks desktop)
  endif()
  if(_locks)
    set_tests_properties(${_tests} PROPERTIES RESOURCE_LOCK "${_locks}")
  endif()
  orvane_depend_on_built(${name} ${T_DEPENDS})
endfunction()

# orvane_bench(NAME [WINDOWS | NATIVE] SOURCES ... LIBS ... [DEPENDS ...]): a
# benchmark, a program that prints figures; CTest does not run it,
# scripts/bench runs every *_bench. Built in both builds unless WINDOWS or
# NATIVE names the one, into the build's bench folder. DEPENDS names the
# programs it starts, as for orvane_wine_test.
function(orvane_bench name)
  cmake_parse_arguments(B "WINDOWS;NATIVE" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  if((B_WINDOWS AND NOT WIN32) OR (B_NATIVE AND WIN32))
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  orvane_depend_on_built(${name} ${B_DEPENDS})
endfunction()
