# Tests of Kernel's shortcut dialogs and schedule editor.
orvane_native_test(kernel_dialogs_core_tests
  SOURCES schedule_editing_test.cpp shortcut_entry_test.cpp
  LIBS kernel_core orvane_testsupport)
orvane_native_test(kernel_art_tests SOURCES keyboard_art_test.cpp LIBS kernel_art kernel_core)

if(WIN32)
  # The dialogs in this process, with Kernel's own manifest.
  orvane_wine_test(kernel_dialogs_form_tests SOURCES dialogs_form_test.cpp ../kernel.rc
    LIBS kernel_app kernel_test_support DESKTOP)
  add_dependencies(kernel_dialogs_form_tests kernel_clip tallybox)
endif()
