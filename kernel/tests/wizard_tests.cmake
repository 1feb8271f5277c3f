# Tests of the resource wizard: its rules natively, the real kernel.exe
# under Wine with the windows that follow it.
orvane_native_test(kernel_wizard_core_tests SOURCES wizard_rules_test.cpp LIBS kernel_core orvane_testsupport)

if(WIN32)
  # kernel.exe from an install folder, with the prompt and Sentrix after it.
  # They take the desktop: the wizard takes the front, and the shortcut is
  # typed.
  orvane_wine_test(kernel_wizard_tests SOURCES wizard_e2e_test.cpp LIBS kernel_test_support orvane_store DESKTOP)
  function(_kernel_wizard_test_dependencies)
    foreach(program kernel tallyport tallybox promptor probe sentrix storelink storetool)
      if(TARGET ${program})
        add_dependencies(kernel_wizard_tests ${program})
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL _kernel_wizard_test_dependencies)
endif()
