#include "storelink/core/prospects.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "store/codes.h"
#include "storelink/tests/test_util.h"
#include "tests/support/temp_store.h"

namespace storelink {
namespace {

struct Row {
  int64_t id;
  int type, typeMainObject;
  std::optional<std::string> mainObject, userCommand, firstdate, lastdate, shortcut;
  std::optional<int64_t> interval, typeParameter;
};

class ProspectsTest : public ::testing::Test {
 protected:
  const store::Database& db() { return store_.db(); }
  void Record(const std::string& name, const std::string& path, int32_t count) {
    RecordProspect(db(), name, path, count, lock_);
  }
  std::vector<Row> Rows() {
    auto s = db().Prepare(
        "SELECT IdCommand, type, typeMainObject, mainObject, userCommand, firstdate, lastdate, shortcut, interval, "
        "typeParameter FROM Commands ORDER BY IdCommand");
    std::vector<Row> rows;
    while (s.Step())
      rows.push_back(Row{s.Int64(0), s.Int(1), s.Int(2), s.OptText(3), s.OptText(4), s.OptText(5), s.OptText(6),
                         s.OptText(7), s.OptInt64(8), s.OptInt64(9)});
    return rows;
  }
  void AddTyped(int64_t id, const std::string& text, int type, std::optional<int64_t> interval = std::nullopt) {
    db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand, interval) "
             "VALUES (?, ?, 0, 'c:\\kept.exe', ?, ?)",
             id, type, text, interval);
  }

  testsupport::TempStore store_;
  testing::CountingLock lock_;
};

TEST(FoldProspectNameTest, LowerCaseOfTheLettersTheStoreIgnoresTheCaseOf) {
  struct Case {
    const char* name;
    const char* folded;
  };
  for (const Case& c : std::vector<Case>{{"Notepad", "notepad"},
                                         {"notepad", "notepad"},
                                         {"TOOL.Exe", "tool.exe"},
                                         {"Win32 App_2", "win32 app_2"},
                                         {"\xC3\x89" "DIT", "\xC3\x89" "dit"},  // non-ASCII letters stay
                                         {"", ""}})
    EXPECT_EQ(FoldProspectName(c.name), c.folded) << c.name;
}

TEST_F(ProspectsTest, ANewProgramBecomesAProspect) {
  Record("Notepad", "C:\\Windows\\Notepad.exe", 3);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  const Row& r = rows[0];
  EXPECT_EQ(r.type, store::kProspect);
  EXPECT_EQ(r.typeMainObject, store::kApplication);
  EXPECT_EQ(r.mainObject, "C:\\Windows\\Notepad.exe");  // the path as given
  EXPECT_EQ(r.userCommand, "notepad");
  EXPECT_EQ(r.interval, 3);
  EXPECT_EQ(r.firstdate, std::nullopt);
  EXPECT_EQ(r.lastdate, std::nullopt);
  EXPECT_EQ(r.shortcut, std::nullopt);
  EXPECT_EQ(r.typeParameter, std::nullopt);
}

TEST_F(ProspectsTest, ReportsAddUpInOneRowWhateverTheCase) {
  Record("notepad", "c:\\windows\\notepad.exe", 3);
  Record("Notepad", "d:\\other\\NOTEPAD.EXE", 5);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].interval, 8);
  EXPECT_EQ(rows[0].userCommand, "notepad");
  EXPECT_EQ(rows[0].mainObject, "c:\\windows\\notepad.exe");  // the first path stays
  Record("NOTEPAD", "c:\\windows\\notepad.exe", 13);
  EXPECT_EQ(Rows()[0].interval, 21);
}

TEST_F(ProspectsTest, AnyOtherCommandOfTheNameStaysAndNoProspectIsAdded) {
  struct Case {
    const char* existing;
    int type;
  };
  for (const Case& c : std::vector<Case>{{"notepad", store::kSimpleCommand},
                                         {"NotePad", store::kSimpleCommand},
                                         {"notepad", store::kGroupCommand},
                                         {"notepad", store::kHiddenProspect},
                                         {"Notepad", store::kModuleCommand}}) {
    db().Exec("DELETE FROM Commands");
    AddTyped(5, c.existing, c.type, 40);
    Record("Notepad", "c:\\windows\\notepad.exe", 3);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << c.existing << " " << c.type;
    EXPECT_EQ(rows[0].type, c.type);
    EXPECT_EQ(rows[0].userCommand, c.existing);
    EXPECT_EQ(rows[0].mainObject, "c:\\kept.exe");
    EXPECT_EQ(rows[0].interval, 40) << c.existing << " " << c.type;
  }
}

TEST_F(ProspectsTest, TheLowestIdOfTheNameDecides) {
  AddTyped(9, "notepad", store::kProspect, 10);
  AddTyped(5, "Notepad", store::kSimpleCommand);
  Record("notepad", "c:\\notepad.exe", 3);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].interval, 10);

  db().Exec("DELETE FROM Commands");
  AddTyped(5, "notepad", store::kProspect, 10);
  AddTyped(9, "Notepad", store::kSimpleCommand);
  Record("notepad", "c:\\notepad.exe", 3);
  rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].interval, 13);
}

TEST_F(ProspectsTest, ANameIsMatchedWholeNotByItsStart) {
  AddTyped(5, "note", store::kSimpleCommand);
  AddTyped(6, "notepad plus", store::kProspect, 1);
  Record("notepad", "c:\\notepad.exe", 2);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].interval, 1);
  EXPECT_EQ(rows[2].userCommand, "notepad");
  EXPECT_EQ(rows[2].interval, 2);
}

TEST_F(ProspectsTest, ApostrophesAndOtherCharactersAreStoredAsGiven) {
  Record("O'Brien's Tool", "c:\\it's here\\O'Brien's Tool.exe", 1);
  Record("o'brien's tool", "x", 1);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].userCommand, "o'brien's tool");
  EXPECT_EQ(rows[0].mainObject, "c:\\it's here\\O'Brien's Tool.exe");
  EXPECT_EQ(rows[0].interval, 2);
}

TEST_F(ProspectsTest, AnEmptyNameRecordsNothing) {
  Record("", "c:\\x.exe", 3);
  EXPECT_TRUE(Rows().empty());
}

TEST_F(ProspectsTest, ANullScoreCountsFromZero) {
  AddTyped(5, "calc", store::kProspect);
  Record("calc", "c:\\calc.exe", 4);
  EXPECT_EQ(Rows()[0].interval, 4);
}

TEST_F(ProspectsTest, TheScoreStaysWithinThirtyTwoBits) {
  const int32_t max = std::numeric_limits<int32_t>::max();
  Record("calc", "c:\\calc.exe", max - 1);
  Record("calc", "c:\\calc.exe", 5);
  EXPECT_EQ(Rows()[0].interval, max);
  Record("calc", "c:\\calc.exe", max);
  EXPECT_EQ(Rows()[0].interval, max);
}

TEST_F(ProspectsTest, EachChangeIsMadeUnderTheLock) {
  testing::ChangeWatch watch(db(), lock_);
  Record("calc", "c:\\calc.exe", 1);
  Record("calc", "c:\\calc.exe", 1);
  AddTyped(20, "word", store::kSimpleCommand);
  const int afterAdd = watch.changes;
  Record("Word", "c:\\word.exe", 1);
  EXPECT_EQ(watch.changes, afterAdd);  // nothing written for an existing command
  EXPECT_EQ(lock_.locks, 2);
  EXPECT_EQ(watch.unlocked, 1);        // only the test's own insert
  EXPECT_EQ(lock_.unbalanced, 0);
  EXPECT_EQ(lock_.nested, 0);
}

}  // namespace
}  // namespace storelink
