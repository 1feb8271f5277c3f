# orvane_delay_import(NAME DLL): an imported library `orvane_delay_NAME`
# whose imports from DLL are delay-loaded, so that a program linking it
# instead of NAME loads DLL only when it first calls into it. It is made at
# configure time, from the toolchain's own import library of NAME: its
# functions and data, named as there, through dlltool's delay-import
# support (the helper that loads on first call comes with MinGW's runtime).
#
# GNU ld drops the code of an import member whose function is only called
# through its `__imp_` pointer, as every call through the system headers
# is; for a delay import that code is the loader the pointer starts at. So
# the library also asks the linker for every function's own symbol (-u),
# which keeps each one whole and makes it, not the plain import library,
# the one that serves the program.
function(orvane_delay_import name dll)
  set(target orvane_delay_${name})
  if(TARGET ${target})
    return()
  endif()
  if(NOT WIN32)
    message(FATAL_ERROR "orvane_delay_import: Windows builds only")
  endif()
  if(NOT CMAKE_DLLTOOL)
    message(FATAL_ERROR "orvane_delay_import: the toolchain has no dlltool")
  endif()
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=lib${name}.a
                  OUTPUT_VARIABLE _implib OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${_implib}")
    message(FATAL_ERROR "orvane_delay_import: no import library lib${name}.a")
  endif()
  execute_process(COMMAND "${CMAKE_NM}" -g --defined-only "${_implib}"
                  OUTPUT_VARIABLE _symbols RESULT_VARIABLE _nm ERROR_QUIET)
  if(NOT _nm EQUAL 0)
    message(FATAL_ERROR "orvane_delay_import: ${CMAKE_NM} could not read ${_implib}")
  endif()
  # "__imp__send@16" is an import; with a code thunk "_send@16" beside it
  # it is a function, without one a data export.
  string(REGEX MATCHALL "[^\n]+" _lines "${_symbols}")
  set(_imports "")
  set(_code "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES " I __imp__([^ ]+)$")
      list(APPEND _imports "${CMAKE_MATCH_1}")
    elseif(_line MATCHES " T _([^ ]+)$")
      list(APPEND _code "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _imports)
  set(_dir "${CMAKE_BINARY_DIR}/delay_import")
  file(MAKE_DIRECTORY "${_dir}")
  set(_def "LIBRARY ${dll}\nEXPORTS\n")
  foreach(_import IN LISTS _imports)
    list(FIND _code "${_import}" _at)
    if(_at EQUAL -1)
      string(APPEND _def "  ${_import} DATA\n")
    else()
      string(APPEND _def "  ${_import}\n")
    endif()
  endforeach()
  file(WRITE "${_dir}/${name}.def" "${_def}")
  set(_lib "${_dir}/lib${name}_delay.a")
  execute_process(COMMAND "${CMAKE_DLLTOOL}" --kill-at --dllname "${dll}" --input-def "${_dir}/${name}.def"
                          --output-delaylib "${_lib}"
                  RESULT_VARIABLE _made ERROR_VARIABLE _why)
  if(NOT _made EQUAL 0)
    message(FATAL_ERROR "orvane_delay_import: dlltool failed for ${name}: ${_why}")
  endif()
  set(_keep "")
  foreach(_import IN LISTS _imports)
    list(FIND _code "${_import}" _at)
    if(NOT _at EQUAL -1)
      list(APPEND _keep "LINKER:-u,_${_import}")
    endif()
  endforeach()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_lib}" INTERFACE_LINK_OPTIONS "${_keep}")
endfunction()
