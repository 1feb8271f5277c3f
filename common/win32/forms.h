// Pieces of the editor programs' forms: the frame that holds a form's boxes
// and buttons, the themed background's shading, and bringing a form in
// front of the other programs' windows.
#pragma once

#include <windows.h>

#include <optional>

namespace common {

// Other programs look for the frames by this class.
inline constexpr const wchar_t* kFrameClass = L"ThunderRT6Frame";

// Registers the frame class once per process: a plain container with an
// etched edge whose controls' reports go on to the frame's parent. False
// when the system refuses it.
bool RegisterFrameClass(HINSTANCE instance);

// The themed background: a quiet vertical shading, in bands, over `area`.
void PaintShading(HDC dc, const RECT& area);

// A child control of `parent`, made with the parent's module instance;
// WS_CHILD is added to `style`.
HWND CreateChild(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0);

// Topmost on or off, without moving or sizing the window; `activate` lets
// the call activate it as well.
void SetTopmost(HWND window, bool on, bool activate = false);

// A click of our own that makes `window` the window of the last input, so
// that the system lets it take the front: a left click at `point` (screen
// coordinates) and the pointer back where it was, only when what lies under
// the point is `window` or one of its children, so that the click never
// reaches another program's window. True when it clicked.
bool ClickToTakeFocus(HWND window, POINT point);
// A pointer event for SendInput at a point of the screen (any monitor): a
// move there, with `flags` (MOUSEEVENTF_LEFTDOWN ...) added.
INPUT MouseEventAt(POINT screen, DWORD flags);
// Where the click goes: the middle of the window's rectangle, or of its
// title bar (none for a window without one).
POINT MiddleOf(HWND window);
std::optional<POINT> TitleBarMiddleOf(HWND window);

// A running program's window, for a second start that finds it: shown
// normally, raised above the others without staying topmost, and `front`
// (the window itself when null: else the dialog it waits on) made the
// foreground window.
void BringForward(HWND window, HWND front = nullptr);

}  // namespace common
