// Where an editor window goes when others of its kind are open, so that
// none hides another.
#pragma once

namespace kernel {

struct WindowBox {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowBox&) const = default;
};

// The place of a window of `width` by `height` opened after the one at
// `last`: `step` lower and to the right of it, or at the work area's top
// left corner when that would leave the work area.
WindowBox CascadeFrom(const WindowBox& last, int width, int height, const WindowBox& work, int step);

}  // namespace kernel
