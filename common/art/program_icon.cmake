# orvane_program_icon(VARIABLE NAME FACE R,G,B RIM R,G,B): a custom command
# that draws NAME.ico, the suite's keycap in a program's own colours, into
# the calling folder's build tree. VARIABLE names the file; its folder goes
# on the include path of the resource script that takes it.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(ORVANE_PROGRAM_ICON_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/make_program_icon.py")
set(ORVANE_SUITE_ICON_SCRIPT "${PROJECT_SOURCE_DIR}/sentrix/app/art/make_icons.py")

function(orvane_program_icon variable name)
  cmake_parse_arguments(I "" "FACE;RIM" "" ${ARGN})
  if(NOT I_FACE OR NOT I_RIM)
    message(FATAL_ERROR "orvane_program_icon(${name}): FACE and RIM are needed")
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/icon")
  set(icon "${folder}/${name}.ico")
  add_custom_command(
    OUTPUT "${icon}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND Python3::Interpreter "${ORVANE_PROGRAM_ICON_SCRIPT}" "${ORVANE_SUITE_ICON_SCRIPT}" "${icon}"
            --face "${I_FACE}" --rim "${I_RIM}"
    DEPENDS "${ORVANE_PROGRAM_ICON_SCRIPT}" "${ORVANE_SUITE_ICON_SCRIPT}"
    COMMENT "Drawing ${name}.ico"
    VERBATIM)
  set(${variable} "${icon}" PARENT_SCOPE)
endfunction()

# orvane_program_resources(TARGET SCRIPT ICON NAME FACE R,G,B RIM R,G,B
# [DEPENDS FILE...]): the object library TARGET of a program's resource
# script, which the program and the tests that open its windows in their own
# process link; NAME.ico is drawn for it (orvane_program_icon). DEPENDS names
# the other files the script takes (its manifest, resource.h), in the
# calling folder.
function(orvane_program_resources target script)
  cmake_parse_arguments(R "" "ICON;FACE;RIM" "DEPENDS" ${ARGN})
  orvane_program_icon(icon ${R_ICON} FACE ${R_FACE} RIM ${R_RIM})
  get_filename_component(folder "${icon}" DIRECTORY)
  add_library(${target} OBJECT ${script})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}" "${folder}")
  set(depends "${icon}")
  foreach(file ${R_DEPENDS})
    list(APPEND depends "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
