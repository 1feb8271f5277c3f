#include <gtest/gtest.h>

#include "tests/harness/wine_harness.h"
#include "store/win32/store_key.h"

using namespace harness;

TEST(Harness, InstallHasAStoreThatOpensWithTheKeySetting) {
  TestInstall install;
  auto id = install.AddCommand("open notes", 0, "c:\\notes.exe");
  EXPECT_GT(id, 0);
  EXPECT_EQ(install.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id),
            std::optional<std::string>("open notes"));
  std::string key, error;
  ASSERT_TRUE(store::ReadStoreKey(key, error)) << error;
  EXPECT_EQ(key, StorePassword());
}

TEST(Harness, ProbeRecordsExactCommandLineAndFolder) {
  Probe probe;
  TestInstall install;
  auto p = Start(Probe::ProgramPath(), L"            hello there", install.folder());
  ASSERT_TRUE(probe.WaitForRecords(1));
  auto r = probe.Records();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].commandLine, L"            hello there");
  EXPECT_EQ(r[0].folder, install.folder() + L"\\");
}

// Every test program makes user32's once-per-process set-up before main: a
// window opened on a test thread, whose comctl32 load meets the main
// thread's first window call, must never leave the two waiting for each
// other. Without the set-up about one start in three hangs, so twelve
// starts all ending show it is there.
TEST(Harness, AThreadLoadingTheCommonControlsNeverDeadlocksTheMainThread) {
  for (int start = 0; start < 12; ++start) {
    auto race = Start(TestBinFolder() + L"\\first_call_race.exe", L"first_call_race.exe");
    DWORD code = 99;
    if (!race.Wait(20s, &code)) {
      race.Kill();
      FAIL() << "start " << start << " hung";
    }
    EXPECT_EQ(code, 0u) << "start " << start;
  }
}
