// Bringing a window in front of the others.
#pragma once

#include <windows.h>

namespace kernel {

// For the editor's own start: topmost, a left click at the middle of the
// window's rectangle so that it takes the input focus, the pointer back
// where it was, and not topmost again.
void TakeTheFront(HWND window);

// For a second start that finds the editor: shown normally, made topmost
// and at once not topmost again, without moving or sizing it.
void BringForward(HWND window);

}  // namespace kernel
