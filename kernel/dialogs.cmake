# Kernel's dialogs: the shortcut assignment (frmShortcut, frmShortcutEdit)
# and the schedule editor (frmSchedule), their portable core, and the
# artwork the build draws for them.
target_sources(kernel_core PRIVATE core/schedule_editing.cpp core/shortcut_entry.cpp)
