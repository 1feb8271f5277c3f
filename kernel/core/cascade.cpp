#include "kernel/core/cascade.h"

namespace kernel {

WindowBox CascadeFrom(const WindowBox& last, int width, int height, const WindowBox& work, int step) {
  WindowBox next{last.left + step, last.top + step, width, height};
  const bool inside = next.left >= work.left && next.top >= work.top && next.left + width <= work.left + work.width &&
                      next.top + height <= work.top + work.height;
  if (!inside) next.left = work.left, next.top = work.top;
  return next;
}

}  // namespace kernel
