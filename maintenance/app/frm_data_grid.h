// frmDataGrid, Maintenance's window: the grid of every command with its
// shortcut, last run and referent, the five actions on the selected rows,
// the "Confirmation ?" box, the two filter boxes and the remembered layout.
// Its one connection to the store is kept: under WAL every read sees what
// other programs have committed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/win32/grid_form.h"
#include "maintenance/app/texts.h"
#include "maintenance/core/grid_query.h"
#include "maintenance/core/layout.h"
#include "store/database.h"
#include "store/win32/date_text.h"

namespace maintenance {

inline constexpr const wchar_t* kWindowTitle = L"Orvane Maintenance";
inline constexpr const wchar_t* kGridCaption = L"Orvane Commands";
inline constexpr const wchar_t* kMessageTitle = common::kGridMessageTitle;

// How long Schedule waits for each schedule editor's window before it
// goes on with the next command.
inline constexpr DWORD kScheduleEditorWaitMs = 30000;

struct FormOptions {
  std::wstring programFolder;  // where kernel.exe, promptor.exe are
  bool themeOn = false;
  store::Database* db = nullptr;  // kept by the caller for the window's life
};

class FrmDataGrid : public common::GridForm {
 public:
  explicit FrmDataGrid(FormOptions options);
  ~FrmDataGrid() override;

  // Creates the window (hidden) with the remembered layout and reads the
  // rows.
  bool Create(HINSTANCE instance);
  // Shows the window in front of the others.
  void Show();

 private:
  LRESULT FormMessage(UINT msg, WPARAM wp, LPARAM lp) override;

  // The grid's events. The grid is read-only: no cell is ever written.
  bool OnCellEdited(common::CellEdit&) override { return false; }
  void OnHeaderClicked(int column) override;
  void OnRowDoubleClicked(int32_t id) override;

  void CreateControls();
  void PlaceControls() override;
  void FollowResize(int dWidth, int dHeight) override;
  void OnCommand(int id, int code) override;
  // The window's keys (Esc, Delete, the wheel's Up and Down) wherever the
  // focus is.
  bool OnKeyDown(HWND target, WPARAM key) override;
  void OnFilterChanged(int id);

  // Reads the rows of the current query again; the selection and the
  // current row follow their commands.
  void Reload() override;

  // The five actions, and the Delete key.
  void EditAction();
  void AlterAction();
  void ExecuteAction();
  void ScheduleAction();
  void DeleteAction();
  void DeleteKey();
  void Delete(const std::vector<int32_t>& ids);
  // Schedule's next command: Kernel for it, then the wait for its editor.
  void ScheduleNext();
  void OnScheduleTimer();
  void EndSchedule();

  // The selected rows in display order; when none is selected and
  // `currentWhenNone`, the current row, selected.
  std::vector<int32_t> ActionRows(bool currentWhenNone);
  // The action's question, when "Confirmation ?" is ticked; true for Yes.
  bool Ask(UINT question);
  bool Start(const wchar_t* program, const std::string& arguments);
  void Close() override;
  void SaveSettings();

  FormOptions options_;
  store::Database& db_;
  GridQuery query_;
  std::unordered_map<int32_t, int> types_;  // each shown row's type
  store::ShortDateTime lastRunText_;
  GridSettings settings_;
  GridSize gridSize_;
  bool closing_ = false;

  // Schedule's run through its commands.
  std::vector<int32_t> scheduleIds_;
  size_t scheduleNext_ = 0;
  std::wstring awaitedTitle_;
  ULONGLONG awaitUntil_ = 0;
  bool scheduling_ = false;

  HWND actionPanel_ = nullptr, confirmPanel_ = nullptr, filterPanel_ = nullptr;
  HWND buttons_[5] = {};
  HWND askBox_ = nullptr;
  HWND commandLabel_ = nullptr, commandBox_ = nullptr, shortcutLabel_ = nullptr, shortcutBox_ = nullptr;
};

}  // namespace maintenance
