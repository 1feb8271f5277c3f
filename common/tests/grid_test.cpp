// The shared grid in this process: rows set at once, the selection (in the
// order it was made) and the current row kept by id across reloads, and the
// one cell editor with its writes through the owner.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "common/win32/grid.h"
#include "common/win32/text.h"

namespace {

using Ids = std::vector<int32_t>;

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

class Recorder : public common::GridEvents {
 public:
  bool OnCellEdited(common::CellEdit& edit) override {
    edits.push_back(edit);
    if (!accept) return false;
    if (storedForm) edit.text = storedForm(edit.text);
    return true;
  }
  void OnHeaderClicked(int column) override { headers.push_back(column); }
  void OnRowDoubleClicked(int32_t id) override { doubleClicks.push_back(id); }
  void OnContextMenu(POINT) override { ++menus; }
  void OnEditEnded() override { ++ended; }
  bool CanEdit(int32_t id, int column) override { return !canEdit || canEdit(id, column); }

  bool accept = true;
  std::function<bool(int32_t, int)> canEdit;
  std::function<std::string(const std::string&)> storedForm;
  std::vector<common::CellEdit> edits;
  std::vector<int> headers;
  Ids doubleClicks;
  int menus = 0;
  int ended = 0;
};

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"GridTestHost";
    RegisterClassExW(&wc);
    host_ = CreateWindowExW(0, L"GridTestHost", L"grid test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640, 400,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host_);
    RECT r{0, 0, 600, 340};
    ASSERT_TRUE(grid_.Create(host_, 77, r, events_,
                             {L"Test Grid",
                              {{L"Id", 50, false, true}, {L"Name", 200, true, false}, {L"Code", 100, true, false}}}));
    Pump();
  }
  void TearDown() override { DestroyWindow(host_); }

  static std::vector<common::GridRow> Rows(std::initializer_list<std::pair<int32_t, const char*>> rows) {
    std::vector<common::GridRow> out;
    for (const auto& [id, name] : rows) out.push_back({id, {std::to_string(id), name, ""}});
    return out;
  }
  std::wstring Shown(int index, int column) {
    wchar_t text[256] = {};
    ListView_GetItemText(grid_.listView(), index, column + 1, text, 256);
    return text;
  }
  // As a click of the user: the list view's own state changes.
  void UserSelects(int index, bool add) {
    if (!add) ListView_SetItemState(grid_.listView(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(grid_.listView(), index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
  }
  std::wstring EditorText() {
    wchar_t text[256] = {};
    GetWindowTextW(grid_.editor(), text, 256);
    return text;
  }

  HWND host_ = nullptr;
  Recorder events_;
  common::Grid grid_;
};

TEST_F(GridTest, RowsAreShownAtOnceWithTheirCells) {
  grid_.SetRows(Rows({{7, "alpha"}, {3, "beta"}, {9, "gamma"}}));
  EXPECT_EQ(ListView_GetItemCount(grid_.listView()), 3);
  EXPECT_EQ(Shown(0, 0), L"7");
  EXPECT_EQ(Shown(1, 1), L"beta");
  EXPECT_EQ(Shown(2, 1), L"gamma");
  // There is a current row as soon as there are rows: the first.
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(7));
  EXPECT_TRUE(grid_.SelectedIds().empty());
  grid_.SetRows({});
  EXPECT_EQ(ListView_GetItemCount(grid_.listView()), 0);
  EXPECT_FALSE(grid_.CurrentId());
  // The record selector column comes first; its width is fixed.
  EXPECT_EQ(grid_.ColumnWidth(1), 200);
}

TEST_F(GridTest, SelectionKeepsTheOrderTheUserMadeIt) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
  UserSelects(2, false);
  UserSelects(0, true);
  UserSelects(3, true);
  EXPECT_EQ(grid_.SelectedIds(), (Ids{3, 1, 4}));
  ListView_SetItemState(grid_.listView(), 0, 0, LVIS_SELECTED);
  Pump();
  EXPECT_EQ(grid_.SelectedIds(), (Ids{3, 4}));
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(4));
}

TEST_F(GridTest, ReloadKeepsSelectionAndCurrentRowById) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
  UserSelects(3, false);
  UserSelects(1, true);
  ASSERT_EQ(grid_.SelectedIds(), (Ids{4, 2}));
  // Another order, one selected row gone, a new row.
  grid_.SetRows(Rows({{5, "e"}, {2, "b"}, {1, "a"}, {3, "c"}}));
  EXPECT_EQ(grid_.SelectedIds(), Ids{2});
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(2));
  EXPECT_EQ(ListView_GetNextItem(grid_.listView(), -1, LVNI_SELECTED), 1);
  // The current row goes: the row now at its place becomes current.
  grid_.SetRows(Rows({{5, "e"}, {1, "a"}, {3, "c"}}));
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(1));
  EXPECT_TRUE(grid_.SelectedIds().empty());
  // Past the end: the last row.
  grid_.SetCurrent(3);
  grid_.RemoveRows({3, 42});
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(1));
  EXPECT_EQ(ListView_GetItemCount(grid_.listView()), 2);
}

// A reload of as many rows in another order leaves no mark where a row
// was: the list view marks exactly the kept rows, and one current row;
// with a few rows selected and with many.
TEST_F(GridTest, ReloadInAnotherOrderMovesEveryMarkWithItsRow) {
  constexpr int kRows = 200;
  auto rows = [&](bool reversed) {
    std::vector<common::GridRow> out;
    for (int i = 0; i < kRows; ++i) {
      const int32_t id = reversed ? kRows - i : i + 1;
      out.push_back({id, {std::to_string(id), "row", ""}});
    }
    return out;
  };
  for (const int selected : {3, 150}) {
    SCOPED_TRACE(selected);
    grid_.SetRows(rows(false));
    UserSelects(0, false);
    for (int i = 1; i < selected; ++i) UserSelects(i, true);  // ids 1..selected, the last one current
    grid_.SetRows(rows(true));
    HWND list = grid_.listView();
    ASSERT_EQ(ListView_GetItemCount(list), kRows);
    for (int index = 0; index < kRows; ++index) {
      const int32_t id = kRows - index;
      EXPECT_EQ(ListView_GetItemState(list, index, LVIS_SELECTED) != 0, id <= selected) << "index " << index;
      EXPECT_EQ(ListView_GetItemState(list, index, LVIS_FOCUSED) != 0, id == selected) << "index " << index;
    }
    EXPECT_EQ(ListView_GetSelectedCount(list), static_cast<UINT>(selected));
    EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(selected));
    EXPECT_EQ(grid_.SelectedIds().size(), static_cast<size_t>(selected));
  }
}

TEST_F(GridTest, CtrlASelectsEveryRow) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}, {3, "c"}}));
  UserSelects(1, false);
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(grid_.listView(), WM_KEYDOWN, 'A', 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  Pump();
  EXPECT_EQ(grid_.SelectedIds(), (Ids{2, 1, 3}));  // the one selected first stays first
  // Without Ctrl, A is a typed character: on a read-only column it opens nothing.
  grid_.SetCurrentColumn(0);
  SendMessageW(grid_.listView(), WM_KEYDOWN, 'A', 0);
  Pump();
  EXPECT_FALSE(grid_.Editing());
}

TEST_F(GridTest, SelectOnlyAndClear) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}, {3, "c"}}));
  UserSelects(0, false);
  UserSelects(1, true);
  EXPECT_TRUE(grid_.SelectOnly(3));
  EXPECT_EQ(grid_.SelectedIds(), Ids{3});
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(3));
  EXPECT_EQ(ListView_GetSelectedCount(grid_.listView()), 1u);
  EXPECT_FALSE(grid_.SelectOnly(99));
  grid_.ClearSelection();
  EXPECT_TRUE(grid_.SelectedIds().empty());
  EXPECT_EQ(ListView_GetSelectedCount(grid_.listView()), 0u);
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(3));
}

TEST_F(GridTest, EditorOpensOnlyOnEditableCells) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  grid_.SetCurrentColumn(0);
  EXPECT_FALSE(grid_.BeginEdit());
  EXPECT_FALSE(grid_.Editing());
  grid_.SetCurrentColumn(1);
  grid_.SetCurrent(2);
  ASSERT_TRUE(grid_.BeginEdit());
  EXPECT_TRUE(grid_.Editing());
  EXPECT_EQ(GetParent(grid_.editor()), grid_.listView());
  EXPECT_EQ(GetDlgCtrlID(grid_.editor()), common::Grid::kEditorId);
  EXPECT_EQ(EditorText(), L"b");
  EXPECT_TRUE(grid_.EditorHasFocus());
  // Nothing changed: nothing written.
  EXPECT_TRUE(grid_.CommitEdit());
  EXPECT_FALSE(grid_.Editing());
  EXPECT_TRUE(events_.edits.empty());
  // No rows: no editor.
  grid_.SetRows({});
  EXPECT_FALSE(grid_.BeginEdit());
}

TEST_F(GridTest, TheOwnerMayKeepACellFromTheEditorAndAColumnLimitsWhatIsTyped) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  grid_.SetCurrentColumn(1);
  grid_.SetCurrent(2);
  events_.canEdit = [](int32_t id, int) { return id != 2; };  // its text is not read yet
  EXPECT_FALSE(grid_.BeginEdit());
  EXPECT_FALSE(grid_.BeginEdit(L'x'));
  EXPECT_FALSE(grid_.Editing());
  grid_.SetCurrent(1);
  ASSERT_TRUE(grid_.BeginEdit());
  grid_.CancelEdit();

  // A column of at most 5 characters: typing stops there, a longer text
  // already stored is shown whole.
  Recorder events;
  common::Grid limited;
  ASSERT_TRUE(limited.Create(host_, 78, RECT{0, 0, 300, 200}, events, {L"", {{L"Text", 200, true, false, 5}}}));
  limited.SetRows({{1, {"a stored text longer than five"}}, {2, {""}}});
  limited.SetCurrent(1);
  ASSERT_TRUE(limited.BeginEdit());
  wchar_t text[64] = {};
  GetWindowTextW(limited.editor(), text, 64);
  EXPECT_STREQ(text, L"a stored text longer than five");
  limited.CancelEdit();
  limited.SetCurrent(2);
  ASSERT_TRUE(limited.BeginEdit());
  for (wchar_t c : std::wstring(L"abcdefgh")) SendMessageW(limited.editor(), WM_CHAR, c, 1);
  GetWindowTextW(limited.editor(), text, 64);
  EXPECT_STREQ(text, L"abcde");
  limited.CancelEdit();
}

TEST_F(GridTest, AcceptedEditShowsTheStoredForm) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  events_.storedForm = [](const std::string& t) { return t + "!"; };
  grid_.SetCurrentColumn(2);
  ASSERT_TRUE(grid_.BeginEdit());
  SetWindowTextW(grid_.editor(), L"k2");
  EXPECT_TRUE(grid_.CommitEdit());
  ASSERT_EQ(events_.edits.size(), 1u);
  EXPECT_EQ(events_.edits[0].id, 1);
  EXPECT_EQ(events_.edits[0].column, 2);
  EXPECT_EQ(events_.edits[0].before, "");
  EXPECT_EQ(grid_.RowById(1)->cells[2], "k2!");
  EXPECT_EQ(Shown(0, 2), L"k2!");
  EXPECT_FALSE(grid_.Editing());
  EXPECT_TRUE(grid_.HasFocus());
  Pump();
  EXPECT_EQ(events_.ended, 1);
}

TEST_F(GridTest, RefusedEditStaysOpenWithTheTypedText) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  events_.accept = false;
  grid_.SetCurrentColumn(1);
  ASSERT_TRUE(grid_.BeginEdit());
  SetWindowTextW(grid_.editor(), L"bad text");
  EXPECT_FALSE(grid_.CommitEdit());
  EXPECT_TRUE(grid_.Editing());
  EXPECT_EQ(EditorText(), L"bad text");
  EXPECT_EQ(grid_.RowById(1)->cells[1], "a");
  // Accepted at the second try.
  events_.accept = true;
  EXPECT_TRUE(grid_.CommitEdit());
  EXPECT_EQ(events_.edits.size(), 2u);
  EXPECT_EQ(grid_.RowById(1)->cells[1], "bad text");
}

TEST_F(GridTest, KeysOpenWriteAndDropTheEditor) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  SetFocus(grid_.listView());
  grid_.SetCurrentColumn(1);
  // A typed character opens the editor with it.
  SendMessageW(grid_.listView(), WM_CHAR, L'x', 0);
  ASSERT_TRUE(grid_.Editing());
  EXPECT_EQ(EditorText(), L"x");
  // Esc drops it.
  SendMessageW(grid_.editor(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(grid_.Editing());
  EXPECT_TRUE(events_.edits.empty());
  EXPECT_EQ(grid_.RowById(1)->cells[1], "a");
  // F2 opens it with the text, Enter writes it.
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_F2, 0);
  ASSERT_TRUE(grid_.Editing());
  EXPECT_EQ(EditorText(), L"a");
  SetWindowTextW(grid_.editor(), L"renamed");
  SendMessageW(grid_.editor(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(grid_.Editing());
  ASSERT_EQ(events_.edits.size(), 1u);
  EXPECT_EQ(grid_.RowById(1)->cells[1], "renamed");
  // Right and Left move the current column; Enter on a read-only one opens nothing.
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(grid_.CurrentColumn(), 0);
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(grid_.Editing());
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(grid_.listView(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(grid_.CurrentColumn(), 2);
}

TEST_F(GridTest, ReloadKeepsAnOpenEditorOnItsRowOrDropsIt) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}}));
  grid_.SetCurrentColumn(1);
  ASSERT_TRUE(grid_.BeginEdit());
  SetWindowTextW(grid_.editor(), L"typed");
  grid_.SetRows(Rows({{2, "b"}, {1, "a"}}));
  ASSERT_TRUE(grid_.Editing());
  EXPECT_EQ(EditorText(), L"typed");
  EXPECT_TRUE(grid_.CommitEdit());
  ASSERT_EQ(events_.edits.size(), 1u);
  EXPECT_EQ(events_.edits[0].id, 1);
  ASSERT_TRUE(grid_.BeginEdit());
  grid_.SetRows(Rows({{2, "b"}}));
  EXPECT_FALSE(grid_.Editing());
  EXPECT_EQ(events_.edits.size(), 1u);
}

TEST_F(GridTest, WheelKeysMoveTheCurrentRow) {
  grid_.SetRows(Rows({{1, "a"}, {2, "b"}, {3, "c"}}));
  grid_.HandKey(VK_DOWN);
  grid_.HandKey(VK_DOWN);
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(3));
  grid_.HandKey(VK_UP);
  EXPECT_EQ(grid_.CurrentId(), std::optional<int32_t>(2));
}

TEST_F(GridTest, MenuDoubleClickAndHeaderReachTheOwner) {
  grid_.SetRows(Rows({{1, "a"}}));
  SendMessageW(grid_.listView(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid_.listView()), MAKELPARAM(-1, -1));
  EXPECT_EQ(events_.menus, 1);
  NMITEMACTIVATE click{};
  click.hdr = {grid_.listView(), static_cast<UINT_PTR>(common::Grid::kListViewId), static_cast<UINT>(NM_DBLCLK)};
  click.iItem = 0;
  SendMessageW(grid_.hwnd(), WM_NOTIFY, common::Grid::kListViewId, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(events_.doubleClicks, Ids{1});
  // Header clicks name the data column; the record selector's is no column.
  for (int sub : {2, 0, 1}) {
    NMLISTVIEW header{};
    header.hdr = {grid_.listView(), static_cast<UINT_PTR>(common::Grid::kListViewId), static_cast<UINT>(LVN_COLUMNCLICK)};
    header.iItem = -1;
    header.iSubItem = sub;
    SendMessageW(grid_.hwnd(), WM_NOTIFY, common::Grid::kListViewId, reinterpret_cast<LPARAM>(&header));
  }
  EXPECT_EQ(events_.headers, (std::vector<int>{1, 0}));
}

}  // namespace
