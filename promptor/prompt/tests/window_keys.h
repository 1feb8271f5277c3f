// Keys and focus of a window under test, in this process or another.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/handles.h"
#include "tests/harness/wine_harness.h"

namespace prompttest {

using common::MemoryDC;

// The window with the focus in a GUI thread (null when it is not active).
inline HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The control of `window` with the focus. A window of another test may
// have taken the foreground: `window` gets its focus back with its
// activation.
inline HWND FocusedControlOf(HWND window, DWORD thread) {
  using namespace std::chrono_literals;
  HWND f = nullptr;
  harness::WaitFor(
      [&] {
        if (GetForegroundWindow() != window && IsWindowEnabled(window)) SetForegroundWindow(window);
        f = FocusOf(thread);
        return f && IsChild(window, f);
      },
      5s);
  return f;
}

// A key down and up, posted as the keyboard sends them; the window's loop
// makes the characters.
inline void PostKey(HWND to, WORD vk) {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(to, WM_KEYDOWN, vk, 1 | scan);
  PostMessageW(to, WM_KEYUP, vk, 1 | scan | (LPARAM{3} << 30));
}

// The key that types a lower-case letter, a digit or a blank.
inline WORD KeyFor(wchar_t c) { return static_cast<WORD>(LOBYTE(VkKeyScanW(c))); }

// The text of a control, also of one in another process (GetWindowText
// reads only captions there).
inline std::wstring ControlText(HWND control) {
  std::wstring text(static_cast<size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
  text.resize(static_cast<size_t>(
      SendMessageW(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

}  // namespace prompttest
