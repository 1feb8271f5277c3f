// The one way every program runs its dialogs, guarded like WindowBase: no
// exception crosses back into the system from a dialog procedure, a
// window procedure made of a plain function, or a form's modal loop; each
// is shown to the user ("Orvane Warning", owned by the top-level window)
// and the dialog goes on.
//
//   class MyDialog : public common::DialogBase {
//     INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
//       switch (msg) { case WM_COMMAND: return OnCommand(LOWORD(wp)); }
//       return FALSE;
//     }
//   };
//   MyDialog dialog;
//   dialog.RunModal(instance, IDD_MY_DIALOG, owner);
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

#include "common/win32/window_base.h"

namespace common {

// An exception left a handler of `hwnd`: shown, owned by its top-level window.
void ReportHandlerFailure(HWND hwnd, const char* what) noexcept;

// A window procedure made of a plain message function: an exception that
// leaves it is reported and the message counts as handled (0).
template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedProcedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  try {
    return Handle(hwnd, msg, wp, lp);
  } catch (const std::exception& e) {
    ReportHandlerFailure(hwnd, e.what());
  } catch (...) {
    ReportHandlerFailure(hwnd, nullptr);
  }
  return 0;
}

// A dialog made from a template: the object lives in the dialog's
// DWLP_USER from WM_INITDIALOG on, each message goes to HandleMessage, and
// an exception from it is reported (OnException) with the message counted
// as handled.
class DialogBase {
 public:
  DialogBase() = default;
  virtual ~DialogBase() = default;
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

  // The dialog while it is open, else null.
  HWND hwnd() const noexcept { return hwnd_; }
  // The object of a dialog run by this class, or null.
  static DialogBase* FromHandle(HWND dialog) noexcept;

 protected:
  // Modal, from template `templateId` of `instance`, owned by `owner`;
  // returns the value given to EndDialog, or -1 when the dialog could not
  // be made.
  INT_PTR RunModal(HINSTANCE instance, int templateId, HWND owner);
  // The same from a template in memory.
  INT_PTR RunModal(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner);

  // The message switch: TRUE when the message was handled. WM_INITDIALOG
  // returns TRUE to let the system set the focus, FALSE when it set it.
  virtual INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) = 0;
  // Shows the failure; a dialog without a user in front of it may override.
  virtual void OnException(const char* what) noexcept;
  // The dialog is gone (after WM_NCDESTROY); hwnd() is null from here on.
  virtual void OnDestroyed() noexcept {}

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) noexcept;
  HWND hwnd_ = nullptr;
};

// The modal part of a form that is a window rather than a dialog
// template: the owner is disabled while `form` lives and this thread's
// messages run; it is enabled again just before the form goes (EndModal),
// so that the activation returns to it. A WM_QUIT that arrives meanwhile
// is posted again for the loop outside. `dialogKeys` may take a message
// first (Tab, Enter, Esc for the form); true when it was handled.
class ModalRun {
 public:
  using DialogKeys = bool (*)(MSG& msg);
  explicit ModalRun(DialogKeys dialogKeys = nullptr) : dialogKeys_(dialogKeys) {}
  void Run(HWND form, HWND owner);
  // Call before destroying the form.
  void EndModal();
  bool running() const { return running_; }

 private:
  DialogKeys dialogKeys_;
  HWND owner_ = nullptr;
  bool disabled_ = false;
  bool running_ = false;
};

// The messages waiting in this thread's queue, dispatched, for a loop that
// waits on something else in between. A WM_QUIT among them is kept rather
// than dispatched, and PostQuitAgain puts it back for the loop outside once
// the wait is over. `holdBack` may drop a message (true: not dispatched).
class WaitingMessages {
 public:
  using HoldBack = std::function<bool(const MSG& msg)>;
  void Dispatch(const HoldBack& holdBack = nullptr);
  void PostQuitAgain() const;

 private:
  bool quit_ = false;
  WPARAM quitCode_ = 0;
};

// A WM_COMMAND of OK or Cancel (Enter, Esc, the close box) ends the dialog
// with that id; true when it was one of them.
bool EndOnOkOrCancel(HWND dialog, WPARAM command) noexcept;

}  // namespace common
