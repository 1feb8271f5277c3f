// The small text rules every program shares: which characters are blanks,
// trimming them, and the letter-case folding the store itself applies
// (ASCII letters only, as its NOCASE comparison does).
#pragma once

#include <string>
#include <string_view>

namespace common {

// A blank is a space or a tab.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Trims blanks at both ends.
std::string_view TrimBlanks(std::string_view text);
std::wstring_view TrimBlanks(std::wstring_view text);

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiLowered(std::string_view text);
std::string AsciiUppered(std::string_view text);

// Equal when only the case of ASCII letters differs.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace common
