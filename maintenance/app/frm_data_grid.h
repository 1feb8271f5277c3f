// frmDataGrid, Maintenance's window: the grid of every command with its
// shortcut, last run and referent, the five actions on the selected rows,
// the "Confirmation ?" box, the two filter boxes and the remembered layout.
// The window's thread writes through the program's kept connection; the
// rows are read on the grid's loader thread through one of its own, and a
// store without the Log's summary gets it built on a third, while the Last
// Execution column says so. Under WAL every read sees what other programs
// have committed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/grid_form.h"
#include "maintenance/app/texts.h"
#include "maintenance/core/grid_query.h"
#include "maintenance/core/layout.h"
#include "common/worker.h"
#include "store/command_rules.h"
#include "store/session.h"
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
  store::Session* session = nullptr;  // kept by the caller for the window's life; open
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
  void OnRowsLoaded(common::GridLoader::Result& loaded) override;
  std::wstring LoadFailureText() const override { return L"The commands could not be read: "; }
  // The Log's summary, when the store lacks it: built on a thread of its
  // own, the rows read again once it is there.
  void BuildLastRuns();
  void OnLastRunsBuilt(bool built, const std::string& error);
  // The shown row's type (0 simple, 1 group ...).
  int TypeOf(int32_t id) const;

  // The five actions, and the Delete key.
  void EditAction();
  void AlterAction();
  void ExecuteAction();
  void ScheduleAction();
  void DeleteAction();
  void DeleteKey();
  void Delete(const std::vector<int32_t>& ids);
  // Ctrl+Z: puts back what the last deletion removed.
  void UndoDelete();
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
  store::Session& session_;
  const store::Database& db_;
  std::shared_ptr<store::Connection> reader_;  // the loader thread's
  GridQuery query_;
  // The loader thread's date texts; a new one when the regional settings change.
  std::shared_ptr<store::ShortDateTime> lastRunText_;
  common::Worker summary_;
  bool summaryWanted_ = false;
  bool summaryReported_ = false;
  GridSettings settings_;
  GridSize gridSize_;
  bool closing_ = false;
  store::RemovedRows lastDeletion_;  // until another deletion or the end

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
