#include "tally/switch_text.h"

#include "common/text_rules.h"

namespace tally {

std::optional<bool> ParseSwitchText(const char* text) {
  if (!text) return std::nullopt;
  std::size_t n = 0;
  while (n < kMaxSwitchText && text[n] != '\0') ++n;
  if (n == kMaxSwitchText) return std::nullopt;

  std::size_t i = 0;
  while (i < n && common::IsBlank(text[i])) ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false, nonZero = false;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits = true;
    if (text[i] != '0') nonZero = true;
  }
  while (i < n && common::IsBlank(text[i])) ++i;
  if (!digits || i != n) return std::nullopt;
  return nonZero;
}

}  // namespace tally
