#include "sentrix/app/about_box.h"

#include "common/win32/handles.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

struct AboutData {
  HINSTANCE instance;
  ShellOpener* opener;
  // The window icons; the box only borrows them, so they live here until it ends.
  common::Icon big;
  common::Icon small;
};

HICON LoadProgramIcon(HINSTANCE instance, int metricX, int metricY) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_IDLE), IMAGE_ICON, GetSystemMetrics(metricX),
                                       GetSystemMetrics(metricY), 0));
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = reinterpret_cast<AboutData*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      data = reinterpret_cast<AboutData*>(lParam);
      // Without icons of its own the box would show the system's generic one
      // in its caption, the task switcher and the window manager.
      data->big.reset(LoadProgramIcon(data->instance, SM_CXICON, SM_CYICON));
      data->small.reset(LoadProgramIcon(data->instance, SM_CXSMICON, SM_CYSMICON));
      SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(data->big.get()));
      SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(data->small.get()));
      SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        case IDC_ABOUT_WEB:
          if (data) data->opener->Open(kMakerWebPage);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox(HINSTANCE instance, HWND owner, ShellOpener& opener) {
  AboutData data{instance, &opener, {}, {}};
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, &AboutProc, reinterpret_cast<LPARAM>(&data));
  SetForegroundWindow(GetDesktopWindow());
}

}  // namespace sentrix
