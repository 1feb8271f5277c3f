// Promptor started without arguments, as the tray menu starts it: the prompt
// opens, keys typed into it choose a command, and the command runs through
// the executor (the probe records its start).
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

using namespace harness;

namespace {

constexpr int kCommandBoxId = 101;

class PromptProcess {
 public:
  explicit PromptProcess(TestInstall& install) : process_(install.Run(L"promptor.exe", L"")) {
    WaitFor(
        [&] { return (window_ = FindProcessWindow(process_.id(), L"ThunderRT6FormDC", L"Orvane Prompt")) != nullptr; },
        30s);
    if (!window_) return;
    thread_ = GetWindowThreadProcessId(window_, nullptr);
    // Ready for keys once the text box has the focus.
    ready_ = WaitFor([&] { return FocusedControl() == GetDlgItem(window_, kCommandBoxId); });
  }
  ~PromptProcess() { process_.Kill(); }
  PromptProcess(const PromptProcess&) = delete;
  PromptProcess& operator=(const PromptProcess&) = delete;

  HWND window() const { return ready_ ? window_ : nullptr; }
  const Process& process() const { return process_; }
  HWND FocusedControl() const { return prompttest::FocusedControlOf(window_, thread_); }
  std::wstring CommandText() const { return prompttest::ControlText(GetDlgItem(window_, kCommandBoxId)); }
  // A key to the control with the focus, as the keyboard sends it.
  void Press(WORD vk) const { prompttest::PostKey(FocusedControl(), vk); }
  // Lower-case letters and blanks into the text box, each once the one
  // before has arrived.
  bool Type(const std::wstring& chars) const {
    for (wchar_t c : chars) {
      const std::wstring expected = CommandText() + c;
      Press(prompttest::KeyFor(c));
      if (!WaitFor([&] { return CommandText() == expected; }, 10s)) return false;
    }
    return true;
  }
  bool Ended(DWORD* code) const { return process_.Wait(30s, code); }

 private:
  Process process_;
  HWND window_ = nullptr;
  DWORD thread_ = 0;
  bool ready_ = false;
};

std::vector<std::string> LogTexts(TestInstall& install) {
  install.Reopen();
  auto s = install.db().Prepare("SELECT userCommand FROM Log ORDER BY rowid");
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

int64_t AddProbeCommand(TestInstall& install, const std::string& text, const std::string& parameter = "") {
  const int64_t id = install.AddCommand(text, 0, common::Narrow(Probe::ProgramPath()), 0, parameter);
  store::IndexCommandWords(install.db(), text);
  return id;
}

// The manifest built into a program, as text; empty when it has none.
std::string ManifestOf(const std::wstring& program) {
  const common::Library m(
      LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!m) return {};
  std::string text;
  if (HRSRC r = FindResourceW(m.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    if (HGLOBAL g = LoadResource(m.get(), r))
      text.assign(static_cast<const char*>(LockResource(g)), SizeofResource(m.get(), r));
  }
  return text;
}

// The path, in lower case, of the common controls library a process has
// loaded; empty when it has none.
std::wstring CommonControlsOf(const Process& process) {
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!EnumProcessModules(process.handle(), modules, sizeof modules, &bytes)) return {};
  const size_t n = std::min<size_t>(bytes / sizeof(HMODULE), std::size(modules));
  for (size_t i = 0; i < n; ++i) {
    wchar_t path[MAX_PATH] = {};
    if (!GetModuleFileNameExW(process.handle(), modules[i], path, MAX_PATH)) continue;
    std::wstring lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    if (lower.size() >= 12 && lower.compare(lower.size() - 12, 12, L"comctl32.dll") == 0) return lower;
  }
  return {};
}

}  // namespace

TEST(PromptEndToEnd, TheProgramCarriesItsManifest) {
  const std::string manifest = ManifestOf(BinFolder() + L"\\promptor.exe");
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {">PerMonitorV2, PerMonitor</dpiAwareness>", ">true/pm</dpiAware>",
                           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

TEST(PromptEndToEnd, ThePromptRunsWithCommonControlsSix) {
  TestInstall install({L"promptor.exe"});
  AddProbeCommand(install, "run probe");
  PromptProcess prompt(install);
  ASSERT_TRUE(prompt.window());
  // Version 6 is a side-by-side assembly of its own, not the one in the
  // system folder.
  const std::wstring comctl = CommonControlsOf(prompt.process());
  EXPECT_NE(comctl.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
      << common::Narrow(comctl);
}

TEST(PromptEndToEnd, TypedWordsCompleteAndEnterRunsTheCommand) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  AddProbeCommand(install, "run probe", "chosen");
  AddProbeCommand(install, "run other", "other");
  PromptProcess prompt(install);
  ASSERT_TRUE(prompt.window());
  ASSERT_TRUE(prompt.Type(L"run p"));
  prompt.Press(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return prompt.CommandText() == L"run probe "; })) << common::Narrow(prompt.CommandText());
  ASSERT_TRUE(WaitFor([&] { return prompt.FocusedControl() == GetDlgItem(prompt.window(), kCommandBoxId); }));
  prompt.Press(VK_RETURN);
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, std::wstring(12, L' ') + L"chosen");
  DWORD code = 99;
  ASSERT_TRUE(prompt.Ended(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"run probe"}));
  EXPECT_EQ(probe.Records().size(), 1u);
}

TEST(PromptEndToEnd, TheListOfAllCommandsRunsTheOneChosenByKeys) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  const int64_t name = AddProbeCommand(install, "name", "by list");
  install.db().Run("UPDATE Commands SET shortcut = 'X' WHERE IdCommand = ?", name);
  PromptProcess prompt(install);
  ASSERT_TRUE(prompt.window());
  prompt.Press(VK_F2);
  HWND list = GetDlgItem(prompt.window(), 102);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(list) && GetParent(prompt.FocusedControl()) == list; }));
  prompt.Press(VK_DOWN);  // the combo box's edit picks the first entry
  ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(list) == L"name <Alt X>"; }));
  prompt.Press(VK_RETURN);
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, std::wstring(12, L' ') + L"by list");
  DWORD code = 99;
  EXPECT_TRUE(prompt.Ended(&code));
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"name"}));
}

TEST(PromptEndToEnd, EscEndsThePromptAndRunsNothing) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  AddProbeCommand(install, "run probe");
  PromptProcess prompt(install);
  ASSERT_TRUE(prompt.window());
  ASSERT_TRUE(prompt.Type(L"run probe"));
  prompt.Press(VK_ESCAPE);
  DWORD code = 99;
  ASSERT_TRUE(prompt.Ended(&code));
  EXPECT_EQ(code, 0u);
  // Every run is logged before it starts anything: the prompt ran nothing.
  EXPECT_TRUE(LogTexts(install).empty());
  // A run after it that starts the probe: once its start is recorded, a
  // start by the prompt would have been recorded as well.
  const int64_t sentinel = AddProbeCommand(install, "sentinel", "sentinel");
  auto after = install.Run(L"promptor.exe", std::wstring(12, L' ') + std::to_wstring(sentinel));
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_TRUE(after.Wait(30s));
  ASSERT_EQ(probe.Records().size(), 1u);
  EXPECT_EQ(probe.Records()[0].commandLine, std::wstring(12, L' ') + L"sentinel");
}

TEST(PromptEndToEnd, ACommandThatCannotRunShowsWhyAndThePromptEndsNonZero) {
  TestInstall install({L"promptor.exe"});
  const int64_t id = AddProbeCommand(install, "run gone");
  install.db().Run("UPDATE Commands SET mainObject = ? WHERE IdCommand = ?", "c:\\no\\such\\gone.exe", id);
  PromptProcess prompt(install);
  ASSERT_TRUE(prompt.window());
  ASSERT_TRUE(prompt.Type(L"run gone"));
  prompt.Press(VK_RETURN);
  const std::wstring shown = DismissMessageBox(L"Orvane Warning", 30s, prompt.process().id());
  EXPECT_EQ(shown,
            L"Resource for command 'run gone' no longer available\n\nThe program c:\\no\\such\\gone.exe cannot be found");
  DWORD code = 99;
  ASSERT_TRUE(prompt.Ended(&code));
  EXPECT_EQ(code, 2u);
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"run gone"}));
}

// The keys the README and the help give for a first command, "take notes":
// "ta", Tab completes "take", Tab again "notes", and Enter runs it. Enter
// in place of the second Tab completes "notes" as well, and runs nothing
// yet: one more Enter does.
TEST(PromptEndToEnd, TheFirstCommandRunsWithTheKeysTheHelpGives) {
  struct Case {
    const char* label;
    WORD second;  // the key after the first Tab
  } cases[] = {{"ta, Tab, Tab, Enter", VK_TAB}, {"ta, Tab, Enter, Enter", VK_RETURN}};
  for (const auto& c : cases) {
    Probe probe;
    TestInstall install({L"promptor.exe"});
    AddProbeCommand(install, "take notes", "notes");
    PromptProcess prompt(install);
    ASSERT_TRUE(prompt.window()) << c.label;
    ASSERT_TRUE(prompt.Type(L"ta")) << c.label;
    prompt.Press(VK_TAB);
    ASSERT_TRUE(WaitFor([&] { return prompt.CommandText() == L"take "; })) << c.label;
    ASSERT_TRUE(WaitFor([&] { return prompt.FocusedControl() == GetDlgItem(prompt.window(), kCommandBoxId); }));
    prompt.Press(c.second);
    ASSERT_TRUE(WaitFor([&] { return prompt.CommandText() == L"take notes "; }))
        << c.label << ": " << common::Narrow(prompt.CommandText());
    // Completed, not run: the prompt is still open.
    EXPECT_TRUE(prompt.process().Running()) << c.label;
    EXPECT_TRUE(LogTexts(install).empty()) << c.label;
    ASSERT_TRUE(WaitFor([&] { return prompt.FocusedControl() == GetDlgItem(prompt.window(), kCommandBoxId); }));
    prompt.Press(VK_RETURN);
    ASSERT_TRUE(probe.WaitForRecords(1)) << c.label;
    EXPECT_EQ(probe.Records()[0].commandLine, std::wstring(12, L' ') + L"notes") << c.label;
    DWORD code = 99;
    ASSERT_TRUE(prompt.Ended(&code)) << c.label;
    EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"take notes"})) << c.label;
  }
}
