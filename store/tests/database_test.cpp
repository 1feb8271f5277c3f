#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/datetime.h"
#include "tests/support/temp_store.h"

using store::Database;
using testsupport::TempStore;

TEST(StoreDialect, TextLookupIgnoresLetterCase) {
  TempStore t;
  auto id = t.AddCommand("open mail");
  for (const char* typed : {"open mail", "Open Mail", "OPEN MAIL"}) {
    EXPECT_EQ(t.db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = ?", typed), id) << typed;
    EXPECT_EQ(t.db().QueryInt("select idCommand from commands where UserCommand like ?", typed), id) << typed;
  }
}

TEST(StoreDialect, LikeKeepsPatternMeaningAndBindsApostrophes) {
  TempStore t;
  t.AddCommand("open mail");
  t.AddCommand("open my reports");
  t.AddCommand("it's mine");  // an apostrophe breaks nothing when values are bound
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands WHERE userCommand LIKE ?", "OPEN%"), 2);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands WHERE userCommand LIKE ?", "open m_il"), 1);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands WHERE userCommand = ?", "It's Mine"), 1);
}

TEST(StoreDialect, MaxLeftAndLeftJoin) {
  TempStore t;
  auto a = t.AddCommand("alpha");
  t.AddCommand("beta");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "ALPHA", "2004-03-07 08:05:00");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "alpha", "2004-11-07 08:05:00");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "alpha", "2004-10-30 23:59:59");
  auto s = t.db().Prepare(
      "SELECT c.IdCommand, substr(c.userCommand, 1, 3), MAX(l.timeOfExecution) FROM Commands c "
      "LEFT JOIN Log l ON l.userCommand = c.userCommand GROUP BY c.IdCommand ORDER BY c.IdCommand");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int64(0), a);
  EXPECT_EQ(s.Text(1), "alp");
  EXPECT_EQ(s.Text(2), "2004-11-07 08:05:00");  // text order is time order
  ASSERT_TRUE(s.Step());
  EXPECT_TRUE(s.IsNull(2));  // no run yet: the left join keeps the command
  EXPECT_FALSE(s.Step());
}

TEST(StoreDialect, DatesOrderAsMoments) {
  TempStore t;
  for (const char* d : {"2004/3/7 08:05", "2004/03/10 07:00", "2003/12/31 23:59", "2004/3/7 8:04"})
    t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('x', ?)", *store::StoreDateText(d));
  auto s = t.db().Prepare("SELECT timeOfExecution FROM Log ORDER BY timeOfExecution DESC");
  std::vector<std::string> got;
  while (s.Step()) got.push_back(s.Text(0));
  EXPECT_EQ(got, (std::vector<std::string>{"2004-03-10 07:00:00", "2004-03-07 08:05:00", "2004-03-07 08:04:00",
                                           "2003-12-31 23:59:00"}));
}

namespace {

// A statement that writes one date into a column, and one that counts what it wrote.
struct DateWrite {
  const char* column;  // as the refusal names it
  const char* write;   // ?1: the value
  bool nullable;
};

const DateWrite kDateWrites[] = {
    {"Commands.firstdate", "INSERT INTO Commands (type, typeMainObject, userCommand, firstdate) VALUES (0, 0, 'x', ?1)",
     true},
    {"Commands.firstdate", "UPDATE Commands SET firstdate = ?1", true},
    {"Commands.lastdate", "INSERT INTO Commands (type, typeMainObject, userCommand, lastdate) VALUES (0, 0, 'x', ?1)",
     true},
    {"Commands.lastdate", "UPDATE Commands SET lastdate = ?1, interval = 5", true},
    {"Log.timeOfExecution", "INSERT INTO Log (userCommand, timeOfExecution) VALUES ('x', ?1)", false},
    {"Log.timeOfExecution", "UPDATE Log SET timeOfExecution = ?1", false},
};

// Every date the store holds, in one text, to see that a refusal lost nothing.
std::string AllDates(const Database& db) {
  std::string all;
  auto s = db.Prepare(
      "SELECT coalesce(firstdate, '-') || coalesce(lastdate, '-') || coalesce(interval, '-') FROM Commands "
      "UNION ALL SELECT timeOfExecution FROM Log");
  while (s.Step()) all.append(s.Text(0)).append("|");
  return all;
}

}  // namespace

TEST(StoreDates, OnlyTheStoresOwnFormIsWritten) {
  TempStore t;
  t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand, firstdate, lastdate, interval) "
             "VALUES (0, 0, 'a', '2026-03-07 10:00:00', '2026-03-08 10:00:00', 60)");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('a', '2026-03-07 10:00:05')");
  const std::string before = AllDates(t.db());
  for (const DateWrite& w : kDateWrites) {
    for (const char* bad : {"2026/03/07 10:00", "2026/3/7 10:00", "2026-03-07 10:00", "2026-03-07", "2026-02-29 10:00:00",
                            "2026-13-01 10:00:00", "2026-03-07 24:00:00", "0000-01-01 00:00:00", "", "soon"}) {
      try {
        t.db().Run(w.write, bad);
        ADD_FAILURE() << w.write << " took " << bad;
      } catch (const store::Error& e) {
        const std::string says = e.what();
        EXPECT_NE(says.find(std::string("'").append(bad).append("' for ").append(w.column).append(" is refused")),
                  std::string::npos)
            << says;
        EXPECT_NE(says.find("YYYY-MM-DD HH:MM:SS"), std::string::npos) << says;
      }
    }
    EXPECT_THROW(t.db().Run(w.write, int64_t{20260307}), store::Error) << w.write;
    EXPECT_EQ(AllDates(t.db()), before) << w.write;
  }
  // Null stays allowed where a date is optional.
  for (const DateWrite& w : kDateWrites) {
    if (w.nullable) EXPECT_NO_THROW(t.db().Run(w.write, store::null)) << w.write;
    else EXPECT_THROW(t.db().Run(w.write, store::null), store::Error) << w.write;
  }
  for (const DateWrite& w : kDateWrites)
    for (const char* good : {"2026-03-07 10:00:00", "2024-02-29 23:59:59", "0001-01-01 00:00:00"})
      EXPECT_NO_THROW(t.db().Run(w.write, good)) << w.write << " " << good;
  // Other columns of a row with a date change freely.
  EXPECT_NO_THROW(t.db().Run("UPDATE Commands SET userCommand = 'renamed'"));
}

TEST(StoreDates, TheStoreTakesExactlyWhatTheReaderReads) {
  TempStore t;
  for (const char* text :
       {"2026-03-07 10:00:00", "2000-02-29 00:00:00", "1900-02-28 23:59:59", "9999-12-31 23:59:59",
        "1900-02-29 00:00:00", "2100-02-29 00:00:00", "2026-04-31 00:00:00", "2026-06-30 00:00:00",
        "2026-12-31 23:59:60", "2026-12-32 00:00:00", "2026-00-01 00:00:00", "2026-01-00 00:00:00",
        "2026-03-07 10:00:00 ", "2026-03-07 10:00:0", "2026-03-07T10:00:00", "+026-03-07 10:00:00",
        "2026-03-07 10:00:00.000", "2026-03-07 1:00:00Z", "2026-03-07 24:00:00", "2026-03-07 23:60:00",
        "2026-03-07 25:00:00", "2026-03-07 00:00:00"}) {
    bool stored = true;
    try {
      t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('x', ?)", text);
    } catch (const store::Error&) {
      stored = false;
    }
    EXPECT_EQ(stored, store::ParseDateTime(text).has_value()) << text;
  }
}

TEST(StoreUpgrade, AStoreMadeBeforeTheDateChecksGetsThemAndItsDatesConverted) {
  TempStore t;
  {
    // What an earlier version made: no checks, dates as the writers gave them.
    std::vector<std::string> triggers;
    auto s = t.db().Prepare("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name NOT LIKE 'LastRuns%'");
    while (s.Step()) triggers.push_back(s.Text(0));
    ASSERT_EQ(triggers.size(), 6u);
    for (const auto& name : triggers) t.db().Exec(std::string("DROP TRIGGER ").append(name));
    t.db().Exec("DROP INDEX ProspectsByTimes");
    t.db().Exec("PRAGMA user_version = 0");
  }
  t.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand, firstdate, lastdate, interval) "
             "VALUES (1, 0, 0, 'a', '2026/3/7 10:00', '2026/03/08 11:00:30', 60), "
             "(2, 0, 0, 'b', '2026-03-07 09:00:00', NULL, 0), (3, 0, 0, 'c', 'soon', 'later', 5)");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('a', '2004/3/7 8:05'), ('b', 'yesterday')");

  auto upgraded = Database::Open(t.path(), testsupport::kTestKey);
  auto first = [&](int id) { return upgraded.QueryText("SELECT firstdate || ' ' || lastdate FROM Commands WHERE IdCommand = ?", id); };
  EXPECT_EQ(first(1), "2026-03-07 10:00:00 2026-03-08 11:00:30");
  EXPECT_EQ(upgraded.QueryText("SELECT firstdate FROM Commands WHERE IdCommand = 2"), "2026-03-07 09:00:00");
  EXPECT_EQ(first(3), "soon later");  // unreadable: kept as it was, nothing lost
  EXPECT_EQ(upgraded.QueryText("SELECT group_concat(timeOfExecution, '|') FROM (SELECT timeOfExecution FROM Log "
                               "ORDER BY rowid)"),
            "2004-03-07 08:05:00|yesterday");
  EXPECT_EQ(upgraded.QueryInt("PRAGMA user_version"), 2);
  EXPECT_THROW(upgraded.Run("UPDATE Commands SET firstdate = '2026/3/7 10:00' WHERE IdCommand = 2"), store::Error);
  EXPECT_EQ(upgraded.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name NOT LIKE 'LastRuns%'"),
            6);
  EXPECT_EQ(upgraded.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ProspectsByTimes'"),
            1);
}

TEST(StoreUpgrade, AStoreOfTheFirstVersionGetsOnlyTheProspectsIndex) {
  TempStore t;
  t.db().Exec("DROP INDEX ProspectsByTimes; PRAGMA user_version = 1");
  // A date the first version's checks would have refused stays untouched:
  // that step is not run again.
  t.db().Exec("DROP TRIGGER LogTimeOfExecutionInsert");
  t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('a', '2004/3/7 8:05')");
  auto upgraded = Database::Open(t.path(), testsupport::kTestKey);
  EXPECT_EQ(upgraded.QueryInt("PRAGMA user_version"), 2);
  EXPECT_EQ(upgraded.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ProspectsByTimes'"),
            1);
  EXPECT_EQ(upgraded.QueryText("SELECT timeOfExecution FROM Log"), "2004/3/7 8:05");
}

TEST(StoreSchema, NamedIndexesExist) {
  TempStore t;
  for (auto [index, table] : {std::pair{"PrimaryKey", "Commands"}, {"firstDate", "Commands"}, {"ITime", "Log"}}) {
    EXPECT_EQ(t.db().QueryText("SELECT tbl_name FROM sqlite_master WHERE type='index' AND name=?", index),
              std::optional<std::string>(table))
        << index;
  }
}

TEST(StoreSchema, ShortcutIsUniqueAmongNonNullValues) {
  TempStore t;
  t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand, shortcut) VALUES (0, 0, 'a', 'K2')");
  t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand, shortcut) VALUES (0, 0, 'b', NULL)");
  t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand, shortcut) VALUES (0, 0, 'c', NULL)");
  EXPECT_THROW(t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand, shortcut) VALUES (0, 0, 'd', 'K2')"),
               store::Error);
}

TEST(StoreSchema, IdsAreNeverGivenAgain) {
  TempStore t;
  t.AddCommand("a");
  auto b = t.AddCommand("b");
  t.db().Run("DELETE FROM Commands WHERE IdCommand = ?", b);
  EXPECT_GT(t.AddCommand("c"), b);
}

TEST(StoreOpen, ClearErrorsOfTheirKind) {
  TempStore t;
  const std::string path = t.path();
  std::string junk = (t.folder() / "junk.mdb").string();
  std::ofstream(junk) << std::string(8192, 'j');
  std::string tableless = (t.folder() / "tableless.mdb").string();
  Database::Create(tableless, testsupport::kTestKey).Exec("DROP TABLE Apps");
  struct Case {
    std::function<void()> open;
    const char* says;
    store::ErrorKind kind;
  } cases[] = {
      {[&] { Database::Open(path + ".missing", testsupport::kTestKey); }, "does not exist", store::ErrorKind::kMissing},
      {[&] { Database::Open(path, "wrong key"); }, "key is wrong", store::ErrorKind::kKeyRefused},
      {[&] { Database::Open(path, ""); }, "No key", store::ErrorKind::kKeyRefused},
      {[&] { Database::Open(junk, testsupport::kTestKey); }, "cannot be read", store::ErrorKind::kKeyRefused},
      {[&] { Database::Open(tableless, testsupport::kTestKey); }, "holds no command store",
       store::ErrorKind::kKeyRefused},
      {[&] { Database::Create(path, testsupport::kTestKey); }, "already exists", store::ErrorKind::kFailed},
  };
  for (const auto& c : cases) {
    try {
      c.open();
      ADD_FAILURE() << "no error; expected: " << c.says;
    } catch (const store::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(e.kind(), c.kind) << e.what();
      EXPECT_FALSE(e.busy()) << e.what();
    }
  }
}

TEST(StoreOpen, AStoreThatCannotBeMadeIsNotLeftBehind) {
  TempStore t;
  const auto path = t.folder() / "new.mdb";
  // Its journal cannot be made, so the schema cannot be written.
  std::filesystem::create_directory(t.folder() / "new.mdb-journal");
  EXPECT_THROW(Database::Create(path.string(), testsupport::kTestKey), store::Error);
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove(t.folder() / "new.mdb-journal");
  EXPECT_NO_THROW(Database::Create(path.string(), testsupport::kTestKey));
}

TEST(StoreBusy, AShortBusyTimeoutGivesUpAndTheHolderKeepsItsChange) {
  TempStore t;
  t.AddCommand("kept");
  auto holder = Database::Open(t.path(), testsupport::kTestKey);
  auto quick = Database::Open(t.path(), testsupport::kTestKey, store::OpenOptions{std::chrono::milliseconds(250)});
  {
    store::Transaction held(holder);
    holder.Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 0, 'pending')");
    try {
      store::Transaction attempt(quick);
      ADD_FAILURE() << "a second writer got in";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.busy()) << e.what();
      EXPECT_EQ(e.kind(), store::ErrorKind::kBusy);
      EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY);
    }
    EXPECT_FALSE(quick.InTransaction());
    // Readers go on meanwhile and see the last committed state.
    EXPECT_EQ(quick.QueryInt("SELECT count(*) FROM Commands"), 1);
    held.Commit();
  }
  store::Transaction now(quick);
  EXPECT_EQ(quick.QueryInt("SELECT count(*) FROM Commands"), 2);
  now.Commit();
}

TEST(StoreBusy, OpeningAStoreHeldExclusivelyFailsAsBusy) {
  TempStore t;
  auto holder = Database::Open(t.path(), testsupport::kTestKey);
  holder.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;");
  try {
    Database::Open(t.path(), testsupport::kTestKey, store::OpenOptions{std::chrono::milliseconds(250)});
    ADD_FAILURE() << "opened a store held exclusively";
  } catch (const store::Error& e) {
    EXPECT_TRUE(e.busy()) << e.what();
    EXPECT_NE(std::string(e.what()).find("locked by another program"), std::string::npos) << e.what();
  }
  holder.Exec("COMMIT; PRAGMA locking_mode=NORMAL; SELECT count(*) FROM Commands;");
  EXPECT_NO_THROW(Database::Open(t.path(), testsupport::kTestKey, store::OpenOptions{std::chrono::milliseconds(250)}));
}

TEST(StoreSavepoint, LandsWholeOrNotAtAllAloneAndInsideATransaction) {
  TempStore t;
  auto count = [&] { return *t.db().QueryInt("SELECT count(*) FROM Commands"); };
  {
    store::Savepoint alone(t.db());
    t.AddCommand("a");
    alone.Commit();
  }
  EXPECT_FALSE(t.db().InTransaction());
  {
    store::Savepoint alone(t.db());
    EXPECT_TRUE(t.db().InTransaction());
    t.AddCommand("dropped");
  }
  EXPECT_FALSE(t.db().InTransaction());
  EXPECT_EQ(count(), 1);

  store::Transaction outer(t.db());
  t.AddCommand("b");
  {
    store::Savepoint inner(t.db());
    t.AddCommand("dropped too");
  }
  EXPECT_TRUE(t.db().InTransaction());  // the caller's transaction goes on
  {
    store::Savepoint inner(t.db());
    t.AddCommand("c");
    inner.Commit();
  }
  outer.Commit();
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands WHERE userCommand LIKE 'dropped%'"), 0);
}

TEST(StoreOpen, FileIsEncrypted) {
  TempStore t;
  t.AddCommand("secret words here");
  t.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  std::ifstream f(t.path(), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find("secret words"), std::string::npos);
  EXPECT_EQ(bytes.find("Commands"), std::string::npos);
  auto again = Database::Open(t.path(), testsupport::kTestKey);
  EXPECT_EQ(again.QueryText("SELECT userCommand FROM Commands"), std::optional<std::string>("secret words here"));
}

TEST(StoreConcurrency, SeveralProcessesAppendWithoutLoss) {
  TempStore t;
  const std::string path = t.path();
  constexpr int kProcesses = 6, kRows = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      try {
        auto db = Database::Open(path, testsupport::kTestKey);
        const std::string command = std::string("p").append(std::to_string(p));
        for (int i = 0; i < kRows; ++i)
          db.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", command,
                 store::DateTime{2026, 3, 7, 10, i / 60, i % 60}.Text());
      } catch (...) {
        rc = 1;
      }
      _exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Log"), kProcesses * kRows);
  EXPECT_EQ(t.db().QueryInt("SELECT count(DISTINCT userCommand || '/' || timeOfExecution) FROM Log"),
            kProcesses * kRows);
}

TEST(StoreStatements, PrepareOneRefusesASecondStatement) {
  TempStore t;
  struct Case {
    const char* sql;
    bool one;
  } cases[] = {
      {"SELECT 1", true},
      {"SELECT 1;", true},
      {"SELECT 1; ;  -- a comment\n/* and another */", true},
      {"SELECT 1; SELECT 2", false},
      {"SELECT 1; SELECT x FROM Nowhere", false},  // a second that would fail is still a second
      {"SELECT 1; frobnicate", false},
  };
  for (const auto& c : cases) {
    if (c.one) {
      auto s = t.db().PrepareOne(c.sql);
      ASSERT_TRUE(s.Step()) << c.sql;
      EXPECT_EQ(s.Int64(0), 1) << c.sql;
    } else {
      try {
        t.db().PrepareOne(c.sql);
        ADD_FAILURE() << c.sql << ": prepared";
      } catch (const store::Error& e) {
        EXPECT_NE(std::string(e.what()).find("more than one statement"), std::string::npos) << c.sql << ": " << e.what();
      }
    }
  }
}
