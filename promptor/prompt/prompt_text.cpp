#include "promptor/prompt/prompt_text.h"

#include "common/text_rules.h"

namespace promptor::prompt {

size_t WordPositionAt(std::string_view text, size_t caret) {
  if (caret > text.size()) caret = text.size();
  size_t blanks = 0;
  for (size_t i = 0; i < caret; ++i)
    if (text[i] == ' ') ++blanks;
  return blanks;
}

size_t WordStart(std::string_view text, size_t position) {
  size_t start = 0;
  for (size_t k = 0; k < position; ++k) {
    size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) return 0;
    start = blank + 1;
  }
  return start;
}

std::string_view WordAt(std::string_view text, size_t position) {
  size_t start = 0;
  for (size_t k = 0; k < position; ++k) {
    size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) return {};
    start = blank + 1;
  }
  size_t end = text.find(' ', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string_view WordForMatching(std::string_view text, size_t position) {
  if (WordPositionAt(text, text.size()) < position) return common::TrimBlanks(text);
  return common::TrimBlanks(WordAt(text, position));
}

std::string_view TextBeforeCurrentWord(std::string_view text, size_t caret) {
  size_t kept = std::string_view::npos;
  for (size_t f = text.find(' '); f != std::string_view::npos && f + 1 < caret; f = text.find(' ', f + 1)) kept = f;
  return kept == std::string_view::npos ? std::string_view{} : text.substr(0, kept);
}

size_t CharacterCount(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string ListEntryOf(std::string_view command, std::string_view shortcut) {
  std::string entry(command);
  if (!shortcut.empty()) {
    entry += " <Alt ";
    entry += shortcut;
    entry += '>';
  }
  return entry;
}

std::string CommandTextOfListEntry(std::string_view entry) {
  std::string_view text = common::TrimBlanks(entry);
  size_t lt = text.find('<');
  if (lt != std::string_view::npos) text = common::TrimBlanks(text.substr(0, lt));
  return std::string(text);
}

}  // namespace promptor::prompt
