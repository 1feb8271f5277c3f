// The text form of a shared switch: "1" (on) or "0" (off).
#pragma once

#include <cstddef>
#include <optional>

namespace tally {

// Longest argument text that is read; a longer or unterminated buffer is
// refused rather than read past its end.
inline constexpr std::size_t kMaxSwitchText = 32;

// Reads a zero-terminated decimal number (blanks around it allowed):
// non-zero is on, zero is off. Null, empty or other text gives nothing.
std::optional<bool> ParseSwitchText(const char* text);

}  // namespace tally
