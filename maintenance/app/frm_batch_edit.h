// frmBatchEdit, "Orvane Commands Batch Edition": the commands chosen in
// Maintenance's grid, whose text, shortcut and referent are edited in place
// with the grid's cell editor. Each committed cell is written at once (a
// new text with its word index) and a running Kernel reloads its tree. It
// is modal over Maintenance's window and runs its own message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/grid_form.h"
#include "maintenance/core/batch_edit.h"
#include "maintenance/core/layout.h"
#include "store/session.h"

namespace maintenance {

inline constexpr const wchar_t* kBatchTitle = L"Orvane Commands Batch Edition";
inline constexpr const wchar_t* kBatchGridCaption = L"Editing Orvane Commands";

struct BatchOptions {
  HWND owner = nullptr;
  const store::Database* db = nullptr;                // the window's, for the writes
  std::shared_ptr<store::Connection> reader;        // the loader thread's, for the rows
  std::vector<int32_t> ids;  // in Maintenance's display order
  bool themeOn = false;
};

class FrmBatchEdit : public common::GridForm {
 public:
  explicit FrmBatchEdit(BatchOptions options);
  ~FrmBatchEdit() override;

  // Shows the window over its owner, which is disabled meanwhile, and
  // returns once it is closed.
  void ShowModal(HINSTANCE instance);

 private:
  bool OnCellEdited(common::CellEdit& edit) override;
  void OnHeaderClicked(int column) override;
  void OnEditEnded() override;

  bool Create(HINSTANCE instance);
  bool OnKeyDown(HWND target, WPARAM key) override;
  void OnCommand(int id, int code) override;
  void OnActivate(bool active) override;
  void PlaceControls() override;
  void FollowResize(int dWidth, int dHeight) override;
  // Reads the rows again; while a cell is being edited, once it is done.
  void Reload() override;
  std::wstring LoadFailureText() const override { return L"The commands could not be read: "; }
  void Close() override;
  void SaveSettings();

  BatchOptions options_;
  const store::Database& db_;
  BatchQuery query_;
  BatchSettings settings_;
  GridSize gridSize_;
  bool done_ = false;
  bool reloadPending_ = false;
};

}  // namespace maintenance
