#include "tests/harness/click_counter.h"

#include "common/win32/forms.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;

namespace harness {

namespace {

constexpr wchar_t kClass[] = L"OrvaneTestClickCounter";

}  // namespace

bool ClickCounter::Open(const wchar_t* title, RECT place, DWORD style, DWORD exStyle, HWND parent) {
  WNDCLASSEXW wc{};
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClass;
  if (!RegisterClassOnce(wc)) return false;
  return Create(exStyle, kClass, title, style | WS_VISIBLE, place.left, place.top, place.right - place.left,
                place.bottom - place.top, parent, nullptr, wc.hInstance) != nullptr;
}

LRESULT ClickCounter::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    ++clicks;
    return 0;
  }
  if (msg == WM_NCLBUTTONDOWN) {
    ++clicks;
    if (wp == HTCAPTION) {
      SetForegroundWindow(hwnd());
      return 0;
    }
  }
  return DefaultProcedure(msg, wp, lp);
}

RECT Around(POINT p, int half) { return {p.x - half, p.y - half, p.x + half, p.y + half}; }

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool ClickAndWait(ClickCounter& sentinel) {
  const int before = sentinel.clicks;
  const POINT p = common::MiddleOf(sentinel.hwnd());
  INPUT events[2] = {common::MouseEventAt(p, MOUSEEVENTF_LEFTDOWN), common::MouseEventAt(p, MOUSEEVENTF_LEFTUP)};
  if (SendInput(2, events, sizeof(INPUT)) != 2) return false;
  return WaitFor(
      [&] {
        PumpMessages();
        return sentinel.clicks > before;
      },
      5s, 10ms);
}

}  // namespace harness
