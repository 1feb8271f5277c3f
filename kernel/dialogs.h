// The forms Kernel opens besides its editor window: the schedule editor
// (frmSchedule), the resource wizard (dlgWizard) and the shortcut dialogs
// (frmShortcut, frmShortcutEdit). Each works on the shared state.
#pragma once

#include <windows.h>

#include "kernel/mod_structs.h"

namespace kernel {

// frmSchedule on state.currentCommandId: modal and owned by `owner` (the
// tree's Timer), or modeless (the wizard's flow and the command lines,
// owner null), returning at once; a Kernel started for it ends when it
// closes.
void ShowScheduleEditor(ModStructs& state, HWND owner, bool modal);
// dlgWizard on state.commandLine.
void ShowResourceWizard(ModStructs& state);
// The animated shortcut dialog when state.keyboardAnimationOn, the plain one
// otherwise (and when the animation cannot play), modal and owned by
// `owner`, on state.currentCommandId.
void ShowShortcutDialog(ModStructs& state, HWND owner);
// After a dialog of a Kernel of its own (the wizard's, one started by
// Maintenance) changed a command: the editor open in another Kernel reads
// its tree again, as an F5 would make it.
void AskOtherEditorToReload();

}  // namespace kernel
