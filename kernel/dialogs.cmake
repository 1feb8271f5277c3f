# Kernel's dialogs: the shortcut assignment (frmShortcut, frmShortcutEdit)
# and the schedule editor (frmSchedule), their portable core, and the
# artwork the build draws for them.
target_sources(kernel_core PRIVATE core/schedule_editing.cpp core/shortcut_entry.cpp)

# The keyboard picture, the pressed key and keyboard.avi, drawn from the key
# table and the layout in the sources.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(KERNEL_ART_DIR "${CMAKE_CURRENT_BINARY_DIR}/art")
set(KERNEL_ART_DATA "${KERNEL_ART_DIR}/keyboard_art_data.cpp")
set(KERNEL_ART_CLIP "${KERNEL_ART_DIR}/keyboard.avi")
add_custom_command(
  OUTPUT "${KERNEL_ART_DATA}" "${KERNEL_ART_CLIP}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${KERNEL_ART_DIR}"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/art/make_keyboard_art.py"
          "${CMAKE_CURRENT_SOURCE_DIR}/core/shortcut_entry.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/art/keyboard_art.h"
          "${KERNEL_ART_DATA}" "${KERNEL_ART_CLIP}"
  DEPENDS art/make_keyboard_art.py core/shortcut_entry.cpp art/keyboard_art.h
  COMMENT "Drawing the keyboard picture and keyboard.avi"
  VERBATIM)
add_library(kernel_art STATIC art/art_image.cpp "${KERNEL_ART_DATA}")
target_include_directories(kernel_art PUBLIC "${PROJECT_SOURCE_DIR}")
target_compile_options(kernel_art PRIVATE ${ORVANE_WARNINGS})

if(WIN32)
  target_sources(kernel_app PRIVATE dialog_window.cpp frm_schedule.cpp frm_shortcut.cpp keyboard_picture.cpp)
  target_link_libraries(kernel_app PUBLIC kernel_art)
  # keyboard.avi goes beside the programs, where Kernel plays it from.
  set(KERNEL_INSTALLED_CLIP "${ORVANE_BIN}/keyboard.avi")
  add_custom_command(
    OUTPUT "${KERNEL_INSTALLED_CLIP}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${KERNEL_ART_CLIP}" "${KERNEL_INSTALLED_CLIP}"
    DEPENDS "${KERNEL_ART_CLIP}"
    VERBATIM)
  add_custom_target(kernel_clip ALL DEPENDS "${KERNEL_INSTALLED_CLIP}")
  add_dependencies(kernel kernel_clip)
endif()

if(WIN32)
  # The dialogs' benchmark: the Timer and ShortCut actions to their dialog
  # ready for input, beside Kernel's own start.
  add_executable(kernel_dialogs_bench bench/dialogs_bench.cpp)
  target_link_libraries(kernel_dialogs_bench PRIVATE orvane_wine_harness orvane_tally)
  target_compile_options(kernel_dialogs_bench PRIVATE ${ORVANE_WARNINGS})
  set_target_properties(kernel_dialogs_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  add_dependencies(kernel_dialogs_bench kernel kernel_clip tallyport tallybox)
endif()
