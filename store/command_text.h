// The one rule for a command's text, which every program that writes one
// follows: blanks around it dropped, one blank between words, no
// apostrophe, at most 255 characters, not empty. The prompt splits texts at
// single blanks, and the word index keeps one row per word, so a text that
// passes here is one the prompt can complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

inline constexpr std::string_view kMessageNeedText = "Necessary command text to register command";
inline constexpr std::string_view kMessageOneSpace = "Use only one space between words in the command";
inline constexpr std::string_view kMessageInvalidCharacter = "invalid character, can\xc2\xb4t register.";
inline constexpr std::string_view kMessageTooLong = "A command text can have at most 255 characters";

// The longest command text, in characters (not bytes).
inline constexpr size_t kMaxCommandText = 255;

// Callers may map the values by their order: new ones go at the end.
enum class CommandTextProblem {
  kNone,
  kEmpty,         // nothing but blanks
  kDoubledBlank,  // two blanks in a row between words
  kApostrophe,
  kTooLong,       // more than kMaxCommandText characters
};

struct CommandTextCheck {
  bool ok = false;
  std::string text;  // the text as it is stored: blanks (spaces, tabs) around it dropped
  CommandTextProblem problem = CommandTextProblem::kNone;
  std::string_view message;  // for the user; "" when ok
};

// The verdict on a typed text, the checks in this order: empty, doubled
// blank, apostrophe, length.
CommandTextCheck CheckCommandText(std::string_view typed);

// The message for a problem; "" for kNone.
std::string_view CommandTextMessage(CommandTextProblem problem);

// A command text made from a name that comes from outside (a shortcut's,
// a program's): apostrophes dropped, each run of blanks and control
// characters made one blank, blanks around it dropped, cut after
// kMaxCommandText characters without splitting one. "" when nothing usable
// is left. What it returns always passes CheckCommandText.
std::string CleanCommandText(std::string_view name);

// The number of characters of a UTF-8 text (its bytes that start one).
size_t CharacterCount(std::string_view utf8);

}  // namespace store
