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
