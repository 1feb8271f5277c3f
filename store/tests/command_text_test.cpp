#include "store/command_text.h"

#include <gtest/gtest.h>

#include <string>

using store::CommandTextProblem;

namespace {

// "é" is two bytes and one character.
const std::string kE = "\xc3\xa9";

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(CommandTextRule, EachTextHasItsVerdict) {
  struct Case {
    std::string typed;
    CommandTextProblem problem;
    std::string stored;  // when it passes
  } cases[] = {
      {"open mail", CommandTextProblem::kNone, "open mail"},
      {"  open mail \t", CommandTextProblem::kNone, "open mail"},
      {"notepad", CommandTextProblem::kNone, "notepad"},
      {"open\tmail", CommandTextProblem::kNone, "open\tmail"},  // a tab inside belongs to the word
      {"caf" + kE + " au lait", CommandTextProblem::kNone, "caf" + kE + " au lait"},
      {"", CommandTextProblem::kEmpty, ""},
      {"   ", CommandTextProblem::kEmpty, ""},
      {"\t \t", CommandTextProblem::kEmpty, ""},
      {"open  mail", CommandTextProblem::kDoubledBlank, ""},
      {" open   mail ", CommandTextProblem::kDoubledBlank, ""},
      {"bob's mail", CommandTextProblem::kApostrophe, ""},
      {"'", CommandTextProblem::kApostrophe, ""},
      {"a  b'c", CommandTextProblem::kDoubledBlank, ""},  // the first problem found is named
      {std::string(255, 'a'), CommandTextProblem::kNone, std::string(255, 'a')},
      {"  " + std::string(255, 'a') + "  ", CommandTextProblem::kNone, std::string(255, 'a')},
      {std::string(256, 'a'), CommandTextProblem::kTooLong, ""},
      {Repeat(kE, 255), CommandTextProblem::kNone, Repeat(kE, 255)},  // 510 bytes, 255 characters
      {Repeat(kE, 256), CommandTextProblem::kTooLong, ""},
      {std::string(300, 'a') + "'", CommandTextProblem::kApostrophe, ""},
  };
  for (const auto& c : cases) {
    const store::CommandTextCheck check = store::CheckCommandText(c.typed);
    EXPECT_EQ(check.problem, c.problem) << c.typed.substr(0, 40);
    EXPECT_EQ(check.ok, c.problem == CommandTextProblem::kNone) << c.typed.substr(0, 40);
    EXPECT_EQ(check.text, c.stored) << c.typed.substr(0, 40);
    EXPECT_EQ(check.message, store::CommandTextMessage(c.problem)) << c.typed.substr(0, 40);
  }
}

TEST(CommandTextRule, OneMessageForEachProblem) {
  EXPECT_EQ(store::CommandTextMessage(CommandTextProblem::kNone), "");
  EXPECT_EQ(store::CommandTextMessage(CommandTextProblem::kEmpty), "Necessary command text to register command");
  EXPECT_EQ(store::CommandTextMessage(CommandTextProblem::kDoubledBlank),
            "Use only one space between words in the command");
  EXPECT_EQ(store::CommandTextMessage(CommandTextProblem::kApostrophe), "invalid character, can\xc2\xb4t register.");
  EXPECT_EQ(store::CommandTextMessage(CommandTextProblem::kTooLong), "A command text can have at most 255 characters");
}

TEST(CommandTextRule, NamesFromOutsideAreCleanedToTextsThatPass) {
  struct Case {
    std::string name;
    std::string cleaned;
  } cases[] = {
      {"Notepad", "Notepad"},
      {"  Paint  ", "Paint"},
      {"O'Brien's Tool", "OBriens Tool"},
      {"Visual   Studio\t2022", "Visual Studio 2022"},
      {"two\r\nlines", "two lines"},
      {"' ' '", ""},
      {"", ""},
      {"   ", ""},
      {"caf" + kE, "caf" + kE},
      {std::string(300, 'a'), std::string(255, 'a')},
      // Cut on a character boundary: 254 letters and one two-byte character.
      {std::string(254, 'a') + Repeat(kE, 3), std::string(254, 'a') + kE},
      // No blank is left at the end of a cut text.
      {std::string(255, 'a') + " b", std::string(255, 'a')},
      {std::string(254, 'a') + " b", std::string(254, 'a')},
  };
  for (const auto& c : cases) {
    const std::string cleaned = store::CleanCommandText(c.name);
    EXPECT_EQ(cleaned, c.cleaned) << c.name.substr(0, 40);
    if (!cleaned.empty()) {
      EXPECT_TRUE(store::CheckCommandText(cleaned).ok) << cleaned.substr(0, 40);
    }
  }
}

TEST(CommandTextRule, CharactersAreCountedNotBytes) {
  EXPECT_EQ(store::CharacterCount(""), 0u);
  EXPECT_EQ(store::CharacterCount("abc"), 3u);
  EXPECT_EQ(store::CharacterCount("caf" + kE), 4u);
  EXPECT_EQ(store::CharacterCount("\xe2\x82\xac\xf0\x9f\x98\x80"), 2u);  // a euro sign and an emoji
}
