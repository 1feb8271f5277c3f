// Pieces of the editor programs' forms: the frame that holds a form's boxes
// and buttons, and the themed background's shading.
#pragma once

#include <windows.h>

namespace common {

// Other programs look for the frames by this class.
inline constexpr const wchar_t* kFrameClass = L"ThunderRT6Frame";

// Registers the frame class once per process: a plain container with an
// etched edge whose controls' reports go on to the frame's parent. False
// when the system refuses it.
bool RegisterFrameClass(HINSTANCE instance);

// The themed background: a quiet vertical shading, in bands, over `area`.
void PaintShading(HDC dc, const RECT& area);

// Topmost on or off, without moving, sizing or activating the window.
void SetTopmost(HWND window, bool on);

// A click of our own that makes `window` the window of the last input, so
// that the system lets it take the front: a left click at `point` (screen
// coordinates) and the pointer back where it was, only when what lies under
// the point is `window` or one of its children, so that the click never
// reaches another window. True when it clicked.
bool ClickToTakeFocus(HWND window, POINT point);
// The middle of the window's rectangle, and of its title bar (the window's
// top edge when it has none).
POINT MiddleOf(HWND window);
POINT TitleBarMiddleOf(HWND window);

}  // namespace common
