// Per-monitor DPI for the prompt window: the window's DPI, twips to pixels,
// point-sized fonts. Newer DPI calls are bound at run time so that the
// program also starts on systems that lack them.
#pragma once

#include <windows.h>

namespace promptor::prompt {

// Asks for per-monitor DPI awareness unless the process already has an
// awareness of its own (a manifest, or an earlier call).
void MakeDpiAware();

UINT DpiOf(HWND window);

// 1440 twips per inch.
inline int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

// The window size whose client area is width x height pixels at `dpi`.
SIZE WindowSizeFor(int width, int height, DWORD style, DWORD exStyle, UINT dpi);

// A font of `face`, in hundredths of a point, for `dpi`.
HFONT CreatePointFont(const wchar_t* face, int hundredthsOfPoint, bool bold, UINT dpi);
// The system's message font for `dpi`.
HFONT CreateMessageFont(UINT dpi);

}  // namespace promptor::prompt
