#include "common/win32/forms.h"

#include "common/win32/handles.h"

namespace common {

namespace {

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, msg, wp, lp);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}


}  // namespace

bool RegisterFrameClass(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(instance, kFrameClass, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFrameClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void PaintShading(HDC dc, const RECT& r) {
  const int bands = 32, height = r.bottom - r.top;
  for (int i = 0; i < bands; ++i) {
    RECT band = {r.left, r.top + height * i / bands, r.right, r.top + height * (i + 1) / bands};
    Brush shade(CreateSolidBrush(RGB(200 - i * 3, 215 - i * 3, 235 - i * 2)));
    FillRect(dc, &band, shade.get());
  }
}

void SetTopmost(HWND window, bool on, bool activate) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE));
}

HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle) {
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

INPUT MouseEventAt(POINT p, DWORD flags) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = vw > 1 ? MulDiv(p.x - vx, 65535, vw - 1) : 0;
  in.mi.dy = vh > 1 ? MulDiv(p.y - vy, 65535, vh - 1) : 0;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | flags;
  return in;
}

bool ClickToTakeFocus(HWND window, POINT point) {
  POINT back{};
  if (!window || !GetCursorPos(&back)) return false;
  HWND there = WindowFromPoint(point);
  if (!there || GetAncestor(there, GA_ROOT) != window) return false;
  // Every event carries its own position, so the click lands on the
  // window and the pointer returns after it, in this order.
  INPUT events[3] = {MouseEventAt(point, MOUSEEVENTF_LEFTDOWN), MouseEventAt(point, MOUSEEVENTF_LEFTUP),
                     MouseEventAt(back, 0)};
  return SendInput(3, events, sizeof(INPUT)) == 3;
}

POINT MiddleOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2};
}

std::optional<POINT> TitleBarMiddleOf(HWND window) {
  TITLEBARINFO title{};
  title.cbSize = sizeof title;
  if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) != WS_CAPTION || !GetTitleBarInfo(window, &title) ||
      (title.rgstate[0] & STATE_SYSTEM_INVISIBLE))
    return std::nullopt;
  const RECT& bar = title.rcTitleBar;
  return POINT{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
}

void BringForward(HWND window, HWND front) {
  ShowWindow(window, SW_SHOWNORMAL);
  SetTopmost(window, true, true);
  SetTopmost(window, false, true);
  SetForegroundWindow(front ? front : window);
}

}  // namespace common
