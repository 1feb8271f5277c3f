#include <gtest/gtest.h>

#include "store/like_pattern.h"

TEST(ContainsPattern, TypedWildcardsActOthersStandForThemselves) {
  const struct {
    const char* typed;
    const char* pattern;
  } cases[] = {
      {"", "%%"},           {"mail", "%mail%"},  {"a*b", "%a%b%"},       {"a?b", "%a_b%"},
      {"100%", "%100\\%%"}, {"a_b", "%a\\_b%"},  {"c:\\x", "%c:\\\\x%"}, {"it's", "%it's%"},
      {"[x]", "%[x]%"},     {"m*l", "%m%l%"},    {"m?il", "%m_il%"},
  };
  for (const auto& c : cases) EXPECT_EQ(store::ContainsPattern(c.typed), c.pattern) << c.typed;
}
