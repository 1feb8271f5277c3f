// Column widths of a first start. The grids' default widths (in twips, as
// the settings keep them) can be wider together than the grid they start
// in, which leaves the last column out of sight until the user scrolls.
#pragma once

#include <initializer_list>

namespace common {

// What the shared grid's own parts take of its width, in twips at any DPI:
// the record selector, a vertical scroll bar and the borders.
inline constexpr int kGridChromeTwips = 600;

// Narrows the widths in their own proportions so that together they take
// at most `room`; widths that fit already, or no room at all, are left as
// they are. Each keeps at least 1.
void FitWidths(std::initializer_list<int*> widths, int room);

}  // namespace common
