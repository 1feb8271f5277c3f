// storetool as the scripts and the installer use it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/win32/store_key.h"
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

// Runs storetool with `input` on its standard input (then closed); its
// standard output and error, joined, come back with the exit code.
Result ToolWithInput(TestInstall& install, const std::wstring& args, const std::string& input) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &sa, 0) || !CreatePipe(&outRead, &outWrite, &sa, 0))
    throw std::runtime_error("cannot make the pipes");
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead;
  si.hStdOutput = outWrite;
  si.hStdError = outWrite;
  PROCESS_INFORMATION pi{};
  std::wstring line = L"storetool.exe " + args;
  const std::wstring app = install.Path(L"storetool.exe");
  const BOOL started = CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      install.folder().c_str(), &si, &pi);
  CloseHandle(inRead);
  CloseHandle(outWrite);
  if (!started) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    throw std::runtime_error("cannot start storetool");
  }
  Process p(pi);
  DWORD written = 0;
  WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(inWrite);
  Result r{-1, {}};
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(outRead, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
  CloseHandle(outRead);
  DWORD code = 0;
  if (p.Wait(60s, &code)) r.code = static_cast<int>(code);
  return r;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An install folder whose store is gone again: the folder a new install makes.
void RemoveStore(TestInstall& install) {
  for (const wchar_t* file : {L"kernel.mdb", L"kernel.mdb-wal", L"kernel.mdb-shm"}) DeleteFileW(install.Path(file).c_str());
  ASSERT_FALSE(Exists(install.Path(L"kernel.mdb")));
}

// The store of `install` opens with the key setting (the connection closes
// again at once, so that the folder's files can go).
void ExpectTheSettingOpens(const TestInstall& install) {
  try {
    EXPECT_TRUE(common::OpenStoreIn(install.folder()).QueryInt("SELECT count(*) FROM Commands"));
  } catch (const store::Error& e) {
    ADD_FAILURE() << e.what();
  }
}

// Puts the system's key back into the setting at the end of a test that
// replaces it. Such tests run alone: every install needs the setting.
class KeySettingRestorer {
 public:
  KeySettingRestorer() = default;
  ~KeySettingRestorer() {
    std::string error;
    EXPECT_TRUE(common::WriteStoreKey(StorePassword(), error)) << error;
  }
  KeySettingRestorer(const KeySettingRestorer&) = delete;
  KeySettingRestorer& operator=(const KeySettingRestorer&) = delete;
};

}  // namespace

TEST(StoreTool, SqlBindsValuesAndPrintsRows) {
  TestInstall install;
  auto r = Tool(install, LR"x(sql "INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, ?, ?)" 1 "it's here")x");
  EXPECT_EQ(r.code, 0) << r.out;
  r = Tool(install, LR"x(sql "SELECT IdCommand, userCommand, shortcut FROM Commands WHERE userCommand = ?" "IT'S HERE")x");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "IdCommand\tuserCommand\tshortcut\n1\tit's here\t\n");
}

TEST(StoreTool, ADateInAnotherFormIsRefusedWithTheReason) {
  TestInstall install;
  install.AddCommand("open mail", 0, "c:\\mail.exe");
  auto r = Tool(install, LR"x(sql "UPDATE Commands SET firstdate = ?, interval = 0" "2026/03/07 10:00")x");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("'2026/03/07 10:00' for Commands.firstdate is refused"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("YYYY-MM-DD HH:MM:SS"), std::string::npos) << r.out;
  r = Tool(install, LR"x(sql "UPDATE Commands SET firstdate = ?, interval = 0" "2026-03-07 10:00:00")x");
  EXPECT_EQ(r.code, 0) << r.out;
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT firstdate FROM Commands"), "2026-03-07 10:00:00");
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
      {L"init --replace", 2, "usage"},
      {L"init --key a --key b", 2, "usage"},
      {L"init --key a --frobnicate", 2, "usage"},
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

TEST(StoreTool, InitInANewFolderWithTheSameKeyMakesTheStore) {
  TestInstall install;
  RemoveStore(install);
  auto r = Tool(install, L"init --key " + common::Widen(StorePassword()));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("created"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("already holds its key"), std::string::npos) << r.out;
  ExpectTheSettingOpens(install);
}

TEST(StoreTool, InitKeepsAKeySettingThatHoldsAnotherKey) {
  TestInstall keeper, install;
  RemoveStore(install);
  // In a new folder: nothing is made and the setting stays.
  auto r = Tool(install, L"init --key another-key");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("already holds a different key"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("--replace"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(install.Path(L"kernel.mdb")));
  ExpectTheSettingOpens(keeper);

  // Beside a store that this other key opens: the store and the setting stay.
  store::Database::Create(common::Narrow(install.Path(L"kernel.mdb")), "another-key");
  r = Tool(install, L"init --key another-key");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("already holds a different key"), std::string::npos) << r.out;
  EXPECT_NO_THROW(store::Database::Open(common::Narrow(install.Path(L"kernel.mdb")), "another-key"));
  ExpectTheSettingOpens(keeper);
}

TEST(StoreTool, InitTakesTheKeyFromStandardInput) {
  TestInstall keeper, install;
  const std::string password = StorePassword();
  struct Case {
    std::string input;
    int code;
    const char* says;
    bool made;
  } cases[] = {
      {password + "\r\n", 0, "created", true},       // a console's line end
      {password + "\n", 0, "created", true},
      {password, 0, "created", true},                // no line end at all
      {password + "\nsecond line\n", 0, "created", true},
      {"another-key\r\n", 1, "already holds a different key", false},  // the key read is the key compared
      {"", 1, "no key was given on standard input", false},
      {"\r\n", 1, "no key was given on standard input", false},
  };
  for (const auto& c : cases) {
    RemoveStore(install);
    auto r = ToolWithInput(install, L"init --key -", c.input);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_EQ(Exists(install.Path(L"kernel.mdb")), c.made) << r.out;
    if (c.made) ExpectTheSettingOpens(install);
    ExpectTheSettingOpens(keeper);
  }
}

// These two change the machine's key setting when they go wrong or on
// purpose, so they run alone (see CMakeLists.txt) and put it back.
TEST(StoreToolKeySetting, ReplaceWritesTheNewKeyOnceItsStoreIsMade) {
  KeySettingRestorer restore;
  TestInstall install;
  RemoveStore(install);
  auto r = Tool(install, L"init --key another-key --replace");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("the key setting was written"), std::string::npos) << r.out;
  // The setting now opens the new store, which the old key does not.
  EXPECT_NO_THROW(common::OpenStoreIn(install.folder()));
  std::string key, error;
  ASSERT_TRUE(common::ReadStoreKey(key, error)) << error;
  EXPECT_EQ(key, "another-key");
  EXPECT_THROW(store::Database::Open(common::Narrow(install.Path(L"kernel.mdb")), StorePassword()), store::Error);
}

TEST(StoreToolKeySetting, AStoreThatCannotBeMadeLeavesTheSettingAlone) {
  KeySettingRestorer restore;
  TestInstall keeper, install;
  RemoveStore(install);
  // Its journal cannot be made, so the new store cannot be written.
  ASSERT_TRUE(CreateDirectoryW(install.Path(L"kernel.mdb-journal").c_str(), nullptr));
  auto r = Tool(install, L"init --key another-key --replace");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("The key setting was not changed"), std::string::npos) << r.out;
  EXPECT_FALSE(Exists(install.Path(L"kernel.mdb")));
  std::string key, error;
  ASSERT_TRUE(common::ReadStoreKey(key, error)) << error;
  EXPECT_EQ(key, StorePassword());
  ExpectTheSettingOpens(keeper);
  RemoveDirectoryW(install.Path(L"kernel.mdb-journal").c_str());
}
