#include "storelink/core/store_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "storelink/core/scheduler.h"
#include "storelink/tests/test_util.h"
#include "tests/support/temp_store.h"

namespace storelink {
namespace {

using testing::At;

// A caller's buffer with guard bytes after it, to catch a write past its end.
template <size_t N>
struct Buffer {
  Buffer() { std::memset(bytes, 'x', sizeof bytes); }
  char* data() { return bytes; }
  std::string text() const { return std::string(bytes); }
  bool GuardIntact() const {
    for (size_t i = N; i < sizeof bytes; ++i)
      if (bytes[i] != 'x') return false;
    return true;
  }
  char bytes[N + 16];
};

class StoreConnectionTest : public ::testing::Test {
 protected:
  StoreConnection::Opener Opener() {
    return [this] { return store::Database::Open(store_.path(), testsupport::kTestKey); };
  }
  // As the library opens it: a short wait for another program's lock.
  StoreConnection::Opener ShortWaitOpener() {
    return [this] {
      return store::Database::Open(store_.path(), testsupport::kTestKey,
                                   store::OpenOptions{std::chrono::milliseconds(250)});
    };
  }
  testsupport::TempStore store_;
  testing::CountingLock lock_;
  StoreConnection link_{lock_};
};

TEST_F(StoreConnectionTest, EveryOperationFailsCleanlyWhileClosed) {
  EXPECT_FALSE(link_.IsOpen());
  Buffer<200> ids;
  EXPECT_FALSE(link_.ExistsCommand("K", ids.data()));
  EXPECT_EQ(std::string(ids.bytes, 4), std::string(4, '\0'));
  EXPECT_EQ(ids.bytes[4], 'x');
  Buffer<200> due;
  EXPECT_FALSE(link_.GatherScheduledCommands(At("2026-03-07 10:00:00"), due.data(), 200));
  EXPECT_EQ(due.text(), "");
  EXPECT_FALSE(link_.AdjustScheduledTimes(At("2026-03-07 10:00:00")));
  int lines = 0;
  EXPECT_FALSE(link_.ListLog("", "", At("2026-03-07 10:00:00"), [&](const std::string&) { ++lines; }));
  EXPECT_EQ(lines, 0);
  EXPECT_FALSE(link_.AddSpecialCommand("calc", "c:\\calc.exe", 1));
  EXPECT_FALSE(link_.lastError().empty());
  EXPECT_EQ(link_.lastFailure(), Failure::kNotOpen);
  ASSERT_TRUE(link_.Open(Opener()));
  link_.Close();
  EXPECT_FALSE(link_.ExistsCommand("K", ids.data()));
  EXPECT_EQ(link_.lastFailure(), Failure::kNotOpen);
}

TEST_F(StoreConnectionTest, AFailedOpenSaysWhyAndLeavesItClosed) {
  const std::string junk = (store_.folder() / "junk.mdb").string();
  std::ofstream(junk) << std::string(8192, 'j');
  struct Case {
    StoreConnection::Opener open;
    const char* says;
    Failure failure;
  } cases[] = {
      {[] { return store::Database::Open("/nonexistent/folder/KERNEL.MDB", "k"); }, "KERNEL.MDB", Failure::kMissing},
      {[this] { return store::Database::Open(store_.path(), "wrong key"); }, "key", Failure::kKeyRefused},
      {[&] { return store::Database::Open(junk, testsupport::kTestKey); }, "no command store", Failure::kKeyRefused},
      {[]() -> store::Database { throw store::Error("no key setting", 0, store::ErrorKind::kKeyRefused); },
       "no key setting", Failure::kKeyRefused},
      {[]() -> store::Database { throw std::runtime_error("odd"); }, "odd", Failure::kFailed},
      {[]() -> store::Database { throw 42; }, "cannot be opened", Failure::kFailed},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(link_.Open(c.open)) << c.says;
    EXPECT_FALSE(link_.IsOpen());
    EXPECT_NE(link_.lastError().find(c.says), std::string::npos) << link_.lastError();
    EXPECT_EQ(link_.lastFailure(), c.failure) << c.says;
  }
  ASSERT_TRUE(link_.Open(Opener()));
  EXPECT_EQ(link_.lastFailure(), Failure::kNone);
}

TEST_F(StoreConnectionTest, OpenCloseAndOpenAgain) {
  ASSERT_TRUE(link_.Open(Opener()));
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_TRUE(link_.AdjustScheduledTimes(At("2026-03-07 10:00:00")));
  link_.Close();
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_FALSE(link_.AdjustScheduledTimes(At("2026-03-07 10:00:00")));
  link_.Close();  // twice is harmless
  ASSERT_TRUE(link_.Open(Opener()));
  ASSERT_TRUE(link_.Open(Opener()));  // a second open replaces the first
  EXPECT_TRUE(link_.AdjustScheduledTimes(At("2026-03-07 10:00:00")));
}

TEST_F(StoreConnectionTest, ShortcutIdsAreWrittenWithinThirteenBytes) {
  testing::AddCommandWithId(store_.db(), 12, "kernel", "K");
  testing::AddCommandWithId(store_.db(), 2147483647, "far", "F");
  ASSERT_TRUE(link_.Open(Opener()));

  Buffer<StoreConnection::kShortcutIdsSize> ids;
  EXPECT_TRUE(link_.ExistsCommand("K", ids.data()));
  EXPECT_EQ(ids.text(), "-12");
  EXPECT_TRUE(ids.GuardIntact());

  Buffer<StoreConnection::kShortcutIdsSize> far;
  EXPECT_TRUE(link_.ExistsCommand("F", far.data()));
  EXPECT_EQ(far.text(), "-2147483647");
  EXPECT_TRUE(far.GuardIntact());

  Buffer<200> none;
  std::memcpy(none.bytes, "-99-98", 7);
  EXPECT_FALSE(link_.ExistsCommand("k", none.data()));
  EXPECT_EQ(link_.lastFailure(), Failure::kNone);  // no command has it: no failure
  EXPECT_EQ(none.text(), "");
  EXPECT_EQ(none.bytes[4], '9');  // only the first four bytes are cleared
  EXPECT_FALSE(link_.ExistsCommand("K", nullptr));
}

TEST_F(StoreConnectionTest, DueListsFillTheBufferAndNeverPassIt) {
  for (int i = 0; i < 80; ++i)
    store_.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand, firstdate, interval) "
                    "VALUES (?, 0, 0, ?, '2026-03-07 10:00:00', 0)",
                    100000 + i, std::string("c").append(std::to_string(i)));
  ASSERT_TRUE(link_.Open(Opener()));
  const auto now = At("2026-03-07 10:00:20");
  std::string joined;
  for (int call = 0; call < 10; ++call) {
    Buffer<kScheduleBufferSize> ids;
    ASSERT_TRUE(link_.GatherScheduledCommands(now, ids.data(), kScheduleBufferSize));
    ASSERT_TRUE(ids.GuardIntact());
    if (ids.text().empty()) break;
    EXPECT_LE(ids.text().size(), kScheduleBufferSize - 1);
    joined += ids.text();
  }
  std::string expected;
  for (int i = 0; i < 80; ++i) expected.append("-").append(std::to_string(100000 + i));
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(store_.db().QueryInt("SELECT count(*) FROM Commands WHERE firstdate IS NOT NULL"), 0);
}

TEST_F(StoreConnectionTest, ATooSmallDueBufferIsRefused) {
  ASSERT_TRUE(link_.Open(Opener()));
  char small[3] = {'x', 'x', 'x'};
  EXPECT_FALSE(link_.GatherScheduledCommands(At("2026-03-07 10:00:00"), small, sizeof small));
  EXPECT_FALSE(link_.GatherScheduledCommands(At("2026-03-07 10:00:00"), nullptr, 200));
}

TEST_F(StoreConnectionTest, ListLogRejectsBadPeriodsWithoutListing) {
  store_.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('a', '2026-03-07 08:30:00')");
  ASSERT_TRUE(link_.Open(Opener()));
  std::vector<std::string> lines;
  auto sink = [&](const std::string& l) { lines.push_back(l); };
  EXPECT_FALSE(link_.ListLog("2026/3/7 08:05", "", At("2026-03-07 10:00:00"), sink));
  EXPECT_FALSE(link_.ListLog("", "2026/03/07   :00", At("2026-03-07 10:00:00"), sink));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(link_.ListLog("", "", At("2026-03-07 10:00:00"), sink));
  EXPECT_EQ(lines, (std::vector<std::string>{"2026/03/07 08:30:00 - a"}));
}

TEST_F(StoreConnectionTest, StoreFailuresBecomeResults) {
  ASSERT_TRUE(link_.Open(Opener()));
  store_.db().Exec("DROP TABLE Log; DROP TABLE Commands;");
  Buffer<200> ids;
  EXPECT_FALSE(link_.ExistsCommand("K", ids.data()));
  EXPECT_EQ(ids.text(), "");
  EXPECT_FALSE(link_.GatherScheduledCommands(At("2026-03-07 10:00:00"), ids.data(), 200));
  EXPECT_EQ(ids.text(), "");
  EXPECT_FALSE(link_.AdjustScheduledTimes(At("2026-03-07 10:00:00")));
  EXPECT_FALSE(link_.ListLog("", "", At("2026-03-07 10:00:00"), [](const std::string&) {}));
  EXPECT_FALSE(link_.AddSpecialCommand("calc", "c:\\calc.exe", 1));
  EXPECT_NE(link_.lastError().find("Commands"), std::string::npos) << link_.lastError();
  EXPECT_EQ(link_.lastFailure(), Failure::kFailed);
  EXPECT_FALSE(lock_.held);
}

TEST_F(StoreConnectionTest, AStoreHeldByAnotherWriterGivesUpAsBusyAndChangesNothing) {
  auto& db = store_.db();
  db.Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand, firstdate, interval) "
         "VALUES (7, 0, 0, 'due', '2026-03-07 10:00:00', 0), (8, 0, 0, 'missed', '2026-03-07 09:00:00', 30)");
  testing::AddCommandWithId(db, 9, "kernel", "K");
  ASSERT_TRUE(link_.Open(ShortWaitOpener()));
  const auto now = At("2026-03-07 10:00:20");
  auto schedules = [&] {
    return store_.db().QueryText("SELECT group_concat(IdCommand || '=' || coalesce(firstdate, '-'), ' ') FROM "
                                 "(SELECT IdCommand, firstdate FROM Commands ORDER BY IdCommand)");
  };
  const auto before = schedules();

  // Another program holds the store for writing, with a change of its own.
  auto other = store::Database::Open(store_.path(), testsupport::kTestKey);
  auto held = std::make_unique<store::Transaction>(other);
  other.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('other', '2026-03-07 10:00:10')");

  Buffer<200> ids;
  EXPECT_FALSE(link_.GatherScheduledCommands(now, ids.data(), 200));
  EXPECT_EQ(link_.lastFailure(), Failure::kBusy);
  EXPECT_EQ(ids.text(), "");
  EXPECT_FALSE(link_.AdjustScheduledTimes(now));
  EXPECT_EQ(link_.lastFailure(), Failure::kBusy);
  EXPECT_FALSE(link_.AddSpecialCommand("calc", "c:\\calc.exe", 1));
  EXPECT_EQ(link_.lastFailure(), Failure::kBusy);
  EXPECT_FALSE(lock_.held);
  // Reading goes on: the shortcut is found, and a call with nothing due
  // needs no write lock.
  Buffer<StoreConnection::kShortcutIdsSize> found;
  EXPECT_TRUE(link_.ExistsCommand("K", found.data()));
  EXPECT_EQ(found.text(), "-9");
  Buffer<200> early;
  EXPECT_TRUE(link_.GatherScheduledCommands(At("2026-03-07 08:00:00"), early.data(), 200));
  EXPECT_EQ(early.text(), "");
  EXPECT_EQ(schedules(), before);
  EXPECT_EQ(store_.db().QueryInt("SELECT count(*) FROM Commands"), 3);

  held->Commit();
  held.reset();
  EXPECT_TRUE(link_.GatherScheduledCommands(now, ids.data(), 200));
  EXPECT_EQ(link_.lastFailure(), Failure::kNone);
  EXPECT_EQ(ids.text(), "-8-7");
  EXPECT_EQ(schedules(), "7=- 8=2026-03-07 10:30:00 9=-");
  EXPECT_EQ(store_.db().QueryInt("SELECT count(*) FROM Log"), 1);
}

TEST_F(StoreConnectionTest, AFailingListBoxStopsTheListingWithAFailure) {
  for (int i = 0; i < 3; ++i)
    store_.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('a', '2026-03-07 08:30:00')");
  ASSERT_TRUE(link_.Open(Opener()));
  int calls = 0;
  EXPECT_FALSE(link_.ListLog("", "", At("2026-03-07 10:00:00"), [&](const std::string&) {
    ++calls;
    throw std::runtime_error("list box full");
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(link_.lastError(), "list box full");
}

TEST_F(StoreConnectionTest, CountsTheUsersCommandsButNotTheProspects) {
  int32_t count = -1;
  EXPECT_FALSE(link_.CountCommands(count)) << "not open";
  EXPECT_EQ(link_.lastFailure(), Failure::kNotOpen);
  ASSERT_TRUE(link_.Open(Opener()));
  struct Case {
    int type;  // of the row added
    int32_t count;  // the user's commands after it
  };
  const Case cases[] = {{2, 0}, {3, 0}, {0, 1}, {1, 2}, {4, 3}, {2, 3}};
  EXPECT_TRUE(link_.CountCommands(count));
  EXPECT_EQ(count, 0) << "an empty store";
  for (const Case& c : cases) {
    store_.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (?, 0, ?)", c.type,
                    "row " + std::to_string(store_.db().QueryInt("SELECT count(*) FROM Commands").value_or(0)));
    EXPECT_TRUE(link_.CountCommands(count)) << c.type;
    EXPECT_EQ(count, c.count) << "after a row of type " << c.type;
  }
}

TEST_F(StoreConnectionTest, ProspectsThroughTheConnection) {
  ASSERT_TRUE(link_.Open(Opener()));
  EXPECT_TRUE(link_.AddSpecialCommand("notepad", "c:\\windows\\notepad.exe", 3));
  EXPECT_TRUE(link_.AddSpecialCommand("Notepad", "c:\\windows\\notepad.exe", 5));
  EXPECT_EQ(store_.db().QueryInt("SELECT interval FROM Commands WHERE userCommand = 'notepad' AND type = 2"), 8);
  EXPECT_EQ(store_.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}

}  // namespace
}  // namespace storelink
