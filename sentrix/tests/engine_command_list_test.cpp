#include "sentrix/engine/command_list.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace sentrix {
namespace {

using Reported = std::tuple<std::string, std::string, int32_t>;

std::vector<Reported> FlushOf(CommandList& list) {
  std::vector<Reported> out;
  list.Flush([&](const std::string& name, const std::string& path, int32_t count) {
    out.emplace_back(name, path, count);
    return StoreResult::kDone;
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

TEST(CommandList, OrvanesOwnProgramsAreNeverProposed) {
  struct Case {
    const char* path;
    bool reported;
  } cases[] = {
      {"C:\\Program Files\\Orvane\\sentrix.exe", false},
      {"C:\\Program Files\\Orvane\\KERNEL.EXE", false},
      {"c:\\program files\\orvane\\promptor.exe", false},  // the folder in another letter case
      {"C:\\Program Files\\Orvane\\hatchway.exe", false},
      {"C:\\Program Files\\Orvane\\storetool.exe", false},
      {"C:\\Program Files\\Orvane\\notepad.exe", true},  // not one of the suite's
      {"C:\\Elsewhere\\kernel.exe", true},                 // another program of that name
      {"C:\\Program Files\\Orvane\\Sub\\remover.exe", true},
  };
  CommandList list;
  list.SetOwnFolder("C:\\Program Files\\Orvane\\");
  std::vector<Reported> expected;
  for (const Case& c : cases) {
    list.Add(c.path);
    if (c.reported) expected.emplace_back(CommandList::NameOfPath(c.path), c.path, 1);
  }
  EXPECT_EQ(list.Entries().size(), std::size(cases)) << "they are still counted, as any program";
  EXPECT_EQ(FlushOf(list), expected);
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

// A store that answers each report from a script of answers by name
// (kDone when the name has none), noting what it was told.
struct ScriptedStore {
  std::map<std::string, std::vector<StoreResult>> answers;
  std::vector<Reported> told;
  CommandList::Report report() {
    return [this](const std::string& name, const std::string& path, int32_t count) {
      told.emplace_back(name, path, count);
      auto& script = answers[name];
      if (script.empty()) return StoreResult::kDone;
      const StoreResult answer = script.front();
      script.erase(script.begin());
      return answer;
    };
  }
  std::vector<std::string> TakeNames() {
    std::vector<std::string> names;
    for (const auto& t : told) names.push_back(std::get<0>(t));
    told.clear();
    return names;
  }
};

using Names = std::vector<std::string>;

TEST(CommandList, RefusedReportsAreKeptAndTriedAgainWithTheirNewCounts) {
  CommandList list;
  for (const char* path : {"C:\\x\\a.exe", "C:\\x\\b.exe", "C:\\x\\c.exe", "C:\\x\\d.exe"}) list.Add(path);
  ScriptedStore store;
  // b fails on its own; c finds the store busy, so d is not even tried.
  store.answers["b"] = {StoreResult::kFailed};
  store.answers["c"] = {StoreResult::kBusy};
  list.Flush(store.report());
  EXPECT_EQ(store.TakeNames(), (Names{"a", "b", "c"}));
  EXPECT_TRUE(list.HasUnreported());

  // Seen again meanwhile: the retry carries the new total.
  list.ClearSeen();
  list.Add("C:\\x\\d.exe");
  store.answers["c"] = {StoreResult::kBusy};
  list.FlushUnreported(store.report());
  // b gets its turn (its own failure stops nothing); c is busy again and d waits.
  EXPECT_EQ(store.TakeNames(), (Names{"b", "c"}));
  EXPECT_TRUE(list.HasUnreported());

  list.FlushUnreported(store.report());
  EXPECT_EQ(store.told, (std::vector<Reported>{{"c", "C:\\x\\c.exe", 1}, {"d", "C:\\x\\d.exe", 2}}));
  store.told.clear();
  EXPECT_FALSE(list.HasUnreported());
  list.FlushUnreported(store.report());
  EXPECT_TRUE(store.told.empty());

  // A whole flush reports everything again, whatever was reported before.
  list.Flush(store.report());
  EXPECT_EQ(store.TakeNames(), (Names{"a", "b", "c", "d"}));
}

TEST(CommandList, ReportThatThrowsCountsAsFailedAndStopsNothing) {
  CommandList list;
  list.Add("C:\\x\\a.exe");
  list.Add("C:\\x\\b.exe");
  Names told;
  list.Flush([&](const std::string& name, const std::string&, int32_t) -> StoreResult {
    told.push_back(name);
    if (name == "a") throw std::runtime_error("store gone");
    return StoreResult::kDone;
  });
  EXPECT_EQ(told, (Names{"a", "b"}));
  EXPECT_TRUE(list.HasUnreported());
  told.clear();
  list.FlushUnreported([&](const std::string& name, const std::string&, int32_t) {
    told.push_back(name);
    return StoreResult::kDone;
  });
  EXPECT_EQ(told, (Names{"a"}));
  EXPECT_FALSE(list.HasUnreported());
}

TEST(CommandList, EmptyListFlushesNothing) {
  CommandList list;
  list.ClearSeen();
  EXPECT_TRUE(FlushOf(list).empty());
}

}  // namespace
}  // namespace sentrix
