// The editor as the user and the other programs meet it: the real
// kernel.exe (and promptor.exe) from an install folder, driven through its
// windows, checked in the store, in its trees and through the probe.
#include "kernel/tests/kernel_process.h"

using namespace kerneltest;

TEST_F(KernelEditor, AnEmptyStartShowsTheFixtureCommandsWithTheirDecorations) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("read mail", 0, "c:\\mail.exe");
  const int64_t notes = install.AddCommand("notes", 0, "c:\\notes.exe");
  const int64_t work = install.AddCommand("work", 0, "", 1);
  install.AddCommand("a prospect", 0, "c:\\p.exe", 2);
  install.db().Run("UPDATE Commands SET shortcut = 'K', firstdate = '2030-03-07 08:05:00' WHERE IdCommand = ?", work);
  install.db().Run("UPDATE Commands SET shortcut = 'N' WHERE IdCommand = ?", notes);
  install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", work, notes);
  SYSTEMTIME due{2030, 3, 4, 7, 8, 5, 0, 0};
  const std::wstring workLabel = L"work <Ctrl-Shift K> <at " + ShownDate(due) + L">";

  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"notes <Ctrl-Shift N>", L"read mail", workLabel}))
      << common::Narrow(kernel.TopLabels().empty() ? L"(none)" : kernel.TopLabels().back());
  HTREEITEM group = kerneltest::RemoteTreeItem(kernel.tree(), workLabel);
  ASSERT_NE(group, nullptr);
  SendMessageW(kernel.tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(group));
  EXPECT_EQ(kerneltest::RemoteTreeLabels(kernel.tree(), group), Labels{L"notes <Ctrl-Shift N>"})
      << "the member under its group, decorated the same way";
}

TEST_F(KernelEditor, AnF5SentLikeSentrixSendsItShowsACommandAnotherProcessAdded) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("first", 0, "c:\\a.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"first"}));
  install.AddCommand("added elsewhere", 0, "c:\\b.exe");
  HWND tree = kerneltest::FindCommandsTree({"scheduler refresh", nullptr, nullptr, nullptr});
  ASSERT_EQ(tree, kernel.tree());
  DWORD_PTR result = 0;
  ASSERT_NE(SendMessageTimeoutW(tree, WM_KEYDOWN, VK_F5, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 10000, &result), 0);
  EXPECT_TRUE(kernel.WaitForLabels({L"added elsewhere", L"first"}));
  // Posted, as Maintenance and Prospects post it.
  install.AddCommand("posted", 0, "c:\\c.exe");
  ASSERT_TRUE(PostMessageW(tree, WM_KEYDOWN, VK_F5, 0));
  EXPECT_TRUE(kernel.WaitForLabels({L"added elsewhere", L"first", L"posted"}));
}

TEST_F(KernelEditor, TheSimpleEditorRegistersACommandThatThePromptCompletesAndRuns) {
  Probe probe;
  TestInstall install({L"kernel.exe", L"tallyport.dll", L"promptor.exe"});
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.AddSimple());
  kernel.Choose(IDC_CMB_TIPO_OP, L"Application");
  kernel.Type(IDC_TXT_MAIN_OBJECT, Probe::ProgramPath());
  kernel.Choose(IDC_CMB_PARAMETRO, L"Text");
  kernel.Type(IDC_TXT_PARAMETER_TEXT, L"it's typed");
  kernel.Type(IDC_TXT_CMD_FINAL, L"run my probe");
  kernel.Press(IDC_CMD_CONSTRUIR);
  ASSERT_TRUE(kernel.WaitForLabels({L"run my probe"}));
  EXPECT_EQ(kernel.Panel(), L"");

  auto rows = Rows(install);
  ASSERT_EQ(rows.size(), 1u);
  std::string lowered = common::Narrow(Probe::ProgramPath());
  for (auto& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  EXPECT_EQ(rows[0], (Row{0, 0, lowered, "it's typed", "run my probe", "-"}));
  EXPECT_EQ(Words(install, "run my probe"), (std::vector<std::string>{"run", "my", "probe"}));
  EXPECT_EQ(*install.db().QueryInt("SELECT g.IdNextWord IS NULL FROM WordGroups g JOIN Commands c ON c.IdCommand = "
                                   "g.IdCommand WHERE c.userCommand = 'run my probe' AND g.posWord = 3"),
            1);

  // The prompt completes the new words and runs the command.
  auto prompt = install.Run(L"promptor.exe", L"");
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = harness::FindProcessWindow(prompt.id(), kForm, L"Orvane Prompt")); }, 30s));
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // The window is found by its title as soon as it is made, before its
  // controls are: the text box is looked up until it is there and has the
  // focus.
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    box = GetDlgItem(window, 101);
    return box && prompttest::FocusedControlOf(window, thread) == box;
  }, 30s));
  for (wchar_t c : std::wstring(L"run my p")) {
    const std::wstring expected = prompttest::ControlText(box) + c;
    prompttest::PostKey(box, prompttest::KeyFor(c));
    ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(box) == expected; }, 10s));
  }
  prompttest::PostKey(box, VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return prompttest::ControlText(box) == L"run my probe "; }))
      << common::Narrow(prompttest::ControlText(box));
  ASSERT_TRUE(WaitFor([&] { return prompttest::FocusedControlOf(window, thread) == box; }));
  prompttest::PostKey(box, VK_RETURN);
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, kTwelve + L"it's typed");
}

TEST_F(KernelEditor, TabAndShiftTabMoveThroughTheSimpleEditorsFieldsInTheirOrder) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.AddSimple());
  kernel.Choose(IDC_CMB_TIPO_OP, L"Application");
  const DWORD thread = GetWindowThreadProcessId(kernel.form(), nullptr);
  // A disabled field is passed over: "Text" is typed, a file is chosen.
  struct Case {
    const wchar_t* parameterType;
    std::vector<int> order;
  } cases[] = {
      {L"Text",
       {IDC_CMB_TIPO_OP, IDC_TXT_MAIN_OBJECT, IDC_CMD_GET_MAIN_OBJECT, IDC_CMB_PARAMETRO, IDC_TXT_PARAMETER_TEXT,
        IDC_TXT_CMD_FINAL, IDC_CMD_CONSTRUIR, IDC_CMD_CANCEL}},
      {L"File",
       {IDC_CMB_TIPO_OP, IDC_TXT_MAIN_OBJECT, IDC_CMD_GET_MAIN_OBJECT, IDC_CMB_PARAMETRO, IDC_CMD_GET_PARAMETER_TYPE,
        IDC_TXT_CMD_FINAL, IDC_CMD_CONSTRUIR, IDC_CMD_CANCEL}},
  };
  auto focused = [&] { return GetDlgCtrlID(prompttest::FocusOf(thread)); };
  for (const Case& c : cases) {
    kernel.Choose(IDC_CMB_PARAMETRO, c.parameterType);
    ASSERT_TRUE(TakeFront(kernel.form()));
    ASSERT_TRUE(WaitFor([&] { return focused() == c.order[0]; })) << "the object type has the focus";
    const size_t n = c.order.size();
    // Round the fields and back to the first, then the other way round.
    for (size_t i = 1; i <= n; ++i) {
      TypeKey(VK_TAB);
      EXPECT_TRUE(WaitFor([&] { return focused() == c.order[i % n]; }, 10s))
          << common::Narrow(c.parameterType) << ": Tab " << i << " reached " << focused();
    }
    for (size_t i = 1; i <= n; ++i) {
      TypeKey(VK_TAB, true);
      EXPECT_TRUE(WaitFor([&] { return focused() == c.order[n - i]; }, 10s))
          << common::Narrow(c.parameterType) << ": Shift+Tab " << i << " reached " << focused();
    }
  }
  EXPECT_EQ(kernel.Panel(), L"Adding simple command") << "Tab only moves";
  EXPECT_TRUE(Rows(install).empty());
}

TEST_F(KernelEditor, EnterClicksTheFocusedButtonElseRegisterCommand) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  const DWORD thread = GetWindowThreadProcessId(kernel.form(), nullptr);
  struct Case {
    int focus;            // where Enter is typed
    const wchar_t* text;  // the command text typed before
    const char* stored;   // null: nothing registered
  } cases[] = {
      {IDC_CMD_CANCEL, L"not kept", nullptr},
      {IDC_TXT_CMD_FINAL, L"kept by enter", "kept by enter"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(kernel.AddSimple());
    kernel.Choose(IDC_CMB_TIPO_OP, L"Application");
    kernel.Type(IDC_TXT_MAIN_OBJECT, L"c:\\tools\\x.exe");
    kernel.Type(IDC_TXT_CMD_FINAL, c.text);
    ASSERT_TRUE(TakeFront(kernel.form()));
    // Tab, as a user gets there, each key once the one before has moved.
    for (int i = 0; i < 10 && GetDlgCtrlID(prompttest::FocusOf(thread)) != c.focus; ++i) {
      const HWND before = prompttest::FocusOf(thread);
      TypeKey(VK_TAB);
      ASSERT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) != before; }, 10s));
    }
    ASSERT_EQ(GetDlgCtrlID(prompttest::FocusOf(thread)), c.focus);
    TypeKey(VK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L""; })) << "the editor closed";
    std::vector<std::string> texts;
    for (const Row& r : Rows(install)) texts.push_back(r.text);
    EXPECT_EQ(texts, c.stored ? std::vector<std::string>{c.stored} : std::vector<std::string>{}) << c.focus;
    if (c.stored) {
      EXPECT_TRUE(kernel.WaitForLabels({common::Widen(c.stored)}));
    }
    EXPECT_TRUE(IsWindowVisible(kernel.tree())) << "the tree is back";
  }
  // In the tree, Enter stays the tree's own key: it edits the selected node.
  ASSERT_TRUE(WaitFor([&] { return prompttest::FocusOf(thread) == kernel.tree(); }));
  TypeKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return kernel.Panel() == L"Editing simple command"; }));
  EXPECT_EQ(kernel.TextOf(IDC_TXT_CMD_FINAL), L"kept by enter");
}

TEST_F(KernelEditor, AnMStartEditsInPlaceAndARenameOntoAnotherCommandIsRefused) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run(
      "INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
      "VALUES (12, 0, 0, 'c:\\tools\\app.exe', 2, '\"d:\\docs\\a.txt\"', 'open app')");
  store::IndexCommandWords(install.db(), "open app");
  install.AddCommand("notes", 0, "c:\\notes.exe");
  const auto before = Rows(install);

  Kernel kernel(install, kTwelve + L"M=12", L"Editing command \"open app\"");
  ASSERT_TRUE(kernel.form());
  EXPECT_EQ(kernel.TextOf(IDC_TXT_MAIN_OBJECT), L"c:\\tools\\app.exe");
  EXPECT_EQ(prompttest::ControlText(kernel.Control(IDC_CMB_PARAMETRO)), L"File");
  EXPECT_EQ(kernel.TextOf(IDC_TXT_PARAMETER_TEXT), L"\"d:\\docs\\a.txt\"") << "the preset keeps the parameter";

  kernel.Type(IDC_TXT_CMD_FINAL, L"NOTES");
  kernel.Press(IDC_CMD_CONSTRUIR);
  EXPECT_EQ(harness::DismissMessageBox(L"Orvane", 20s, kernel.process().id()),
            L"Command already exists. Please change the command name");
  EXPECT_EQ(Rows(install), before);
  EXPECT_TRUE(kernel.process().Running());
  EXPECT_EQ(kernel.TextOf(IDC_TXT_CMD_FINAL), L"NOTES") << "the editor keeps what was typed";

  kernel.Type(IDC_TXT_CMD_FINAL, L"open my app");
  kernel.Press(IDC_CMD_CONSTRUIR);
  ASSERT_TRUE(kernel.Ended());
  auto after = Rows(install);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], (Row{0, 0, "c:\\tools\\app.exe", "\"d:\\docs\\a.txt\"", "open my app", "-"}));
  EXPECT_EQ(install.db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'open my app'"), 12)
      << "edited in place";
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(Words(install, "open my app"), (std::vector<std::string>{"open", "my", "app"}));
}

TEST_F(KernelEditor, DeleteRemovesTheSelectedNodeAfterArrowKeys) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  for (const char* text : {"alpha", "beta", "gamma"}) install.AddCommand(text, 0, "c:\\x.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"alpha", L"beta", L"gamma"}));
  prompttest::PostKey(kernel.tree(), VK_DOWN);
  prompttest::PostKey(kernel.tree(), VK_DOWN);
  prompttest::PostKey(kernel.tree(), VK_UP);
  prompttest::PostKey(kernel.tree(), VK_DELETE);
  EXPECT_TRUE(kernel.WaitForLabels({L"alpha", L"gamma"}));
  auto rows = Rows(install);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].text, "alpha");
  EXPECT_EQ(rows[1].text, "gamma");
}

TEST_F(KernelEditor, ExecuteStartsPromptorWithTwelveBlanksAndTheId) {
  Probe probe;
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  // The probe stands in for Promptor, to record the command line it is given.
  ASSERT_TRUE(CopyFileW(Probe::ProgramPath().c_str(), install.Path(L"promptor.exe").c_str(), FALSE));
  install.AddCommand("first", 0, "c:\\a.exe");
  const int64_t second = install.AddCommand("second", 0, "c:\\b.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"first", L"second"}));
  prompttest::PostKey(kernel.tree(), VK_DOWN);
  ASSERT_TRUE(WaitFor([&] {
    return TreeView_GetSelection(kernel.tree()) == kerneltest::RemoteTreeItem(kernel.tree(), L"second");
  }));
  kernel.Click(9);
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, kTwelve + std::to_wstring(second));
}

TEST_F(KernelEditor, AGroupBuiltByDraggingRunsItsMembersInOrderThroughPromptor) {
  Probe probe;
  TestInstall install({L"kernel.exe", L"tallyport.dll", L"promptor.exe"});
  const int64_t one = AddProbeCommand(install, "first probe", "one");
  const int64_t two = AddProbeCommand(install, "second probe", "two");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  ASSERT_TRUE(kernel.WaitForLabels({L"first probe", L"second probe"}));
  kernel.Click(3);
  ASSERT_TRUE(WaitFor([&] { return kernel.Panel() == L"Adding group of commands" && IsWindowVisible(kernel.group()); }));
  HWND edit = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (edit = TreeView_GetEditControl(kernel.group())) != nullptr; }));
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"both probes"));
  prompttest::PostKey(edit, VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return kerneltest::RemoteTreeLabels(kernel.group()) == Labels{L"both probes"}; }));

  // Dragged with the mouse, the second first; the first twice (taken once).
  auto drag = [&](const wchar_t* label) {
    const RECT from = kerneltest::RemoteItemRect(kernel.tree(), kerneltest::RemoteTreeItem(kernel.tree(), label));
    RECT to{};
    GetWindowRect(kernel.group(), &to);
    const POINT a{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
    const POINT b{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
    auto move = [](POINT p, DWORD flags) {
      SetCursorPos(p.x, p.y);
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = flags;
      SendInput(1, &in, sizeof in);
    };
    move(a, 0);
    move(a, MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 10; ++i) {
      move(POINT{a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10}, MOUSEEVENTF_MOVE);
      Sleep(15);  // pacing of a hand's movement, not a wait for a result
    }
    move(b, MOUSEEVENTF_LEFTUP);
  };
  HTREEITEM root = TreeView_GetRoot(kernel.group());
  drag(L"second probe");
  ASSERT_TRUE(WaitFor([&] { return kerneltest::RemoteTreeLabels(kernel.group(), root).size() == 1; }));
  drag(L"first probe");
  ASSERT_TRUE(WaitFor([&] { return kerneltest::RemoteTreeLabels(kernel.group(), root).size() == 2; }));
  drag(L"first probe");
  // The sentinel: a second drop of the same command has been handled once
  // the root's button press that follows it is.
  PostMessageW(GetDlgItem(GetParent(kernel.group()), IDC_CMD_OK), BM_CLICK, 0, 0);
  ASSERT_TRUE(kernel.WaitForLabels({L"both probes", L"first probe", L"second probe"}));

  install.Reopen();
  auto group = install.db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'both probes' AND type = 1");
  ASSERT_TRUE(group);
  auto links = install.db().Prepare("SELECT IdCommandLinked FROM CommandGroups WHERE IdCommandHead = ? ORDER BY rowid");
  links.Bind(*group);
  std::vector<int64_t> members;
  while (links.Step()) members.push_back(links.Int64(0));
  EXPECT_EQ(members, (std::vector<int64_t>{two, one}));
  EXPECT_EQ(Words(install, "both probes"), (std::vector<std::string>{"both", "probes"}));

  auto run = install.Run(L"promptor.exe", kTwelve + std::to_wstring(*group));
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_EQ(probe.Records()[0].commandLine, kTwelve + L"two");
  EXPECT_EQ(probe.Records()[1].commandLine, kTwelve + L"one");
}

TEST_F(KernelEditor, EscEndsKernelAtOnceWithoutWritingItsSettings) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.AddCommand("mail", 0, "c:\\a.exe");
  Kernel kernel(install);
  ASSERT_TRUE(kernel.form());
  kernel.Click(3);  // with the group editor open, too
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(kernel.group()) != FALSE; }));
  HWND edit = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (edit = TreeView_GetEditControl(kernel.group())) != nullptr; }));
  prompttest::PostKey(edit, VK_RETURN);  // the root's name is taken as it is
  ASSERT_TRUE(WaitFor([&] { return TreeView_GetEditControl(kernel.group()) == nullptr; }));
  ASSERT_TRUE(WaitFor([&] {
    if (GetForegroundWindow() != kernel.form()) SetForegroundWindow(kernel.form());
    return GetForegroundWindow() == kernel.form();
  }));
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  DWORD code = 99;
  ASSERT_TRUE(kernel.process().Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Kernel", 0, KEY_READ, &key),
            ERROR_SUCCESS)
      << "no settings were written";
  if (key) RegCloseKey(key);
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1) << "the group being built is not stored";
}
