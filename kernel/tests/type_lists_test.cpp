#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/core/type_lists.h"

TEST(ObjectTypes, TheListShowsEveryKindOnceInItsOwnOrder) {
  const auto& entries = kernel::ObjectTypeEntries();
  // Where the list differs from the code order, the codes come by text.
  struct Spot {
    size_t position;  // from 1, as the list counts
    const char* text;
    int code;
  } spots[] = {
      {1, "Application", 0},        {2, "Folder", 1},
      {3, "File", 2},               {4, "Batch File", 3},
      {5, "Control Panel", 12},     {9, "Recycle Bin", 5},
      {16, "Program Files Folder", 27}, {22, "Windows Folder", 33},
      {23, "Desktop Folder", 15},   {27, "Application Data Folder", 4},
      {33, "Common Startup Folder", 11}, {34, "Printers Neighborhood", 26},
  };
  for (const auto& s : spots) {
    EXPECT_EQ(entries[s.position - 1], s.text) << s.position;
    EXPECT_EQ(kernel::ObjectTypeCode(s.text), std::optional<int>(s.code)) << s.text;
  }
  std::set<int> codes;
  for (auto e : entries) {
    auto code = kernel::ObjectTypeCode(e);
    ASSERT_TRUE(code.has_value()) << e;
    codes.insert(*code);
    EXPECT_EQ(kernel::ObjectTypeEntry(*code), e);
  }
  EXPECT_EQ(codes.size(), 34u);
  EXPECT_EQ(*codes.begin(), 0);
  EXPECT_EQ(*codes.rbegin(), 33);
}

TEST(ObjectTypes, UnknownTextsAndCodesHaveNoMatch) {
  for (const char* t : {"", "(Choose an object type)", "application", "Folder "})
    EXPECT_FALSE(kernel::ObjectTypeCode(t).has_value()) << t;
  EXPECT_EQ(kernel::ObjectTypeEntry(-1), "");
  EXPECT_EQ(kernel::ObjectTypeEntry(34), "");
}

TEST(ParameterTypes, ListAndCodes) {
  const auto& entries = kernel::ParameterTypeEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], "(None)");
  EXPECT_EQ(entries[1], "Text");
  EXPECT_EQ(entries[2], "Files Of Folder");
  EXPECT_EQ(entries[3], "File");
  struct Case {
    const char* text;
    std::optional<int> code;
  } cases[] = {{"(None)", std::nullopt}, {"Text", 0}, {"Files Of Folder", 1}, {"File", 2}};
  for (const auto& c : cases) {
    auto* info = kernel::ParameterTypeOf(c.text);
    ASSERT_NE(info, nullptr) << c.text;
    EXPECT_EQ(info->code, c.code) << c.text;
  }
  EXPECT_EQ(kernel::ParameterTypeOf("None"), nullptr);
  EXPECT_EQ(kernel::ParameterTypeOf("file"), nullptr);
}
