#include "storelink/core/shortcut_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storelink/core/queries.h"
#include "storelink/tests/test_util.h"
#include "tests/support/temp_store.h"

namespace storelink {
namespace {

using testing::AddCommandWithId;

// The walk the lookup must agree with: every row in ascending id, the
// first whose shortcut equals exactly.
std::optional<int32_t> Walk(const store::Database& db, const std::string& shortcut) {
  auto s = db.Prepare("SELECT IdCommand, shortcut FROM Commands ORDER BY IdCommand");
  while (s.Step())
    if (!s.IsNull(1) && s.Text(1) == shortcut) return static_cast<int32_t>(s.Int64(0));
  return std::nullopt;
}

// Stores written before the shortcut column was kept unique may hold a
// shortcut twice; the lookup must still pick the lowest id.
void AllowSharedShortcuts(const store::Database& db) { db.Exec("DROP INDEX CommandsShortcut"); }

class ShortcutLookupTest : public ::testing::Test {
 protected:
  testsupport::TempStore store_;
  store::Database& db() { return store_.db(); }
};

TEST_F(ShortcutLookupTest, FindsTheCommandWithTheShortcut) {
  AddCommandWithId(db(), 3, "open mail", "M");
  AddCommandWithId(db(), 12, "kernel", "K");
  AddCommandWithId(db(), 20, "calc two", "K2");
  EXPECT_EQ(FindCommandByShortcut(db(), "K"), 12);
  EXPECT_EQ(FindCommandByShortcut(db(), "K2"), 20);
  EXPECT_EQ(FindCommandByShortcut(db(), "M"), 3);
}

TEST_F(ShortcutLookupTest, LetterCaseCounts) {
  AddCommandWithId(db(), 12, "kernel", "K");
  EXPECT_EQ(FindCommandByShortcut(db(), "k"), std::nullopt);
  AddCommandWithId(db(), 14, "mail", "m2");  // not at rest in upper case, but found as written
  EXPECT_EQ(FindCommandByShortcut(db(), "M2"), std::nullopt);
  EXPECT_EQ(FindCommandByShortcut(db(), "m2"), 14);
}

TEST_F(ShortcutLookupTest, UnknownShortcutsAndNullsFindNothing) {
  AddCommandWithId(db(), 1, "no shortcut");
  AddCommandWithId(db(), 2, "kernel", "K");
  for (const char* s : {"", "Q", "KK", "K ", " K", "K2"}) EXPECT_EQ(FindCommandByShortcut(db(), s), std::nullopt) << s;
}

TEST_F(ShortcutLookupTest, TheLowerIdWinsWhenTwoShareAShortcut) {
  AllowSharedShortcuts(db());
  AddCommandWithId(db(), 20, "later", "K");
  AddCommandWithId(db(), 7, "earlier", "K");
  AddCommandWithId(db(), 30, "third", "K");
  EXPECT_EQ(FindCommandByShortcut(db(), "K"), 7);
}

TEST_F(ShortcutLookupTest, TheExactCaseWinsOverALowerIdOfAnotherCase) {
  AllowSharedShortcuts(db());
  AddCommandWithId(db(), 3, "lower", "k");
  AddCommandWithId(db(), 9, "upper", "K");
  EXPECT_EQ(FindCommandByShortcut(db(), "K"), 9);
  EXPECT_EQ(FindCommandByShortcut(db(), "k"), 3);
}

TEST_F(ShortcutLookupTest, IdsPastTheSixteenBitRangeAreFound) {
  AddCommandWithId(db(), 70000, "far", "F1");
  EXPECT_EQ(FindCommandByShortcut(db(), "F1"), 70000);
}

TEST_F(ShortcutLookupTest, AgreesWithTheWalkOverEveryRow) {
  AllowSharedShortcuts(db());
  std::mt19937 rng(20260307);
  const std::vector<std::string> shortcuts = {"K", "k", "K2", "k2", "AB", "Ab", "aB", "Z9", "", "ZZ"};
  std::uniform_int_distribution<size_t> pick(0, shortcuts.size());  // the last draws a null
  std::uniform_int_distribution<int> gap(1, 5);
  int64_t id = 0;
  for (int i = 0; i < 300; ++i) {
    id += gap(rng);
    size_t k = pick(rng);
    AddCommandWithId(db(), id, std::string("c").append(std::to_string(id)),
                     k < shortcuts.size() ? std::optional<std::string>(shortcuts[k]) : std::nullopt);
  }
  for (const auto& s : shortcuts) EXPECT_EQ(FindCommandByShortcut(db(), s), Walk(db(), s)) << s;
  EXPECT_EQ(FindCommandByShortcut(db(), "none"), std::nullopt);
}

TEST_F(ShortcutLookupTest, UsesTheShortcutIndex) {
  const std::string plan = testing::QueryPlan(db(), sql::kShortcutCandidates);
  EXPECT_NE(plan.find("INDEX CommandsShortcut"), std::string::npos) << plan;
}

}  // namespace
}  // namespace storelink
