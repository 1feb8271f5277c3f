// storetool init without a key, --store and --all-users, and the opener's
// rule as storetool follows it: the real storetool.exe under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/win32/text.h"
#include "remover/tests/machine_values.h"
#include "store/tests/storetool_run.h"
#include "store/win32/store_key.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace harness;
using namespace storetooltest;

constexpr const wchar_t* kProductKey = L"Software\\Corvel\\Orvane\\2.0.0";

int64_t Commands(store::Database&& db) { return db.QueryInt("SELECT count(*) FROM Commands").value_or(-1); }

bool IsNewKey(const std::string& key) {
  return key.size() == 64 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(StoreToolInit, WithoutAKeyTheSettingsOwnKeyMakesAndChecksTheStore) {
  TestInstall install;
  RemoveStoreFiles(install);
  auto r = Tool(install, L"init");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("created"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("already holds its key"), std::string::npos) << r.out;
  EXPECT_EQ(Commands(store::OpenStoreIn(install.folder())), 0);
  install.AddCommand("keep me", 1, "c:\\keep");
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  r = Tool(install, L"init --replace");  // the setting's key is kept all the same
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("already exists"), std::string::npos) << r.out;
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}

TEST(StoreToolInit, StoreNamesTheFolderWhichIsMadeWhenMissing) {
  TestInstall install;
  const std::wstring folder = install.Path(L"Data\\Orvane");
  // A trailing separator (doubled before the quote, as command lines go) is dropped.
  auto r = Tool(install, L"--store \"" + folder + L"\\\\\" init --all-users");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(common::Narrow(folder) + "\\kernel.mdb"), std::string::npos) << r.out;
  EXPECT_TRUE(Exists(folder + L"\\kernel.mdb"));
  r = Tool(install, L"--store \"" + folder + L"\" sql \"SELECT count(*) AS n FROM Commands\"");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "n\n0\n");
  // Beside storetool there is still the test's own store.
  EXPECT_EQ(Commands(store::OpenStoreAt(install.folder())), 0);
  for (const wchar_t* args : {L"--store", L"--store \"\" init", L"--store x"}) {
    r = Tool(install, args);
    EXPECT_EQ(r.code, 2) << common::Narrow(args) << ": " << r.out;
  }
}

// The installed storetool (the one the product key names) finds the data
// folder; the same program anywhere else keeps its store beside it.
TEST(StoreToolInit, WithoutStoreTheInstalledOneUsesTheDataFolder) {
  removertest::MachineValueKeeper programFolder{kProductKey, L"ProgramFolder"}, dataFolder{kProductKey, L"DataFolder"};
  TestInstall installed, portable;
  const std::wstring data = installed.Path(L"ProgramData");
  removertest::SetMachineText(kProductKey, L"ProgramFolder", installed.folder());
  removertest::SetMachineText(kProductKey, L"DataFolder", data + L"\\");
  auto r = Tool(installed, L"init");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find(common::Narrow(data) + "\\kernel.mdb"), std::string::npos) << r.out;
  EXPECT_EQ(store::StoreFolderFor(installed.folder()), data);
  r = Tool(installed, L"sql \"INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 1, 'in data')\"");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(store::OpenStoreAt(data).QueryText("SELECT userCommand FROM Commands"), "in data");
  EXPECT_EQ(Commands(store::OpenStoreAt(installed.folder())), 0);
  r = Tool(portable, L"sql \"SELECT count(*) AS n FROM Commands\"");
  EXPECT_EQ(r.out, "n\n0\n");
  EXPECT_EQ(store::StoreFolderFor(portable.folder()), portable.folder());
  // A data folder named for no programs' folder counts for none.
  removertest::DeleteMachineValue(kProductKey, L"ProgramFolder");
  EXPECT_EQ(store::StoreFolderFor(installed.folder()), installed.folder());
}

// These take the key setting away for a while: they run alone (see
// CMakeLists.txt), and the keeper puts the tests' key back.
TEST(StoreToolInitKeySetting, WithNoSettingEachNewStoreGetsARandomKeyWrittenAfterIt) {
  removertest::MachineValueKeeper setting{kProductKey, L"StoreKey"};
  TestInstall first, second, third;
  std::string keys[2], error;
  TestInstall* installs[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    RemoveStoreFiles(*installs[i]);
    removertest::DeleteMachineValue(kProductKey, L"StoreKey");
    auto r = Tool(*installs[i], L"init");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("a new key of this install's own"), std::string::npos) << r.out;
    ASSERT_TRUE(store::ReadStoreKey(keys[i], error)) << error;
    EXPECT_TRUE(IsNewKey(keys[i])) << keys[i].size();
    EXPECT_NE(keys[i], StorePassword());
    EXPECT_EQ(Commands(store::OpenStoreIn(installs[i]->folder())), 0);
  }
  EXPECT_NE(keys[0], keys[1]);
  // The first store does not open with the second's key, and says why.
  try {
    store::OpenStoreIn(first.folder());
    ADD_FAILURE() << "a store opened with another install's key";
  } catch (const store::Error& e) {
    EXPECT_EQ(e.kind(), store::ErrorKind::kKeyRefused);
    EXPECT_NE(std::string(e.what()).find("Each install has a key of its own"), std::string::npos) << e.what();
  }
  // A store without a setting that opens it: nothing is made up.
  removertest::DeleteMachineValue(kProductKey, L"StoreKey");
  auto r = Tool(third, L"init");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("no key setting that opens it"), std::string::npos) << r.out;
  EXPECT_FALSE(store::ReadStoreKey(keys[0], error));
}

}  // namespace
