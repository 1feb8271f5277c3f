// frmBatchEdit, "Orvane Commands Batch Edition": the commands chosen in
// Maintenance's grid, whose text, shortcut and referent are edited in place
// with the grid's cell editor. Each committed cell is written at once (a
// new text with its word index) and a running Kernel reloads its tree. It
// is modal over Maintenance's window and runs its own message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/win32/grid.h"
#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "maintenance/core/batch_edit.h"
#include "maintenance/core/layout.h"
#include "store/database.h"

namespace maintenance {

inline constexpr const wchar_t* kBatchTitle = L"Orvane Commands Batch Edition";
inline constexpr const wchar_t* kBatchGridCaption = L"Editing Orvane Commands";

struct BatchOptions {
  HWND owner = nullptr;
  store::Database* db = nullptr;
  std::vector<int32_t> ids;  // in Maintenance's display order
  bool themeOn = false;
};

class FrmBatchEdit : public common::WindowBase, private common::GridEvents {
 public:
  explicit FrmBatchEdit(BatchOptions options);
  ~FrmBatchEdit() override;

  // Shows the window over its owner, which is disabled meanwhile, and
  // returns once it is closed.
  void ShowModal(HINSTANCE instance);

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnException(const char* what) noexcept override;

  bool OnCellEdited(common::CellEdit& edit) override;
  void OnHeaderClicked(int column) override;
  void OnContextMenu(POINT screen) override;
  void OnEditEnded() override;

  bool Create(HINSTANCE instance);
  bool PreTranslate(MSG& msg);
  bool OnKeyDown(HWND target, WPARAM key);
  void OnCommand(int id);
  void OnSize();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void ApplyLayout();
  void Paint(HDC dc);
  // Reads the rows again; while a cell is being edited, once it is done.
  void Reload();
  void Close();
  void SaveSettings();

  int Px(int twips) const;
  int Tw(int pixels) const;
  SIZE FormTwips() const;
  SIZE ClientTwips() const;

  BatchOptions options_;
  store::Database& db_;
  BatchQuery query_;
  common::Grid grid_;
  BatchSettings settings_;
  GridSize gridSize_;
  std::optional<SIZE> lastFormTwips_;
  UINT dpi_ = 96;
  bool created_ = false;
  bool done_ = false;
  bool reloadPending_ = false;
  common::Menu menu_;
};

}  // namespace maintenance
