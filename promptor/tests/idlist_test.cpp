#include <gtest/gtest.h>

#include "promptor/idlist.h"

using promptor::SplitIdList;
using Ids = std::vector<int64_t>;

TEST(IdList, FormsCallersUse) {
  struct Case {
    const char* text;
    Ids ids;
  } cases[] = {
      {"-12-15", {12, 15}},
      {"7", {7}},
      {"   7", {7}},
      {"-7", {7}},
      {"abc-7", {7}},
      {"-1-2-3-40000", {1, 2, 3, 40000}},  // ids are 32-bit
  };
  for (const auto& c : cases) EXPECT_EQ(SplitIdList(c.text), c.ids) << c.text;
}

TEST(IdList, SegmentsThatAreNoIdAreSkipped) {
  struct Case {
    const char* text;
    Ids ids;
  } cases[] = {
      {"-12--15", {12, 15}},  // empty segment
      {"-12-", {12}},         // trailing dash
      {"-12-x-15", {12, 15}},
      {"-2147483648-5", {5}},  // beyond 32 bits
      {"-0-5", {5}},
      {"12a", {}},
      {"", {}},
      {"-", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitIdList(c.text), c.ids) << c.text;
}
