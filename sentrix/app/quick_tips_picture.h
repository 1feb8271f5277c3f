// The Quick Tips picture: a title, the drag-and-drop hint, the table of
// Sentrix's six key combinations and a closing line. Drawn in code at the
// size it is shown, so the text stays sharp at every resolution.
#pragma once

#include <windows.h>

namespace sentrix {

// The picture's size in pixels at 96 DPI.
inline constexpr int kQuickTipsPictureWidth = 596;
inline constexpr int kQuickTipsPictureHeight = 366;

// Draws the picture filling `area`.
void DrawQuickTipsPicture(HDC dc, const RECT& area);

}  // namespace sentrix
