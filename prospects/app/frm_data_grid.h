// frmDataGrid, Prospects' one window: the grid of prospects with its
// filter, the four action buttons, the two boxes and the remembered layout.
// The window's thread writes through the program's kept connection; the
// grid's loader thread reads the rows through one of its own, so that
// neither ever waits for the other.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/grid_form.h"
#include "prospects/core/layout.h"
#include "prospects/core/prospect_actions.h"
#include "prospects/core/prospect_query.h"
#include "store/session.h"

namespace prospects {

inline constexpr const wchar_t* kWindowTitle = L"Orvane Command Prospects";
inline constexpr const wchar_t* kGridCaption = L"Orvane Prospects";
inline constexpr const wchar_t* kRefusedWrite = L"Already used value or invalid character(s)";
inline constexpr const wchar_t* kAddStartMenu = L"Add &Start-menu programs";

struct FormOptions {
  std::wstring programFolder;  // where kernel.exe is
  bool themeOn = false;
  store::Session* session = nullptr;  // kept by the caller for the window's life
};

class FrmDataGrid : public common::GridForm {
 public:
  explicit FrmDataGrid(FormOptions options);
  ~FrmDataGrid() override;

  // Creates the window (hidden) with the remembered layout.
  bool Create(HINSTANCE instance);
  // Opens the store (store::Error when it cannot be opened) and starts the
  // first load.
  void OpenStore();
  // Shows the window in front of the others.
  void Show();

 private:

  // The grid's events.
  bool OnCellEdited(common::CellEdit& edit) override;
  void OnHeaderClicked(int column) override;
  void OnRowDoubleClicked(int32_t id) override;
  void OnEditEnded() override;
  // Not while its texts are still being read.
  bool CanEdit(int32_t id, int column) override;

  void CreateControls();
  void PlaceControls() override;
  void FollowResize(int dWidth, int dHeight) override;
  void OnCommand(int id, int code) override;
  // The window's keys (Esc, Delete, the wheel's Up and Down) wherever the
  // focus is.
  bool OnKeyDown(HWND target, WPARAM key) override;

  void Reload() override;
  std::wstring LoadFailureText() const override { return L"The prospects could not be read: "; }
  void Activate(Activation how);
  void Hide();
  bool DeleteKey();
  // Hides these prospects and takes their rows out.
  void HideRows(const std::vector<int32_t>& ids);
  void Unhide();
  // Adds the Start menu's programs as prospects and says what it did.
  void AddStartMenuPrograms();
  void Close() override;
  void SaveSettings();
  // The selected rows' ids, or the current row's when none is selected.
  std::vector<int32_t> SelectionOrCurrent();
  void ReportProblems(const std::vector<RowProblem>& problems, const wchar_t* heading);
  bool Checked(int id) const;
  // The store is open.
  bool Ready() const;

  FormOptions options_;
  store::Session& session_;
  std::shared_ptr<store::Connection> reader_;  // the loader thread's
  bool reloadPending_ = false;

  ProspectQuery query_;
  Settings settings_;
  GridSize gridSize_;

  HWND askPanel_ = nullptr, cleanPanel_ = nullptr, filterPanel_ = nullptr;
  HWND filterLabel_ = nullptr, filter_ = nullptr;
  HWND activate_ = nullptr, parametrize_ = nullptr, hide_ = nullptr, unhide_ = nullptr;
  HWND askBox_ = nullptr, cleanBox_ = nullptr;
  HWND startMenu_ = nullptr;
};

}  // namespace prospects
