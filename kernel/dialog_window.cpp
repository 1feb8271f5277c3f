#include "kernel/dialog_window.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "common/win32/window_base.h"
#include "kernel/frm_commands.h"
#include "kernel/window_classes.h"

namespace kernel {

namespace {

struct Route {
  HWND form;
  KeyFilter takes;
};

// The forms of this thread that take keys first, and the hook that serves them.
thread_local std::vector<Route> routes;
thread_local HHOOK routeHook = nullptr;

LRESULT CALLBACK RouteKeys(int code, WPARAM wp, LPARAM lp) {
  // Only a message taken off the queue: a peek that leaves it there sees it
  // again when it is taken.
  if (code == HC_ACTION && wp == PM_REMOVE) {
    MSG* m = reinterpret_cast<MSG*>(lp);
    if (m->message >= WM_KEYFIRST && m->message <= WM_KEYLAST && m->hwnd) {
      for (const Route& r : routes)
        if (m->hwnd != r.form && IsChild(r.form, m->hwnd) && r.takes(m->message, m->wParam)) {
          m->hwnd = r.form;
          break;
        }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

void RouteKeysToForm(HWND form, KeyFilter takes) {
  StopRoutingKeys(form);
  routes.push_back(Route{form, takes});
  if (!routeHook) routeHook = SetWindowsHookExW(WH_GETMESSAGE, RouteKeys, nullptr, GetCurrentThreadId());
}

void StopRoutingKeys(HWND form) {
  routes.erase(std::remove_if(routes.begin(), routes.end(), [&](const Route& r) { return r.form == form; }),
               routes.end());
  if (routes.empty() && routeHook) {
    UnhookWindowsHookEx(routeHook);
    routeHook = nullptr;
  }
}

bool IsFormDialogKey(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND active = GetActiveWindow();
  if (!active || msg.hwnd == active || !IsChild(active, msg.hwnd)) return false;
  wchar_t cls[64] = {};
  if (!GetClassNameW(active, cls, 64) || std::wstring_view(cls) != kFormClass) return false;
  return IsDialogMessageW(active, &msg) != FALSE;
}

LRESULT DefaultButtonAnswer(HWND form, int fallback) {
  HWND focus = GetFocus();
  if (focus && IsChild(form, focus) &&
      (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
  return fallback ? MAKELRESULT(fallback, DC_HASDEFID) : 0;
}

void SetTabOrder(std::span<const HWND> order) {
  for (size_t i = 0; i < order.size(); ++i)
    SetWindowPos(order[i], i == 0 ? HWND_TOP : order[i - 1], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CenterOver(HWND window, HWND owner) {
  RECT around{}, self{};
  GetWindowRect(window, &self);
  if (owner && IsWindowVisible(owner)) {
    GetWindowRect(owner, &around);
  } else {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY), &mi);
    around = mi.rcWork;
  }
  const int width = self.right - self.left, height = self.bottom - self.top;
  SetWindowPos(window, nullptr, (around.left + around.right - width) / 2, (around.top + around.bottom - height) / 2, 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

FrmCommands* EditorOf(HWND owner) {
  return owner ? dynamic_cast<FrmCommands*>(common::WindowBase::FromHandle(owner)) : nullptr;
}

bool EditorHasSelection(HWND owner) {
  FrmCommands* editor = EditorOf(owner);
  return editor && editor->commandsTree().Selected() != nullptr;
}

void RebuildEditorTree(HWND owner) {
  FrmCommands* editor = EditorOf(owner);
  // An editor that is not shown (the wizard's flow) is read again when it is.
  if (editor && IsWindowVisible(editor->hwnd())) editor->Reload();
}

void ClearEditorStatus(HWND owner) {
  if (FrmCommands* editor = EditorOf(owner)) editor->SetStatusText(L"");
}

int ShowBox(HWND owner, std::string_view text, UINT flags) {
  return common::ShowMessageBox(owner, common::Widen(text), kDialogBoxTitle, flags | MB_SETFOREGROUND);
}

}  // namespace kernel
