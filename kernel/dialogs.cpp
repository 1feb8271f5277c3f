#include "kernel/dialogs.h"

#include <string>

#include "common/win32/text.h"

namespace kernel {

namespace {

// These forms are not built yet: each says so instead of failing.
void NotAvailable(HWND owner, const std::wstring& what) {
  MessageBoxW(owner, (what + L" is not available yet.").c_str(), L"Orvane", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace

void ShowScheduleEditor(ModStructs& state, HWND owner, bool) {
  NotAvailable(owner, L"The schedule editor for command " + std::to_wstring(state.currentCommandId));
}

void ShowResourceWizard(ModStructs& state) {
  NotAvailable(nullptr, L"The resource wizard for \"" + common::Widen(state.commandLine) + L"\"");
}

void ShowShortcutDialog(ModStructs& state, HWND owner) {
  NotAvailable(owner, std::wstring(state.keyboardAnimationOn ? L"The animated" : L"The plain") +
                          L" shortcut dialog for command " + std::to_wstring(state.currentCommandId));
}

}  // namespace kernel
