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

}  // namespace common
