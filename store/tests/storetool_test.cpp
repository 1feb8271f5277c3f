// storetool as the scripts and the installer use it.
#include <gtest/gtest.h>

#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

using namespace harness;

namespace {

struct Result {
  int code;
  std::string out;
};

Result Tool(TestInstall& install, const std::wstring& args) {
  Result r;
  r.code = RunCapture(install.Path(L"storetool.exe"), L"storetool.exe " + args, install.folder(), r.out);
  return r;
}

}  // namespace

TEST(StoreTool, SqlBindsValuesAndPrintsRows) {
  TestInstall install;
  auto r = Tool(install, LR"x(sql "INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, ?, ?)" 1 "it's here")x");
  EXPECT_EQ(r.code, 0) << r.out;
  r = Tool(install, LR"x(sql "SELECT IdCommand, userCommand, shortcut FROM Commands WHERE userCommand = ?" "IT'S HERE")x");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "IdCommand\tuserCommand\tshortcut\n1\tit's here\t\n");
}

TEST(StoreTool, ErrorsExitNonZeroWithAMessage) {
  TestInstall install;
  struct Case {
    const wchar_t* args;
    int code;
    const char* says;
  } cases[] = {
      {LR"(sql "SELECT x FROM Nowhere")", 1, "no such table"},
      {L"sql", 2, "usage"},
      {L"frobnicate", 2, "usage"},
      {L"init --key", 2, "usage"},
      {L"init --key wrong-key", 1, "key is wrong"},  // an existing store is not touched
  };
  for (const auto& c : cases) {
    auto r = Tool(install, c.args);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  // The store still opens with the key setting after the refused init.
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 0);
}

TEST(StoreTool, InitLeavesAnExistingStoreAlone) {
  TestInstall install;
  install.AddCommand("keep me", 1, "c:\\keep");
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  auto r = Tool(install, L"init --key " + common::Widen(StorePassword()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("already exists"), std::string::npos);
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}
