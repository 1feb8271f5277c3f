#include "sentrix/engine/command_list.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace sentrix {
namespace {

using Reported = std::tuple<std::string, std::string, int32_t>;

std::vector<Reported> FlushOf(const CommandList& list) {
  std::vector<Reported> out;
  list.Flush([&](const std::string& name, const std::string& path, int32_t count) {
    out.emplace_back(name, path, count);
  });
  return out;
}

TEST(CommandList, NameOfPath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\Windows\\notepad.exe", "notepad"},
      {"C:\\Apps\\WORD.EXE", "WORD"},
      {"C:\\Apps\\Tool.Exe", "Tool.Exe"},
      {"C:\\Apps\\tool.eXE", "tool.eXE"},
      {"C:\\Apps\\my.exe.backup.exe", "my"},  // cut at the first ".exe"
      {"C:\\Apps\\a.EXEcutor.exe", "a"},
      {"notepad.exe", "notepad"},             // no backslash: the whole text
      {"C:\\dir.exe\\run.com", "run.com"},    // only the file name counts
      {"C:\\Apps\\", ""},
      {"", ""},
      {"C:\\Apps\\.exe", ""},
      {"C:\\Apps\\x.ex", "x.ex"},
      {"C:\\Program Files\\Ünïcode App\\Prögram.exe", "Prögram"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandList::NameOfPath(c.path), c.name) << c.path;
}

TEST(CommandList, ProgramInThreeWindowsOverFiveSamplesCountsFive) {
  CommandList list;
  for (int sample = 0; sample < 5; ++sample) {
    list.ClearSeen();
    for (int window = 0; window < 3; ++window) list.Add("C:\\Windows\\notepad.exe");
  }
  auto entries = list.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "notepad");
  EXPECT_EQ(entries[0].count, 5);
  EXPECT_TRUE(entries[0].seen);
}

TEST(CommandList, CountsOnlySamplesTheProgramWasSeenIn) {
  CommandList list;
  const bool seenIn[] = {true, false, true, true, false, true, false};
  for (bool present : seenIn) {
    list.ClearSeen();
    list.Add("C:\\Other\\calc.exe");
    if (present) list.Add("C:\\Windows\\notepad.exe");
  }
  auto entries = list.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "calc");
  EXPECT_EQ(entries[0].count, 7);
  EXPECT_EQ(entries[1].name, "notepad");
  EXPECT_EQ(entries[1].count, 4);
  EXPECT_FALSE(entries[1].seen);
}

TEST(CommandList, FirstPathStaysAndNamesCompareByteForByte) {
  CommandList list;
  list.Add("C:\\A\\notepad.exe");
  list.ClearSeen();
  list.Add("D:\\B\\notepad.EXE");  // same name "notepad": counted, path kept
  list.Add("C:\\A\\Notepad.exe");  // "Notepad" differs in case: its own entry
  auto entries = list.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, "C:\\A\\notepad.exe");
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(entries[1].name, "Notepad");
  EXPECT_EQ(entries[1].count, 1);
}

TEST(CommandList, NewEntryIsSeenSoASecondAddInTheSameSampleDoesNotCount) {
  CommandList list;
  list.Add("C:\\x\\a.exe");
  list.Add("C:\\x\\a.exe");
  EXPECT_EQ(list.Entries().at(0).count, 1);
}

TEST(CommandList, FlushReportsInOrderAndLeavesOutTheGridPrograms) {
  CommandList list;
  list.Add("C:\\Orvane\\promptor.exe");
  list.Add("C:\\Orvane\\PROSPECTS.EXE");
  list.Add("C:\\Orvane\\Maintenance.exe");
  list.Add("C:\\Apps\\Tool.Exe");
  list.Add("C:\\Orvane\\prospects2.exe");
  list.Add("C:\\Orvane\\maintenance");  // no extension: the name is still MAINTENANCE
  list.ClearSeen();
  list.Add("C:\\Apps\\Tool.Exe");
  auto reported = FlushOf(list);
  std::vector<Reported> expected{
      {"promptor", "C:\\Orvane\\promptor.exe", 1},
      {"Tool.Exe", "C:\\Apps\\Tool.Exe", 2},
      {"prospects2", "C:\\Orvane\\prospects2.exe", 1},
  };
  EXPECT_EQ(reported, expected);
}

TEST(CommandList, FlushKeepsTheListAndReportsTotalsAgain) {
  CommandList list;
  list.Add("C:\\x\\a.exe");
  EXPECT_EQ(FlushOf(list), (std::vector<Reported>{{"a", "C:\\x\\a.exe", 1}}));
  list.ClearSeen();
  list.Add("C:\\x\\a.exe");
  EXPECT_EQ(FlushOf(list), (std::vector<Reported>{{"a", "C:\\x\\a.exe", 2}}));
  EXPECT_EQ(list.Entries().size(), 1u);
}

TEST(CommandList, ProspectsWithExtensionOfOtherCaseIsReported) {
  // "Prospects.Exe" keeps its extension, so its name is not "PROSPECTS".
  CommandList list;
  list.Add("C:\\Orvane\\Prospects.Exe");
  auto reported = FlushOf(list);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(std::get<0>(reported[0]), "Prospects.Exe");
}

TEST(CommandList, EmptyListFlushesNothing) {
  CommandList list;
  list.ClearSeen();
  EXPECT_TRUE(FlushOf(list).empty());
}

}  // namespace
}  // namespace sentrix
