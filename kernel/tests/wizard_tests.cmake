# Tests of the resource wizard: its rules natively, the real kernel.exe
# under Wine with the windows that follow it.
orvane_native_test(kernel_wizard_core_tests SOURCES wizard_rules_test.cpp LIBS kernel_core orvane_testsupport)
