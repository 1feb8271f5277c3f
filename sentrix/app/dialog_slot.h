// The pieces Sentrix's modal dialogs share: the one open copy of a dialog
// (a second request for it brings the open one forward instead of stacking
// another modal loop, and shutdown ends it before the objects it uses, the
// command store and the mailer, go away), the program icon, and OK and
// Cancel ending it. The dialogs themselves are common::DialogBase objects.
#pragma once

#include <windows.h>

#include "common/win32/handles.h"

namespace sentrix {

class DialogSlot {
 public:
  DialogSlot() = default;
  DialogSlot(const DialogSlot&) = delete;
  DialogSlot& operator=(const DialogSlot&) = delete;

  // The dialog's WM_INITDIALOG and WM_DESTROY.
  void Opened(HWND dialog) noexcept { dialog_ = dialog; }
  void Closed(HWND dialog) noexcept {
    if (dialog_ == dialog) dialog_ = nullptr;
  }

  HWND dialog() const noexcept { return dialog_ && IsWindow(dialog_) ? dialog_ : nullptr; }
  // True when a copy is open; it is restored and made the foreground window.
  bool BringForward() const noexcept;
  // Ends the open copy at once: its modal loop returns, its owner is
  // enabled again and the window is gone when this returns.
  void End() noexcept;

 private:
  HWND dialog_ = nullptr;
};

// The program icon in a dialog's caption, task switcher entry and window
// manager; the dialog only borrows the icons, so they live here.
class DialogIcons {
 public:
  DialogIcons() = default;
  DialogIcons(const DialogIcons&) = delete;
  DialogIcons& operator=(const DialogIcons&) = delete;
  void Apply(HWND dialog, HINSTANCE instance);

 private:
  common::Icon big_, small_;
};

}  // namespace sentrix
