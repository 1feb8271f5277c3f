#include <gtest/gtest.h>

#include <string>

#include "tally/switch_text.h"

TEST(SwitchText, DecimalNumbersGiveTheSwitch) {
  struct Case {
    const char* text;
    bool on;
  } cases[] = {
      {"1", true}, {"0", false}, {" 1 ", true}, {"\t0", false}, {"-1", true},
      {"+0", false}, {"00", false}, {"0010", true}, {"7", true},
  };
  for (const auto& c : cases) {
    auto v = tally::ParseSwitchText(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.on) << c.text;
  }
}

TEST(SwitchText, OtherTextIsRefused) {
  const char* cases[] = {"", " ", "on", "True", "1x", "x1", "1 1", "-", "+", "1.0", "0x1"};
  for (const char* c : cases) EXPECT_FALSE(tally::ParseSwitchText(c).has_value()) << '"' << c << '"';
  EXPECT_FALSE(tally::ParseSwitchText(nullptr).has_value());
}

TEST(SwitchText, LongOrUnterminatedTextIsNotReadPastTheLimit) {
  // Exactly at the limit without a terminator: refused without reading further.
  char unterminated[tally::kMaxSwitchText];
  for (auto& c : unterminated) c = '1';
  EXPECT_FALSE(tally::ParseSwitchText(unterminated).has_value());

  std::string longest(tally::kMaxSwitchText - 1, '0');
  longest.back() = '1';
  EXPECT_EQ(tally::ParseSwitchText(longest.c_str()), std::optional<bool>(true));
}
