#include <gtest/gtest.h>

#include "common/win32/store_key.h"
#include "tests/harness/wine_harness.h"

using namespace harness;

TEST(Harness, InstallHasAStoreThatOpensWithTheKeySetting) {
  TestInstall install;
  auto id = install.AddCommand("open notes", 0, "c:\\notes.exe");
  EXPECT_GT(id, 0);
  EXPECT_EQ(install.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id),
            std::optional<std::string>("open notes"));
  std::string key, error;
  ASSERT_TRUE(common::ReadStoreKey(key, error)) << error;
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
