#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>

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
    t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('x', ?)", store::NormalizeDateText(d));
  auto s = t.db().Prepare("SELECT timeOfExecution FROM Log ORDER BY timeOfExecution DESC");
  std::vector<std::string> got;
  while (s.Step()) got.push_back(s.Text(0));
  EXPECT_EQ(got, (std::vector<std::string>{"2004-03-10 07:00:00", "2004-03-07 08:05:00", "2004-03-07 08:04:00",
                                           "2003-12-31 23:59:00"}));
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

TEST(StoreOpen, ClearErrors) {
  TempStore t;
  const std::string path = t.path();
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const store::Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_NE(message([&] { Database::Open(path + ".missing", testsupport::kTestKey); }).find("does not exist"),
            std::string::npos);
  EXPECT_NE(message([&] { Database::Open(path, "wrong key"); }).find("key is wrong"), std::string::npos);
  EXPECT_NE(message([&] { Database::Open(path, ""); }).find("No key"), std::string::npos);
  EXPECT_NE(message([&] { Database::Create(path, testsupport::kTestKey); }).find("already exists"), std::string::npos);
  std::string junk = (t.folder() / "junk.mdb").string();
  std::ofstream(junk) << std::string(8192, 'j');
  EXPECT_NE(message([&] { Database::Open(junk, testsupport::kTestKey); }).find("cannot be read"), std::string::npos);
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
        for (int i = 0; i < kRows; ++i)
          db.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", "p" + std::to_string(p),
                 std::to_string(i));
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
