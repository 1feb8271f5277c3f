#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kernel/core/module_command.h"
#include "store/codes.h"
#include "tests/support/temp_store.h"

namespace {

int64_t Count(store::Database& db, const char* sql) { return db.QueryInt(sql).value_or(-1); }

}  // namespace

TEST(ModuleCommand, AnEmptyStoreGetsExactlyOneRowThatIsReused) {
  testsupport::TempStore s;
  const char* path = "c:\\program files\\orvane\\maintenance.exe";
  int32_t id = kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", path);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Commands"), 1);

  auto row = s.db().Prepare(
      "SELECT IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand, shortcut, "
      "firstdate, lastdate, interval FROM Commands");
  ASSERT_TRUE(row.Step());
  EXPECT_EQ(row.Int(0), id);
  EXPECT_EQ(row.Int(1), store::kModuleCommand);
  EXPECT_EQ(row.Int(2), store::kFile);
  EXPECT_EQ(row.Text(3), path);
  for (int column : {4, 5, 7, 8, 9, 10}) EXPECT_TRUE(row.IsNull(column)) << column;
  EXPECT_EQ(row.Text(6), "Orvane Maintenance");

  EXPECT_EQ(kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", path), id);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Commands"), 1);
  // Not word-indexed.
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM WordGroups"), 0);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Words"), 0);
}

TEST(ModuleCommand, EachModuleHasItsOwnRow) {
  testsupport::TempStore s;
  int32_t m = kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", "c:\\o\\maintenance.exe");
  int32_t p = kernel::EnsureModuleCommand(s.db(), "Orvane Prospects", "c:\\o\\prospects.exe");
  EXPECT_NE(m, p);
  EXPECT_EQ(s.db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = ?", p),
            std::optional<std::string>("c:\\o\\prospects.exe"));
  EXPECT_EQ(kernel::EnsureModuleCommand(s.db(), "Orvane Prospects", "c:\\elsewhere\\prospects.exe"), p);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Commands"), 2);
}

TEST(ModuleCommand, AStoredRowWithTheTextIsReusedWhateverItsCase) {
  testsupport::TempStore s;
  s.AddCommand("other", 0);
  int64_t existing = s.db().QueryInt("SELECT IdCommand FROM Commands").value();
  s.db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (4, 2, ?, ?)",
             "c:\\old\\maintenance.exe", "orvane maintenance");
  int64_t module = s.db().LastInsertId();
  EXPECT_EQ(kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", "c:\\new\\maintenance.exe"), module);
  EXPECT_NE(module, existing);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Commands"), 2);
}

TEST(ModuleCommand, TheModuleRowIsPreferredToAUsersCommandOfTheSameText) {
  testsupport::TempStore s;
  int64_t users = s.AddCommand("Orvane Prospects", 0);
  s.db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (4, 2, ?, ?)",
             "c:\\o\\prospects.exe", "Orvane Prospects");
  int64_t module = s.db().LastInsertId();
  ASSERT_NE(users, module);
  EXPECT_EQ(kernel::EnsureModuleCommand(s.db(), "Orvane Prospects", "c:\\o\\prospects.exe"), module);
}

TEST(ModuleCommand, ApostrophesInThePathAreStoredAsTheyAre) {
  testsupport::TempStore s;
  const char* path = "c:\\bob's tools\\maintenance.exe";
  int32_t id = kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", path);
  EXPECT_EQ(s.db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = ?", id),
            std::optional<std::string>(path));
}

TEST(ModuleCommand, AStoreErrorReachesTheCaller) {
  testsupport::TempStore s;
  s.db().Exec("DROP TABLE Commands");
  EXPECT_THROW(kernel::EnsureModuleCommand(s.db(), "Orvane Maintenance", "c:\\o\\maintenance.exe"), store::Error);
}

TEST(ModuleCommand, KernelsStartedTogetherMakeOneRow) {
  testsupport::TempStore s;
  constexpr int kKernels = 6;
  std::vector<int32_t> ids(kKernels, 0);
  std::vector<std::string> errors(kKernels);
  std::atomic<int> ready{0};
  std::vector<std::thread> kernels;
  for (int i = 0; i < kKernels; ++i) {
    kernels.emplace_back([&, i] {
      try {
        store::Database db = store::Database::Open(s.path(), testsupport::kTestKey);
        ++ready;
        while (ready < kKernels) std::this_thread::yield();
        ids[i] = kernel::EnsureModuleCommand(db, "Orvane Maintenance", "c:\\o\\maintenance.exe");
      } catch (const std::exception& e) {
        errors[i] = e.what();
        ++ready;
      }
    });
  }
  for (auto& k : kernels) k.join();
  for (int i = 0; i < kKernels; ++i) {
    EXPECT_EQ(errors[i], "") << i;
    EXPECT_EQ(ids[i], ids[0]) << i;
  }
  EXPECT_GT(ids[0], 0);
  EXPECT_EQ(Count(s.db(), "SELECT count(*) FROM Commands"), 1);
}
