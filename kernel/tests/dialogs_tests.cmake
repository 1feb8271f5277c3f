# Tests of Kernel's shortcut dialogs and schedule editor.
orvane_native_test(kernel_dialogs_core_tests
  SOURCES schedule_editing_test.cpp shortcut_entry_test.cpp
  LIBS kernel_core orvane_testsupport)
orvane_native_test(kernel_art_tests SOURCES keyboard_art_test.cpp LIBS kernel_art kernel_core)
if(TARGET kernel_art_tests)
  target_compile_definitions(kernel_art_tests PRIVATE "KERNEL_ART_CLIP=\"${KERNEL_ART_CLIP}\"")
endif()

if(WIN32)
  # The dialogs in this process, with Kernel's own manifest.
  orvane_wine_test(kernel_dialogs_form_tests SOURCES dialogs_form_test.cpp
    LIBS kernel_app kernel_resources kernel_test_support DESKTOP)
  add_dependencies(kernel_dialogs_form_tests kernel_clip tallybox)
endif()

if(WIN32)
  # kernel.exe end to end, with a real Sentrix running what the dialogs set up.
  orvane_wine_test(kernel_dialogs_e2e_tests SOURCES dialogs_e2e_test.cpp
    LIBS kernel_test_support orvane_store orvane_tally DESKTOP)
  # Sentrix and Storelink are defined after Kernel, and only when built.
  function(_kernel_dialogs_e2e_dependencies)
    foreach(program kernel kernel_clip tallyport tallybox sentrix storelink probe)
      if(TARGET ${program})
        add_dependencies(kernel_dialogs_e2e_tests ${program})
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _kernel_dialogs_e2e_dependencies)
  # It waits for the next minute by the clock, and Sentrix's scheduler for it.
  set_tests_properties(KernelDialogs.AScheduleSetHereIsRunByARealSentrixAtItsMinute PROPERTIES TIMEOUT 240)
endif()
