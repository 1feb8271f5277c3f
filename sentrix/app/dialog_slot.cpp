#include "sentrix/app/dialog_slot.h"

#include "sentrix/app/resource.h"

namespace sentrix {

bool DialogSlot::BringForward() const noexcept {
  HWND open = dialog();
  if (!open) return false;
  if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
  SetForegroundWindow(open);
  return true;
}

void DialogSlot::End() noexcept {
  HWND open = dialog();
  if (!open) return;
  EndDialog(open, IDCANCEL);
  // The modal loop notices a destroyed dialog at once, even while the
  // window procedure that called this is still inside it.
  DestroyWindow(open);
  dialog_ = nullptr;
}

void DialogIcons::Apply(HWND dialog, HINSTANCE instance) {
  auto load = [instance](int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_IDLE), IMAGE_ICON, GetSystemMetrics(metricX),
                                         GetSystemMetrics(metricY), 0));
  };
  big_.reset(load(SM_CXICON, SM_CYICON));
  small_.reset(load(SM_CXSMICON, SM_CYSMICON));
  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_.get()));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_.get()));
}

}  // namespace sentrix
