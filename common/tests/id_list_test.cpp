#include <gtest/gtest.h>

#include "common/id_list.h"

using Ids = std::vector<int32_t>;

TEST(IdList, ParseTakesEveryWellFormedId) {
  struct Case {
    const char* text;
    Ids ids;
  } cases[] = {
      {"-12-15", {12, 15}},
      {"-17", {17}},
      {"7", {7}},                          // a bare id
      {" 7 ", {7}},
      {"abc-7", {7}},                      // text before the first dash is ignored
      {"-12--15", {12, 15}},               // an empty part is skipped
      {"-12-x-15", {12, 15}},              // so is one with letters: 12 does not run twice
      {"-12-1x-15", {12, 15}},
      {"-0-2147483647-2147483648", {2147483647}},
      {"-99999999999-3", {3}},
      {"-+3-3", {3}},                      // no signs
      {"- 4 -5", {4, 5}},                  // blanks around a number are allowed
      {"-12-12", {12, 12}},                // repeats are the caller's to judge
      {"", {}},
      {"-", {}},
      {"abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(common::ParseIdList(c.text), c.ids) << c.text;
}

TEST(IdList, TextRoundTrips) {
  EXPECT_EQ(common::IdText(17), "-17");
  EXPECT_EQ(common::IdListText({12, 15}), "-12-15");
  EXPECT_EQ(common::IdListText({}), "");
  const Ids ids{1, 2147483647, 40};
  EXPECT_EQ(common::ParseIdList(common::IdListText(ids)), ids);
}

TEST(IdList, ParseIdAloneIsStrict) {
  EXPECT_EQ(common::ParseId("12"), 12);
  EXPECT_EQ(common::ParseId(" 12\t"), 12);
  EXPECT_FALSE(common::ParseId("-12"));
  EXPECT_FALSE(common::ParseId("12a"));
  EXPECT_FALSE(common::ParseId("0"));
  EXPECT_FALSE(common::ParseId(""));
  EXPECT_FALSE(common::ParseId("2147483648"));
}
