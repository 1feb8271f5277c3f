# Tests of Kernel's shortcut dialogs and schedule editor.
orvane_native_test(kernel_dialogs_core_tests
  SOURCES schedule_editing_test.cpp shortcut_entry_test.cpp
  LIBS kernel_core orvane_testsupport)
orvane_native_test(kernel_art_tests SOURCES keyboard_art_test.cpp LIBS kernel_art kernel_core)
