// The themed background of the prompt window: our own drawing of a night
// sky gradient with a row of key caps, kept as a bitmap of the client size.
#pragma once

#include <windows.h>

#include "common/win32/handles.h"

namespace promptor::prompt {

class ThemeBackground {
 public:
  ThemeBackground() = default;
  ThemeBackground(const ThemeBackground&) = delete;
  ThemeBackground& operator=(const ThemeBackground&) = delete;

  // Paints `area` of a client area of `size`, drawing the bitmap again when
  // the size or the DPI changed.
  void Paint(HDC dc, const RECT& area, SIZE size, UINT dpi);
  // A brush of the background, for a control that shows it behind its text:
  // its origin is moved so that the control at `at` shows its own part.
  HBRUSH BrushFor(HDC dc, POINT at, SIZE size, UINT dpi);
  // The colour of text drawn straight on the background.
  static COLORREF TextColour() { return RGB(236, 244, 255); }

 private:
  void Draw(HDC reference, SIZE size, UINT dpi);
  void Ensure(HDC reference, SIZE size, UINT dpi);
  common::Bitmap bitmap_;
  common::Brush brush_;
  SIZE size_{};
  UINT dpi_ = 0;
};

}  // namespace promptor::prompt
