#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kernel/core/type_lists.h"

TEST(ObjectTypes, TheListShowsEveryKindOnceInItsOwnOrder) {
  const auto& entries = kernel::ObjectTypeEntries();
  // Every position with its text and the code stored for it.
  struct Spot {
    size_t position;  // from 1, as the list counts
    const char* text;
    int code;
  } spots[] = {
      {1, "Application", 0},
      {2, "Folder", 1},
      {3, "File", 2},
      {4, "Batch File", 3},
      {5, "Control Panel", 12},
      {6, "Desktop", 14},
      {7, "Favorites", 17},
      {8, "Printers", 25},
      {9, "Recycle Bin", 5},
      {10, "Drives", 16},
      {11, "Network Neighborhood", 22},
      {12, "History", 19},
      {13, "My Network Places", 23},
      {14, "My Documents", 24},
      {15, "My Pictures", 21},
      {16, "Program Files Folder", 27},
      {17, "Recent Folder", 28},
      {18, "SendTo Folder", 29},
      {19, "Start Menu Folder", 30},
      {20, "Startup Folder", 31},
      {21, "System Folder", 32},
      {22, "Windows Folder", 33},
      {23, "Desktop Folder", 15},
      {24, "Cookies Folder", 13},
      {25, "Fonts Folder", 18},
      {26, "Internet Cache Folder", 20},
      {27, "Application Data Folder", 4},
      {28, "Common Application Data Folder", 6},
      {29, "Common Desktop Folder", 7},
      {30, "Common Favorites Folder", 8},
      {31, "Common Program Files Folder", 9},
      {32, "Common Start Menu Folder", 10},
      {33, "Common Startup Folder", 11},
      {34, "Printers Neighborhood", 26},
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
