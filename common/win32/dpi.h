// Per-monitor DPI: the window's DPI, twips and 96-DPI pixels to pixels,
// point-sized fonts. Newer DPI calls are bound at run time so that the
// programs also start on systems that lack them.
#pragma once

#include <windows.h>

namespace common {

// Asks for per-monitor DPI awareness unless the process already has an
// awareness of its own (a manifest, or an earlier call).
void MakeDpiAware();

UINT DpiOf(HWND window);

// 1440 twips per inch.
inline int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }
inline int PixelsToTwips(int pixels, UINT dpi) { return MulDiv(pixels, 1440, static_cast<int>(dpi)); }
// `pixels` at 96 DPI, scaled to `dpi`.
inline int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// The window size whose client area is width x height pixels at `dpi`.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

// A font of `face`, in hundredths of a point, for `dpi`.
HFONT CreatePointFont(const wchar_t* face, int hundredthsOfPoint, bool bold, UINT dpi);
// The system's message font for `dpi`.
HFONT CreateMessageFont(UINT dpi);

}  // namespace common
