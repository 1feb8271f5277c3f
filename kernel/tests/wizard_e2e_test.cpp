// The resource wizard as its callers and the user meet it: the real
// kernel.exe started with the path forms of Hatchway, the drop bar and
// Ctrl+Shift+Insert, driven through its window, checked in the store, and
// followed by the prompt, the editor, the shortcut dialog (whose shortcut a
// real Sentrix then runs) and the schedule editor in their order.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "common/win32/text.h"
#include "kernel/resource.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "tally/tally.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using harness::Probe;
using harness::TestInstall;
using harness::WaitFor;

namespace {

constexpr const wchar_t* kForm = L"ThunderRT6FormDC";
constexpr const wchar_t* kWizardTitle = L"Hatchway";
const std::wstring kEight(8, L' ');
const std::wstring kTwelve(12, L' ');

// A program at a fixed path of the test prefix: a copy of the probe, so
// that its runs are seen.
class ToolOnDisk {
 public:
  ToolOnDisk(const wchar_t* folder, const wchar_t* file) : folder_(folder), path_(folder_ + L"\\" + file) {
    CreateDirectoryW(folder_.c_str(), nullptr);
    CopyFileW(Probe::ProgramPath().c_str(), path_.c_str(), FALSE);
  }
  ~ToolOnDisk() {
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  ToolOnDisk(const ToolOnDisk&) = delete;
  ToolOnDisk& operator=(const ToolOnDisk&) = delete;

 private:
  std::wstring folder_, path_;
};

// Answers the first message box of that process with this title with the
// button; returns its text, "" when none came.
std::wstring AnswerBox(DWORD processId, const wchar_t* title, int button, std::chrono::milliseconds deadline = 20s) {
  HWND box = nullptr;
  WaitFor([&] { return (box = harness::FindProcessWindow(processId, L"#32770", title)) != nullptr; }, deadline);
  if (!box) return L"";
  wchar_t text[1024] = {};
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 1024);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  WaitFor([&] { return !IsWindow(box); }, 5s);
  return text;
}

// A window of the process with this title (any of Kernel's forms), shown.
HWND WaitForForm(const harness::Process& p, const wchar_t* title, std::chrono::milliseconds deadline = 30s) {
  HWND found = nullptr;
  WaitFor([&] { return (found = harness::FindProcessWindow(p.id(), kForm, title)) && IsWindowVisible(found); },
          deadline);
  return found;
}

// One running wizard.
class Wizard {
 public:
  Wizard(TestInstall& install, const std::wstring& commandLine)
      : process_(install.Run(L"kernel.exe", commandLine)), form_(WaitForForm(process_, kWizardTitle)) {}
  ~Wizard() { process_.Kill(); }
  Wizard(const Wizard&) = delete;
  Wizard& operator=(const Wizard&) = delete;

  HWND form() const { return form_; }
  HWND Control(int id) const { return GetDlgItem(form_, id); }
  std::wstring TextOf(int id) const { return prompttest::ControlText(Control(id)); }
  bool Checked(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
  void Type(const std::wstring& text) const {
    SendMessageW(Control(IDC_WIZ_TXT_CMD_FINAL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // A click as the user makes it: the box ticks and the form hears it.
  void Tick(int id) const { SendMessageW(Control(id), BM_CLICK, 0, 0); }
  void Press(int id) const {
    PostMessageW(form_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
  }
  const harness::Process& process() const { return process_; }
  DWORD thread() const { return GetWindowThreadProcessId(form_, nullptr); }
  bool Ended() const {
    DWORD code = 99;
    return process_.Wait(20s, &code) && code == 0;
  }

 private:
  harness::Process process_;
  HWND form_;
};

using Row = kerneltest::CommandRow;
std::vector<Row> Rows(TestInstall& install) { return kerneltest::CommandRows(install); }
std::vector<std::string> Words(TestInstall& install, const std::string& text) {
  return kerneltest::CommandWords(install, text);
}

// Left Ctrl and left Shift held, the keys typed, both let go, through
// SendInput so that the low-level hooks see them.
void TypeChord(const std::string& keys) {
  auto key = [](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
  };
  key(VK_LCONTROL, false);
  key(VK_LSHIFT, false);
  for (char c : keys) {
    key(static_cast<WORD>(c), false);
    key(static_cast<WORD>(c), true);
  }
  key(VK_LSHIFT, true);
  key(VK_LCONTROL, true);
}

class ResourceWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::ClearKernelSettings();
    kerneltest::SetTheme(false);
    // The plain shortcut dialog: no intro to wait for.
    tally::Library box(harness::BinFolder() + L"\\" + tally::kBoxFile);
    box.SetKeybAnim(false);
  }
  void TearDown() override { kerneltest::ClearKernelSettings(); }
  tallytest::StateKeeper keeper_;
};

}  // namespace

TEST_F(ResourceWizard, EachPathFormOpensTheWizardOnItsResource) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run("INSERT INTO Apps (appName) VALUES ('VIEWER.EXE')");
  struct Case {
    std::wstring line, reference;
    bool paramEnabled, paramTicked;
  } cases[] = {
      // Hatchway: eight blanks and a program, bare, or a document, quoted.
      {kEight + L"C:\\Tools\\EDIT.EXE", L"C:\\Tools\\EDIT.EXE", true, false},
      {kEight + L"\"C:\\My Files\\plan.doc\"", L"\"C:\\My Files\\plan.doc\"", false, false},
      // The drop bar: twelve blanks; a folder is not a program.
      {kTwelve + L"\"C:\\Data\"", L"\"C:\\Data\"", false, false},
      {kTwelve + L"C:\\Tools\\viewer.exe", L"C:\\Tools\\viewer.exe", true, true},
      // Ctrl+Shift+Insert: the program, ";" and the window's title.
      {kEight + L"C:\\Tools\\app.exe;Untitled - Notepad", L"C:\\Tools\\app.exe", true, false},
      {kEight + L"C:\\Program Files\\Internet Explorer\\iexplore.exe;Home", L"C:\\Program Files\\Internet Explorer\\iexplore.exe", false, true},
      // One apostrophe alone passes start-up's check.
      {kTwelve + L"'", L"'", false, false},
  };
  for (const Case& c : cases) {
    Wizard wizard(install, c.line);
    ASSERT_NE(wizard.form(), nullptr) << common::Narrow(c.line);
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_TXT_REFERENCE), c.reference) << common::Narrow(c.line);
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_TXT_CMD_FINAL), L"") << "nothing is proposed";
    EXPECT_EQ(wizard.Enabled(IDC_WIZ_CHK_PARAM), c.paramEnabled) << common::Narrow(c.line);
    EXPECT_EQ(wizard.Checked(IDC_WIZ_CHK_PARAM), c.paramTicked) << common::Narrow(c.line);
    EXPECT_FALSE(wizard.Checked(IDC_WIZ_CHK_SCHEDULE));
    EXPECT_FALSE(wizard.Checked(IDC_WIZ_CHK_KEYS));
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_CHK_PARAM), L"&Parametrize : Attatch File, Files of Folder, or Text ");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_CHK_SCHEDULE), L"&Schedule time or period of execution");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_CHK_KEYS), L"Add a &keyboard shortcut");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_LABEL2), L"&Reference :");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_LABEL1), L"Co&mmand :");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_CMD_REGISTER), L"&OK");
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_CMD_CANCEL), L"&Cancel");
    // It has the user: the cursor is in the command box, and it is no
    // longer topmost.
    EXPECT_EQ(prompttest::FocusedControlOf(wizard.form(), wizard.thread()), wizard.Control(IDC_WIZ_TXT_CMD_FINAL));
    EXPECT_TRUE(WaitFor([&] { return (GetWindowLongW(wizard.form(), GWL_EXSTYLE) & WS_EX_TOPMOST) == 0; }, 10s));
    // Cancel: nothing written, Kernel ends.
    wizard.Press(IDC_WIZ_CMD_CANCEL);
    EXPECT_TRUE(wizard.Ended()) << common::Narrow(c.line);
  }
  EXPECT_TRUE(Rows(install).empty());
}

TEST_F(ResourceWizard, AProgramTypedAndRegisteredRunsFromThePrompt) {
  ToolOnDisk tool(L"C:\\Tools", L"EDIT.EXE");
  Probe probe;
  TestInstall install({L"kernel.exe", L"tallyport.dll", L"promptor.exe"});
  {
    Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
    ASSERT_NE(wizard.form(), nullptr);
    HWND box = wizard.Control(IDC_WIZ_TXT_CMD_FINAL);
    ASSERT_EQ(prompttest::FocusedControlOf(wizard.form(), wizard.thread()), box);
    // Typed key by key, then Enter: OK.
    for (wchar_t c : std::wstring(L"edit it")) {
      const std::wstring expected = prompttest::ControlText(box) + c;
      prompttest::PostKey(box, prompttest::KeyFor(c));
      ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(box) == expected; }, 10s));
    }
    prompttest::PostKey(box, VK_RETURN);
    EXPECT_TRUE(wizard.Ended()) << "nothing ticked: Kernel ends after the registration";
  }
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 0, "c:\\tools\\edit.exe", "-", "edit it", "-"}}));
  EXPECT_EQ(Words(install, "edit it"), (std::vector<std::string>{"edit", "it"}));

  // The prompt completes the words and runs the command.
  auto prompt = install.Run(L"promptor.exe", L"");
  HWND window = WaitForForm(prompt, L"Orvane Prompt");
  ASSERT_NE(window, nullptr);
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HWND typed = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (typed = prompttest::FocusedControlOf(window, thread)) != nullptr; }));
  for (wchar_t c : std::wstring(L"ed")) {
    const std::wstring expected = prompttest::ControlText(typed) + c;
    prompttest::PostKey(typed, prompttest::KeyFor(c));
    ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(typed) == expected; }, 10s));
  }
  // Each Tab completes the word being typed.
  prompttest::PostKey(typed, VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(typed) == L"edit "; }))
      << common::Narrow(prompttest::ControlText(typed));
  prompttest::PostKey(typed, prompttest::KeyFor(L'i'));
  ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(typed) == L"edit i"; }, 10s));
  prompttest::PostKey(typed, VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(typed) == L"edit it "; }))
      << common::Narrow(prompttest::ControlText(typed));
  prompttest::PostKey(typed, VK_RETURN);
  ASSERT_TRUE(probe.WaitForRecords(1)) << "the prompt ran C:\\Tools\\EDIT.EXE";
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Log WHERE userCommand = 'edit it'"), 1);
}

TEST_F(ResourceWizard, AQuotedDocumentKeepsItsQuotesAndTakesNoParameter) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Wizard wizard(install, kTwelve + L"\"C:\\My Files\\Plan.doc\"");
  ASSERT_NE(wizard.form(), nullptr);
  EXPECT_FALSE(wizard.Enabled(IDC_WIZ_CHK_PARAM));
  wizard.Type(L"the plan");
  wizard.Press(IDC_WIZ_CMD_REGISTER);
  EXPECT_TRUE(wizard.Ended());
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 2, "\"c:\\my files\\plan.doc\"", "-", "the plan", "-"}}));
  EXPECT_EQ(Words(install, "the plan"), (std::vector<std::string>{"the", "plan"}));
}

TEST_F(ResourceWizard, BadTextIsRefusedAndTheWizardStaysOpen) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("Orvane Maintenance", 2, "c:\\orvane\\maintenance.exe", 4);
  Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
  ASSERT_NE(wizard.form(), nullptr);
  const struct {
    std::wstring typed, message;
  } cases[] = {
      {L"", L"Necessary command text to register command"},
      {L"  ", L"Necessary command text to register command"},
      {L"open  mail", L"Use only one space between words in the command"},
      {L"bob's mail", L"invalid character, can\u00b4t register."},
      {L"orvane maintenance",
       L"The command 'orvane maintenance' schedules an Orvane module and cannot be changed here. Please change the "
       L"command name"},
  };
  for (const auto& c : cases) {
    wizard.Type(c.typed);
    wizard.Press(IDC_WIZ_CMD_REGISTER);
    EXPECT_EQ(AnswerBox(wizard.process().id(), L"Orvane", IDOK), c.message) << common::Narrow(c.typed);
    EXPECT_TRUE(IsWindowVisible(wizard.form()));
    EXPECT_EQ(wizard.TextOf(IDC_WIZ_TXT_CMD_FINAL), c.typed) << "the text stays for a correction";
  }
  // The first good text goes in.
  wizard.Type(L"edit it");
  wizard.Press(IDC_WIZ_CMD_REGISTER);
  EXPECT_TRUE(wizard.Ended());
  EXPECT_EQ(Rows(install).size(), 2u);
}

TEST_F(ResourceWizard, AnExistingTextAnsweredNoWritesNothingAndYesUpdatesIt) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t id = install.AddCommand("edit it", 0, "c:\\old\\edit.exe", 0, "\"c:\\a.txt\"");
  install.db().Run("UPDATE Commands SET typeParameter = 2, shortcut = 'E1' WHERE IdCommand = ?", id);
  const std::vector<Row> before = Rows(install);
  {
    Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
    ASSERT_NE(wizard.form(), nullptr);
    wizard.Type(L"Edit It");
    wizard.Press(IDC_WIZ_CMD_REGISTER);
    EXPECT_EQ(AnswerBox(wizard.process().id(), L"Update ?", IDNO), L"Command already exists. Update command 'Edit It' ?");
    EXPECT_TRUE(wizard.Ended()) << "No closes the wizard and ends Kernel";
  }
  EXPECT_EQ(Rows(install), before);
  {
    Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
    ASSERT_NE(wizard.form(), nullptr);
    wizard.Type(L"Edit It");
    wizard.Press(IDC_WIZ_CMD_REGISTER);
    EXPECT_EQ(AnswerBox(wizard.process().id(), L"Update ?", IDYES), L"Command already exists. Update command 'Edit It' ?");
    EXPECT_TRUE(wizard.Ended());
  }
  // The same row points at the new path, without its parameter; its shortcut stays.
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 0, "c:\\tools\\edit.exe", "-", "Edit It", "E1"}}));
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT IdCommand FROM Commands"), id);
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands WHERE typeParameter IS NULL"), 1);
}

TEST_F(ResourceWizard, ExplorersFolderStartsTheEditorsFolderChooser) {
  CreateDirectoryW(L"C:\\Data", nullptr);
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Wizard wizard(install, kEight + L"C:\\windows\\EXPLORER.EXE;C:\\Data");
  ASSERT_NE(wizard.form(), nullptr);
  EXPECT_EQ(wizard.TextOf(IDC_WIZ_TXT_REFERENCE), L"C:\\windows\\EXPLORER.EXE");
  EXPECT_TRUE(wizard.Checked(IDC_WIZ_CHK_PARAM));
  EXPECT_FALSE(wizard.Enabled(IDC_WIZ_CHK_PARAM)) << "always a parameter: the box cannot be changed";
  wizard.Type(L"my data");
  wizard.Press(IDC_WIZ_CMD_REGISTER);

  // The editor opens on the new command and its folder chooser at once,
  // on the folder of Explorer's window.
  HWND editor = WaitForForm(wizard.process(), L"Editing command \"my data\"");
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(wizard.form()); })) << "the wizard closed";
  // The chooser's window exists a moment before its controls do.
  HWND chooser = nullptr, tree = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    chooser = harness::FindProcessWindow(wizard.process().id(), L"#32770", nullptr);
    tree = chooser ? FindWindowExW(chooser, nullptr, WC_TREEVIEWW, nullptr) : nullptr;
    return tree != nullptr;
  })) << "the folder chooser with its tree";
  EXPECT_TRUE(WaitFor([&] {
    auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!caret) return false;
    auto parent = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT,
                                                            reinterpret_cast<LPARAM>(caret)));
    return kerneltest::RemoteTreeItem(tree, L"Data", parent ? parent : TVI_ROOT) == caret;
  }, 15s)) << "the chooser starts in C:\\Data";
  PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(chooser); }));
  // The editor registers the chosen folder; nothing else was wanted, so
  // Kernel ends.
  HWND simple = GetDlgItem(editor, IDC_FRAME_ADD_SIMPLE);
  EXPECT_TRUE(WaitFor([&] { return prompttest::ControlText(GetDlgItem(simple, IDC_TXT_MAIN_OBJECT)) == L"C:\\Data"; }))
      << common::Narrow(prompttest::ControlText(GetDlgItem(simple, IDC_TXT_MAIN_OBJECT)));
  PostMessageW(GetDlgItem(simple, IDC_CMD_CONSTRUIR), BM_CLICK, 0, 0);
  EXPECT_TRUE(wizard.Ended());
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 1, "c:\\data", "-", "my data", "-"}}));
  RemoveDirectoryW(L"C:\\Data");
}

TEST_F(ResourceWizard, TheShortcutDialogComesFirstThenTheScheduleEditorAndItsCloseEndsKernel) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
  ASSERT_NE(wizard.form(), nullptr);
  wizard.Type(L"edit it");
  wizard.Tick(IDC_WIZ_CHK_SCHEDULE);
  wizard.Tick(IDC_WIZ_CHK_KEYS);
  wizard.Press(IDC_WIZ_CMD_REGISTER);
  HWND shortcut = WaitForForm(wizard.process(), L"Editing shortcut for \"edit it\"");
  ASSERT_NE(shortcut, nullptr) << "the shortcut dialog, on the new command";
  EXPECT_FALSE(IsWindowVisible(wizard.form())) << "the wizard is hidden while it waits";
  EXPECT_EQ(harness::FindProcessWindow(wizard.process().id(), kForm, L"Editing scheduled time for \"edit it\""), nullptr)
      << "the schedule editor waits for the shortcut dialog";
  prompttest::PostKey(shortcut, VK_ESCAPE);
  HWND schedule = WaitForForm(wizard.process(), L"Editing scheduled time for \"edit it\"");
  ASSERT_NE(schedule, nullptr) << "then the schedule editor";
  EXPECT_FALSE(IsWindow(shortcut));
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(wizard.form()); })) << "the wizard closed";
  EXPECT_TRUE(wizard.process().Running()) << "Kernel runs until the schedule editor closes";
  prompttest::PostKey(schedule, VK_ESCAPE);  // its Cancel
  EXPECT_TRUE(wizard.Ended());
  EXPECT_EQ(Rows(install).size(), 1u);
}

TEST_F(ResourceWizard, ParametrizeOpensTheEditorAndItsRegisteringEndsKernel) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run("INSERT INTO Apps (appName) VALUES ('VIEWER.EXE')");
  Wizard wizard(install, kTwelve + L"C:\\Tools\\viewer.exe");
  ASSERT_NE(wizard.form(), nullptr);
  ASSERT_TRUE(wizard.Checked(IDC_WIZ_CHK_PARAM)) << "a program known to take files";
  wizard.Type(L"view it");
  wizard.Press(IDC_WIZ_CMD_REGISTER);
  HWND editor = WaitForForm(wizard.process(), L"Editing command \"view it\"");
  ASSERT_NE(editor, nullptr);
  HWND simple = GetDlgItem(editor, IDC_FRAME_ADD_SIMPLE);
  EXPECT_EQ(prompttest::ControlText(GetDlgItem(simple, IDC_TXT_MAIN_OBJECT)), L"c:\\tools\\viewer.exe");
  EXPECT_EQ(prompttest::ControlText(GetDlgItem(simple, IDC_CMB_PARAMETRO)), L"File");
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(wizard.form()); }));
  // A parameter typed by hand as the chooser would give it.
  SendMessageW(GetDlgItem(simple, IDC_TXT_PARAMETER_TEXT), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(L"\"c:\\docs\\a.txt\""));
  PostMessageW(GetDlgItem(simple, IDC_CMD_CONSTRUIR), BM_CLICK, 0, 0);
  EXPECT_TRUE(wizard.Ended()) << "no shortcut and no schedule wanted: the editor's close ends Kernel";
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 0, "c:\\tools\\viewer.exe", "\"c:\\docs\\a.txt\"", "view it", "-"}}));
}

TEST_F(ResourceWizard, AShortcutAddedInTheWizardRunsThroughSentrix) {
  ToolOnDisk tool(L"C:\\Tools", L"EDIT.EXE");
  Probe probe;
  TestInstall install({L"kernel.exe", L"tallyport.dll", L"promptor.exe", L"sentrix.exe", L"Storelink.dll",
                       L"tallybox.dll"});
  {
    Wizard wizard(install, kEight + L"C:\\Tools\\EDIT.EXE");
    ASSERT_NE(wizard.form(), nullptr);
    wizard.Type(L"edit it");
    wizard.Tick(IDC_WIZ_CHK_KEYS);
    wizard.Press(IDC_WIZ_CMD_REGISTER);
    HWND shortcut = WaitForForm(wizard.process(), L"Editing shortcut for \"edit it\"");
    ASSERT_NE(shortcut, nullptr);
    HWND label = GetDlgItem(shortcut, IDC_LBL_COMANDO);
    for (WORD key : {WORD{'E'}, WORD{'7'}}) prompttest::PostKey(shortcut, key);
    ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(label) == L"<Ctrl-Shift E7>"; }, 10s))
        << common::Narrow(prompttest::ControlText(label));
    prompttest::PostKey(shortcut, VK_RETURN);
    EXPECT_TRUE(wizard.Ended()) << "no schedule wanted: the shortcut dialog's close ends Kernel";
  }
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 0, "c:\\tools\\edit.exe", "-", "edit it", "E7"}}));

  // Sentrix, with no Quick Tips and no sound, runs it from its shortcut.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const wchar_t* name : {L"hasRegSuccess", L"BeepOn"}) {
    const DWORD value = std::wstring(name) == L"hasRegSuccess" ? 1 : 0;
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  RegCloseKey(key);
  // Its start-up ends by moving on the schedules that passed while it was
  // not running, after its hooks are in: a row due long ago is the sign.
  const int64_t passed = install.AddCommand("passed while not running", 0, "C:\\none.exe");
  install.db().Run("UPDATE Commands SET firstdate = '2001-01-01 10:00:00', interval = 0 WHERE IdCommand = ?", passed);
  auto sentrix = install.Run(L"sentrix.exe", L"");
  HWND service = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (service = harness::FindProcessWindow(sentrix.id(), L"sentrix", L"Orvane Console")); }));
  ASSERT_TRUE(WaitFor([&] {
    install.Reopen();
    return !install.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", passed).has_value();
  })) << "sentrix.exe did not finish its start-up";
  TypeChord("E7");
  ASSERT_TRUE(probe.WaitForRecords(1)) << "Sentrix ran the command behind <Ctrl-Shift E7>";
  install.Reopen();
  EXPECT_GE(install.db().QueryInt("SELECT count(*) FROM Log WHERE userCommand = 'edit it'").value_or(0), 1);
  SendMessageTimeoutW(service, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
  sentrix.Wait(20s);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix");
}

TEST_F(ResourceWizard, TabMovesThroughTheControlsAndEscapeCancels) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Wizard wizard(install, kTwelve + L"\"C:\\My Files\\plan.doc\"");
  ASSERT_NE(wizard.form(), nullptr);
  ASSERT_EQ(prompttest::FocusedControlOf(wizard.form(), wizard.thread()), wizard.Control(IDC_WIZ_TXT_CMD_FINAL));
  // Parametrize is disabled for a document, so Tab passes it by.
  for (int id : {IDC_WIZ_CHK_SCHEDULE, IDC_WIZ_CHK_KEYS, IDC_WIZ_CMD_REGISTER, IDC_WIZ_CMD_CANCEL,
                 IDC_WIZ_TXT_REFERENCE, IDC_WIZ_TXT_CMD_FINAL}) {
    prompttest::PostKey(prompttest::FocusOf(wizard.thread()), VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return prompttest::FocusOf(wizard.thread()) == wizard.Control(id); }, 10s)) << id;
  }
  // Space ticks the box that has the focus, as in any dialog.
  prompttest::PostKey(prompttest::FocusOf(wizard.thread()), VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return prompttest::FocusOf(wizard.thread()) == wizard.Control(IDC_WIZ_CHK_SCHEDULE); }));
  prompttest::PostKey(wizard.Control(IDC_WIZ_CHK_SCHEDULE), VK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return wizard.Checked(IDC_WIZ_CHK_SCHEDULE); }, 10s));
  wizard.Type(L"not kept");
  prompttest::PostKey(wizard.Control(IDC_WIZ_CHK_SCHEDULE), VK_ESCAPE);
  EXPECT_TRUE(wizard.Ended()) << "Esc is Cancel";
  EXPECT_TRUE(Rows(install).empty());
}
