#include "common/shortcut_text.h"

#include "common/text_rules.h"

namespace common {

std::optional<std::string> CheckShortcutText(std::string_view typed) {
  const std::string_view text = TrimBlanks(typed);
  if (text.empty() || text.size() > kMaxShortcutLength) return std::nullopt;
  for (char c : text)
    if (!IsShortcutCharacter(c)) return std::nullopt;
  return AsciiUppered(text);
}

bool IsStoredShortcut(std::string_view text) {
  const auto checked = CheckShortcutText(text);
  return checked && *checked == text;
}

std::string ShortcutDisplayText(std::string_view shortcut) {
  std::string out("<Ctrl-Shift ");
  out.append(shortcut).append(">");
  return out;
}

}  // namespace common
