// The grid of every program that lists commands (Maintenance, its batch
// editor, Prospects): a list view in report mode with owner data under a
// caption strip. Its rows live in memory, are loaded by one query and set
// at once; the selection (in the order the user made it) and the current
// row are kept by command id across every reload. Left and Right move the
// current column; Ctrl+A selects every row. One in-place cell editor serves
// every grid: F2, Enter, a typed character or a second click on the
// current cell opens it on the current cell of an editable column; Enter
// (or a click elsewhere in the grid) writes it through the owner, Esc drops
// it. A refused write keeps the editor open with the user's text; an open
// editor is a pending edit that the owner writes (CommitEdit) before any
// action.
//
//   common::Grid grid;
//   grid.Create(parent, kGridId, rect, events, {L"Orvane Prospects", columns});
//   grid.SetRows(LoadRows());
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"

namespace common {

struct GridColumn {
  std::wstring caption;
  int width = 100;  // pixels
  bool editable = false;
  bool rightAligned = false;
  // The most characters the cell editor takes as the user types or pastes
  // (a text already longer is shown whole); 0 for no limit.
  int maxLength = 0;
};

struct GridRow {
  int32_t id = 0;
  std::vector<std::string> cells;  // UTF-8, one per column
  int tag = 0;                     // the owner's own value for the row, not shown
};

// A finished cell edit, handed to the owner to write.
struct CellEdit {
  int32_t id = 0;
  int column = 0;
  std::string before;  // the cell's text when the editor opened
  std::string text;    // as typed; the owner may set it to the stored form
};

class GridEvents {
 public:
  virtual ~GridEvents() = default;
  // Writes an edited cell. True when written: the cell then shows
  // edit.text. False leaves the editor open with the typed text (the owner
  // has told the user why).
  virtual bool OnCellEdited(CellEdit& edit) = 0;
  // A click on the header of a column (0 = the first data column).
  virtual void OnHeaderClicked(int /*column*/) {}
  // A double click on a row.
  virtual void OnRowDoubleClicked(int32_t /*id*/) {}
  // A right click on the grid, at this screen point.
  virtual void OnContextMenu(POINT /*screen*/) {}
  // The editor closed, written or dropped.
  virtual void OnEditEnded() {}
  // Whether this cell of an editable column may be edited now (its text
  // may not be read yet).
  virtual bool CanEdit(int32_t /*id*/, int /*column*/) { return true; }
};

class Grid : public WindowBase {
 public:
  // Child ids inside the grid window: the list view, and inside the list
  // view the cell editor.
  static constexpr int kListViewId = 1;
  static constexpr int kEditorId = 2;
  static constexpr const wchar_t* kClassName = L"OrvaneGrid";

  struct Options {
    std::wstring caption;  // shown above the column headers; empty = none
    std::vector<GridColumn> columns;
  };

  Grid() = default;
  ~Grid() override;

  // The grid as a child window of `parent` with control id `controlId`.
  bool Create(HWND parent, int controlId, const RECT& rect, GridEvents& events, Options options);
  HWND listView() const noexcept { return list_; }
  HWND editor() const noexcept { return editor_; }

  // Replaces every row at once. The selection and the current row follow
  // their ids; an open editor follows its row or, when the row is gone, is
  // dropped. A current row that is gone passes to the row now at its place.
  void SetRows(std::vector<GridRow> rows);
  const std::vector<GridRow>& Rows() const noexcept { return rows_; }
  const GridRow* RowById(int32_t id) const;
  // Takes rows out (ids that are not shown are ignored), as SetRows would.
  void RemoveRows(const std::vector<int32_t>& ids);
  // Sets one cell's text, when the row is shown.
  void SetCell(int32_t id, int column, std::string text);

  // The current row (the one with the focus mark), if any.
  std::optional<int32_t> CurrentId() const;
  int CurrentColumn() const noexcept { return column_; }
  // Makes a row current (and visible) without touching the selection.
  bool SetCurrent(int32_t id);
  void SetCurrentColumn(int column);
  // The selected rows' ids, in the order they were selected.
  std::vector<int32_t> SelectedIds();
  // Selects this row alone and makes it current.
  bool SelectOnly(int32_t id);
  void ClearSelection();

  // Opens the editor on the current cell when its column is editable;
  // `typed` replaces the text with that character.
  bool BeginEdit(std::optional<wchar_t> typed = std::nullopt);
  bool Editing() const noexcept { return editor_ != nullptr; }
  // Writes an open editor through the owner. True when nothing was pending
  // or the write was accepted (the editor closes); false when refused (it
  // stays open with the typed text and takes the focus).
  bool CommitEdit();
  // Drops an open editor without writing.
  void CancelEdit();

  // The list view or its editor has the keyboard focus.
  bool HasFocus() const;
  bool EditorHasFocus() const;
  // A key for the list view as if typed there (the wheel's Up and Down).
  void HandKey(UINT vk);

  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int pixels);
  // Widens each column too narrow for its caption (with room for the sort
  // arrow) to show it whole, taking the width from the widest columns, so
  // that together they keep their width: for the default widths.
  void FitCaptions();
  // The arrow in a column's header; column -1 takes it away.
  void SetSortIndicator(int column, bool ascending);
  // The font of the grid's text, for the window's DPI.
  void SetDpi(UINT dpi);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnException(const char* what) noexcept override;

 private:
  static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT Subclassed(HWND window, UINT msg, WPARAM wp, LPARAM lp, SUBCLASSPROC self,
                     LRESULT (Grid::*handler)(UINT, WPARAM, LPARAM, bool&));
  LRESULT OnListMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  LRESULT OnEditorMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  LRESULT OnNotify(NMHDR* header);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  void Layout();
  void PaintCaption();
  int IndexOf(int32_t id) const;
  int FocusedIndex() const;
  void RebuildIndex();
  void ReconcileSelection();
  void Deselect();
  void SelectionTouched();
  void PlaceEditor();
  void CloseEditor();
  void MoveColumn(int delta);
  void RedrawRow(int index);
  bool CellRect(int index, int column, RECT& r) const;
  int CaptionHeight() const;

  GridEvents* events_ = nullptr;
  Options options_;
  HWND list_ = nullptr;
  HWND editor_ = nullptr;
  Font font_;
  UINT dpi_ = 96;
  std::vector<GridRow> rows_;
  std::unordered_map<int32_t, int> indexOf_;
  int column_ = 0;
  // Selection in the order it was made; `selectionDirty_` when the list
  // view reported changes not yet taken in.
  std::vector<int32_t> selection_;
  bool selectionDirty_ = false;
  bool reconcilePosted_ = false;
  bool restoring_ = false;
  // The open editor's cell.
  int32_t editId_ = 0;
  int editColumn_ = 0;
  std::string editBefore_;
  bool committing_ = false;
  // A click on the current cell opens the editor once no double click follows.
  bool clickEditArmed_ = false;
  std::wstring dispText_;
};

}  // namespace common
