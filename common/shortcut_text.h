// The shortcut text rule: the characters typed while left Ctrl and left
// Shift are held, 1 to 15 of A-Z and 0-9, stored upper case and unique over
// the commands; shown as "<Ctrl-Shift K2>".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common {

inline constexpr size_t kMaxShortcutLength = 15;

// A-Z, a-z (taken as upper case) and 0-9.
constexpr bool IsShortcutCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The stored form of a typed shortcut: upper case, or nothing when the text
// is empty, longer than 15 characters or holds any other character.
// Blanks around the characters are dropped first; a blank between them is
// refused like any other character.
std::optional<std::string> CheckShortcutText(std::string_view typed);

// True when the text is a shortcut in its stored form (as CheckShortcutText
// gives it back).
bool IsStoredShortcut(std::string_view text);

// "<Ctrl-Shift " + the characters + ">".
std::string ShortcutDisplayText(std::string_view shortcut);

}  // namespace common
