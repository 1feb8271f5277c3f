#include "store/command_text.h"

#include "common/text_rules.h"

namespace store {

namespace {

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

bool IsBlankOrControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F || c == ' ';
}

}  // namespace

size_t CharacterCount(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8)
    if (StartsCharacter(c)) ++n;
  return n;
}

std::string_view CommandTextMessage(CommandTextProblem problem) {
  switch (problem) {
    case CommandTextProblem::kEmpty: return kMessageNeedText;
    case CommandTextProblem::kDoubledBlank: return kMessageOneSpace;
    case CommandTextProblem::kApostrophe: return kMessageInvalidCharacter;
    case CommandTextProblem::kTooLong: return kMessageTooLong;
    case CommandTextProblem::kNone: break;
  }
  return {};
}

CommandTextCheck CheckCommandText(std::string_view typed) {
  const std::string_view text = common::TrimBlanks(typed);
  CommandTextProblem problem = CommandTextProblem::kNone;
  if (text.empty()) problem = CommandTextProblem::kEmpty;
  else if (text.find("  ") != std::string_view::npos) problem = CommandTextProblem::kDoubledBlank;
  // Apostrophes break nothing in the store, but every program expects the
  // command texts and their words to be free of them.
  else if (text.find('\'') != std::string_view::npos) problem = CommandTextProblem::kApostrophe;
  else if (CharacterCount(text) > kMaxCommandText) problem = CommandTextProblem::kTooLong;
  CommandTextCheck check;
  check.ok = problem == CommandTextProblem::kNone;
  check.problem = problem;
  check.message = CommandTextMessage(problem);
  if (check.ok) check.text = std::string(text);
  return check;
}

std::string CleanCommandText(std::string_view name) {
  std::string out;
  size_t characters = 0;
  bool blankPending = false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\'') continue;
    if (IsBlankOrControl(c)) {
      blankPending = !out.empty();
      continue;
    }
    if (StartsCharacter(c)) {
      // A blank and the character after it must both fit.
      if (characters + (blankPending ? 2 : 1) > kMaxCommandText) break;
      if (blankPending) {
        out += ' ';
        ++characters;
        blankPending = false;
      }
      ++characters;
    } else if (out.empty()) {
      continue;  // a stray continuation byte cannot start the text
    }
    out += c;
  }
  return out;
}

}  // namespace store
