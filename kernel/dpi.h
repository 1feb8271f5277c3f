// Per-monitor DPI: sizes in twips (1440 per inch) turned into pixels with
// the DPI of the window they are for.
#pragma once

#include <windows.h>

namespace kernel {

// The window's DPI; the screen's when the system cannot tell per window.
UINT DpiOf(HWND window);
inline int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }
inline int PixelsToTwips(int pixels, UINT dpi) { return MulDiv(pixels, 1440, static_cast<int>(dpi)); }
// The message font of the system, at the given DPI. The caller deletes it.
HFONT CreateMessageFont(UINT dpi);

}  // namespace kernel
