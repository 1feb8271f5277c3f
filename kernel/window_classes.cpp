#include "kernel/window_classes.h"

#include <commctrl.h>

#include "common/win32/handles.h"

namespace kernel {

namespace {

WNDPROC treeViewProc = nullptr;

LRESULT TreeMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(treeViewProc, hwnd, msg, wp, lp);
}

// A frame is a plain container: what its controls report goes on to the form.
LRESULT FrameMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY:
    case WM_COMMAND:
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

LRESULT BackdropMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    // A quiet vertical shading, in bands.
    const int bands = 32, height = r.bottom - r.top;
    for (int i = 0; i < bands; ++i) {
      RECT band = {r.left, r.top + height * i / bands, r.right, r.top + height * (i + 1) / bands};
      common::Brush shade(CreateSolidBrush(RGB(200 - i * 3, 215 - i * 3, 235 - i * 2)));
      FillRect(dc, &band, shade.get());
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (msg == WM_ERASEBKGND) return 1;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

bool Register(WNDCLASSEXW& wc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) return true;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

bool RegisterControlClasses(HINSTANCE instance) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSEXW tree{};
  tree.cbSize = sizeof tree;
  if (!GetClassInfoExW(nullptr, WC_TREEVIEWW, &tree)) return false;
  if (!treeViewProc) treeViewProc = tree.lpfnWndProc;
  tree.cbSize = sizeof tree;
  tree.lpfnWndProc = GuardedProcedure<TreeMessage>;
  tree.hInstance = instance;
  tree.lpszClassName = kTreeClass;
  tree.style &= ~CS_GLOBALCLASS;

  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = GuardedProcedure<FrameMessage>;
  frame.hInstance = instance;
  frame.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frame.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  frame.lpszClassName = kFrameClass;

  WNDCLASSEXW backdrop{};
  backdrop.cbSize = sizeof backdrop;
  backdrop.lpfnWndProc = GuardedProcedure<BackdropMessage>;
  backdrop.hInstance = instance;
  backdrop.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  backdrop.lpszClassName = kBackdropClass;

  return Register(tree) && Register(frame) && Register(backdrop);
}

}  // namespace kernel
