// The forms Kernel opens besides its editor window: the schedule editor
// (frmSchedule), the resource wizard (dlgWizard) and the shortcut dialogs
// (frmShortcut, frmShortcutEdit). Each works on the shared state.
#pragma once

#include <windows.h>

#include "kernel/mod_structs.h"

namespace kernel {

// frmSchedule on state.currentCommandId; modeless unless modal is set.
void ShowScheduleEditor(ModStructs& state, HWND owner, bool modal);
// dlgWizard on state.commandLine.
void ShowResourceWizard(ModStructs& state);
// The animated shortcut dialog when state.keyboardAnimationOn, the plain one
// otherwise, modal, on state.currentCommandId.
void ShowShortcutDialog(ModStructs& state, HWND owner);

}  // namespace kernel
