#include "kernel/bring_to_front.h"

#include "common/win32/forms.h"

namespace kernel {

namespace {

void Topmost(HWND window, bool on) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

void TakeTheFront(HWND window) {
  Topmost(window, true);
  SetForegroundWindow(window);
  if (GetForegroundWindow() != window) ClickToTakeFocus(window);
  Topmost(window, false);
}

bool ClickToTakeFocus(HWND window) { return common::ClickToTakeFocus(window, common::MiddleOf(window)); }

void BringForward(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  Topmost(window, true);
  Topmost(window, false);
  SetForegroundWindow(window);
}

}  // namespace kernel
