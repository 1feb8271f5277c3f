#include "kernel/dialogs.h"

#include <memory>
#include <string>

#include "common/win32/reload_requests.h"
#include "common/win32/text.h"
#include "kernel/dlg_wizard.h"
#include "kernel/frm_schedule.h"
#include "kernel/frm_shortcut.h"

namespace kernel {

namespace {

// The system refused a dialog's windows: said, and Kernel goes on.
void CannotOpen(HWND owner, const char* what) {
  ShowBox(owner, std::string("The ") + what + " cannot be opened: the system refused its window.", MB_OK | MB_ICONERROR);
}

}  // namespace

void ShowScheduleEditor(ModStructs& state, HWND owner, bool modal) {
  if (modal) {
    FrmSchedule form(state, owner);
    if (!form.Create()) return CannotOpen(owner, "schedule editor");
    form.Load();
    form.RunModal();
    return;
  }
  // Modeless: the form lives until its window goes.
  auto form = std::make_unique<FrmSchedule>(state, owner);
  if (!form->Create()) return CannotOpen(owner, "schedule editor");
  FrmSchedule* open = form.release();
  open->DeleteWhenClosed();
  open->Load();
}

void ShowResourceWizard(ModStructs& state) {
  // Modeless: the wizard, and the editor it may open, live for the run.
  static std::unique_ptr<DlgWizard> wizard;
  wizard = std::make_unique<DlgWizard>(state);
  if (!wizard->Create()) EndWithError("The resource wizard cannot be created.");
  wizard->Load();
}

void ShowShortcutDialog(ModStructs& state, HWND owner) {
  bool plain = !state.keyboardAnimationOn;
  if (!plain) {
    ShortcutForm animated(state, owner, ShortcutForm::Kind::Animated);
    if (animated.Create()) {
      animated.Load();
      animated.RunModal();
    }
    // When the intro cannot play, the plain form takes its place.
    plain = animated.phase() == ShortcutForm::Phase::FellBack || animated.phase() == ShortcutForm::Phase::Created;
  }
  if (plain) {
    ShortcutForm form(state, owner, ShortcutForm::Kind::Plain);
    if (!form.Create()) return CannotOpen(owner, "shortcut dialog");
    form.Load();
    form.RunModal();
  }
}

void AskOtherEditorToReload() {
  HWND tree = common::FindKernelCommandsTree();
  DWORD owner = 0;
  if (tree && GetWindowThreadProcessId(tree, &owner) && owner != GetCurrentProcessId()) common::AskKernelToReload();
}

}  // namespace kernel
