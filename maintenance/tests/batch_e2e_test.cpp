// The batch editor of maintenance.exe: cells edited in place and written at
// once, refused values kept in the editor, a new text's word index as the
// prompt reads it, a reload while a cell is edited, its keys and its own
// layout.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"
#include "promptor/prompt/prompt_queries.h"
#include "store/word_index.h"

using namespace maintenancetest;
using harness::TestInstall;
using harness::WaitFor;
using Texts = std::vector<std::wstring>;

namespace {

constexpr int kEditorId = 2;  // the grid's cell editor, inside its list view
constexpr const wchar_t* kRefused = L"Already used value or invalid character(s)";

class BatchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }

  static int64_t Add(TestInstall& install, const std::string& text, const std::string& shortcut = "") {
    const int64_t id = install.AddCommand(text, 0, "c:\\tools\\app.exe");
    if (!shortcut.empty()) install.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    store::IndexCommandWords(install.db(), text);
    return id;
  }
  // Opens the batch editor on these rows of the grid.
  static HWND OpenBatch(const Maintenance& m, const std::vector<int>& rows, HWND* list) {
    SendMessageW(m.Control(IDC_ASK_BEFORE_DEL), BM_SETCHECK, BST_UNCHECKED, 0);
    for (int i = 0, n = RowCount(m.list); i < n; ++i) SelectRow(m.list, i, false);
    for (int r : rows) SelectRow(m.list, r, true);
    m.Click(IDC_EDIT);
    return m.WaitForBatch(list);
  }
  // Moves to a column of the current row and opens the cell editor there.
  static HWND EditCell(HWND list, int rightMoves) {
    for (int i = 0; i < 3; ++i) PostMessageW(list, WM_KEYDOWN, VK_LEFT, 0);
    for (int i = 0; i < rightMoves; ++i) PostMessageW(list, WM_KEYDOWN, VK_RIGHT, 0);
    PostMessageW(list, WM_KEYDOWN, VK_F2, 0);
    HWND editor = nullptr;
    WaitFor([&] { return (editor = GetDlgItem(list, kEditorId)) != nullptr && IsWindowVisible(editor); }, 10s);
    return editor;
  }
  static void Enter(HWND editor) { PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0); }
  static bool Closed(HWND list) {
    return WaitFor([&] { return GetDlgItem(list, kEditorId) == nullptr; }, 10s);
  }
  static std::optional<std::string> Stored(TestInstall& install, const char* column, int64_t id) {
    install.Reopen();
    return install.db().QueryText(std::string("SELECT ") + column + " FROM Commands WHERE IdCommand = ?", id);
  }
  static std::vector<std::string> Words(const std::vector<promptor::prompt::CandidateWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.word);
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

TEST_F(BatchEndToEnd, AShortcutIsStoredUpperCaseAndARefusedOneStaysInTheEditor) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t mail = Add(install, "open mail");
  Add(install, "read news", "K3");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  HWND batch = OpenBatch(m, {0}, &list);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(Column(list, 0), (Texts{L"open mail"}));
  EXPECT_EQ(Column(list, 2), (Texts{L"c:\\tools\\app.exe"}));

  HWND editor = EditCell(list, 1);
  ASSERT_NE(editor, nullptr);
  SetText(editor, L"k2");
  Enter(editor);
  ASSERT_TRUE(Closed(list));
  EXPECT_EQ(Stored(install, "shortcut", mail), "K2");
  EXPECT_EQ(Cell(list, 0, 1), L"K2");

  for (const wchar_t* typed : {L"K-2", L"k3", L"ABCDEFGHIJKLMNOP"}) {
    editor = EditCell(list, 1);
    ASSERT_NE(editor, nullptr) << common::Narrow(typed);
    SetText(editor, typed);
    Enter(editor);
    EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), kRefused) << common::Narrow(typed);
    // The user's text stays for correction; nothing was written.
    EXPECT_EQ(WindowText(GetDlgItem(list, kEditorId)), typed);
    EXPECT_EQ(Stored(install, "shortcut", mail), "K2") << common::Narrow(typed);
    PostMessageW(GetDlgItem(list, kEditorId), WM_KEYDOWN, VK_ESCAPE, 0);  // drops the edit only
    ASSERT_TRUE(Closed(list));
    EXPECT_TRUE(IsWindow(batch));
  }
  EXPECT_EQ(Cell(list, 0, 1), L"K2");

  // Cleared: no shortcut at all.
  editor = EditCell(list, 1);
  SetText(editor, L"");
  Enter(editor);
  ASSERT_TRUE(Closed(list));
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands WHERE IdCommand = ? AND shortcut IS NULL", mail), 1);

  // Esc outside an edit closes the window.
  PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(batch); }, 10s));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m.form) != FALSE; }, 10s));
  EXPECT_TRUE(WaitFor([&] { return Cell(m.list, RowOf(m.list, L"open mail"), 1).empty(); }, 10s));
}

TEST_F(BatchEndToEnd, TypedTextsStopAtTheStoresLimits) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "open mail");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  ASSERT_NE(OpenBatch(m, {0}, &list), nullptr);
  // Typed one character after the other, as the keyboard does: the command
  // text stops at 255, the shortcut at 15.
  for (const auto& [column, limit] : {std::pair{0, 255}, std::pair{1, 15}}) {
    HWND editor = EditCell(list, column);
    ASSERT_NE(editor, nullptr) << column;
    PostMessageW(editor, EM_SETSEL, 0, -1);
    for (int i = 0; i < 300; ++i) PostMessageW(editor, WM_CHAR, L'A' + i % 26, 1);
    EXPECT_TRUE(WaitFor([&] { return WindowText(editor).size() == static_cast<size_t>(limit); }, 10s))
        << column << ": " << WindowText(editor).size();
    PostMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);  // drops the edit
    ASSERT_TRUE(Closed(list));
  }
}

TEST_F(BatchEndToEnd, ANewTextIsIndexedSoThePromptCompletesItsWords) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t mail = Add(install, "open mail");
  const int64_t news = Add(install, "open news", "N1");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  HWND batch = OpenBatch(m, {0, 1}, &list);
  ASSERT_NE(batch, nullptr);
  ASSERT_EQ(Column(list, 0), (Texts{L"open mail", L"open news"}));

  // A text another command has is refused, letter case aside.
  HWND editor = EditCell(list, 0);
  ASSERT_NE(editor, nullptr);
  SetText(editor, L"OPEN NEWS");
  Enter(editor);
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), kRefused);
  EXPECT_EQ(WindowText(GetDlgItem(list, kEditorId)), L"OPEN NEWS");
  // Corrected in the same editor, with a shortcut in the same row after it.
  SetText(GetDlgItem(list, kEditorId), L"fetch my mail");
  Enter(GetDlgItem(list, kEditorId));
  ASSERT_TRUE(Closed(list));
  EXPECT_EQ(Stored(install, "userCommand", mail), "fetch my mail");
  editor = EditCell(list, 1);
  SetText(editor, L"f1");
  Enter(editor);
  ASSERT_TRUE(Closed(list));
  EXPECT_EQ(Stored(install, "shortcut", mail), "F1");
  EXPECT_EQ(Stored(install, "userCommand", mail), "fetch my mail");

  // The prompt's own reads: "fetch" leads to "my", then "mail"; "open"
  // leads only to "news" now.
  install.Reopen();
  promptor::prompt::PromptQueries prompt(install.db());
  const auto first = Words(prompt.FirstWords());
  EXPECT_EQ(first, (std::vector<std::string>{"fetch", "open"}));
  const auto fetch = prompt.WordId("fetch");
  ASSERT_TRUE(fetch.has_value());
  EXPECT_EQ(Words(prompt.NextWords(1, *fetch, "fetch")), (std::vector<std::string>{"my"}));
  EXPECT_EQ(Words(prompt.NextWords(2, *prompt.WordId("my"), "fetch my")), (std::vector<std::string>{"mail"}));
  EXPECT_EQ(Words(prompt.NextWords(1, *prompt.WordId("open"), "open")), (std::vector<std::string>{"news"}));
  EXPECT_EQ(prompt.FindCommand("Fetch My Mail")->id, mail);
  EXPECT_EQ(prompt.FindCommand("open news")->id, news);
}

TEST_F(BatchEndToEnd, AReloadWhileACellIsEditedLosesNothing) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t alpha = Add(install, "alpha");
  const int64_t beta = Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  HWND batch = OpenBatch(m, {0, 1}, &list);
  ASSERT_NE(batch, nullptr);
  HWND editor = EditCell(list, 0);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(FocusedRow(list), 0);
  SetText(editor, L"alpha renamed");

  // Another program changes beta and asks for a reload, as Kernel does.
  install.db().Run("UPDATE Commands SET shortcut = 'B7' WHERE IdCommand = ?", beta);
  PostMessageW(batch, WM_KEYUP, VK_F5, 0);
  PostMessageW(m.form, WM_KEYUP, VK_F5, 0);
  // The wheel's key after it shows that the reload request was handled.
  PostMessageW(batch, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(WaitFor([&] { return FocusedRow(list) == 1; }, 10s));
  EXPECT_EQ(GetDlgItem(list, kEditorId), editor) << "the editor stays open";
  EXPECT_EQ(WindowText(editor), L"alpha renamed");

  Enter(editor);
  ASSERT_TRUE(Closed(list));
  EXPECT_EQ(Stored(install, "userCommand", alpha), "alpha renamed");
  // The reload came once the edit was done.
  EXPECT_TRUE(WaitFor([&] { return Cell(list, RowOf(list, L"beta"), 1) == L"B7"; }, 10s));
  EXPECT_EQ(Cell(list, RowOf(list, L"alpha renamed"), 0), L"alpha renamed");
}

TEST_F(BatchEndToEnd, ACellOfACommandDeletedMeanwhileSaysSoAndTheRowGoes) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t alpha = Add(install, "alpha");
  Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  ASSERT_NE(OpenBatch(m, {0, 1}, &list), nullptr);
  HWND editor = EditCell(list, 1);
  ASSERT_NE(editor, nullptr);
  install.db().Run("DELETE FROM Commands WHERE IdCommand = ?", alpha);
  SetText(editor, L"a1");
  Enter(editor);
  EXPECT_NE(Answer(m.process.id(), L"Orvane", IDOK).find(L"deleted by another program"), std::wstring::npos);
  EXPECT_TRUE(WaitFor([&] { return Column(list, 0) == Texts{L"beta"}; }, 10s));
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands"), 1) << "nothing was written";
}

TEST_F(BatchEndToEnd, TheBatchEditorKeepsItsOwnLayout) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "alpha");
  Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  HWND list = nullptr;
  HWND batch = OpenBatch(m, {0}, &list);
  ASSERT_NE(batch, nullptr);
  RECT r{};
  GetWindowRect(batch, &r);
  const int width = r.right - r.left + 90, height = r.bottom - r.top + 45;
  SetWindowPos(batch, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 140);
  // The wheel's keys move its current row too.
  PostMessageW(batch, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(batch); }, 10s));
  EXPECT_NE(common::GetSetting("Orvane Use Maintenance Edit", "Form", "Width"), "");
  EXPECT_EQ(common::GetSetting("Orvane Maintenance", "Form", "Width"), "") << "its own settings, apart";

  batch = OpenBatch(m, {0, 1}, &list);
  ASSERT_NE(batch, nullptr);
  GetWindowRect(batch, &r);
  EXPECT_NEAR(r.right - r.left, width, 1);
  EXPECT_NEAR(r.bottom - r.top, height, 1);
  EXPECT_NEAR(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 140, 1);
  ASSERT_EQ(FocusedRow(list), 0);
  PostMessageW(batch, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(WaitFor([&] { return FocusedRow(list) == 1; }, 10s));
}
