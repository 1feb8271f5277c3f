#include <gtest/gtest.h>

#include <string>

#include "common/shortcut_text.h"

using common::CheckShortcutText;

TEST(ShortcutText, CheckGivesTheStoredFormOrRefuses) {
  struct Case {
    const char* typed;
    std::optional<std::string> stored;
  } cases[] = {
      {"K2", "K2"},
      {"k2", "K2"},
      {"abcxyz", "ABCXYZ"},
      {"Z9", "Z9"},                               // every digit, 9 too
      {"0123456789", "0123456789"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},     // 15, the longest
      {" k2\t", "K2"},                            // blanks around are dropped
      {"ABCDEFGHIJKLMNOP", std::nullopt},         // 16
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"K-2", std::nullopt},
      {"K 2", std::nullopt},
      {"K'2", std::nullopt},
      {"<Ctrl-Shift K2>", std::nullopt},
      {"\xc3\x84" "2", std::nullopt},             // a letter outside A-Z
      {"K_", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckShortcutText(c.typed), c.stored) << '"' << c.typed << '"';
}

TEST(ShortcutText, StoredFormIsUpperCaseAndValid) {
  EXPECT_TRUE(common::IsStoredShortcut("K2"));
  EXPECT_FALSE(common::IsStoredShortcut("k2"));
  EXPECT_FALSE(common::IsStoredShortcut(" K2"));
  EXPECT_FALSE(common::IsStoredShortcut(""));
  EXPECT_FALSE(common::IsStoredShortcut("K-2"));
}

TEST(ShortcutText, DisplayTextWrapsTheCharacters) {
  EXPECT_EQ(common::ShortcutDisplayText("K2"), "<Ctrl-Shift K2>");
  EXPECT_EQ(common::ShortcutDisplayText("ABC123"), "<Ctrl-Shift ABC123>");
}
