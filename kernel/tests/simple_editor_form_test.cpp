// The simple editor in-process, on a real store: what it shows of a stored
// row and that registering it unchanged leaves the row as it was, its typing
// limit, and the object-type hint it draws itself.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "store/win32/store_key.h"
#include "common/win32/text.h"
#include "kernel/core/type_lists.h"
#include "kernel/frm_commands.h"
#include "kernel/resource.h"
#include "kernel/tests/editor_fixture.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/codes.h"
#include "store/word_index.h"

using kerneltest::Pump;
using kerneltest::PumpUntil;

namespace {

class SimpleEditor : public kerneltest::EditorFixture {
 protected:
  store::Database& db() { return *state_.db; }
  // The row and its word positions, every column as text.
  std::vector<std::string> RowOf(int64_t id) {
    std::vector<std::string> out;
    for (const char* sql : {"SELECT * FROM Commands WHERE IdCommand = ?", "SELECT * FROM WordGroups WHERE IdCommand = ?"}) {
      auto s = db().Prepare(sql);
      s.Bind(id);
      while (s.Step()) {
        std::string row;
        for (int c = 0; c < s.ColumnCount(); ++c) row += (s.IsNull(c) ? std::string("<null>") : s.Text(c)) + "|";
        out.push_back(row);
      }
    }
    return out;
  }
  void ReopenStore() { state_.db = std::make_unique<store::Database>(store::OpenStoreIn(install_->folder())); }
};

struct StoredRow {
  int typeMainObject;
  const char* mainObject;  // null: none
  int typeParameter;       // -1: none
  const char* parameter;
};

// Every object type; the program with and without each parameter type, and
// the other path types with a parameter that they cannot show. Paths in
// capitals, as another program may store them.
std::vector<StoredRow> EveryKindOfRow() {
  std::vector<StoredRow> rows;
  const char* paths[] = {"C:\\Tools\\Viewer.EXE", "C:\\My Docs", "C:\\My Docs\\Plan.DOC", "C:\\Run\\Go.BAT"};
  for (int type = store::kApplication; type <= store::kBatchFile; ++type) {
    rows.push_back({type, paths[type], -1, nullptr});
    rows.push_back({type, paths[type], 0, "--fast"});
    rows.push_back({type, paths[type], 1, "\"c:\\a.txt\" \"c:\\b.txt\" "});
    rows.push_back({type, paths[type], 2, "\"c:\\a.txt\""});
    rows.push_back({type, paths[type], 2, nullptr});
  }
  for (int type = store::kFirstSpecialFolder; type <= store::kLastSpecialFolder; ++type)
    rows.push_back({type, nullptr, -1, nullptr});
  rows.push_back({store::kFirstSpecialFolder, nullptr, 0, "left by a prospect"});
  rows.push_back({store::kFirstSpecialFolder + 1, "c:\\windows", -1, nullptr});
  return rows;
}

}  // namespace

TEST_F(SimpleEditor, AnAlterOrAnEditRegisteredUnchangedLeavesEveryKindOfRowAsItWas) {
  std::vector<int64_t> ids;
  for (const StoredRow& r : EveryKindOfRow()) {
    const std::string number = std::to_string(ids.size());
    const std::string text = std::string("row ").append(number), shortcut = std::string("K").append(number);
    db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, "
             "shortcut, firstdate, interval) VALUES (0, ?, ?, ?, ?, ?, ?, '2031-01-02 03:04:00', 15)",
             r.typeMainObject, r.mainObject ? std::optional<std::string>(r.mainObject) : std::nullopt,
             r.typeParameter < 0 ? std::nullopt : std::optional<int64_t>(r.typeParameter),
             r.parameter ? std::optional<std::string>(r.parameter) : std::nullopt, text, shortcut);
    ids.push_back(db().LastInsertId());
    store::IndexCommandWords(db(), text);
  }
  const std::vector<StoredRow> rows = EveryKindOfRow();

  // Maintenance's Alter: Kernel started with "M=" and the id.
  for (size_t i = 0; i < ids.size(); ++i) {
    const StoredRow& r = rows[i];
    const std::vector<std::string> before = RowOf(ids[i]);
    state_.currentCommandId = static_cast<int32_t>(ids[i]);
    state_.alterFromCommandLine = true;
    state_.commandLineIsProgram = false;
    auto& form = Open(true);
    form.SimpleRegister();
    const auto& c = form.controls();
    if (r.typeMainObject == store::kApplication) {
      const wchar_t* shown[] = {L"Text", L"Files Of Folder", L"File"};
      EXPECT_EQ(prompttest::ControlText(c.cmbParametro), r.typeParameter < 0 ? L"(None)" : shown[r.typeParameter])
          << "row " << i << ": the parameter type as stored";
    }
    EXPECT_EQ(common::Narrow(prompttest::ControlText(c.cmbTipoOp)), kernel::ObjectTypeEntry(r.typeMainObject))
        << "row " << i;
    const HWND window = form.hwnd();
    SendMessageW(c.cmdConstruir, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); })) << "row " << i << ": registered, Kernel's form unloads";
    ReopenStore();
    EXPECT_EQ(RowOf(ids[i]), before) << "row " << i << " (type " << r.typeMainObject << ")";
  }

  // The same from the tree.
  state_.alterFromCommandLine = false;
  auto& form = Open();
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::vector<std::string> before = RowOf(ids[i]);
    HTREEITEM item = form.commandsTree().FindTop(ids[i]);
    ASSERT_NE(item, nullptr);
    TreeView_SelectItem(form.controls().TreeView, item);
    SendMessageW(form.controls().TreeView, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Editing) << "row " << i;
    SendMessageW(form.controls().cmdConstruir, BM_CLICK, 0, 0);
    ASSERT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Closed) << "row " << i;
    EXPECT_EQ(RowOf(ids[i]), before) << "row " << i << " from the tree";
  }

  // A change is written, as the editor shows the fields.
  HTREEITEM item = form.commandsTree().FindTop(ids[0]);
  TreeView_SelectItem(form.controls().TreeView, item);
  SendMessageW(form.controls().TreeView, WM_KEYDOWN, VK_RETURN, 0);
  SetWindowTextW(form.controls().txtCmdFinal, L"row zero");
  SendMessageW(form.controls().cmdConstruir, BM_CLICK, 0, 0);
  EXPECT_EQ(db().QueryText("SELECT userCommand || ' ' || mainObject FROM Commands WHERE IdCommand = ?", ids[0]),
            "row zero c:\\tools\\viewer.exe");
}

TEST_F(SimpleEditor, TheCommandTextStopsAtTheStoresLimitAsItIsTyped) {
  auto& form = Open();
  SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + 1, BN_CLICKED), 0);
  ASSERT_EQ(form.simpleMode(), kernel::FrmCommands::SimpleMode::Adding);
  HWND text = form.controls().txtCmdFinal;
  SetForegroundWindow(form.hwnd());
  SetFocus(text);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.hwnd() && GetFocus() == text; }));
  std::vector<INPUT> keys;
  for (int i = 0; i < 260; ++i)
    for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = 'A';
      in.ki.dwFlags = flags;
      keys.push_back(in);
    }
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
  // The last keys are the ones refused: the box is full once they are handled.
  PumpUntil([&] { return GetWindowTextLengthW(text) >= 255; });
  Pump();
  Sleep(200);
  Pump();
  EXPECT_EQ(GetWindowTextLengthW(text), 255);
  EXPECT_EQ(SendMessageW(text, EM_GETLIMITTEXT, 0, 0), 255);
}

TEST_F(SimpleEditor, TheObjectTypeHintShowsUntilATypeIsChosen) {
  auto& form = Open();
  SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + 1, BN_CLICKED), 0);
  HWND combo = form.controls().cmbTipoOp;
  // The colours of the field's pixels, as the screen shows them.
  auto pixels = [&] {
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    Pump();
    RECT r{};
    GetClientRect(combo, &r);
    HDC dc = GetDC(combo);
    std::vector<COLORREF> seen;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right - GetSystemMetrics(SM_CXVSCROLL); ++x) seen.push_back(GetPixel(dc, x, y));
    ReleaseDC(combo, dc);
    return seen;
  };
  auto count = [](const std::vector<COLORREF>& seen, int colour) {
    return std::count(seen.begin(), seen.end(), GetSysColor(colour));
  };
  const std::vector<COLORREF> hint = pixels();
  EXPECT_GT(count(hint, COLOR_GRAYTEXT), 20) << "\"(Choose an object type)\", greyed";
  EXPECT_EQ(form.controls().cmbTipoOp, combo);
  SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"Application"));
  const std::vector<COLORREF> chosen = pixels();
  EXPECT_EQ(count(chosen, COLOR_GRAYTEXT), 0) << "the hint is gone";
  EXPECT_GT(count(chosen, COLOR_WINDOWTEXT) + count(chosen, COLOR_HIGHLIGHTTEXT), 20) << "the entry is drawn";
}

// Opened from the command line, a command whose main object is a program
// gets the program's presets, however short its path and whatever the
// letter case of its "exe".
TEST_F(SimpleEditor, ACommandOpenedFromTheCommandLineWithAProgramGetsItsPresets) {
  struct Case {
    int typeMainObject;
    const char* mainObject;
    bool isProgram;
    const wchar_t* objectType;     // shown after the presets
    const wchar_t* parameterType;  // null: not looked at
  };
  const Case cases[] = {
      {store::kApplication, "c:\\a.exe", true, L"Application", L"File"},
      {store::kApplication, "C:\\Tools\\Viewer.EXE", true, L"Application", L"File"},
      {store::kApplication, "c:\\b.Exe", true, L"Application", L"File"},
      {store::kApplication, "c:\\web\\iexplore.exe", true, L"Application", L"Text"},
      {store::kApplication, "c:\\windows\\explorer.exe", true, L"Folder", L"(None)"},
      {store::kFile, "c:\\a.txt", false, L"File", nullptr},
  };
  for (const Case& c : cases) {
    db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, ?, ?, ?)",
             c.typeMainObject, std::string(c.mainObject), std::string("open ").append(c.mainObject));
    state_.currentCommandId = static_cast<int32_t>(db().LastInsertId());
    state_.alterFromCommandLine = false;
    state_.commandLineIsProgram = false;
    auto& form = Open(true);
    form.SimpleRegister();
    EXPECT_EQ(state_.commandLineIsProgram, c.isProgram) << c.mainObject;
    EXPECT_EQ(prompttest::ControlText(form.controls().cmbTipoOp), c.objectType) << c.mainObject;
    if (c.parameterType) {
      EXPECT_EQ(prompttest::ControlText(form.controls().cmbParametro), c.parameterType) << c.mainObject;
    }
  }
}
