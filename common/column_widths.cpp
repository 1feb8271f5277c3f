#include "common/column_widths.h"

#include <algorithm>

namespace common {

void FitWidths(std::initializer_list<int*> widths, int room) {
  long long total = 0;
  for (const int* w : widths) total += *w;
  if (room <= 0 || total <= room) return;
  for (int* w : widths) *w = std::max(1, static_cast<int>(*w * static_cast<long long>(room) / total));
}

}  // namespace common
