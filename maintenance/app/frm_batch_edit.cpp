#include "maintenance/app/frm_batch_edit.h"

#include <algorithm>

#include "common/shortcut_text.h"
#include "common/win32/reload_requests.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_data_grid.h"
#include "maintenance/app/texts.h"
#include "maintenance/resource.h"
#include "store/command_text.h"

namespace maintenance {

namespace {

}  // namespace

FrmBatchEdit::FrmBatchEdit(BatchOptions options)
    : options_(std::move(options)),
      db_(*options_.db),
      query_(options_.ids),
      settings_(ReadBatchSettings(common::SettingsReaderOf(kBatchSettingsApplication))),
      gridSize_(settings_.gridWidth, settings_.gridHeight, settings_.cantIncrease) {}

FrmBatchEdit::~FrmBatchEdit() {
  if (HWND self = hwnd()) DestroyWindow(self);
}

bool FrmBatchEdit::Create(HINSTANCE instance) {
  common::GridFormFrame frame;
  frame.title = kBatchTitle;
  frame.twips = {std::max(settings_.formWidth, kMinBatchFormWidth), std::max(settings_.formHeight, kMinBatchFormHeight)};
  frame.minimumTwips = {kMinBatchFormWidth, kMinBatchFormHeight};
  // Centred over Maintenance's window, within the work area.
  frame.owner = options_.owner;
  frame.themeOn = options_.themeOn;
  frame.icon = IDI_MAINTENANCE;
  if (!CreateForm(instance, frame)) return false;
  const std::vector<common::GridColumn> columns = {
      // Texts stop at the store's limits as they are typed.
      {L"Command", Px(settings_.commandWidth), true, false, static_cast<int>(store::kMaxCommandText)},
      {L"Shortcut", Px(settings_.shortcutWidth), true, false, static_cast<int>(common::kMaxShortcutLength)},
      {L"Reference To", Px(settings_.referenceWidth), true, false},
  };
  if (!CreateGrid(IDC_BATCH_GRID, kBatchGridCaption, columns)) return false;
  // At the first start every caption shows whole.
  if (!BatchWidthsStored(common::SettingsReaderOf(kBatchSettingsApplication))) grid_.FitCaptions();
  SetContextMenu({{IDM_DECREASE, L"Decrease"}, {IDM_INCREASE, L"Increase"}});
  StartLayout();
  Reload();
  return true;
}

void FrmBatchEdit::ShowModal(HINSTANCE instance) {
  if (!Create(instance)) return;
  EnableWindow(options_.owner, FALSE);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(grid_.listView());
  MSG msg;
  while (!done_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The program is ending: the main loop sees the quit as well.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (PreTranslate(msg)) continue;
    if (IsDialogMessageW(hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner first, so that it takes the activation back.
  EnableWindow(options_.owner, TRUE);
  SetActiveWindow(options_.owner);
  if (HWND self = hwnd()) DestroyWindow(self);
}

void FrmBatchEdit::PlaceControls() {
  const SIZE client = ClientTwips();
  Place(grid_.hwnd(), LayoutBatchGrid(client.cx, client.cy, gridSize_));
}

void FrmBatchEdit::FollowResize(int dWidth, int dHeight) { gridSize_.Follow(dWidth, dHeight); }

// --- messages ---------------------------------------------------------------

bool FrmBatchEdit::OnKeyDown(HWND target, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      // In the cell editor Esc drops the edit; elsewhere it closes the window.
      if (grid_.Editing() && target == grid_.editor()) return false;
      Close();
      return true;
    case VK_UP:
    case VK_DOWN:
      return HandGridKey(target, key, {});
  }
  return false;
}

void FrmBatchEdit::OnActivate(bool active) {
  if (active) SetFocus(grid_.Editing() ? grid_.editor() : grid_.listView());
}

void FrmBatchEdit::OnCommand(int id, int) {
  switch (id) {
    case IDCANCEL:
      Close();
      break;
    case IDM_INCREASE: {
      const SIZE client = ClientTwips();
      TwipRect room;
      LayoutBatchGrid(client.cx, client.cy, gridSize_, &room);
      gridSize_.Increase(room.width, room.height);
      ApplyLayout();
      break;
    }
    case IDM_DECREASE:
      gridSize_.Decrease();
      ApplyLayout();
      break;
  }
}

// --- the grid's events ------------------------------------------------------

bool FrmBatchEdit::OnCellEdited(common::CellEdit& edit) {
  const CellWrite w = WriteBatchCell(db_, edit.id, edit.column, edit.text);
  if (w.written()) {
    edit.text = w.stored;
    // The current row alone, as after every change.
    grid_.SelectOnly(edit.id);
    common::AskKernelToReload();
    return true;
  }
  switch (w.refusal) {
    case Refusal::kGone:
      Message(L"This command was deleted by another program meanwhile: nothing was written. The list is read again.");
      // The editor goes with its row; the list is read once it has closed.
      reloadPending_ = true;
      grid_.CancelEdit();
      break;
    case Refusal::kStoreFailed:
      Message(L"The change could not be written, and nothing of it was: " + common::Widen(w.detail),
              MB_OK | MB_ICONWARNING);
      break;
    default:
      Message(Text(IDS_REFUSED_VALUE), MB_OK);
  }
  return false;
}

void FrmBatchEdit::OnHeaderClicked(int column) {
  if (!grid_.CommitEdit()) return;
  if (!query_.ClickHeader(column)) return;
  grid_.SetSortIndicator(column, query_.ascending());
  Reload();
}

void FrmBatchEdit::OnEditEnded() {
  if (reloadPending_) Reload();
}

void FrmBatchEdit::Reload() {
  if (!created() || done_) return;
  // An open editor keeps its text: the rows are read once it is done.
  if (grid_.Editing()) {
    reloadPending_ = true;
    return;
  }
  reloadPending_ = false;
  LoadRows([query = query_, reader = options_.reader](const common::GridLoader::Early&) {
    const std::vector<BatchRow> rows = query.Run(reader->db());
    std::vector<common::GridRow> cells;
    cells.reserve(rows.size());
    for (const BatchRow& row : rows) cells.push_back({row.id, CellsOf(row)});
    return cells;
  });
}

void FrmBatchEdit::Close() {
  if (done_) return;
  // A pending edit is written first; a refused one keeps the window open.
  if (!grid_.CommitEdit()) return;
  if (!IsIconic(hwnd())) SaveSettings();
  done_ = true;
}

void FrmBatchEdit::SaveSettings() {
  BatchSettings s = settings_;
  s.commandWidth = Tw(grid_.ColumnWidth(kBatchCommandColumn));
  s.shortcutWidth = Tw(grid_.ColumnWidth(kBatchShortcutColumn));
  s.referenceWidth = Tw(grid_.ColumnWidth(kBatchReferenceColumn));
  RememberSizes(s, gridSize_);
  WriteBatchSettings(s, common::SettingsWriterOf(kBatchSettingsApplication));
  settings_ = s;
}

}  // namespace maintenance
