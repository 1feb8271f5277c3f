#include "kernel/bring_to_front.h"

namespace kernel {

namespace {

void Topmost(HWND window, bool on) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// An absolute pointer position over the whole virtual screen.
INPUT MouseAt(POINT p, DWORD flags) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = vw > 1 ? MulDiv(p.x - vx, 65535, vw - 1) : 0;
  in.mi.dy = vh > 1 ? MulDiv(p.y - vy, 65535, vh - 1) : 0;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | flags;
  return in;
}

}  // namespace

void TakeTheFront(HWND window) {
  Topmost(window, true);
  SetForegroundWindow(window);
  if (GetForegroundWindow() != window) ClickToTakeFocus(window);
  Topmost(window, false);
}

bool ClickToTakeFocus(HWND window) {
  RECT r{};
  POINT back{};
  if (!GetWindowRect(window, &r) || !GetCursorPos(&back)) return false;
  const POINT middle = {(r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2};
  HWND there = WindowFromPoint(middle);
  if (!there || GetAncestor(there, GA_ROOT) != window) return false;
  // Every event carries its own position, so the click lands on the
  // window and the pointer returns after it, in this order.
  INPUT events[3] = {MouseAt(middle, MOUSEEVENTF_LEFTDOWN), MouseAt(middle, MOUSEEVENTF_LEFTUP), MouseAt(back, 0)};
  return SendInput(3, events, sizeof(INPUT)) == 3;
}

void BringForward(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  Topmost(window, true);
  Topmost(window, false);
  SetForegroundWindow(window);
}

}  // namespace kernel
