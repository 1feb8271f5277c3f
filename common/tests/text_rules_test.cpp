#include <gtest/gtest.h>

#include "common/text_rules.h"

TEST(TextRules, TrimBlanksTakesSpacesAndTabsOnly) {
  EXPECT_EQ(common::TrimBlanks(std::string_view("  a b \t")), "a b");
  EXPECT_EQ(common::TrimBlanks(std::string_view("   ")), "");
  EXPECT_EQ(common::TrimBlanks(std::string_view("\na\r")), "\na\r");  // line ends are not blanks
  EXPECT_EQ(common::TrimBlanks(std::wstring_view(L"\t x \t")), L"x");
}

TEST(TextRules, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(common::AsciiLowered("Notepad.EXE 1@[`{"), "notepad.exe 1@[`{");
  EXPECT_EQ(common::AsciiUppered("k2z@[`{"), "K2Z@[`{");
  // Bytes of UTF-8 letters keep their value: the store's own comparison
  // ignores only ASCII case.
  EXPECT_EQ(common::AsciiLowered("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");
}

TEST(TextRules, ComparisonsIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal, starts, ends;
  } cases[] = {
      {"Tool.Exe", "tool.exe", true, true, true},
      {"Tool.Exe", ".EXE", false, false, true},
      {"Tool.Exe", "TOOL", false, true, false},
      {"", "", true, true, true},
      {"a", "ab", false, false, false},
      {"[", "{", false, false, false},  // not letters: never folded together
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(common::StartsWithIgnoringCase(c.a, c.b), c.starts) << c.a << " / " << c.b;
    EXPECT_EQ(common::EndsWithIgnoringCase(c.a, c.b), c.ends) << c.a << " / " << c.b;
  }
}
