#include "kernel/status_bar.h"

#include <commctrl.h>

#include "common/win32/dpi.h"
#include "kernel/resource.h"

namespace kernel {

namespace {

std::wstring Now(bool date) {
  wchar_t text[128] = {};
  int n = date ? GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128, nullptr)
               : GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, 128);
  return n > 0 ? std::wstring(text) : std::wstring();
}

}  // namespace

HWND StatusBar::Create(HWND parent, HINSTANCE instance) {
  hwnd_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP, 0, 0, 0, 0,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_STATUSBAR1)), instance, nullptr);
  if (!hwnd_) return nullptr;
  Layout(common::DpiOf(parent));
  Tick();
  return hwnd_;
}

int StatusBar::Height() const {
  RECT r{};
  if (hwnd_) GetWindowRect(hwnd_, &r);
  return r.bottom - r.top;
}

void StatusBar::Layout(UINT dpi) {
  SendMessageW(hwnd_, WM_SIZE, 0, 0);
  // Date and time panels of 1.1 inch each; the rest is the editor's.
  const int panel = common::TwipsToPixels(1584, dpi);
  int edges[3] = {panel, 2 * panel, -1};
  SendMessageW(hwnd_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
}

void StatusBar::Tick() {
  // Written only when changed, so that the bar does not flicker every second.
  for (int panel : {1, 2}) {
    std::wstring now = Now(panel == 1);
    if (now != PanelText(panel)) SetPanelText(panel, now);
  }
}

void StatusBar::SetPanelText(int panel, const std::wstring& text) {
  SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring StatusBar::PanelText(int panel) const {
  LRESULT info = SendMessageW(hwnd_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel - 1), 0);
  std::wstring text(LOWORD(info) + 1, L'\0');
  SendMessageW(hwnd_, SB_GETTEXTW, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(info));
  return text;
}

}  // namespace kernel
