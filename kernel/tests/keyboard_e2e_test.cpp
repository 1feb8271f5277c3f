// Kernel driven from the keyboard as a user drives it, end to end: the
// questions before a command is lost, the undo of a deletion, Esc on an
// open list or menu, access keys and Tab, the typing limits, and the places
// of several editors opened at once.
#include "common/win32/forms.h"
#include "kernel/tests/kernel_process.h"

using namespace kerneltest;

namespace {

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
      for (int c = 0; c < s.ColumnCount(); ++c) row.append("|").append(s.IsNull(c) ? std::string("<null>") : s.Text(c));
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
  ASSERT_TRUE(kernel.AddSimple());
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

TEST_F(KernelEditor, EscWithADroppedDownListClosesOnlyTheList) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.AddSimple());
  kernel.Type(IDC_TXT_CMD_FINAL, L"half typed");
  ASSERT_TRUE(TakeFront(kernel.form()));
  for (int combo : {IDC_CMB_TIPO_OP, IDC_CMB_PARAMETRO}) {
    if (combo == IDC_CMB_PARAMETRO) kernel.Choose(IDC_CMB_TIPO_OP, L"Application");
    ASSERT_TRUE(WaitFor([&] {
      if (FocusedId(kernel) != combo) TypeChord({VK_SHIFT}, VK_TAB);
      return FocusedId(kernel) == combo;
    })) << combo;
    TypeChord({VK_MENU}, VK_DOWN);  // drops the list down
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(kernel.Control(combo), CB_GETDROPPEDSTATE, 0, 0) != 0; })) << combo;
    TypeKey(VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(kernel.Control(combo), CB_GETDROPPEDSTATE, 0, 0) == 0; })) << combo;
    EXPECT_FALSE(kernel.process().Wait(500ms)) << combo << ": Kernel goes on";
    EXPECT_EQ(kernel.Panel(), L"Adding simple command");
    EXPECT_EQ(kernel.TextOf(IDC_TXT_CMD_FINAL), L"half typed") << "the form keeps what was filled in";
  }
  // With the list closed, Esc is the form's key as before.
  TypeKey(VK_ESCAPE);
  EXPECT_TRUE(kernel.Ended());
}

TEST_F(KernelEditor, EveryCaptionOfTheSimpleEditorHasAnAccessKeyToItsField) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.AddSimple());
  kernel.Choose(IDC_CMB_TIPO_OP, L"Application");
  kernel.Choose(IDC_CMB_PARAMETRO, L"Text");
  struct Case {
    int caption;  // the label, 0 for a button that names itself
    const wchar_t* text;
    WORD key;
    int field;  // where the focus goes
  } cases[] = {
      {IDC_LBL_MAIN_OBJECT, L"Windows &Object", 'O', IDC_TXT_MAIN_OBJECT},
      {IDC_LBL_PARAMETER_TEXT, L"Par&ameter ", 'A', IDC_TXT_PARAMETER_TEXT},
      {IDC_LBL_CMD_FINAL, L"&Command Text", 'C', IDC_TXT_CMD_FINAL},
      {IDC_LBL_PARAMETRO, L"&Parameter Type", 'P', IDC_CMB_PARAMETRO},
      {IDC_LBL_TIPO_OP, L"Windows Object &Type", 'T', IDC_CMB_TIPO_OP},
  };
  ASSERT_TRUE(TakeFront(kernel.form()));
  for (const Case& c : cases) {
    EXPECT_EQ(kernel.TextOf(c.caption), c.text);
    TypeChord({VK_MENU}, c.key);
    EXPECT_TRUE(WaitFor([&] { return FocusedId(kernel) == c.field; }, 10s))
        << common::Narrow(c.text) << " reached " << FocusedId(kernel);
  }
  const std::pair<int, const wchar_t*> buttons[] = {{IDC_CMD_GET_MAIN_OBJECT, L"&Get"},
                                                   {IDC_CMD_GET_PARAMETER_TYPE, L"G&et"},
                                                   {IDC_CMD_CONSTRUIR, L"&Register Command"},
                                                   {IDC_CMD_CANCEL, L"Cance&l"}};
  for (const auto& [id, text] : buttons) EXPECT_EQ(kernel.TextOf(id), text);
  // A button's key presses it: Alt+L is Cancel.
  TypeChord({VK_MENU}, 'L');
  EXPECT_TRUE(WaitFor([&] { return kernel.Panel() == L""; })) << "the editor closed";
  EXPECT_TRUE(Rows(install).empty());
}

TEST_F(KernelEditor, TheGroupEditorTakesMembersFromTheKeyboardAndTabsInReadingOrder) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("mail", 0, "c:\\mail.exe");
  install.AddCommand("notes", 0, "c:\\notes.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(WaitFor([&] { return kernel.TopLabels().size() == 2; }));
  kernel.Click(3);
  ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L"Adding group of commands"; }));
  HWND edit = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (edit = TreeView_GetEditControl(kernel.group())) != nullptr; }));
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 255) << "a group's text stops at the store's limit too";
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"both"));
  ASSERT_TRUE(TakeFront(kernel.form()));
  TypeKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return RemoteTreeLabels(kernel.group()) == Labels{L"both"}; }));

  HWND frame = GetParent(kernel.tree());
  const HWND order[] = {kernel.tree(), kernel.group(), GetDlgItem(frame, IDC_CMD_OK), GetDlgItem(frame, IDC_CMD_CANCEL_ADD)};
  EXPECT_EQ(prompttest::ControlText(order[2]), L"&Register Command");
  EXPECT_EQ(prompttest::ControlText(order[3]), L"Cance&l");
  const DWORD thread = ThreadOf(kernel);
  ASSERT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == order[1]; })) << "the group tree has the focus";
  for (int i = 2; i <= 5; ++i) {
    TypeKey(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == order[i % 4]; }, 10s)) << "Tab " << i;
  }
  TypeKey(VK_TAB, true);
  EXPECT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == order[0]; }, 10s)) << "Shift+Tab: the commands tree";

  // In the commands tree: Insert takes the selected node, Enter the next.
  const HTREEITEM root = TreeView_GetRoot(kernel.group());
  TypeKey(VK_HOME);
  TypeKey(VK_INSERT);
  ASSERT_TRUE(WaitFor([&] { return RemoteTreeLabels(kernel.group(), root).size() == 1; }));
  TypeKey(VK_DOWN);
  TypeKey(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return RemoteTreeLabels(kernel.group(), root).size() == 2; }));
  TypeKey(VK_RETURN);  // the same node again: taken once
  TypeChord({VK_MENU}, 'R');
  ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L"" && kernel.TopLabels().size() == 3; }));
  install.Reopen();
  const auto group = install.db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'both' AND type = 1");
  ASSERT_TRUE(group);
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM CommandGroups WHERE IdCommandHead = ?", *group), 2);
}

TEST_F(KernelEditor, TheWizardsAccessKeysAndItsTextLimit) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Kernel wizard(install, std::wstring(8, L' ') + L"C:\\Tools\\EDIT.EXE", L"Hatchway");
  ASSERT_TRUE(wizard.form());
  auto control = [&](int id) { return GetDlgItem(wizard.form(), id); };
  EXPECT_EQ(SendMessageW(control(IDC_WIZ_TXT_CMD_FINAL), EM_GETLIMITTEXT, 0, 0), 255);
  const DWORD thread = ThreadOf(wizard);
  ASSERT_TRUE(TakeFront(wizard.form()));
  TypeChord({VK_MENU}, 'R');
  EXPECT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == control(IDC_WIZ_TXT_REFERENCE); }, 10s));
  TypeChord({VK_MENU}, 'M');
  EXPECT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == control(IDC_WIZ_TXT_CMD_FINAL); }, 10s));
  for (auto [key, box] : {std::pair{WORD{'S'}, IDC_WIZ_CHK_SCHEDULE}, std::pair{WORD{'K'}, IDC_WIZ_CHK_KEYS}}) {
    TypeChord({VK_MENU}, key);
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(control(box), BM_GETCHECK, 0, 0) == BST_CHECKED; }, 10s)) << box;
  }
  TypeChord({VK_MENU}, 'C');
  EXPECT_TRUE(wizard.Ended()) << "Alt+C is Cancel";
  EXPECT_TRUE(Rows(install).empty());
}

TEST_F(KernelEditor, TheScheduleEditorTabsInReadingOrderHasAccessKeysAndRemovesOnlyASchedule) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t plain = install.AddCommand("plain", 0, "c:\\plain.exe");
  const int64_t timed = install.AddCommand("timed", 0, "c:\\timed.exe");
  install.db().Run("UPDATE Commands SET firstdate = '2031-01-02 03:04:00', interval = 0 WHERE IdCommand = ?", timed);
  {
    Kernel schedule(install, kTwelve + L"Schedule-" + std::to_wstring(plain), L"Editing scheduled time for \"plain\"");
    ASSERT_TRUE(schedule.form());
    HWND frame = GetDlgItem(schedule.form(), IDC_FRAME1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame, IDC_SCHEDULE_REMOVE))) << "no schedule to remove";
    EXPECT_EQ(prompttest::ControlText(GetDlgItem(frame, IDC_SCHEDULE_REMOVE)), L"Re&move Schedule");
  }
  Kernel schedule(install, kTwelve + L"Schedule-" + std::to_wstring(timed), L"Editing scheduled time for \"timed\"");
  ASSERT_TRUE(schedule.form());
  HWND frame = GetDlgItem(schedule.form(), IDC_FRAME1);
  auto control = [&](int id) { return GetDlgItem(frame, id); };
  EXPECT_TRUE(IsWindowEnabled(control(IDC_SCHEDULE_REMOVE)));
  const DWORD thread = ThreadOf(schedule);
  auto focusIs = [&](int id) { return WaitFor([&] { return prompttest::FocusOf(thread) == control(id); }, 10s); };
  ASSERT_TRUE(TakeFront(schedule.form()));

  // The access keys of the captions and buttons.
  struct Key {
    WORD key;
    int field;
  } keys[] = {{'H', IDC_LIST_HOUR}, {'N', IDC_LIST_MINUTE}, {'D', IDC_CLDR_DATA_INICIAL}};
  for (const Key& k : keys) {
    TypeChord({VK_MENU}, k.key);
    EXPECT_TRUE(focusIs(k.field)) << static_cast<char>(k.key);
  }
  TypeChord({VK_MENU}, 'A');  // Advanced shows the limit and the repetition
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(control(IDC_LIST_TOTAL_DAY)) != FALSE; }));
  const Key advanced[] = {{'L', IDC_CLDR_DATA_FINAL}, {'U', IDC_LIST_INTERVAL_HOUR}, {'T', IDC_LIST_INTERVAL_MINUTE},
                          {'Y', IDC_LIST_TOTAL_DAY},  {'R', IDC_LIST_TOTAL_HOUR},    {'S', IDC_LIST_TOTAL_MINUTE}};
  for (const Key& k : advanced) {
    TypeChord({VK_MENU}, k.key);
    EXPECT_TRUE(focusIs(k.field)) << static_cast<char>(k.key);
  }

  // Tab from the first field round all of them, in reading order.
  const int order[] = {IDC_CLDR_DATA_INICIAL, IDC_LIST_HOUR,       IDC_LIST_MINUTE,      IDC_CLDR_DATA_FINAL,
                       IDC_LIST_INTERVAL_HOUR, IDC_LIST_INTERVAL_MINUTE, IDC_LIST_TOTAL_DAY, IDC_LIST_TOTAL_HOUR,
                       IDC_LIST_TOTAL_MINUTE, IDC_CHK_FOREVER,     IDC_SCHEDULE_OK,      IDC_SCHEDULE_CANCEL,
                       IDC_SCHEDULE_REMOVE,   IDC_SCHEDULE_ADVANCED};
  TypeChord({VK_MENU}, 'D');
  ASSERT_TRUE(focusIs(order[0]));
  const size_t n = std::size(order);
  for (size_t i = 1; i <= n; ++i) {
    TypeKey(VK_TAB);
    EXPECT_TRUE(focusIs(order[i % n])) << "Tab " << i << " reached " << GetDlgCtrlID(prompttest::FocusOf(thread));
  }
  TypeChord({VK_MENU}, 'C');
  EXPECT_TRUE(schedule.Ended()) << "Alt+C is Cancel";
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", timed), "2031-01-02 03:04:00");
}

TEST_F(KernelEditor, EditorsAlteredAtOnceLieOneStepFromEachOther) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  std::vector<int64_t> ids;
  for (const char* t : {"first", "second", "third"}) ids.push_back(install.AddCommand(t, 0, "c:\\x.exe"));
  // As Maintenance's Alter starts them: one after another, without waiting.
  std::vector<harness::Process> editors;
  for (int64_t id : ids) editors.push_back(install.Run(L"kernel.exe", kTwelve + L"M=" + std::to_wstring(id)));
  const wchar_t* titles[] = {L"Editing command \"first\"", L"Editing command \"second\"", L"Editing command \"third\""};
  std::vector<RECT> places;
  for (size_t i = 0; i < editors.size(); ++i) {
    HWND form = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      return (form = harness::FindProcessWindow(editors[i].id(), kForm, titles[i])) && IsWindowVisible(form);
    }, 30s)) << i;
    places.push_back(RECT{});
  }
  // Each takes its title once it has its place.
  for (size_t i = 0; i < editors.size(); ++i) GetWindowRect(harness::FindProcessWindow(editors[i].id(), kForm, titles[i]), &places[i]);
  const int step = ScreenPixels(450);
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) {
      const int dx = places[j].left - places[i].left, dy = places[j].top - places[i].top;
      EXPECT_TRUE(dx != 0 || dy != 0) << i << " and " << j << " lie on top of each other";
      EXPECT_EQ(dx, dy) << i << " and " << j << ": along the diagonal";
      EXPECT_EQ(std::abs(dx) % step, 0) << i << " and " << j << ": whole steps";
    }
  for (auto& e : editors) e.Kill();
}

TEST_F(KernelEditor, AShortcutSetThroughTheWizardShowsInTheOpenEditor) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("notes", 0, "c:\\notes.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"notes"}));
  {
    Kernel wizard(install, std::wstring(8, L' ') + L"C:\\Tools\\EDIT.EXE", L"Hatchway");
    ASSERT_TRUE(wizard.form());
    SendMessageW(GetDlgItem(wizard.form(), IDC_WIZ_TXT_CMD_FINAL), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"edit it"));
    SendMessageW(GetDlgItem(wizard.form(), IDC_WIZ_CHK_KEYS), BM_CLICK, 0, 0);
    PostMessageW(wizard.form(), WM_COMMAND, MAKEWPARAM(IDC_WIZ_CMD_REGISTER, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(wizard.form(), IDC_WIZ_CMD_REGISTER)));
    HWND shortcut = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      return (shortcut = harness::FindProcessWindow(wizard.process().id(), kForm, L"Editing shortcut for \"edit it\"")) &&
             IsWindowVisible(shortcut);
    }));
    EXPECT_TRUE(kernel.WaitForLabels({L"edit it", L"notes"})) << "the new command, as before";
    ASSERT_TRUE(TakeFront(shortcut));
    TypeKey('E');
    TypeKey('7');
    ASSERT_TRUE(WaitFor([&] {
      return prompttest::ControlText(GetDlgItem(shortcut, IDC_LBL_COMANDO)) == L"<Ctrl-Shift E7>";
    }));
    TypeKey(VK_RETURN);
    EXPECT_TRUE(wizard.Ended());
  }
  EXPECT_TRUE(kernel.WaitForLabels({L"edit it <Ctrl-Shift E7>", L"notes"})) << "without an F5";
}

TEST_F(KernelEditor, AScheduleRemovedFromAKernelOfItsOwnShowsInTheOpenEditor) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t notes = install.AddCommand("notes", 0, "c:\\notes.exe");
  install.db().Run("UPDATE Commands SET firstdate = '2031-01-02 03:04:00', interval = 0 WHERE IdCommand = ?", notes);
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(WaitFor([&] { return kernel.TopLabels().size() == 1 && kernel.TopLabels()[0] != L"notes"; }));
  {
    // As Maintenance's Schedule starts it.
    Kernel schedule(install, kTwelve + L"Schedule-" + std::to_wstring(notes), L"Editing scheduled time for \"notes\"");
    ASSERT_TRUE(schedule.form());
    ASSERT_TRUE(TakeFront(schedule.form()));
    TypeChord({VK_MENU}, 'M');  // Remove Schedule
    EXPECT_TRUE(schedule.Ended());
  }
  EXPECT_TRUE(kernel.WaitForLabels({L"notes"})) << "without an F5";
}

TEST_F(KernelEditor, ThePastesNameStopsAtTheStoresLimitAndItsButtonsHaveAccessKeys) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("notes", 0, "c:\\notes.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"notes"}));
  ASSERT_TRUE(TakeFront(kernel.form()));
  TypeChord({VK_CONTROL}, 'C');
  TypeChord({VK_CONTROL}, 'V');
  HWND box = WaitForBox(kernel.process(), L"Orvane");
  ASSERT_TRUE(box) << "the name of the copy is asked";
  EXPECT_EQ(SendMessageW(GetDlgItem(box, IDC_INPUT_TEXT), EM_GETLIMITTEXT, 0, 0), 255);
  EXPECT_EQ(prompttest::ControlText(GetDlgItem(box, IDOK)), L"&OK");
  EXPECT_EQ(prompttest::ControlText(GetDlgItem(box, IDCANCEL)), L"&Cancel");
  ASSERT_TRUE(TakeFront(box));
  TypeChord({VK_MENU}, 'C');
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); })) << "Alt+C is Cancel";
  EXPECT_EQ(Rows(install).size(), 1u);
}
