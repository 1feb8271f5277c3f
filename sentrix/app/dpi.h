// The resolution a window is shown at, for sizes given in pixels at 96 DPI.
#pragma once

#include <windows.h>

namespace sentrix {

// The window's DPI (the system's when the platform has no per-window DPI).
UINT WindowDpi(HWND window);
// `pixels` at 96 DPI, scaled to `dpi`.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

}  // namespace sentrix
