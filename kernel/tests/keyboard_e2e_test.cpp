// Kernel driven from the keyboard as a user drives it, end to end: the
// questions before a command is lost, the undo of a deletion, Esc on an
// open list or menu, access keys and Tab, the typing limits, and the places
// of several editors opened at once.
#include "common/win32/forms.h"
#include "kernel/tests/kernel_process.h"

using namespace kerneltest;

namespace {

// Keys typed together on the keyboard into the window in front: the
// modifiers held (VK_CONTROL, VK_MENU, VK_SHIFT) while `key` goes down and up.
void TypeChord(std::initializer_list<WORD> modifiers, WORD key) {
  std::vector<INPUT> in;
  auto add = [&](WORD k, DWORD flags) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = flags;
    in.push_back(i);
  };
  for (WORD m : modifiers) add(m, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) add(*m, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// The message box of that process with this title, shown.
HWND WaitForBox(const harness::Process& p, const wchar_t* title) {
  HWND box = nullptr;
  WaitFor([&] { return (box = harness::FindProcessWindow(p.id(), L"#32770", title)) && IsWindowVisible(box); }, 20s);
  return box;
}
std::wstring BoxText(HWND box) {
  wchar_t text[1024] = {};
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 1024);
  return text;
}
// A key typed into the box once it has the keyboard; true when it closed.
bool KeyIntoBox(HWND box, WORD key) {
  if (!TakeFront(box)) return false;
  TypeKey(key);
  return WaitFor([&] { return !IsWindow(box); }, 10s);
}

// Every row of the tables a deletion touches, with its row id, as text.
std::vector<std::string> StoreRows(TestInstall& install) {
  install.Reopen();
  std::vector<std::string> rows;
  for (const char* table : {"Commands", "CommandGroups", "WordGroups"}) {
    auto s = install.db().Prepare(std::string("SELECT rowid, * FROM ") + table + " ORDER BY rowid");
    while (s.Step()) {
      std::string row = table;
      for (int c = 0; c < s.ColumnCount(); ++c) row += "|" + (s.IsNull(c) ? std::string("<null>") : s.Text(c));
      rows.push_back(row);
    }
  }
  return rows;
}

bool HasTopLabel(const Kernel& kernel, const std::wstring& prefix) {
  for (const std::wstring& l : kernel.TopLabels())
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

DWORD ThreadOf(const Kernel& kernel) { return GetWindowThreadProcessId(kernel.form(), nullptr); }
int FocusedId(const Kernel& kernel) { return GetDlgCtrlID(prompttest::FocusOf(ThreadOf(kernel))); }

}  // namespace

TEST_F(KernelEditor, CancellingAnAlterAsksAndEnterKeepsTheCommand) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t notes = install.AddCommand("take notes", 0, "c:\\windows\\notepad.exe");
  const auto before = StoreRows(install);
  Kernel kernel(install, kTwelve + L"M=" + std::to_wstring(notes), L"Editing command \"take notes\"");
  ASSERT_TRUE(kernel.form());
  kernel.Press(IDC_CMD_CANCEL);
  HWND box = WaitForBox(kernel.process(), L"Orvane");
  ASSERT_TRUE(box);
  EXPECT_EQ(BoxText(box), L"Would you like to delete this command ?");
  EXPECT_EQ(GetWindowLongW(GetDlgItem(box, IDNO), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON) << "No is the default button";
  ASSERT_TRUE(KeyIntoBox(box, VK_RETURN));
  EXPECT_TRUE(kernel.Ended()) << "the form unloads either way";
  EXPECT_EQ(StoreRows(install), before) << "the command only looked at stays";
}

TEST_F(KernelEditor, RegisteringAnExistingTextAsksAndNoKeepsTheEditorAsItWas) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("take notes", 0, "c:\\windows\\notepad.exe");
  const auto before = StoreRows(install);
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  kernel.Click(2);
  ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L"Adding simple command"; }));
  kernel.Choose(IDC_CMB_TIPO_OP, L"Folder");
  kernel.Type(IDC_TXT_MAIN_OBJECT, L"c:\\notes");
  kernel.Type(IDC_TXT_CMD_FINAL, L"take notes");

  kernel.Press(IDC_CMD_CONSTRUIR);
  HWND box = WaitForBox(kernel.process(), L"Update ?");
  ASSERT_TRUE(box) << "the wizard's own question";
  EXPECT_EQ(BoxText(box), L"Command already exists. Update command 'take notes' ?");
  ASSERT_TRUE(KeyIntoBox(box, VK_RETURN)) << "Enter is No";
  EXPECT_EQ(kernel.Panel(), L"Adding simple command") << "the editor stays open";
  EXPECT_EQ(kernel.TextOf(IDC_TXT_MAIN_OBJECT), L"c:\\notes");
  EXPECT_EQ(kernel.TextOf(IDC_TXT_CMD_FINAL), L"take notes");
  EXPECT_EQ(StoreRows(install), before) << "the Notepad command is still there";

  kernel.Press(IDC_CMD_CONSTRUIR);
  box = WaitForBox(kernel.process(), L"Update ?");
  ASSERT_TRUE(box);
  ASSERT_TRUE(KeyIntoBox(box, 'Y'));
  ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L""; }));
  EXPECT_EQ(Rows(install), (std::vector<Row>{{0, 1, "c:\\notes", "-", "take notes", "-"}})) << "updated, not doubled";
}

TEST_F(KernelEditor, CtrlZPutsBackTheLastDeletionAndRefusesWhenItsTextWasTaken) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t mail = install.AddCommand("read mail", 0, "c:\\mail.exe", 0, "\"c:\\inbox.txt\"");
  const int64_t notes = install.AddCommand("take notes", 0, "c:\\notes.exe");
  const int64_t work = install.AddCommand("work", 0, "", 1);
  for (int64_t m : {mail, notes})
    install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", work, m);
  const int64_t solo = install.AddCommand("solo", 0, "", 1);
  install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", solo, mail);
  install.db().Run("UPDATE Commands SET shortcut = 'M', typeParameter = 2, firstdate = '2031-01-02 03:04:00', "
                   "interval = 60 WHERE IdCommand = ?",
                   mail);
  for (const char* t : {"read mail", "take notes", "work", "solo"}) store::IndexCommandWords(install.db(), t);
  const auto before = StoreRows(install);

  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(WaitFor([&] { return kernel.TopLabels().size() == 4; }));
  HTREEITEM target = nullptr;
  for (const std::wstring& l : kernel.TopLabels())
    if (l.rfind(L"read mail", 0) == 0) target = RemoteTreeItem(kernel.tree(), l);
  ASSERT_TRUE(target);
  // The node is reached with the keyboard: Home, then Down to it.
  ASSERT_TRUE(TakeFront(kernel.form()));
  ASSERT_TRUE(WaitFor([&] { return prompttest::FocusOf(ThreadOf(kernel)) == kernel.tree(); }));
  TypeKey(VK_HOME);
  ASSERT_TRUE(WaitFor([&] { return TreeView_GetSelection(kernel.tree()) == TreeView_GetRoot(kernel.tree()); }));
  for (int i = 0; i < 4 && TreeView_GetSelection(kernel.tree()) != target; ++i) {
    const HTREEITEM selected = TreeView_GetSelection(kernel.tree());
    TypeKey(VK_DOWN);
    WaitFor([&] { return TreeView_GetSelection(kernel.tree()) != selected; }, 5s);
  }
  ASSERT_EQ(TreeView_GetSelection(kernel.tree()), target);
  TypeKey(VK_DELETE);
  ASSERT_TRUE(WaitFor([&] { return !HasTopLabel(kernel, L"read mail"); })) << "deleted";
  ASSERT_TRUE(WaitFor([&] { return !HasTopLabel(kernel, L"solo"); })) << "with the group it emptied";
  ASSERT_NE(StoreRows(install), before);

  TypeChord({VK_CONTROL}, 'Z');
  ASSERT_TRUE(WaitFor([&] { return HasTopLabel(kernel, L"read mail") && HasTopLabel(kernel, L"solo"); }));
  EXPECT_EQ(StoreRows(install), before) << "the rows, the word graph, the memberships, the shortcut, the schedule";

  // Deleted again, and another program takes its text meanwhile.
  TypeKey(VK_DELETE);
  ASSERT_TRUE(WaitFor([&] { return !HasTopLabel(kernel, L"read mail"); }));
  install.Reopen();
  install.AddCommand("Read Mail", 0, "c:\\other.exe");
  const auto taken = StoreRows(install);
  TypeChord({VK_CONTROL}, 'Z');
  HWND box = WaitForBox(kernel.process(), L"Orvane");
  ASSERT_TRUE(box) << "refused clearly";
  EXPECT_EQ(BoxText(box), L"The command 'read mail' cannot be put back: another command has its text now.");
  ASSERT_TRUE(KeyIntoBox(box, VK_RETURN));
  EXPECT_EQ(StoreRows(install), taken) << "nothing put back";
  EXPECT_TRUE(kernel.process().Running());
}

TEST_F(KernelEditor, TheMenusUndoDeleteAndEscClosesOnlyTheMenu) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("take notes", 0, "c:\\notes.exe");
  const auto before = StoreRows(install);
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"take notes"}));
  auto openMenu = [&] {
    // On the tree: on its node while there is one, else in its middle.
    const HTREEITEM node = RemoteTreeItem(kernel.tree(), L"take notes");
    const RECT r = node ? RemoteItemRect(kernel.tree(), node) : RECT{};
    const POINT p = node ? POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2} : common::MiddleOf(kernel.tree());
    INPUT clicks[] = {common::MouseEventAt(p, MOUSEEVENTF_RIGHTDOWN), common::MouseEventAt(p, MOUSEEVENTF_RIGHTUP)};
    SendInput(2, clicks, sizeof(INPUT));
    HWND menu = nullptr;
    WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menu); }, 10s);
    return menu;
  };
  ASSERT_TRUE(TakeFront(kernel.form()));
  HWND menu = openMenu();
  ASSERT_TRUE(menu) << "the pop-up menu";
  TypeKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
  EXPECT_FALSE(kernel.process().Wait(500ms)) << "Esc closed the menu only";

  ASSERT_TRUE(TakeFront(kernel.form()));
  TypeKey(VK_DELETE);
  ASSERT_TRUE(kernel.WaitForLabels({}));
  menu = openMenu();
  ASSERT_TRUE(menu);
  TypeKey('U');
  ASSERT_TRUE(kernel.WaitForLabels({L"take notes"})) << "\"Undo delete\" put it back";
  EXPECT_EQ(StoreRows(install), before);
}
