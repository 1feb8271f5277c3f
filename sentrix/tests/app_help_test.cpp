// Help from Sentrix's menus, with sentrix.exe started from a test install:
// the shell opens HELP\INDEX.HTM of the programs' folder (a probe stands in
// for the page viewer and records what it was given), and a help that is
// not there, or that no program opens, is said in a plain message that
// names the file and why, instead of nothing happening.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <optional>
#include <string>

#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "tests/harness/icon_match.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kTrayHelp = 32803;
constexpr UINT kWindowHelp = 32801;
constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";
constexpr const wchar_t* kViewerClass = L"OrvaneProbeHelpViewer";

std::optional<std::wstring> DefaultValue(const wchar_t* key) {
  wchar_t value[512] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

void SetDefault(const std::wstring& key, const std::wstring& value) {
  common::RegKey k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring Lowered(std::wstring text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

class SentrixHelp : public ::testing::Test {
 protected:
  SentrixHelp() : install_({L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) {
    // The shell's page viewer is the probe for as long as the test runs.
    savedHtm_ = DefaultValue(L".htm");
    SetDefault(L".htm", kViewerClass);
    SetDefault(std::wstring(kViewerClass) + L"\\shell\\open\\command",
               L"\"" + harness::Probe::ProgramPath() + L"\" viewer \"%1\"");
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    // No Quick Tips over the test.
    common::RegKey options;
    RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, options.put(), nullptr);
    const DWORD on = 1;
    RegSetValueExW(options.get(), L"hasRegSuccess", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  }
  ~SentrixHelp() override {
    if (run_.Running()) {
      if (HWND window = harness::FindProcessWindow(run_.id(), L"sentrix", L"Orvane Console")) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
      }
      if (!run_.Wait(20s)) run_.Kill();
    }
    install_.KillAll();
    if (savedHtm_) SetDefault(L".htm", *savedHtm_);
    else RegDeleteKeyValueW(HKEY_CLASSES_ROOT, L".htm", nullptr);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kViewerClass);
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
  }

  // The help of the build, as the programs' folder holds it.
  void InstallHelp() {
    CreateDirectoryW(install_.Path(L"HELP").c_str(), nullptr);
    const std::wstring built = harness::BinFolder() + L"\\HELP\\INDEX.HTM";
    ASSERT_TRUE(CopyFileW(built.c_str(), IndexPath().c_str(), FALSE))
        << "the build's programs' folder has no HELP\\INDEX.HTM: " << common::Narrow(built);
  }
  std::wstring IndexPath() const { return install_.Path(L"HELP\\INDEX.HTM"); }

  HWND StartSentrix() {
    run_ = install_.Run(L"sentrix.exe", L"");
    HWND window = nullptr;
    harness::WaitFor([&] { return (window = harness::FindProcessWindow(run_.id(), L"sentrix", L"Orvane Console")); });
    return window;
  }
  static void Command(HWND window, UINT id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  // The page the viewer was asked to open by the record's command line.
  static std::wstring ViewedPage(const harness::ProbeRecord& record) {
    const std::wstring mark = L" viewer \"";
    const size_t at = record.commandLine.find(mark);
    if (at == std::wstring::npos) return L"";
    std::wstring page = record.commandLine.substr(at + mark.size());
    if (!page.empty() && page.back() == L'"') page.pop_back();
    return page;
  }

  harness::Probe probe_;
  harness::TestInstall install_;
  harness::Process run_;
  std::optional<std::wstring> savedHtm_;
};

TEST_F(SentrixHelp, BothMenusOpenTheIndexBesideThePrograms) {
  ASSERT_NO_FATAL_FAILURE(InstallHelp());
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  const UINT ids[] = {kTrayHelp, kWindowHelp};
  for (size_t n = 0; n < std::size(ids); ++n) {
    SCOPED_TRACE("menu command " + std::to_string(ids[n]));
    Command(window, ids[n]);
    ASSERT_TRUE(probe_.WaitForRecords(n + 1)) << "no viewer was started";
    const auto records = probe_.Records();
    ASSERT_EQ(records.size(), n + 1);
    // The shell may spell the folder in its own letter case.
    EXPECT_EQ(Lowered(ViewedPage(records[n])), Lowered(IndexPath())) << common::Narrow(records[n].commandLine);
    EXPECT_EQ(records[n].show, SW_SHOW);
  }
}

TEST_F(SentrixHelp, MissingHelpIsSaidAndOpensOnceItIsBack) {
  struct Case {
    const char* name;
    bool folder;  // HELP is there, without INDEX.HTM
  };
  const Case cases[] = {{"no HELP folder", false}, {"HELP without INDEX.HTM", true}};
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(IndexPath().c_str());
    RemoveDirectoryW(install_.Path(L"HELP").c_str());
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryW(install_.Path(L"HELP").c_str(), nullptr));
    }
    Command(window, kTrayHelp);
    const std::wstring said = harness::DismissMessageBox(L"Orvane", 20s, run_.id());
    ASSERT_FALSE(said.empty()) << "Help said nothing";
    EXPECT_NE(Lowered(said).find(Lowered(IndexPath())), std::wstring::npos) << common::Narrow(said);
    EXPECT_NE(said.find(L"missing"), std::wstring::npos) << common::Narrow(said);
  }
  // With the help back, the next Help is the first thing the viewer sees:
  // the missing ones started nothing.
  ASSERT_NO_FATAL_FAILURE(InstallHelp());
  Command(window, kTrayHelp);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  const auto records = probe_.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Lowered(ViewedPage(records[0])), Lowered(IndexPath()));
}

BOOL CALLBACK TakeIconControl(HWND child, LPARAM param) {
  wchar_t cls[16] = L"";
  GetClassNameW(child, cls, 16);
  if (Lowered(cls) != L"static" || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
  *reinterpret_cast<HWND*>(param) = child;
  return FALSE;
}

// The icon control of a message box.
HWND MessageBoxIconControl(HWND box) {
  HWND control = nullptr;
  EnumChildWindows(box, &TakeIconControl, reinterpret_cast<LPARAM>(&control));
  return control;
}

TEST_F(SentrixHelp, HelpThatNoProgramOpensNamesTheFileAndWhyWithAWarning) {
  struct Case {
    const char* name;
    const wchar_t* command;  // the open command of .htm's class; null: the class has none
    const wchar_t* why;      // what the message must say
  };
  const std::wstring notAProgram = install_.Path(L"notaprogram.exe");
  {
    // A text file under a program's name, as a broken association may name.
    common::FileHandle file(CreateFileW(notAProgram.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file.valid());
    DWORD written = 0;
    WriteFile(file.get(), "text", 4, &written, nullptr);
  }
  const std::wstring notAProgramCommand = L"\"" + notAProgram + L"\" \"%1\"";
  const Case cases[] = {
      {"no program for .htm", nullptr, L"no program is set to open .htm files"},
      {"a program that is not one", notAProgramCommand.c_str(), L"is not a Windows program"},
      {"a program that is gone", L"\"C:\\nope\\viewer.exe\" \"%1\"", L"cannot be found"},
  };
  ASSERT_NO_FATAL_FAILURE(InstallHelp());
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kViewerClass);
    if (c.command) SetDefault(std::wstring(kViewerClass) + L"\\shell\\open\\command", c.command);
    Command(window, kTrayHelp);
    HWND box = nullptr;
    ASSERT_TRUE(harness::WaitFor([&] {
      box = harness::FindProcessWindow(run_.id(), L"#32770", L"Orvane");
      return box && IsWindowVisible(box);
    })) << "Help said nothing";
    const HWND icon = MessageBoxIconControl(box);
    ASSERT_NE(icon, nullptr) << "the box shows no icon";
    // Drawn on the screen by then: the box waits in its loop with its text shown.
    const COLORREF ground = GetSysColor(COLOR_3DFACE);
    EXPECT_TRUE(harness::WaitFor([&] { return harness::ScreenShowsIcon(icon, LoadIconW(nullptr, IDI_WARNING), ground); },
                                 5s))
        << "the warning icon";
    EXPECT_FALSE(harness::ScreenShowsIcon(icon, LoadIconW(nullptr, IDI_INFORMATION), ground));
    const std::wstring said = harness::DismissMessageBox(L"Orvane", 20s, run_.id());
    EXPECT_NE(Lowered(said).find(Lowered(IndexPath())), std::wstring::npos) << common::Narrow(said);
    EXPECT_NE(said.find(c.why), std::wstring::npos) << common::Narrow(said);
    EXPECT_EQ(said.find(L"%1"), std::wstring::npos) << common::Narrow(said);
  }
  EXPECT_TRUE(probe_.Records().empty()) << "no viewer was started";
}

}  // namespace
