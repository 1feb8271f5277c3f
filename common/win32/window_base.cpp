#include "common/win32/window_base.h"

#include <atomic>
#include <exception>
#include <string>

#include "common/win32/message_box.h"
#include "common/win32/text.h"

namespace common {

namespace {

void WriteDebugLine(const char* what) noexcept {
  try {
    OutputDebugStringW((L"Orvane: " + Widen(what ? what : "unknown failure") + L"\n").c_str());
  } catch (...) {
  }
}

}  // namespace

WindowBase::~WindowBase() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // The object is going: nothing may reach it any more.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  hwnd_ = nullptr;
}

bool WindowBase::RegisterClassOnce(WNDCLASSEXW cls) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(cls.hInstance, cls.lpszClassName, &existing)) return true;
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &WindowBase::Procedure;
  return RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND WindowBase::Create(DWORD exStyle, const wchar_t* cls, const wchar_t* title, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menu, HINSTANCE instance) {
  return CreateWindowExW(exStyle, cls, title, style, x, y, width, height, parent, menu, instance, this);
}

WindowBase* WindowBase::FromHandle(HWND hwnd) noexcept {
  return hwnd ? reinterpret_cast<WindowBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

LRESULT CALLBACK WindowBase::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowBase* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  } else {
    self = FromHandle(hwnd);
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = 0;
  try {
    result = self->HandleMessage(msg, wp, lp);
  } catch (const std::exception& e) {
    self->OnException(e.what());
  } catch (...) {
    self->OnException(nullptr);
  }
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->OnDestroyed();
  }
  return result;
}

void WindowBase::OnException(const char* what) noexcept { WriteDebugLine(what); }

HICON ProgramIcon(HINSTANCE instance, int id, bool small) {
  HICON icon = nullptr;
  if (id != 0)
    icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON),
                                         GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON), LR_SHARED));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void ReportUnexpected(HWND owner, const char* what) noexcept {
  static std::atomic<bool> showing{false};
  WriteDebugLine(what);
  if (showing.exchange(true)) return;
  try {
    std::wstring text = L"Orvane met an unexpected failure: " + Widen(what ? what : "unknown failure");
    if (text.back() != L'.') text += L'.';
    ShowMessageBox(owner, text, L"Orvane Warning", MB_OK | MB_ICONWARNING);
  } catch (...) {
  }
  showing.store(false);
}

}  // namespace common
