#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "store/database.h"
#include "store/last_run.h"
#include "tests/support/temp_store.h"

using testsupport::TempStore;

namespace {

using Summary = std::map<std::string, std::string>;  // text folded to lower case -> last run

Summary FromLog(const store::Database& db) {
  Summary s;
  auto q = db.Prepare("SELECT userCommand, MAX(timeOfExecution) FROM Log GROUP BY userCommand");
  while (q.Step()) s[common::AsciiLowered(q.Text(0))] = q.Text(1);
  return s;
}

Summary FromLastRuns(const store::Database& db) {
  Summary s;
  auto q = db.Prepare("SELECT userCommand, lastRun FROM LastRuns");
  while (q.Step()) {
    const bool fresh = s.emplace(common::AsciiLowered(q.Text(0)), q.Text(1)).second;
    EXPECT_TRUE(fresh) << "one row per text, whatever its letter case: " << q.Text(0);
  }
  return s;
}

void Log(const store::Database& db, const std::string& text, const std::string& when) {
  db.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", text, when);
}

// Texts in several letter cases, and moments over several years.
struct RandomLog {
  std::mt19937 random;
  explicit RandomLog(unsigned seed) : random(seed) {}
  std::string Text() {
    static const char* kTexts[] = {"open mail", "Open Mail", "OPEN MAIL", "notepad", "go go", "backup now",
                                   "Backup Now", "x", "read news", "never a command"};
    return kTexts[random() % std::size(kTexts)];
  }
  std::string When() {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", 2019 + static_cast<int>(random() % 6),
                  1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                  static_cast<int>(random() % 24), static_cast<int>(random() % 60), static_cast<int>(random() % 60));
    return text;
  }
};

// The store as a version before the summary left it.
void DropSummary(const store::Database& db) {
  db.Exec("DROP TRIGGER LastRunsLogInsert; DROP TRIGGER LastRunsLogUpdate; DROP TRIGGER LastRunsLogDelete; "
          "DROP TABLE LastRuns");
}

}  // namespace

TEST(LastRuns, ANewStoreHasItsSummaryFromTheStart) {
  TempStore t;
  EXPECT_TRUE(store::HasLastRuns(t.db()));
  EXPECT_FALSE(store::EnsureLastRuns(t.db())) << "nothing left to build";
  Log(t.db(), "notepad", "2024-01-01 00:00:01");
  EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), "2024-01-01 00:00:01");
  DropSummary(t.db());
  EXPECT_FALSE(store::HasLastRuns(t.db()));
}

TEST(LastRuns, AnExistingLogIsSummedUpOnceWhenTheSummaryIsMade) {
  TempStore t;
  DropSummary(t.db());
  RandomLog r(7);
  for (int i = 0; i < 500; ++i) Log(t.db(), r.Text(), r.When());
  EXPECT_TRUE(store::EnsureLastRuns(t.db()));
  EXPECT_EQ(FromLastRuns(t.db()), FromLog(t.db()));
  EXPECT_FALSE(store::EnsureLastRuns(t.db())) << "a store that has it is only read";
  EXPECT_EQ(FromLastRuns(t.db()), FromLog(t.db()));
}

TEST(LastRuns, EveryChangeOfTheLogIsFollowed) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempStore t;
    RandomLog r(seed);
    for (int i = 0; i < 50; ++i) Log(t.db(), r.Text(), r.When());
    store::EnsureLastRuns(t.db());
    for (int step = 0; step < 300; ++step) {
      switch (r.random() % 6) {
        case 0:
          t.db().Run("DELETE FROM Log WHERE rowid = (SELECT rowid FROM Log ORDER BY random() LIMIT 1)");
          break;
        case 1:
          t.db().Run("UPDATE Log SET timeOfExecution = ? WHERE rowid = (SELECT rowid FROM Log ORDER BY random() LIMIT 1)",
                     r.When());
          break;
        case 2:
          t.db().Run("UPDATE Log SET userCommand = ? WHERE rowid = (SELECT rowid FROM Log ORDER BY random() LIMIT 1)",
                     r.Text());
          break;
        default:
          Log(t.db(), r.Text(), r.When());
      }
      ASSERT_EQ(FromLastRuns(t.db()), FromLog(t.db())) << "seed " << seed << ", step " << step;
    }
    // Every run of a text gone: the text has no last run any more.
    t.db().Run("DELETE FROM Log WHERE userCommand = 'notepad'");
    EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), std::nullopt);
    EXPECT_EQ(FromLastRuns(t.db()), FromLog(t.db()));
  }
}

TEST(LastRuns, ATextIsLookedUpWhateverItsLetterCase) {
  TempStore t;
  store::EnsureLastRuns(t.db());
  Log(t.db(), "Open Mail", "2024-03-07 08:05:00");
  Log(t.db(), "open mail", "2024-03-09 10:00:00");
  Log(t.db(), "OPEN MAIL", "2024-03-08 10:00:00");
  for (const char* text : {"open mail", "OPEN mail", "Open Mail"})
    EXPECT_EQ(store::LastRunOf(t.db(), text), "2024-03-09 10:00:00") << text;
  EXPECT_EQ(store::LastRunOf(t.db(), "open"), std::nullopt);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM LastRuns"), 1);
}

TEST(LastRuns, RunsLoggedThroughAnotherConnectionAreKept) {
  TempStore t;
  store::EnsureLastRuns(t.db());
  // A writer that knows nothing of the summary, as Promptor's connection.
  auto other = store::Database::Open(t.path(), testsupport::kTestKey);
  Log(other, "notepad", "2024-01-01 00:00:01");
  EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), "2024-01-01 00:00:01");
  // A refused date fails the whole insert: the summary does not move either.
  EXPECT_THROW(Log(other, "notepad", "2025/01/01 10:00"), store::Error);
  EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), "2024-01-01 00:00:01");
}

TEST(LastRuns, APartOfTheSummaryMissingIsMadeWholeAgain) {
  for (const char* drop : {"DROP TRIGGER LastRunsLogInsert", "DROP TRIGGER LastRunsLogDelete", "DROP TABLE LastRuns"}) {
    TempStore t;
    store::EnsureLastRuns(t.db());
    Log(t.db(), "notepad", "2024-01-01 00:00:01");
    t.db().Exec(drop);
    EXPECT_FALSE(store::HasLastRuns(t.db())) << "a part is not the summary: " << drop;
    // A run logged while a trigger was missing is found by the refill.
    // (Without the table the remaining triggers refuse every change of the
    // Log until it is made again.)
    const bool table = std::string(drop).find("TABLE") != std::string::npos;
    if (!table) Log(t.db(), "notepad", "2024-02-01 00:00:01");
    EXPECT_TRUE(store::EnsureLastRuns(t.db())) << drop;
    EXPECT_TRUE(store::HasLastRuns(t.db())) << drop;
    EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), table ? "2024-01-01 00:00:01" : "2024-02-01 00:00:01") << drop;
    Log(t.db(), "notepad", "2024-03-01 00:00:01");
    EXPECT_EQ(store::LastRunOf(t.db(), "notepad"), "2024-03-01 00:00:01") << drop;
    EXPECT_EQ(FromLastRuns(t.db()), FromLog(t.db())) << drop;
  }
}
