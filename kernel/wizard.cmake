# The resource wizard (dlgWizard, captioned "Hatchway"): its portable rules
# and its window.
target_sources(kernel_core PRIVATE core/wizard_rules.cpp)
if(WIN32)
  target_sources(kernel_app PRIVATE dlg_wizard.cpp)
endif()
