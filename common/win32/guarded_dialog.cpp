#include "common/win32/guarded_dialog.h"

namespace common {

void ReportHandlerFailure(HWND hwnd, const char* what) noexcept {
  ReportUnexpected(hwnd && IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : nullptr, what);
}

DialogBase* DialogBase::FromHandle(HWND dialog) noexcept {
  return dialog ? reinterpret_cast<DialogBase*>(GetWindowLongPtrW(dialog, DWLP_USER)) : nullptr;
}

INT_PTR DialogBase::RunModal(HINSTANCE instance, int templateId, HWND owner) {
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, &DialogBase::Procedure,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR DialogBase::RunModal(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner) {
  return DialogBoxIndirectParamW(instance, dialogTemplate, owner, &DialogBase::Procedure,
                                 reinterpret_cast<LPARAM>(this));
}

void DialogBase::OnException(const char* what) noexcept { ReportHandlerFailure(hwnd_, what); }

INT_PTR CALLBACK DialogBase::Procedure(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  DialogBase* self = nullptr;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<DialogBase*>(lp);
    if (self) {
      self->hwnd_ = dialog;
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
    }
  } else {
    self = FromHandle(dialog);
  }
  // The messages before WM_INITDIALOG (WM_SETFONT) are the system's own.
  if (!self) return FALSE;
  INT_PTR result = msg == WM_INITDIALOG ? TRUE : FALSE;
  try {
    result = self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    self->OnException(e.what());
    result = TRUE;
  } catch (...) {
    self->OnException(nullptr);
    result = TRUE;
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(dialog, DWLP_USER, 0);
    self->hwnd_ = nullptr;
    self->OnDestroyed();
  }
  return result;
}

void ModalRun::Run(HWND form, HWND owner) {
  owner_ = owner;
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);
    disabled_ = true;
  }
  running_ = true;
  MSG msg;
  while (IsWindow(form)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (dialogKeys_ && dialogKeys_(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  running_ = false;
  EndModal();
}

void WaitingMessages::Dispatch(const HoldBack& holdBack) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit_ = true;
      quitCode_ = msg.wParam;
      continue;
    }
    if (holdBack && holdBack(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WaitingMessages::PostQuitAgain() const {
  if (quit_) PostQuitMessage(static_cast<int>(quitCode_));
}

void ModalRun::EndModal() {
  if (disabled_ && owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  disabled_ = false;
}

bool EndOnOkOrCancel(HWND dialog, WPARAM command) noexcept {
  const WORD id = LOWORD(command);
  if (id != IDOK && id != IDCANCEL) return false;
  EndDialog(dialog, id);
  return true;
}

}  // namespace common
