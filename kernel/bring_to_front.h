// Bringing a window in front of the others.
#pragma once

#include <windows.h>

namespace kernel {

// For the editor's own start: topmost, let to the front, and when the
// system does not let it there, a left click at the middle of the window's
// rectangle so that it takes the input focus; then not topmost again.
void TakeTheFront(HWND window);

// The click of TakeTheFront: a left click at the middle of the window's
// rectangle and the pointer back where it was, only when what lies under
// that point is the window itself or one of its children, so that the click
// never reaches another window. True when it clicked.
bool ClickToTakeFocus(HWND window);

// For a second start that finds the editor: shown normally, made topmost
// and at once not topmost again, without moving or sizing it.
void BringForward(HWND window);

}  // namespace kernel
