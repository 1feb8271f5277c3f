#include "kernel/bring_to_front.h"

#include "common/win32/forms.h"

namespace kernel {

void TakeTheFront(HWND window) {
  common::SetTopmost(window, true, true);
  SetForegroundWindow(window);
  if (GetForegroundWindow() != window) ClickToTakeFocus(window);
  common::SetTopmost(window, false, true);
}

bool ClickToTakeFocus(HWND window) { return common::ClickToTakeFocus(window, common::MiddleOf(window)); }

void BringForward(HWND window) { common::BringForward(window); }

}  // namespace kernel
