// The editor's actions and its two editors driven in-process, on a real
// store: bad input and its messages, the group editor's drop rules, copy
// and paste, the Ctrl keys and the view switches.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "common/win32/text.h"
#include "kernel/frm_commands.h"
#include "kernel/resource.h"
#include "kernel/tests/editor_fixture.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/command_rules.h"
#include "store/win32/store_key.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using kerneltest::BoxAnswerer;
using kerneltest::Pump;
using kerneltest::PumpUntil;

namespace {

using Labels = std::vector<std::wstring>;

class Editor : public kerneltest::EditorFixture {
 protected:
  store::Database& db() { return *state_.db; }
  int64_t Add(const std::string& text, int type = 0) {
    const int64_t id = install_->AddCommand(text, 0, type == 0 ? "c:\\x.exe" : "", type);
    store::IndexCommandWords(install_->db(), text);
    return id;
  }
  void Link(int64_t head, int64_t member) {
    install_->db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", head, member);
  }
  int64_t Count(const char* sql) { return db().QueryInt(sql).value_or(-1); }
  void Click(int button) {
    SendMessageW(form_->hwnd(), WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + button - 1, BN_CLICKED), 0);
  }
  HWND Frame() { return form_->controls().frameAddSimple; }
  void Choose(HWND combo, const wchar_t* entry) {
    SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    SendMessageW(Frame(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  void Type(HWND edit, const std::wstring& text) { SetWindowTextW(edit, text.c_str()); }
  std::wstring Text(HWND w) { return prompttest::ControlText(w); }
  void Select(int64_t id) {
    HTREEITEM item = form_->commandsTree().FindTop(id);
    ASSERT_NE(item, nullptr);
    TreeView_SelectItem(form_->controls().TreeView, item);
  }
  void Press(HWND tree, WORD key) { SendMessageW(tree, WM_KEYDOWN, key, 0); }
  Labels TopLabels() { return kerneltest::RemoteTreeLabels(form_->controls().TreeView); }
};

}  // namespace

TEST_F(Editor, BadInputGetsItsMessageAndLosesNothing) {
  auto& form = Open();
  const auto& c = form.controls();
  const std::wstring long255(255, L'a'), long256(256, L'a');
  struct Case {
    const wchar_t* type;
    const wchar_t* object;
    std::wstring text;
    const wchar_t* message;  // null: registered
  } cases[] = {
      {L"Application", L"c:\\x.exe", L"bob's mail", L"invalid character, can\u00b4t register."},
      {L"Application", L"c:\\x.exe", L"open  mail", L"Use only one space between words in the command"},
      {L"Application", L"c:\\x.exe", L"", L"Necessary main object and command text to register command"},
      {L"Application", L"", L"no object", L"Necessary main object and command text to register command"},
      {L"Control Panel", L"", L"", L"Necessary command text to register command"},
      {L"Application", L"c:\\x.exe", long256, L"A command text can have at most 255 characters"},
      {L"Application", L"c:\\o'brien\\x.exe", long255, nullptr},
  };
  for (const auto& k : cases) {
    Click(2);
    ASSERT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Adding);
    Choose(c.cmbTipoOp, k.type);
    Type(c.txtMainObject, k.object);
    Type(c.txtCmdFinal, k.text);
    if (k.message) {
      BoxAnswerer answer(L"Orvane");
      SendMessageW(c.cmdConstruir, BM_CLICK, 0, 0);
      EXPECT_EQ(answer.Text(), k.message) << common::Narrow(k.text.substr(0, 20));
      EXPECT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Adding) << "the editor stays open";
      EXPECT_EQ(Text(c.txtCmdFinal), k.text) << "with what was typed";
      EXPECT_EQ(Text(c.txtMainObject), k.object);
      EXPECT_EQ(Count("SELECT count(*) FROM Commands"), 0);
      SendMessageW(c.cmdCancel, BM_CLICK, 0, 0);
    } else {
      SendMessageW(c.cmdConstruir, BM_CLICK, 0, 0);
      EXPECT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Closed);
      EXPECT_EQ(db().QueryText("SELECT userCommand FROM Commands"), common::Narrow(k.text)) << "stored whole";
      EXPECT_EQ(db().QueryText("SELECT mainObject FROM Commands"), "c:\\o'brien\\x.exe");
      EXPECT_EQ(TopLabels(), Labels{k.text});
    }
  }
}

TEST_F(Editor, EditingACommandDeletedMeanwhileSaysSoAndMakesNoRow) {
  const int64_t mail = Add("mail");
  auto& form = Open();
  Select(mail);
  Press(form.controls().TreeView, VK_RETURN);
  ASSERT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Editing);
  EXPECT_EQ(Text(form.controls().txtCmdFinal), L"mail");
  EXPECT_EQ(form.statusBar().PanelText(3), L"Editing simple command");
  {
    store::Database other(store::OpenStoreIn(install_->folder()));
    store::DeleteCommand(other, mail);
  }
  BoxAnswerer answer(L"Orvane");
  SendMessageW(form.controls().cmdConstruir, BM_CLICK, 0, 0);
  EXPECT_EQ(answer.Text(), L"Command does not exist");
  EXPECT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Editing);
  EXPECT_EQ(Count("SELECT count(*) FROM Commands"), 0);
}

TEST_F(Editor, TheGroupEditorTakesEachMemberOnceAndNeverAGroupThatHoldsIt) {
  const int64_t mail = Add("mail"), notes = Add("notes");
  const int64_t work = Add("work", 1), outer = Add("outer", 1);
  Link(work, mail);
  Link(outer, work);
  auto& form = Open();
  Select(work);
  Press(form.controls().TreeView, VK_RETURN);
  ASSERT_TRUE(form.groupEditorOpen());
  EXPECT_EQ(form.statusBar().PanelText(3), L"Editing group of commands");
  HWND group = form.controls().treeViewNewGroup;
  EXPECT_EQ(kerneltest::RemoteTreeLabels(group), Labels{L"work"});
  EXPECT_EQ(kerneltest::RemoteTreeLabels(group, form.groupRootNode()), Labels{L"mail"});

  for (int64_t id : {notes, notes, mail, work, outer}) form.AddNodeToGroup(form.commandsTree().FindTop(id));
  EXPECT_EQ(kerneltest::RemoteTreeLabels(group, form.groupRootNode()), (Labels{L"mail", L"notes"}))
      << "a duplicate, the group itself and a group holding it are left out";

  // A reload asked from outside keeps the group being built.
  Add("added elsewhere");
  SendMessageW(form.controls().TreeView, WM_KEYDOWN, VK_F5, 0);
  ASSERT_TRUE(PumpUntil([&] { return form.commandsTree().Count() == 5; }));
  EXPECT_EQ(kerneltest::RemoteTreeLabels(group, form.groupRootNode()), (Labels{L"mail", L"notes"}));

  // A rename onto another command is refused; the editor stays.
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = form.groupRootNode();
  wchar_t taken[] = L"Notes";
  item.pszText = taken;
  TreeView_SetItem(group, &item);
  {
    BoxAnswerer answer(L"Orvane");
    SendMessageW(form.controls().cmdOk, BM_CLICK, 0, 0);
    EXPECT_EQ(answer.Text(), L"Command already exists. Please change the command name");
  }
  EXPECT_TRUE(form.groupEditorOpen());
  EXPECT_EQ(db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", work), "work");

  wchar_t renamed[] = L"my work";
  item.pszText = renamed;
  TreeView_SetItem(group, &item);
  SendMessageW(form.controls().cmdOk, BM_CLICK, 0, 0);
  EXPECT_FALSE(form.groupEditorOpen());
  EXPECT_EQ(db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", work), "my work");
  auto links = db().Prepare("SELECT IdCommandLinked FROM CommandGroups WHERE IdCommandHead = ? ORDER BY rowid");
  links.Bind(work);
  std::vector<int64_t> members;
  while (links.Step()) members.push_back(links.Int64(0));
  EXPECT_EQ(members, (std::vector<int64_t>{mail, notes}));
}

TEST_F(Editor, APastedGroupKeepsItsMembersAndJoinsTheGroupsOfItsSource) {
  const int64_t mail = Add("mail"), notes = Add("notes");
  const int64_t work = Add("work", 1), top = Add("top", 1);
  Link(work, mail);
  Link(work, notes);
  Link(top, work);
  auto& form = Open();
  Select(work);
  Click(11);
  {
    BoxAnswerer answers(L"Orvane", {{IDOK, L"mail"}, {IDYES, L""}, {IDOK, L"work copy"}});
    Click(13);
    const auto boxes = answers.AnsweredAll();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, L"Enter the name for the copied command");
    EXPECT_EQ(boxes[1].text, L"Command already exists. Give it another name ?");
    EXPECT_EQ(boxes[2].text, L"Enter the name for the copied command");
  }
  EXPECT_EQ(form.copiedCommandId(), -1);
  EXPECT_NE(SendMessageW(form.toolbar().hwnd(), TB_ISBUTTONHIDDEN, IDB_TOOLBAR_FIRST + 11, 0), 0);
  const auto copy = db().QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = 'work copy' AND type = 1 AND typeMainObject = 0");
  ASSERT_TRUE(copy);
  auto links = db().Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups WHERE ? IN (IdCommandHead, IdCommandLinked) ORDER BY rowid");
  links.Bind(*copy);
  std::vector<std::pair<int64_t, int64_t>> got;
  while (links.Step()) got.emplace_back(links.Int64(0), links.Int64(1));
  EXPECT_EQ(got, (std::vector<std::pair<int64_t, int64_t>>{{*copy, mail}, {*copy, notes}, {top, *copy}}));
  EXPECT_EQ(TopLabels(), (Labels{L"mail", L"notes", L"top", L"work", L"work copy"}));

  // No forgets the copy and writes nothing.
  Select(mail);
  Click(11);
  {
    BoxAnswerer answers(L"Orvane", {{IDOK, L"notes"}, {IDNO, L""}});
    Click(13);
    EXPECT_EQ(answers.AnsweredAll().size(), 2u);
  }
  EXPECT_EQ(form.copiedCommandId(), -1);
  EXPECT_EQ(Count("SELECT count(*) FROM Commands"), 5);
}

TEST_F(Editor, ACtrlLetterActsOnlyWhileCtrlIsDownAsItArrives) {
  const int64_t mail = Add("mail");
  auto& form = Open();
  Select(mail);
  SetForegroundWindow(form.hwnd());
  SetFocus(form.controls().TreeView);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.hwnd(); }));
  auto send = [](std::initializer_list<std::pair<WORD, bool>> keys) {
    std::vector<INPUT> in;
    for (auto [vk, up] : keys) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
      i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  };
  // A bare X, then Ctrl+A as the sentinel that shows the X was handled.
  send({{'X', false}, {'X', true}, {VK_CONTROL, false}, {'A', false}, {'A', true}, {VK_CONTROL, true}});
  ASSERT_TRUE(PumpUntil([&] { return form.simpleMode() == kernel::FrmCommands::SimpleMode::Adding; }));
  EXPECT_EQ(Count("SELECT count(*) FROM Commands"), 1) << "a bare X deletes nothing";
  SendMessageW(form.controls().cmdCancel, BM_CLICK, 0, 0);
  Select(mail);
  SetFocus(form.controls().TreeView);
  send({{VK_CONTROL, false}, {'X', false}, {'X', true}, {VK_CONTROL, true}});
  ASSERT_TRUE(PumpUntil([&] { return form.commandsTree().Count() == 0; }));
  EXPECT_EQ(Count("SELECT count(*) FROM Commands"), 0);
}

TEST_F(Editor, TheViewSwitchesReloadTheLabels) {
  const int64_t mail = Add("mail");
  install_->db().Run("UPDATE Commands SET shortcut = 'M', firstdate = '2031-01-02 03:04:00' WHERE IdCommand = ?", mail);
  auto& form = Open();
  ASSERT_EQ(TopLabels().size(), 1u);
  EXPECT_EQ(TopLabels()[0].rfind(L"mail <Ctrl-Shift M> <at ", 0), 0u) << common::Narrow(TopLabels()[0]);
  SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(IDM_VIEW_SCHEDULED_TIMES, 0), 0);
  EXPECT_EQ(TopLabels(), Labels{L"mail <Ctrl-Shift M>"});
  SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(IDM_VIEW_SHORTCUTS, 0), 0);
  EXPECT_EQ(TopLabels(), Labels{L"mail"});
  EXPECT_EQ(state_.currentCommandId, mail) << "the selection survives the reload";
  EXPECT_EQ(form.selectedCommandText(), "mail");
}

TEST_F(Editor, IncreaseAndDecreaseResizeTheTreeFrameWithinTheirBounds) {
  auto& form = Open();
  HWND w = form.hwnd();
  SetWindowPos(w, nullptr, 0, 0, kerneltest::ScreenPixels(14000), kerneltest::ScreenPixels(9000), SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const SIZE start = form.treeFrameSize();
  SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDM_DECREASE, 0), 0);
  EXPECT_EQ(form.treeFrameSize().cx, start.cx - 1123);
  EXPECT_EQ(form.treeFrameSize().cy, start.cy - 607);
  EXPECT_FALSE(form.settings().cantIncreaseWidth);
  SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDM_INCREASE, 0), 0);
  EXPECT_EQ(form.treeFrameSize().cx, start.cx);
  EXPECT_EQ(form.treeFrameSize().cy, start.cy);
  EXPECT_FALSE(form.settings().cantDecreaseWidth);
  for (int i = 0; i < 10; ++i) SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDM_INCREASE, 0), 0);
  EXPECT_TRUE(form.settings().cantIncreaseWidth && form.settings().cantIncreaseHeight) << "stopped by the form's size";
  for (int i = 0; i < 20; ++i) SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDM_DECREASE, 0), 0);
  EXPECT_EQ(form.treeFrameSize().cx, form.simpleFrameSize().cx) << "never below the editor frame";
  EXPECT_EQ(form.treeFrameSize().cy, form.simpleFrameSize().cy);
  EXPECT_TRUE(form.settings().cantDecreaseWidth && form.settings().cantDecreaseHeight);
  EXPECT_FALSE(form.settings().cantIncreaseWidth);
}
