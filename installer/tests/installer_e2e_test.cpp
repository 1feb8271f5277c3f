// The installer built by this build, run under Wine into a chosen folder:
// the files, the store in the data folder and the opener's rule for it,
// every registry value it writes, the Run value's command line starting
// Sentrix (which makes the user's own first options and Send To entry), a
// reinstall and an upgrade that keep the commands, the whole-or-nothing
// install, keys of each install's own, the pages, and the uninstall.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cwctype>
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
#include "store/word_index.h"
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

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::wstring& path, const std::string& text) {
  std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << text;
}

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// Sentrix's first options, as a new user of an installed Sentrix gets them.
const std::map<std::wstring, DWORD> kFirstOptions = {
    {L"OnStartup", 1}, {L"keyboardAnim", 0}, {L"hasRegSuccess", 0}, {L"BeepOn", 1},
    {L"DragDrop", 1},  {L"AltInsert", 1},    {L"AltPlus", 1},       {L"AltMinus", 1},
    {L"AltDivide", 1}, {L"AltMultiply", 1},  {L"ThemeActive", 0},
};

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

void StoreOption(const wchar_t* name, DWORD value) {
  common::RegKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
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

// The image name of a process's parent.
std::wstring ParentImage(DWORD processId) {
  const common::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return L"";
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  DWORD parent = 0;
  for (BOOL ok = Process32FirstW(snap.get(), &pe); ok; ok = Process32NextW(snap.get(), &pe))
    if (pe.th32ProcessID == processId) parent = pe.th32ParentProcessID;
  for (BOOL ok = Process32FirstW(snap.get(), &pe); ok && parent; ok = Process32NextW(snap.get(), &pe))
    if (pe.th32ProcessID == parent) return Lower(pe.szExeFile);
  return L"";
}

// A child window (any depth) with this text.
struct TextSearch {
  const std::wstring* text;
  HWND found;
};

BOOL CALLBACK MatchText(HWND child, LPARAM param) {
  auto& s = *reinterpret_cast<TextSearch*>(param);
  wchar_t buffer[256] = {};
  GetWindowTextW(child, buffer, 256);
  std::wstring shown = buffer;
  std::erase(shown, L'&');
  if (shown != *s.text) return TRUE;
  s.found = child;
  return FALSE;
}

HWND ChildWithText(HWND parent, const std::wstring& text) {
  TextSearch search{&text, nullptr};
  EnumChildWindows(parent, MatchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

// A top-level dialog (of any title) that shows this text.
HWND DialogShowing(const std::wstring& text) {
  for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr))
    if (ChildWithText(w, text)) return w;
  return nullptr;
}

// Presses a button of a wizard window (IDOK: Next, Install, Finish).
void Press(HWND window, int id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class InstallerE2E : public ::testing::Test {
 protected:
  InstallerE2E() : folder_(scratch_.Path(L"Orvane Suite")), data_(scratch_.Path(L"Data")) {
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
    // The tests' key is the one the other tests' folders use; each test's
    // store goes into a data folder of its own, which the product key names.
    std::string key, error;
    if (!store::ReadStoreKey(key, error) || key != harness::StorePassword())
      store::WriteStoreKey(harness::StorePassword(), error);
    removertest::SetMachineText(kProductKey, L"DataFolder", data_);
    removertest::DeleteMachineValue(kProductKey, L"ProgramFolder");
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
    // A Sentrix that a test's install started through the desktop.
    for (int i = 0; i < 3; ++i) {
      HWND sentrix = FindWindowW(L"sentrix", nullptr);
      if (!sentrix) break;
      DWORD_PTR result = 0;
      SendMessageTimeoutW(sentrix, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
      harness::WaitFor([] { return FindWindowW(L"sentrix", nullptr) == nullptr; }, 10s);
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kArpKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    common::RegKey run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, run.put()) == ERROR_SUCCESS)
      RegDeleteValueW(run.get(), L"Orvane");
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(ShellFolder(CSIDL_SENDTO)) / L"Orvane Wizard.lnk", ec);
  }
  static void RemoveStartMenu() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(ShellFolder(CSIDL_COMMON_PROGRAMS)) / L"Orvane", ec);
  }

  // The installer, silent, into a folder; its exit code.
  static DWORD InstallInto(const std::wstring& folder, const std::wstring& more = L"") {
    // /D comes last and unquoted, blanks and all.
    auto setup = harness::Start(FromUnix(ORVANE_INSTALLER), L"setup.exe /S" + more + L" /D=" + folder);
    DWORD code = 99;
    EXPECT_TRUE(setup.Wait(120s, &code)) << "the installer did not end";
    return code;
  }
  DWORD Install(const std::wstring& more = L"") { return InstallInto(folder_, more); }
  std::wstring In(const std::wstring& file) const { return folder_ + L"\\" + file; }
  std::wstring Data(const std::wstring& file) const { return data_ + L"\\" + file; }
  harness::Process StartFromRunValue() {
    const auto run = RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane");
    if (!run) throw std::runtime_error("no Run value");
    // As the log-on starts it: the whole value is the command line.
    return harness::Start(QuotedProgram(*run), *run);
  }
  static HWND SentrixWindow(const harness::Process& p) {
    HWND found = nullptr;
    harness::WaitFor([&] { return (found = harness::FindProcessWindow(p.id(), L"sentrix", L"Orvane Console")); });
    return found;
  }
  static bool StopSentrix(HWND window) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
    return harness::WaitFor([] { return FindWindowW(L"sentrix", nullptr) == nullptr; });
  }
  // A store made beside the programs of a folder, as an older install kept it.
  static void MakeStoreIn(const std::wstring& folder) {
    std::string said;
    ASSERT_EQ(harness::RunCapture(harness::BinFolder() + L"\\storetool.exe",
                                  L"storetool.exe --store \"" + folder + L"\" init --key " +
                                      common::Widen(harness::StorePassword()),
                                  harness::BinFolder(), said),
              0)
        << said;
  }
  static int64_t CommandsIn(store::Database&& db) { return db.QueryInt("SELECT count(*) FROM Commands").value_or(-1); }

  MachineValueKeeper uninstallString_{kProductKey, L"UninstallString"};
  MachineValueKeeper programFolder_{kProductKey, L"ProgramFolder"};
  MachineValueKeeper dataFolder_{kProductKey, L"DataFolder"};
  MachineValueKeeper storeKey_{kProductKey, L"StoreKey"};
  MachineValueKeeper runValue_{kRunKey, L"Orvane"};
  harness::TestInstall scratch_;  // a folder that goes, with what runs from it
  std::wstring folder_, data_;
  bool menuBuilderWasOff_ = false;
};

TEST_F(InstallerE2E, ASilentInstallPutsTheStoreInTheDataFolderAndWritesEveryValue) {
  // A first install on this machine: no data folder named yet, so Orvane
  // under the machine's program data.
  removertest::DeleteMachineValue(kProductKey, L"DataFolder");
  const std::wstring programData = ShellFolder(CSIDL_COMMON_APPDATA) + L"\\Orvane";
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::path(programData), ec);
  struct Gone {
    std::wstring folder;
    ~Gone() {
      std::error_code e;
      std::filesystem::remove_all(std::filesystem::path(folder), e);
    }
  } gone{programData};

  ASSERT_EQ(Install(), 0u);
  for (const auto& file : BuiltFiles()) {
    EXPECT_TRUE(Exists(In(file))) << common::Narrow(file);
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(In(file))),
              std::filesystem::file_size(std::filesystem::path(harness::BinFolder() + L"\\" + file)))
        << common::Narrow(file);
  }
  EXPECT_TRUE(Exists(In(L"uninstall.exe")));
  EXPECT_TRUE(Exists(programData + L"\\kernel.mdb"));
  EXPECT_FALSE(Exists(In(L"kernel.mdb"))) << "a store beside the programs";

  // The opener's rule: the installed programs find the data folder; any
  // other folder keeps its store beside its programs.
  EXPECT_EQ(Lower(store::StoreFolderFor(folder_)), Lower(programData));
  EXPECT_EQ(Lower(store::StoreFolderFor(folder_ + L"\\")), Lower(programData));
  EXPECT_EQ(store::StoreFolderFor(scratch_.folder()), scratch_.folder());
  try {
    EXPECT_EQ(CommandsIn(store::OpenStoreIn(folder_)), 0);
  } catch (const store::Error& e) {
    ADD_FAILURE() << "the store does not open: " << e.what();
  }

  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"), L"\"" + In(L"uninstall.exe") + L"\"");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"ProgramFolder"), folder_);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"DataFolder"), programData);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"), L"\"" + In(L"remover.exe") + L"\"");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"QuietUninstallString"), L"\"" + In(L"remover.exe") + L"\" /S");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayName"), L"Orvane");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayVersion"), L"2.0.0");
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"InstallLocation"), folder_);
  // The machine's Run key, for every user; nothing in the installing user's own.
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane"), L"\"" + In(L"sentrix.exe") + L"\" /S");
  EXPECT_FALSE(RegistryText(HKEY_CURRENT_USER, kRunKey, L"Orvane"));
  // Nothing of one user's: Sentrix makes it at each user's first start.
  EXPECT_TRUE(StoredOptions().empty());
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_SENDTO) + L"\\Orvane Wizard.lnk"));

  const std::wstring group = ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Orvane\\";
  for (const auto& [link, program] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"Orvane.lnk", L"sentrix.exe"},
           {L"Uninstall Orvane.lnk", L"remover.exe"},
           {L"Orvane Prompt.lnk", L"promptor.exe"},
           {L"Orvane Kernel.lnk", L"kernel.exe"},
           {L"Orvane Maintenance.lnk", L"maintenance.exe"},
           {L"Orvane Prospects.lnk", L"prospects.exe"},
           {L"Orvane Help.lnk", L"HELP\\INDEX.HTM"}}) {
    EXPECT_TRUE(Exists(In(program))) << common::Narrow(program) << " is not installed";
    EXPECT_TRUE(Exists(group + link)) << common::Narrow(link);
  }
}

TEST_F(InstallerE2E, SentrixFromTheRunValueMakesTheUsersFirstOptionsAndSendToEntryOnce) {
  ASSERT_EQ(Install(), 0u);
  const std::wstring sendTo = ShellFolder(CSIDL_SENDTO) + L"\\Orvane Wizard.lnk";
  {
    auto sentrix = StartFromRunValue();
    // "/S" goes on only with OnStartup on: the window is there and stays.
    HWND window = SentrixWindow(sentrix);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(sentrix.Running());
    // The fresh store holds no command, so Sentrix also offers the Start
    // menu's programs once and remembers that it did.
    auto expected = kFirstOptions;
    expected[L"StartMenuOffered"] = 1;
    EXPECT_TRUE(harness::WaitFor([&] { return StoredOptions() == expected; }, 10s))
        << "options stored: " << StoredOptions().size();
    EXPECT_TRUE(Exists(sendTo));
    EXPECT_TRUE(StopSentrix(window));
  }
  // The user's own choices from then on: the sound off, the entry removed.
  StoreOption(L"BeepOn", 0);
  DeleteFileW(sendTo.c_str());
  auto sentrix = StartFromRunValue();
  HWND window = SentrixWindow(sentrix);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(StoredOptions().at(L"BeepOn"), 0u);
  EXPECT_FALSE(Exists(sendTo));
  EXPECT_TRUE(StopSentrix(window));
}

TEST_F(InstallerE2E, AReinstallOverARunningSuiteKeepsTheCommandsAndTheUsersOptions) {
  ASSERT_EQ(Install(), 0u);
  {
    auto db = store::OpenStoreIn(folder_);
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, ?, ?)", "c:\\mail.exe",
           "open mail");
  }
  // The user's own choices: the sound off, the start at log-on kept.
  StoreOption(L"OnStartup", 1);
  StoreOption(L"BeepOn", 0);
  // Sentrix runs from the installed files while they are replaced.
  auto sentrix = StartFromRunValue();
  ASSERT_NE(SentrixWindow(sentrix), nullptr);
  ASSERT_EQ(Install(), 0u);
  // The Sentrix it ended (which saved its options) runs again, started
  // through the desktop.
  EXPECT_TRUE(sentrix.Wait(1s));
  HWND again = nullptr;
  EXPECT_TRUE(harness::WaitFor([&] { return (again = FindWindowW(L"sentrix", nullptr)) != nullptr; }));
  if (again) {
    DWORD id = 0;
    GetWindowThreadProcessId(again, &id);
    EXPECT_EQ(ParentImage(id), L"explorer.exe");
    EXPECT_TRUE(StopSentrix(again));
  }
  EXPECT_EQ(store::OpenStoreIn(folder_).QueryText("SELECT userCommand FROM Commands"), "open mail");
  // What Sentrix saved when it was ended, and nothing first-start-made over it.
  const std::map<std::wstring, DWORD> expected = {
      {L"OnStartup", 1}, {L"keyboardAnim", 0}, {L"hasRegSuccess", 0}, {L"BeepOn", 0},
      {L"DragDrop", 0},  {L"AltInsert", 0},    {L"AltPlus", 0},       {L"AltMinus", 0},
      {L"AltDivide", 0}, {L"AltMultiply", 0},  {L"ThemeActive", 0},
  };
  EXPECT_EQ(StoredOptions(), expected);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"), L"\"" + In(L"uninstall.exe") + L"\"");
}

TEST_F(InstallerE2E, AnUpgradeMovesTheStoreFromBesideTheProgramsIntoTheDataFolderWithEveryCommand) {
  // An older install: its store beside the programs, no data folder yet.
  ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  MakeStoreIn(folder_);
  {
    auto db = store::OpenStoreAt(folder_);
    for (const char* text : {"open mail", "write notes", "calendar"})
      db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, 'c:\\x.exe', ?)",
             text);
  }
  removertest::SetMachineText(kProductKey, L"UninstallString", L"\"" + In(L"uninstall.exe") + L"\"");
  ASSERT_EQ(Install(), 0u);
  EXPECT_FALSE(Exists(In(L"kernel.mdb")));
  EXPECT_FALSE(Exists(In(L"kernel.mdb-wal")));
  EXPECT_TRUE(Exists(Data(L"kernel.mdb")));
  auto db = store::OpenStoreIn(folder_);
  EXPECT_EQ(db.QueryText("SELECT group_concat(userCommand, ',') FROM (SELECT userCommand FROM Commands ORDER BY 1)"),
            "calendar,open mail,write notes");
}

TEST_F(InstallerE2E, AStoreAlreadyInTheDataFolderIsNeverOverwritten) {
  ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(data_.c_str(), nullptr));
  MakeStoreIn(folder_);
  MakeStoreIn(data_);
  store::OpenStoreAt(data_).Run(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, 'c:\\x.exe', 'mine')");
  store::OpenStoreAt(folder_).Run(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, 'c:\\x.exe', 'older')");
  ASSERT_EQ(Install(), 0u);
  EXPECT_EQ(store::OpenStoreIn(folder_).QueryText("SELECT group_concat(userCommand) FROM Commands"), "mine");
  EXPECT_EQ(store::OpenStoreAt(folder_).QueryText("SELECT group_concat(userCommand) FROM Commands"), "older");
}

TEST_F(InstallerE2E, UninstallThroughRemoverRemovesWhatTheInstallerPutThere) {
  ASSERT_EQ(Install(), 0u);
  auto sentrix = StartFromRunValue();
  ASSERT_NE(SentrixWindow(sentrix), nullptr);
  WriteAll(In(L"my notes.txt"), "mine");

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
  EXPECT_TRUE(Exists(Data(L"kernel.mdb")));
  EXPECT_TRUE(Exists(In(L"my notes.txt")));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"ProgramFolder"));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"DataFolder"), data_);
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Orvane"));
  EXPECT_FALSE(Exists(ShellFolder(CSIDL_SENDTO) + L"\\Orvane Wizard.lnk"));
  // The kept store still opens: its key setting stays.
  try {
    EXPECT_EQ(CommandsIn(store::OpenStoreAt(data_)), 0);
  } catch (const store::Error& e) {
    ADD_FAILURE() << "the kept store does not open: " << e.what();
  }
}

// Removes the whole product key, the store key with it (put back by the
// fixture): it runs alone.
TEST_F(InstallerE2E, UninstallAskedToRemoveTheStoreTakesItAndTheProductKey) {
  ASSERT_EQ(Install(), 0u);
  auto uninstall = harness::Start(In(L"uninstall.exe"), L"\"" + In(L"uninstall.exe") + L"\" /S /REMOVESTORE");
  ASSERT_TRUE(uninstall.Wait(60s));
  // The uninstaller runs on from a copy of itself; its last step is the product key.
  auto productKeyGone = [] {
    common::RegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS;
  };
  EXPECT_TRUE(harness::WaitFor(productKeyGone, 60s)) << "the product key stays";
  EXPECT_FALSE(Exists(Data(L"kernel.mdb")));
  EXPECT_FALSE(Exists(data_)) << "the emptied data folder stays";
  EXPECT_FALSE(Exists(folder_)) << "the emptied folder stays";
}

// From Add/Remove Programs: Remover opens the uninstaller, which asks
// before it stops anything. Cancelled, Orvane runs on; confirmed, the
// question about the commands comes while Sentrix still runs, and Sentrix
// stops after the answer.
TEST_F(InstallerE2E, TheUninstallerAsksFirstThenStopsSentrix) {
  ASSERT_EQ(Install(), 0u);
  StoreOption(L"hasRegSuccess", 1);  // no Quick Tips in the way
  StoreOption(L"OnStartup", 1);
  auto sentrix = StartFromRunValue();
  ASSERT_NE(SentrixWindow(sentrix), nullptr);
  const auto arp = RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString");
  ASSERT_TRUE(arp);
  // Found by the start of its title, which NSIS sets anew on each page.
  auto uninstallWindow = [] {
    static constexpr wchar_t kTitle[] = L"Orvane 2.0.0 Uninstall";
    for (HWND w = FindWindowW(L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
      wchar_t title[64] = {};
      GetWindowTextW(w, title, 64);
      if (wcsncmp(title, kTitle, std::size(kTitle) - 1) == 0) return w;
    }
    return HWND{};
  };
  // Gone for good: not seen in a few polls in a row.
  auto uninstallerGone = [&] {
    int unseen = 0;
    return harness::WaitFor(
        [&] {
          HWND last = uninstallWindow();
          if (last && IsWindowEnabled(GetDlgItem(last, IDOK)) && ChildWithText(last, L"Close")) Press(last, IDOK);
          unseen = last ? 0 : unseen + 1;
          return unseen >= 10;
        },
        60s, 50ms);
  };

  harness::Start(QuotedProgram(*arp), *arp).Wait(60s);
  HWND page = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] { return (page = uninstallWindow()) != nullptr; }, 60s)) << "no uninstaller page";
  EXPECT_TRUE(sentrix.Running()) << "Sentrix stopped before the user confirmed";
  Press(page, IDCANCEL);
  EXPECT_TRUE(uninstallerGone());
  EXPECT_TRUE(sentrix.Running()) << "a cancelled uninstall stopped Sentrix";
  EXPECT_TRUE(Exists(In(L"sentrix.exe")));

  harness::Start(QuotedProgram(*arp), *arp).Wait(60s);
  ASSERT_TRUE(harness::WaitFor([&] { return (page = uninstallWindow()) != nullptr; }, 60s));
  Press(page, IDOK);  // "Uninstall"
  HWND question = nullptr;
  ASSERT_TRUE(harness::WaitFor(
      [&] { return (question = DialogShowing(L"Remove your commands too (kernel.mdb)?")) != nullptr; }, 30s))
      << "no question about the commands";
  EXPECT_TRUE(sentrix.Running()) << "Sentrix stopped before the question was answered";
  Press(question, IDNO);
  EXPECT_TRUE(sentrix.Wait(30s)) << "Sentrix runs on after the uninstall";
  EXPECT_TRUE(harness::WaitFor([&] { return !Exists(In(L"sentrix.exe")); }, 60s));
  EXPECT_TRUE(Exists(Data(L"kernel.mdb")));
  // The uninstaller's last page, closed once its button is enabled.
  EXPECT_TRUE(uninstallerGone())
      << "the uninstaller did not end";
}

TEST_F(InstallerE2E, AStoreTheKeyDoesNotOpenStopsTheInstallAndIsKept) {
  removertest::DeleteMachineValue(kProductKey, L"UninstallString");
  ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
  const std::string notAStore = "this is not a command store";
  WriteAll(In(L"kernel.mdb"), notAStore);
  EXPECT_EQ(Install(), 2u);
  EXPECT_EQ(ReadAll(In(L"kernel.mdb")), notAStore);
  EXPECT_FALSE(Exists(Data(L"kernel.mdb")));
  EXPECT_FALSE(Exists(In(L"sentrix.exe")));
  // Nothing points at an install whose store cannot be opened.
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"ProgramFolder"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane"));
}

// Whole or not at all: a store in the data folder that the key does not
// open stops a first install with nothing left behind, and a reinstall
// with the previous install exactly as it was.
TEST_F(InstallerE2E, AStoreInTheDataFolderThatItsKeyDoesNotOpenChangesNothing) {
  const std::string notAStore = "not a store either";
  ASSERT_TRUE(CreateDirectoryW(data_.c_str(), nullptr));
  WriteAll(Data(L"kernel.mdb"), notAStore);
  EXPECT_EQ(Install(), 2u);
  EXPECT_FALSE(Exists(folder_)) << "a first install that failed left its folder";
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"));
  EXPECT_FALSE(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"UninstallString"));
  EXPECT_EQ(ReadAll(Data(L"kernel.mdb")), notAStore);

  DeleteFileW(Data(L"kernel.mdb").c_str());
  ASSERT_EQ(Install(), 0u);
  // A program of the install as it stands, and the store going bad.
  WriteAll(In(L"sentrix.exe"), "the installed program");
  std::filesystem::remove(std::filesystem::path(Data(L"kernel.mdb-wal")));
  std::filesystem::remove(std::filesystem::path(Data(L"kernel.mdb-shm")));
  WriteAll(Data(L"kernel.mdb"), notAStore);
  const auto run = RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane");
  const auto size = RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayVersion");
  EXPECT_EQ(Install(), 2u);
  EXPECT_EQ(ReadAll(In(L"sentrix.exe")), "the installed program");
  EXPECT_EQ(ReadAll(Data(L"kernel.mdb")), notAStore);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane"), run);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kArpKey, L"DisplayVersion"), size);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kProductKey, L"UninstallString"), L"\"" + In(L"uninstall.exe") + L"\"");
}

// Two machines, one after the other in this prefix: each fresh install
// (no key setting, no data folder) makes a key of its own, and the store of
// the first, copied to the second, does not open there and says why. The
// key setting changes, so this runs alone (the fixture puts it back).
TEST_F(InstallerE2E, EachFreshInstallHasAKeyOfItsOwnAndACopiedStoreDoesNotOpen) {
  auto freshMachine = [] {
    removertest::DeleteMachineValue(kProductKey, L"StoreKey");
    removertest::DeleteMachineValue(kProductKey, L"ProgramFolder");
    removertest::DeleteMachineValue(kProductKey, L"UninstallString");
  };
  freshMachine();
  ASSERT_EQ(Install(), 0u);
  std::string first, second, error;
  ASSERT_TRUE(store::ReadStoreKey(first, error)) << error;
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(first, harness::StorePassword());
  EXPECT_EQ(CommandsIn(store::OpenStoreIn(folder_)), 0);
  const std::string copied = ReadAll(Data(L"kernel.mdb"));
  ASSERT_FALSE(copied.empty());

  freshMachine();
  const std::wstring other = scratch_.Path(L"Other Machine"), otherData = scratch_.Path(L"Other Data");
  removertest::SetMachineText(kProductKey, L"DataFolder", otherData);
  ASSERT_EQ(InstallInto(other), 0u);
  ASSERT_TRUE(store::ReadStoreKey(second, error)) << error;
  EXPECT_NE(second, first);
  EXPECT_EQ(CommandsIn(store::OpenStoreIn(other)), 0);

  // The first machine's store, copied over the second's.
  WriteAll(otherData + L"\\kernel.mdb", copied);
  std::string said;
  EXPECT_NE(harness::RunCapture(other + L"\\storetool.exe", L"storetool.exe sql \"SELECT count(*) FROM Commands\"",
                                other, said),
            0);
  EXPECT_NE(said.find("the key is wrong"), std::string::npos) << said;
  EXPECT_NE(said.find("Each install has a key of its own"), std::string::npos) << said;
  auto promptor = harness::Start(other + L"\\promptor.exe", L"promptor.exe", other);
  const std::wstring shown = harness::DismissMessageBox(L"Orvane Warning", 20s, promptor.id());
  EXPECT_NE(shown.find(L"Each install has a key of its own"), std::wstring::npos) << common::Narrow(shown);
  EXPECT_TRUE(promptor.Wait(20s));
}

namespace {

// Each page's show callback sets the window's title again once Modern UI
// has given it the page's caption " ": the title settles without the blank.
void ExpectTitleSettles(HWND window, const std::wstring& title) {
  EXPECT_TRUE(harness::WaitFor([&] { return WindowText(window) == title; }, 5s))
      << "the title stays \"" << common::Narrow(WindowText(window)) << "\"";
}

}  // namespace

// The installer's window with its pages: the welcome page, the folder, the
// progress, and the finish page, whose "Run Orvane" starts Sentrix through
// the desktop (as the signed-in user), never as the installer's child.
TEST_F(InstallerE2E, ThePagesEndWithRunOrvaneWhichStartsSentrixThroughTheDesktop) {
  StoreOption(L"hasRegSuccess", 1);  // no Quick Tips in the way
  auto setup = harness::Start(FromUnix(ORVANE_INSTALLER), L"setup.exe /D=" + folder_);
  HWND window = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] {
    return (window = harness::FindProcessWindow(setup.id(), L"#32770", nullptr)) != nullptr &&
           ChildWithText(window, L"Welcome to Orvane Setup") != nullptr;
  }, 30s)) << "no welcome page";
  const std::wstring title = L"Orvane 2.0.0 Setup";
  ExpectTitleSettles(window, title);
  Press(window, IDOK);
  EXPECT_TRUE(harness::WaitFor([&] { return ChildWithText(window, L"Destination Folder") != nullptr; }))
      << "no folder page";
  ExpectTitleSettles(window, title);
  Press(window, IDOK);  // "Install"
  HWND run = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] { return (run = ChildWithText(window, L"Run Orvane")) != nullptr; }, 120s))
      << "no finish page";
  EXPECT_NE(ChildWithText(window, L"Show the help"), nullptr);
  EXPECT_EQ(SendMessageW(run, BM_GETCHECK, 0, 0), BST_CHECKED);
  ExpectTitleSettles(window, title);
  Press(window, IDOK);  // "Finish"
  DWORD code = 99;
  EXPECT_TRUE(setup.Wait(30s, &code));
  EXPECT_EQ(code, 0u);
  HWND sentrix = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] { return (sentrix = FindWindowW(L"sentrix", nullptr)) != nullptr; }))
      << "Run Orvane started nothing";
  DWORD id = 0;
  GetWindowThreadProcessId(sentrix, &id);
  EXPECT_EQ(ParentImage(id), L"explorer.exe");
  EXPECT_TRUE(StopSentrix(sentrix));
}

// A command set as "storetool export" writes it: texts and their shortcuts
// ("" for none), each command indexed for the prompt.
std::wstring ExportSet(harness::TestInstall& maker, const std::wstring& name,
                       const std::vector<std::pair<std::string, std::string>>& commands) {
  for (const auto& [text, shortcut] : commands) {
    const int64_t id = maker.AddCommand(text, 0, "c:\\programs\\" + text + ".exe");
    if (!shortcut.empty()) maker.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    store::IndexCommandWords(maker.db(), text);
  }
  const std::wstring file = maker.Path(name);
  std::string said;
  EXPECT_EQ(harness::RunCapture(maker.Path(L"storetool.exe"), L"storetool.exe export \"" + file + L"\"",
                                maker.folder(), said),
            0)
      << said;
  return file;
}

std::string Texts(store::Database&& db) {
  return db.QueryText("SELECT group_concat(userCommand, ',') FROM (SELECT userCommand FROM Commands ORDER BY 1)")
      .value_or("");
}

// An administrator's silent install with a command set: the set whole on
// a new store, each command found by the prompt's word index; the install
// log says so.
TEST_F(InstallerE2E, ASilentInstallWithACommandSetImportsItWhole) {
  harness::TestInstall maker;
  const std::wstring set = ExportSet(maker, L"commands.json", {{"open mail", "K2"}, {"write notes", ""}});
  ASSERT_EQ(Install(L" /COMMANDS=" + set), 0u);
  auto db = store::OpenStoreIn(folder_);
  EXPECT_EQ(Texts(std::move(db)), "open mail,write notes");
  auto again = store::OpenStoreIn(folder_);
  EXPECT_EQ(again.QueryText("SELECT shortcut FROM Commands WHERE userCommand = 'open mail'"), "K2");
  // The prompt completes each from its words.
  EXPECT_EQ(again.QueryInt("SELECT count(DISTINCT IdCommand) FROM WordGroups"), 2);
  const std::string log = ReadAll(Data(L"install.log"));
  EXPECT_NE(log.find("imported 2 command(s)"), std::string::npos) << log;
  EXPECT_NE(log.find(common::Narrow(data_)), std::string::npos) << log;
}

// A second set over a user's own commands: only what is free comes in,
// the user's own stay as they are, and each command left out has its line
// in the install log.
TEST_F(InstallerE2E, AReinstallMergesASecondSetOverTheUsersOwnCommands) {
  ASSERT_EQ(Install(), 0u);
  {
    auto db = store::OpenStoreIn(folder_);
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, 'c:\\mine.exe', ?)",
           "open mail");
    db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) "
           "VALUES (0, 0, 'c:\\own.exe', 'my own', 'K2')");
  }
  harness::TestInstall maker;
  const std::wstring set =
      ExportSet(maker, L"second.json", {{"open mail", ""}, {"read news", "K2"}, {"call home", "H"}});
  ASSERT_EQ(Install(L" /COMMANDS=" + set), 0u);
  EXPECT_EQ(Texts(store::OpenStoreIn(folder_)), "call home,my own,open mail");
  EXPECT_EQ(store::OpenStoreIn(folder_).QueryText("SELECT mainObject FROM Commands WHERE userCommand = 'open mail'"),
            "c:\\mine.exe");
  const std::string log = ReadAll(Data(L"install.log"));
  EXPECT_NE(log.find("skipped \"open mail\": its text is taken."), std::string::npos) << log;
  EXPECT_NE(log.find("skipped \"read news\": its shortcut K2 is taken by \"my own\"."), std::string::npos) << log;
  EXPECT_NE(log.find("merged 1 command(s)"), std::string::npos) << log;
}

// A set that storetool refuses changes nothing of the store and stops
// nothing else of the install; the exit code and the log say so.
TEST_F(InstallerE2E, ABadCommandSetIsReportedAndTheRestIsInstalled) {
  harness::TestInstall maker;
  const std::wstring good = ExportSet(maker, L"good.json", {{"open mail", ""}});
  const std::string text = ReadAll(good);
  const std::wstring bad = maker.Path(L"bad.json");
  WriteAll(bad, text.substr(0, text.size() / 2));
  EXPECT_EQ(Install(L" /COMMANDS=" + bad), 3u);
  for (const auto& file : BuiltFiles()) EXPECT_TRUE(Exists(In(file))) << common::Narrow(file);
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunKey, L"Orvane"), L"\"" + In(L"sentrix.exe") + L"\" /S");
  EXPECT_EQ(CommandsIn(store::OpenStoreIn(folder_)), 0);
  const std::string log = ReadAll(Data(L"install.log"));
  EXPECT_NE(log.find("Nothing was changed"), std::string::npos) << log;
  EXPECT_NE(log.find("was not imported"), std::string::npos) << log;
  // A missing file is refused the same way.
  EXPECT_EQ(Install(L" /COMMANDS=" + maker.Path(L"missing.json")), 3u);
  EXPECT_EQ(CommandsIn(store::OpenStoreIn(folder_)), 0);
}

// The script starts no program of the suite itself but storetool while it
// installs (from its own temporary folder); everything else is started
// through the desktop, as the signed-in user. It carries no key.
TEST(InstallerScript, StartsNoProgramOfTheSuiteButStoretoolAndCarriesNoKey) {
  std::ifstream in(std::filesystem::path(FromUnix(ORVANE_SCRIPT)));
  ASSERT_TRUE(in) << "the script is not there";
  const std::vector<std::wstring> suite = {L"sentrix", L"promptor", L"kernel.exe", L"maintenance", L"prospects",
                                           L"hatchway", L"remover", L"storetool", L"uninstall.exe", L"index.htm"};
  const std::vector<std::wstring> starts = {L"exec ", L"execwait ", L"execshell ", L"execshellwait ", L"nsexec::"};
  std::string raw;
  int storetoolStarts = 0, lines = 0;
  while (std::getline(in, raw)) {
    ++lines;
    std::wstring line = Lower(common::Widen(raw));
    line.erase(0, line.find_first_not_of(L" \t"));
    if (line.empty() || line[0] == L';' || line[0] == L'#') continue;
    EXPECT_EQ(line.find(L"--key"), std::wstring::npos) << raw;
    EXPECT_EQ(line.find(L"store.env"), std::wstring::npos) << raw;
    EXPECT_EQ(line.find(L"createprocess"), std::wstring::npos) << raw;
    EXPECT_EQ(line.find(L"shellexecute"), std::wstring::npos) << raw;
    bool start = false;
    for (const auto& s : starts) start = start || line.rfind(s, 0) == 0;
    if (!start) continue;
    for (const auto& program : suite) {
      if (line.find(program) == std::wstring::npos) continue;
      if (program == L"storetool" && line.find(L"$pluginsdir\\storetool.exe") != std::wstring::npos) {
        ++storetoolStarts;
        continue;
      }
      ADD_FAILURE() << "the script starts a program of the suite: " << raw;
    }
  }
  EXPECT_GT(lines, 100);
  EXPECT_EQ(storetoolStarts, 1) << "storetool is started from one place, the StoreTool macro";
}

}  // namespace
