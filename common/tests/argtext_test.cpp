#include <gtest/gtest.h>

#include "common/argtext.h"

TEST(ArgumentText, ProgramNameTokenIsSkipped) {
  struct Case {
    const wchar_t* line;
    const wchar_t* args;
  } cases[] = {
      {L"            -12-15", L"-12-15"},        // started by another program: no name token
      {L"            7", L"7"},
      {L"promptor.exe -7", L"-7"},
      {L"\"C:\\Program Files\\Orvane\\promptor.exe\"   abc-7", L"abc-7"},
      {L"\"C:\\a b\\p.exe\"x y", L"y"},          // text glued to the quote belongs to the token
      {L"promptor.exe", L""},
      {L"", L""},
      {L"\t\tOrvane Maintenance", L"Orvane Maintenance"},
      {L"\"unterminated quote", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(common::ArgumentTextOf(c.line), c.args) << c.line;
}

#include "common/paths.h"

TEST(FolderOfPath, UpToTheLastBackslash) {
  EXPECT_EQ(common::FolderOfPath(std::string_view("c:\\tools\\probe.exe")), "c:\\tools\\");
  EXPECT_EQ(common::FolderOfPath(std::string_view("c:\\")), "c:\\");
  EXPECT_EQ(common::FolderOfPath(std::string_view("probe.exe")), "");
  EXPECT_EQ(common::FolderOfPath(std::wstring_view(L"c:/a/b")), L"");  // only the backslash counts
}
