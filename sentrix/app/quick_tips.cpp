#include "sentrix/app/quick_tips.h"

#include <algorithm>

#include "common/win32/dpi.h"
#include "common/win32/guarded_dialog.h"
#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/quick_tips_picture.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  HWND child = GetDlgItem(dialog, id);
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Lays the dialog out around the picture at its full size for this DPI.
void Layout(HWND dialog) {
  const UINT dpi = common::DpiOf(dialog);
  const int margin = common::Scaled(10, dpi);
  const int gap = common::Scaled(8, dpi);
  const int width = common::Scaled(kQuickTipsPictureWidth, dpi);
  const int height = common::Scaled(kQuickTipsPictureHeight, dpi);
  MoveWindow(GetDlgItem(dialog, IDC_QUICK_TIPS_PICTURE), margin, margin, width, height, FALSE);

  const RECT box = ChildRect(dialog, IDC_QUICK_TIPS_DONT_SHOW);
  const RECT button = ChildRect(dialog, IDOK);
  const int boxHeight = box.bottom - box.top, buttonHeight = button.bottom - button.top;
  const int buttonWidth = button.right - button.left;
  const int row = std::max(boxHeight, buttonHeight);
  const int top = margin + height + gap;
  MoveWindow(GetDlgItem(dialog, IDC_QUICK_TIPS_DONT_SHOW), margin, top + (row - boxHeight) / 2, box.right - box.left,
             boxHeight, FALSE);
  MoveWindow(GetDlgItem(dialog, IDOK), margin + width - buttonWidth, top + (row - buttonHeight) / 2, buttonWidth,
             buttonHeight, FALSE);

  RECT window{}, client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  const int outerWidth = (window.right - window.left) - client.right + width + 2 * margin;
  const int outerHeight = (window.bottom - window.top) - client.bottom + top + row + margin;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const int x = work.left + std::max(0L, (work.right - work.left - outerWidth) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - outerHeight) / 2);
  SetWindowPos(dialog, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER);
}

class QuickTips : public common::DialogBase {
 public:
  QuickTips(HINSTANCE instance, SentrixOptions& options) : instance_(instance), options_(options) {}
  void Run() { RunModal(instance_, IDD_QUICK_TIPS, GetDesktopWindow()); }

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG:
        Layout(hwnd());
        // Shown by a timer after start: in front, so that Enter and Esc reach it.
        SetForegroundWindow(hwnd());
        SetFocus(GetDlgItem(hwnd(), IDOK));
        return FALSE;
      case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != IDC_QUICK_TIPS_PICTURE) break;
        DrawQuickTipsPicture(item->hDC, item->rcItem);
        return TRUE;
      }
      case WM_COMMAND:
        if (common::EndOnOkOrCancel(hwnd(), wParam)) return TRUE;
        if (LOWORD(wParam) == IDC_QUICK_TIPS_DONT_SHOW) {
          if (HIWORD(wParam) == BN_CLICKED) options_.Toggle(Option::hasRegSuccess);
          return TRUE;
        }
        break;
      default:
        break;
    }
    return FALSE;
  }

  HINSTANCE instance_;
  SentrixOptions& options_;
};

}  // namespace

void ShowQuickTips(HINSTANCE instance, SentrixOptions& options) { QuickTips(instance, options).Run(); }

}  // namespace sentrix
