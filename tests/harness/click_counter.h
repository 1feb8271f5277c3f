// Where a program's own click landed: windows of the test that count the
// left presses they get, and a sentinel click after which every click made
// before it has been handled (input is handled in order).
#pragma once

#include <windows.h>

#include "common/win32/window_base.h"

namespace harness {

// A window that counts the left presses it gets, inside or on its frame. A
// press on its title bar brings it to the front instead of starting a move.
class ClickCounter : public common::WindowBase {
 public:
  // Shown at `place` (screen coordinates, or the parent's client ones for
  // a WS_CHILD style).
  bool Open(const wchar_t* title, RECT place, DWORD style, DWORD exStyle = 0, HWND parent = nullptr);
  int clicks = 0;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

// The square of 2 * half pixels around a point.
RECT Around(POINT p, int half);

// Dispatches this thread's waiting messages.
void PumpMessages();

// Clicks the middle of `sentinel` through the system's input and pumps this
// thread's messages until the sentinel has the click (at most 5 s).
bool ClickAndWait(ClickCounter& sentinel);

}  // namespace harness
