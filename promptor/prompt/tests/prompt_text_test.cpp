#include <gtest/gtest.h>

#include <string>

#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/prompt_queries.h"
#include "promptor/prompt/prompt_text.h"

using namespace promptor::prompt;

TEST(PromptText, WordPositionCountsBlanksBeforeTheCaret) {
  struct Case {
    const char* text;
    size_t caret;
    size_t position;
  } cases[] = {
      {"", 0, 0},
      {"open", 4, 0},
      {"open ", 4, 0},          // caret before the blank
      {"open ", 5, 1},          // caret right after it
      {"open mail now", 2, 0},  // back in the first word
      {"open mail now", 7, 1},
      {"open mail now", 13, 2},
      {"open  mail", 6, 2},   // a doubled blank counts twice
      {"open mail", 999, 1},  // a caret past the end stands at the end
  };
  for (const auto& c : cases)
    EXPECT_EQ(WordPositionAt(c.text, c.caret), c.position) << '"' << c.text << "\" caret " << c.caret;
}

TEST(PromptText, WordAtAndWordStart) {
  struct Case {
    const char* text;
    size_t position;
    const char* word;
    size_t start;
  } cases[] = {
      {"open mail now", 0, "open", 0},
      {"open mail now", 1, "mail", 5},
      {"open mail now", 2, "now", 10},
      {"open ", 1, "", 5},
      {"open", 1, "", 0},  // fewer words: no word, the start falls back to 0
      {"", 0, "", 0},
      {"a  b", 1, "", 2},
      {"a  b", 2, "b", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WordAt(c.text, c.position), c.word) << c.text << " @" << c.position;
    EXPECT_EQ(WordStart(c.text, c.position), c.start) << c.text << " @" << c.position;
  }
}

TEST(PromptText, WordForMatching) {
  struct Case {
    const char* text;
    size_t position;
    const char* word;
  } cases[] = {
      {"open m", 1, "m"}, {"open mail now", 1, "mail"},  // the words after it are not part of it
      {"op", 0, "op"},    {"open", 1, "open"},           // the text changed since the position was taken
      {"m", 1, "m"},      {"open ", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WordForMatching(c.text, c.position), c.word) << c.text << " @" << c.position;
}

TEST(PromptText, TextBeforeCurrentWord) {
  struct Case {
    const char* text;
    size_t caret;
    const char* before;
  } cases[] = {
      {"open m", 6, "open"},          {"open ", 5, ""},  // the blank right before the caret does not count
      {"open my r", 9, "open my"},    {"open my ", 8, "open"},
      {"open my reports", 3, ""},  // caret in the first word
      {"open my reports", 6, "open"}, {"", 0, ""},
      {"open my", 100, "open"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextBeforeCurrentWord(c.text, c.caret), c.before) << '"' << c.text << "\" caret " << c.caret;
}

TEST(PromptText, CharacterCountCountsCodePoints) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("open"), 4u);
  EXPECT_EQ(CharacterCount("caf\xC3\xA9"), 4u);
  EXPECT_EQ(CharacterCount("\xE2\x82\xAC 1"), 3u);
}

TEST(PromptText, ListEntriesAndTheCommandTheyStandFor) {
  EXPECT_EQ(ListEntryOf("name", "X"), "name <Alt X>");
  EXPECT_EQ(ListEntryOf("open my reports", "K2"), "open my reports <Alt K2>");
  EXPECT_EQ(ListEntryOf("other", ""), "other");
  struct Case {
    const char* entry;
    const char* command;
  } cases[] = {
      {"name <Alt X>", "name"}, {"  open my reports <Alt K2>  ", "open my reports"},
      {"other", "other"},       {" other ", "other"},
      {"<Alt X>", ""},          {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandTextOfListEntry(c.entry), c.command) << c.entry;
}

TEST(PromptText, LikePatternTakesThePrefixLiterally) {
  EXPECT_EQ(LikePrefixPattern(""), "%");
  EXPECT_EQ(LikePrefixPattern("open my"), "open my%");
  EXPECT_EQ(LikePrefixPattern("100%_a\\b"), "100\\%\\_a\\\\b%");
}

TEST(PromptText, TipsEndInFortyThreeBlanks) {
  const std::string typing = texts::kTypingTip, list = texts::kListTip;
  const std::string blanks(43, ' ');
  EXPECT_EQ(typing,
            "Press <Tab> or <Enter> to complete the word - Press <Up> or <Down> to choose from the list" + blanks);
  EXPECT_EQ(list,
            "Press <Tab> or <Enter> to complete the word - Press <Left> or <Backspace> to continue typing" + blanks);
}
