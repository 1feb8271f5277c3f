// The one window base of every program: the object lives in the window's
// user data from WM_NCCREATE on, each message goes to the object's short
// HandleMessage switch, and no exception crosses back into the system.
//
//   class MyWindow : public common::WindowBase {
//     LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
//       switch (msg) { case WM_TIMER: OnTimer(wp); return 0; }
//       return DefaultProcedure(msg, wp, lp);
//     }
//   };
//   wc.lpfnWndProc = common::WindowBase::Procedure;   // register the class
//   window.Create(exStyle, cls, title, style, x, y, w, h, parent, menu, instance);
#pragma once

#include <windows.h>

namespace common {

class WindowBase {
 public:
  WindowBase() = default;
  // Destroys the window when it is still there.
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  HWND hwnd() const noexcept { return hwnd_; }

  // The window procedure of every class whose windows are WindowBase objects.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // The object of a window made by Create, or null.
  static WindowBase* FromHandle(HWND hwnd) noexcept;

  // Registers a class (its procedure set to Procedure) unless the instance
  // already has one of that name.
  static bool RegisterClassOnce(WNDCLASSEXW cls);

 protected:
  // CreateWindowExW with this object as the window's owner; the window's
  // WM_NCCREATE and WM_CREATE reach HandleMessage inside this call.
  HWND Create(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y, int width,
              int height, HWND parent, HMENU menu, HINSTANCE instance);

  // The message switch. Messages it does not handle go to DefaultProcedure.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
  LRESULT DefaultProcedure(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd_, msg, wp, lp); }

  // An exception left HandleMessage; the message counts as handled (0).
  // The default writes it to the debugger's output; programs with a user in
  // front of them show it (ReportUnexpected).
  virtual void OnException(const char* what) noexcept;
  // The window is gone (after WM_NCDESTROY); hwnd() is null from here on.
  virtual void OnDestroyed() noexcept {}

 private:
  HWND hwnd_ = nullptr;
};

// A program's own icon resource `id` at the system's large (SM_CXICON) or
// small (SM_CXSMICON) size, shared so that a window class keeps it for the
// whole run; the system's plain application icon when the module has none.
HICON ProgramIcon(HINSTANCE instance, int id, bool small);

// Shows "Orvane Warning" with the reason, at most one at a time (a second
// failure while the box is open goes to the debugger's output only).
void ReportUnexpected(HWND owner, const char* what) noexcept;

}  // namespace common
