#include "sentrix/app/about_box.h"

#include "common/win32/guarded_dialog.h"
#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

class AboutBox : public common::DialogBase {
 public:
  AboutBox(HINSTANCE instance, ShellOpener& opener) : instance_(instance), opener_(opener) {}
  void Run(HWND owner) { RunModal(instance_, IDD_ABOUT, owner); }

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG:
        // Without icons of its own the box would show the system's generic one
        // in its caption, the task switcher and the window manager.
        icons_.Apply(hwnd(), instance_);
        SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Opened from the tray, the box would otherwise not take the keys.
        SetForegroundWindow(hwnd());
        // Enter is OK, not the web page.
        SetFocus(GetDlgItem(hwnd(), IDOK));
        return FALSE;
      case WM_COMMAND:
        if (common::EndOnOkOrCancel(hwnd(), wParam)) return TRUE;
        if (LOWORD(wParam) == IDC_ABOUT_WEB) {
          opener_.Open(kMakerWebPage);
          return TRUE;
        }
        break;
      default:
        break;
    }
    return FALSE;
  }

  HINSTANCE instance_;
  ShellOpener& opener_;
  DialogIcons icons_;
};

}  // namespace

void ShowAboutBox(HINSTANCE instance, HWND owner, ShellOpener& opener) {
  AboutBox(instance, opener).Run(owner);
  SetForegroundWindow(GetDesktopWindow());
}

}  // namespace sentrix
