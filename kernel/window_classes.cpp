#include "kernel/window_classes.h"

#include <commctrl.h>

#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/resource.h"

namespace kernel {

namespace {

WNDPROC treeViewProc = nullptr;

LRESULT TreeMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = CallWindowProcW(treeViewProc, hwnd, msg, wp, lp);
  // Enter is the tree's own key (it edits the selected node), never the
  // form's default button.
  if (msg == WM_GETDLGCODE && lp) {
    const MSG* key = reinterpret_cast<const MSG*>(lp);
    if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN) result |= DLGC_WANTMESSAGE;
  }
  return result;
}

LRESULT BackdropMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    common::PaintShading(dc, r);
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

bool RegisterFormClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.style = CS_DBLCLKS;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = common::ProgramIcon(instance, IDI_KERNEL, false);
  wc.hIconSm = common::ProgramIcon(instance, IDI_KERNEL, true);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  return common::WindowBase::RegisterClassOnce(wc);
}

void SetIconsFromClass(HWND form) {
  SendMessageW(form, WM_SETICON, ICON_BIG, static_cast<LPARAM>(GetClassLongPtrW(form, GCLP_HICON)));
  SendMessageW(form, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(GetClassLongPtrW(form, GCLP_HICONSM)));
}

void MoveToSuggestedRect(HWND form, LPARAM lp, bool takeSize) {
  const RECT* r = reinterpret_cast<const RECT*>(lp);
  SetWindowPos(form, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
               SWP_NOZORDER | SWP_NOACTIVATE | (takeSize ? 0 : SWP_NOSIZE));
}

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

  WNDCLASSEXW backdrop{};
  backdrop.cbSize = sizeof backdrop;
  backdrop.lpfnWndProc = GuardedProcedure<BackdropMessage>;
  backdrop.hInstance = instance;
  backdrop.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  backdrop.lpszClassName = kBackdropClass;

  return Register(tree) && common::RegisterFrameClass(instance) && Register(backdrop);
}

LRESULT KernelForm::NextDialogControl(WPARAM wp, LPARAM lp) {
  HWND target = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd(), GetFocus(), wp != 0);
  if (!target || !IsChild(hwnd(), target)) return 0;
  SetFocus(target);
  // A text reached by the keyboard is selected whole, as in a dialog.
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(target, EM_SETSEL, 0, -1);
  return 0;
}

}  // namespace kernel
