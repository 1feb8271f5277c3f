// The installer built by this build, run silently under Wine into a chosen
// folder: the files, the store, every registry value it writes, the Run
// value's command line starting Sentrix, a reinstall over a store with a
// command, and the uninstall through Remover.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "remover/tests/machine_values.h"
#include "store/win32/store_key.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using removertest::MachineValueKeeper;
using removertest::RegistryText;

constexpr const wchar_t* kProductKey = L"Software\\Corvel\\Orvane\\2.0.0";
constexpr const wchar_t* kArpKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";

// A path of the build machine as Wine shows it (drive Z:).
std::wstring FromUnix(const char* path) {
  std::wstring p = L"Z:" + common::Widen(path);
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return p;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Sentrix's first options as scripts/first-options.reg lists them.
std::map<std::wstring, DWORD> FirstOptions() {
  std::map<std::wstring, DWORD> out;
  std::ifstream f(std::filesystem::path(FromUnix(ORVANE_FIRST_OPTIONS)));
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find("\"=dword:");
    if (line.empty() || line[0] != '"' || eq == std::string::npos) continue;
    out[common::Widen(line.substr(1, eq - 1))] = static_cast<DWORD>(std::stoul(line.substr(eq + 8), nullptr, 16));
  }
  return out;
}

std::map<std::wstring, DWORD> StoredOptions() {
  std::map<std::wstring, DWORD> out;
  common::RegKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return out;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD nameSize = 256, type = 0, value = 0, size = sizeof value;
    if (RegEnumValueW(key.get(), i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS)
      break;
    if (type == REG_DWORD) out[name] = value;
  }
  return out;
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// The suite's own files, as the build's programs' folder holds them.
std::vector<std::wstring> BuiltFiles() {
  std::vector<std::wstring> files;
  const std::filesystem::path bin(harness::BinFolder());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(bin))
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), bin).wstring());
  return files;
}

// The program of a command line that starts with a quoted path.
std::wstring QuotedProgram(const std::wstring& commandLine) {
  if (commandLine.empty() || commandLine[0] != L'"') return L"";
  return commandLine.substr(1, commandLine.find(L'"', 1) - 1);
}

class InstallerE2E : public ::testing::Test {
 protected:
  InstallerE2E() : folder_(scratch_.Path(L"Orvane Suite")) {
    // Wine's menu builder would copy every Start-menu entry into the build
    // machine's own desktop menus: it is switched off for the prefix
    // while the installer runs (an empty override disables a program).
    common::RegKey overrides;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kWineOverrides, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                        overrides.put(), nullptr) == ERROR_SUCCESS) {
      menuBuilderWasOff_ = RegQueryValueExW(overrides.get(), kMenuBuilder, nullptr, nullptr, nullptr, nullptr) ==
                           ERROR_SUCCESS;
      RegSetValueExW(overrides.get(), kMenuBuilder, 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    }
    CleanUp();
  }
  ~InstallerE2E() override {
    scratch_.KillAll();
    CleanUp();
    RemoveStartMenu();
    common::RegKey overrides;
    if (!menuBuilderWasOff_ &&
        RegOpenKeyExW(HKEY_CURRENT_USER, kWineOverrides, 0, KEY_SET_VALUE, overrides.put()) == ERROR_SUCCESS)
      RegDeleteValueW(overrides.get(), kMenuBuilder);
  }

  static constexpr const wchar_t* kWineOverrides = L"Software\\Wine\\DllOverrides";
  static constexpr const wchar_t* kMenuBuilder = L"winemenubuilder.exe";
  static void CleanUp() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kArpKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    common::RegKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, run.put()) == ERROR_SUCCESS)
      RegDeleteValueW(run.get(), L"Orvane");
  }
  static void RemoveStartMenu() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(ShellFolder(CSIDL_COMMON_PROGRAMS)) / L"Orvane", ec);
    std::filesystem::remove(std::filesystem::path(ShellFolder(CSIDL_SENDTO)) / L"Orvane Wizard.lnk", ec);
  }

  // The installer, silent, into the test's folder; its exit code.
  DWORD Install() {
    // /D comes last and unquoted, blanks and all.
    auto setup = harness::Start(FromUnix(ORVANE_INSTALLER), L"setup.exe /S /D=" + folder_);
    DWORD code = 99;
    EXPECT_TRUE(setup.Wait(120s, &code)) << "the installer did not end";
    return code;
  }
  std::wstring In(const std::wstring& file) const { return folder_ + L"\\" + file; }
  harness::Process StartFromRunValue() {
    const auto run = RegistryText(HKEY_CURRENT_USER, kRunKey, L"Orvane");
    if (!run) throw std::runtime_error("no Run value");
    // As the log-on starts it: the whole value is the command line.
    return harness::Start(QuotedProgram(*run), *run);
  }
  static HWND SentrixWindow(const harness::Process& p) {
    HWND found = nullptr;
    harness::WaitFor([&] { return (found = harness::FindProcessWindow(p.id(), L"sentrix", L"Orvane Console")); });
    return found;
  }

  MachineValueKeeper uninstallString_{kProductKey, L"UninstallString"};
  harness::TestInstall scratch_;  // a folder that goes, with what runs from it
  std::wstring folder_;
  bool menuBuilderWasOff_ = false;
};

TEST_F(InstallerE2E, ASilentInstallWritesEveryValueAndTheStoreOpens) {
  ASSERT_EQ(Install(), 0u);
  for (const auto& file : BuiltFiles()) {
    EXPECT_TRUE(Exists(In(file))) << common::Narrow(file);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(In(file))),
              std::filesystem::file_size(std::filesystem::path(harness::BinFolder() + L"\\" + file)))
        << common::Narrow(file);
  }
  EXPECT_TRUE(Exists(In(L"uninstall.exe")));
  try {
    EXPECT_EQ(store::OpenStoreIn(folder_).QueryInt("SELECT count(*) FROM Commands"), 0);
  } catch (const store::Error& e) {
    ADD_FAILURE() << "the store does not open: " << e.what();
  }

  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"), L"\"" + In(L"uninstall.exe") + L"\"");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"), L"\"" + In(L"remover.exe") + L"\"");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"QuietUninstallString"), L"\"" + In(L"remover.exe") + L"\" /S");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayName"), L"Orvane");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayVersion"), L"2.0.0");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"InstallLocation"), folder_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, kRunKey, L"Orvane"), L"\"" + In(L"sentrix.exe") + L"\" /S");
  const auto first = FirstOptions();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.at(L"OnStartup"), 1u);
  EXPECT_EQ(StoredOptions(), first);

  const std::wstring group = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Orvane\\";
  EXPECT_TRUE(Exists(group + L"Orvane.lnk"));
  EXPECT_TRUE(Exists(group + L"Uninstall Orvane.lnk"));
  EXPECT_EQ(Exists(group + L"Orvane Prompt.lnk"), Exists(In(L"promptor.exe")));
  EXPECT_EQ(Exists(group + L"Orvane Kernel.lnk"), Exists(In(L"kernel.exe")));
  EXPECT_EQ(Exists(ShellFolder(CSIDL_SENDTO) + L"\\Orvane Wizard.lnk"), Exists(In(L"hatchway.exe")));
}

TEST_F(InstallerE2E, TheRunValueStartsSentrixWithItsSwitch) {
  ASSERT_EQ(Install(), 0u);
  auto sentrix = StartFromRunValue();
  // "/S" goes on only with OnStartup on: the window is there and stays.
  HWND window = SentrixWindow(sentrix);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(sentrix.Running());
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
  EXPECT_TRUE(sentrix.Wait(20s));
}

TEST_F(InstallerE2E, AReinstallOverARunningSuiteKeepsTheCommandsAndTheUsersOptions) {
  ASSERT_EQ(Install(), 0u);
  {
    auto db = store::OpenStoreIn(folder_);
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, ?, ?)", "c:\\mail.exe",
           "open mail");
  }
  // The user's own choices: the sound off, the start at log-on kept.
  RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
  {
    common::RegKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1, off = 0;
    RegSetValueExW(key.get(), L"OnStartup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegSetValueExW(key.get(), L"BeepOn", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  }
  // Sentrix runs from the installed files while they are replaced.
  auto sentrix = StartFromRunValue();
  ASSERT_NE(SentrixWindow(sentrix), nullptr);
  ASSERT_EQ(Install(), 0u);
  // The Sentrix it ended (which saved its options) runs again.
  EXPECT_TRUE(sentrix.Wait(1s));
  HWND again = nullptr;
  EXPECT_TRUE(harness::WaitFor([&] { return (again = FindWindowW(L"sentrix", nullptr)) != nullptr; }));
  if (again) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(again, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
  }
  auto db = store::OpenStoreIn(folder_);
  EXPECT_EQ(db.QueryText("SELECT userCommand FROM Commands"), "open mail");
  auto expected = FirstOptions();
  for (auto& [name, value] : expected) value = name == L"OnStartup" ? 1 : 0;
  EXPECT_EQ(StoredOptions(), expected);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"), L"\"" + In(L"uninstall.exe") + L"\"");
}

TEST_F(InstallerE2E, UninstallThroughRemoverRemovesWhatTheInstallerPutThere) {
  ASSERT_EQ(Install(), 0u);
  auto sentrix = StartFromRunValue();
  ASSERT_NE(SentrixWindow(sentrix), nullptr);
  std::ofstream(std::filesystem::path(In(L"my notes.txt"))) << "mine";

  // As Add/Remove Programs runs a quiet uninstall.
  const auto quiet = RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"QuietUninstallString");
  ASSERT_TRUE(quiet);
  auto remover = harness::Start(QuotedProgram(*quiet), *quiet);
  ASSERT_TRUE(remover.Wait(60s));
  EXPECT_TRUE(sentrix.Wait(5s)) << "Sentrix still runs";
  // The uninstaller runs on from a copy of itself; its last step is the product key.
  EXPECT_TRUE(harness::WaitFor(
      [&] { return !RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString") && !Exists(In(L"uninstall.exe")); },
      60s));

  for (const auto& file : BuiltFiles()) EXPECT_FALSE(Exists(In(file))) << common::Narrow(file);
  EXPECT_TRUE(Exists(In(L"kernel.mdb")));
  EXPECT_TRUE(Exists(In(L"my notes.txt")));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, kRunKey, L"Orvane"));
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Orvane"));
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_SENDTO) + L"\\Orvane Wizard.lnk"));
  // The kept store still opens: its key setting stays.
  try {
    EXPECT_EQ(store::OpenStoreIn(folder_).QueryInt("SELECT count(*) FROM Commands"), 0);
  } catch (const store::Error& e) {
    ADD_FAILURE() << "the kept store does not open: " << e.what();
  }
}

// Removes the whole product key, the store key with it: it runs alone and
// puts the store key back.
TEST_F(InstallerE2E, UninstallAskedToRemoveTheStoreTakesItAndTheProductKey) {
  ASSERT_EQ(Install(), 0u);
  struct KeyBack {
    ~KeyBack() {
      std::string error;
      EXPECT_TRUE(store::WriteStoreKey(harness::StorePassword(), error)) << error;
    }
  } keyBack;
  auto uninstall = harness::Start(In(L"uninstall.exe"), L"\"" + In(L"uninstall.exe") + L"\" /S /REMOVESTORE");
  ASSERT_TRUE(uninstall.Wait(60s));
  // The uninstaller runs on from a copy of itself; its last step is the product key.
  auto productKeyGone = [] {
    common::RegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS;
  };
  EXPECT_TRUE(harness::WaitFor(productKeyGone, 60s)) << "the product key stays";
  EXPECT_FALSE(Exists(In(L"kernel.mdb")));
  EXPECT_FALSE(Exists(folder_)) << "the emptied folder stays";
}

}  // namespace

namespace {

TEST_F(InstallerE2E, AStoreTheKeyDoesNotOpenStopsTheInstallAndIsKept) {
  removertest::DeleteMachineValue(kProductKey, L"UninstallString");
  ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  const std::string notAStore = "this is not a command store";
  std::ofstream(std::filesystem::path(In(L"kernel.mdb")), std::ios::binary) << notAStore;
  EXPECT_EQ(Install(), 2u);
  std::ifstream in(std::filesystem::path(In(L"kernel.mdb")), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), notAStore);
  // Nothing points at an install whose store cannot be opened.
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, kRunKey, L"Orvane"));
}

}  // namespace
