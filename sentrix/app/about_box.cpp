#include "sentrix/app/about_box.h"

#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

struct AboutData {
  HINSTANCE instance;
  ShellOpener* opener;
  DialogIcons icons;
};

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = DialogData<AboutData>(dialog, message, lParam);
  switch (message) {
    case WM_INITDIALOG:
      // Without icons of its own the box would show the system's generic one
      // in its caption, the task switcher and the window manager.
      data->icons.Apply(dialog, data->instance);
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return TRUE;
    case WM_COMMAND:
      if (EndOnOkOrCancel(dialog, wParam)) return TRUE;
      if (LOWORD(wParam) == IDC_ABOUT_WEB && data) {
        data->opener->Open(kMakerWebPage);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox(HINSTANCE instance, HWND owner, ShellOpener& opener) {
  AboutData data{instance, &opener, {}};
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, &AboutProc, reinterpret_cast<LPARAM>(&data));
  SetForegroundWindow(GetDesktopWindow());
}

}  // namespace sentrix
