#include "maintenance/app/frm_batch_edit.h"

#include <algorithm>

#include "common/win32/forms.h"
#include "common/win32/dpi.h"
#include "common/win32/reload_requests.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_data_grid.h"
#include "maintenance/app/texts.h"
#include "maintenance/resource.h"

namespace maintenance {

namespace {

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback) {
  return common::GetSetting(kBatchSettingsApplication, section, key, fallback);
}

void WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  common::SaveSetting(kBatchSettingsApplication, section, key, value);
}

}  // namespace

FrmBatchEdit::FrmBatchEdit(BatchOptions options)
    : options_(std::move(options)),
      db_(*options_.db),
      query_(options_.ids),
      settings_(ReadBatchSettings(&ReadSetting)),
      gridSize_(settings_.gridWidth, settings_.gridHeight, settings_.cantIncrease) {}

FrmBatchEdit::~FrmBatchEdit() {
  if (HWND self = hwnd()) DestroyWindow(self);
}

void FrmBatchEdit::OnException(const char* what) noexcept { common::ReportUnexpected(hwnd(), what); }

int FrmBatchEdit::Px(int twips) const { return common::TwipsToPixels(twips, dpi_); }
int FrmBatchEdit::Tw(int pixels) const { return common::PixelsToTwips(pixels, dpi_); }

SIZE FrmBatchEdit::FormTwips() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {Tw(r.right - r.left), Tw(r.bottom - r.top)};
}

SIZE FrmBatchEdit::ClientTwips() const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  return {Tw(r.right), Tw(r.bottom)};
}

bool FrmBatchEdit::Create(HINSTANCE instance) {
  WNDCLASSEXW cls{};
  cls.hInstance = instance;
  cls.lpszClassName = kFormClass;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterClassOnce(cls)) return false;

  dpi_ = common::DpiOf(options_.owner);
  const int w = Px(std::max(settings_.formWidth, kMinBatchFormWidth));
  const int h = Px(std::max(settings_.formHeight, kMinBatchFormHeight));
  // Centred over Maintenance's window, within the work area.
  RECT owner{}, work{};
  GetWindowRect(options_.owner, &owner);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = std::clamp<int>((owner.left + owner.right - w) / 2, work.left, std::max<int>(work.left, work.right - w));
  const int y = std::clamp<int>((owner.top + owner.bottom - h) / 2, work.top, std::max<int>(work.top, work.bottom - h));
  if (!WindowBase::Create(WS_EX_CONTROLPARENT, kFormClass, kBatchTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w,
                          h, options_.owner, nullptr, instance))
    return false;
  if (const UINT actual = common::DpiOf(hwnd()); actual != dpi_) {
    dpi_ = actual;
    SetWindowPos(hwnd(), nullptr, 0, 0, Px(std::max(settings_.formWidth, kMinBatchFormWidth)),
                 Px(std::max(settings_.formHeight, kMinBatchFormHeight)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const std::vector<common::GridColumn> columns = {
      {L"Command", Px(settings_.commandWidth), true, false},
      {L"Shortcut", Px(settings_.shortcutWidth), true, false},
      {L"Reference To", Px(settings_.referenceWidth), true, false},
  };
  if (!grid_.Create(hwnd(), IDC_BATCH_GRID, RECT{0, 0, 100, 100}, *this, {kBatchGridCaption, columns})) return false;
  menu_.reset(CreatePopupMenu());
  AppendMenuW(menu_.get(), MF_STRING, IDM_DECREASE, L"Decrease");
  AppendMenuW(menu_.get(), MF_STRING, IDM_INCREASE, L"Increase");
  created_ = true;
  lastFormTwips_ = FormTwips();
  ApplyLayout();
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

void FrmBatchEdit::ApplyLayout() {
  if (!created_) return;
  const SIZE client = ClientTwips();
  const TwipRect r = LayoutBatchGrid(client.cx, client.cy, gridSize_);
  MoveWindow(grid_.hwnd(), Px(r.left), Px(r.top), Px(r.width), Px(r.height), TRUE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void FrmBatchEdit::OnSize() {
  if (!created_ || IsIconic(hwnd())) return;
  const SIZE now = FormTwips();
  if (lastFormTwips_) gridSize_.Follow(now.cx - lastFormTwips_->cx, now.cy - lastFormTwips_->cy);
  lastFormTwips_ = now;
  ApplyLayout();
}

void FrmBatchEdit::OnDpiChanged(UINT dpi, const RECT& suggested) {
  int widths[kBatchColumnCount];
  for (int c = 0; c < kBatchColumnCount; ++c) widths[c] = Tw(grid_.ColumnWidth(c));
  dpi_ = dpi;
  grid_.SetDpi(dpi);
  for (int c = 0; c < kBatchColumnCount; ++c) grid_.SetColumnWidth(c, Px(widths[c]));
  lastFormTwips_.reset();
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  lastFormTwips_ = FormTwips();
  ApplyLayout();
}

void FrmBatchEdit::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd(), &r);
  if (!options_.themeOn) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  common::PaintShading(dc, r);
}

// --- messages ---------------------------------------------------------------

bool FrmBatchEdit::PreTranslate(MSG& msg) {
  if (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)) return false;
  if (msg.message == WM_KEYUP && msg.wParam == VK_F5) {
    Reload();
    return true;
  }
  if (msg.message == WM_KEYDOWN) return OnKeyDown(msg.hwnd, msg.wParam);
  return false;
}

bool FrmBatchEdit::OnKeyDown(HWND target, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      // In the cell editor Esc drops the edit; elsewhere it closes the window.
      if (grid_.Editing() && target == grid_.editor()) return false;
      Close();
      return true;
    case VK_UP:
    case VK_DOWN:
      // The wheel's keys, posted to the window.
      if (target == hwnd()) {
        grid_.HandKey(static_cast<UINT>(key));
        return true;
      }
      return false;
  }
  return false;
}

LRESULT FrmBatchEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wp));
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {Px(kMinBatchFormWidth), Px(kMinBatchFormHeight)};
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_ERASEBKGND:
      Paint(reinterpret_cast<HDC>(wp));
      return 1;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) SetFocus(grid_.Editing() ? grid_.editor() : grid_.listView());
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(hwnd(), wp)) return 0;
      break;
    case WM_KEYUP:
      if (wp == VK_F5) {
        Reload();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

void FrmBatchEdit::OnCommand(int id) {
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
      MessageBoxW(hwnd(), L"This command was deleted by another program meanwhile: nothing was written. The list is read again.",
                  kMessageTitle, MB_OK | MB_ICONINFORMATION);
      // The editor goes with its row; the list is read once it has closed.
      reloadPending_ = true;
      grid_.CancelEdit();
      break;
    case Refusal::kStoreFailed:
      MessageBoxW(hwnd(), (L"The change could not be written, and nothing of it was: " + common::Widen(w.detail)).c_str(),
                  kMessageTitle, MB_OK | MB_ICONWARNING);
      break;
    default:
      MessageBoxW(hwnd(), Text(IDS_REFUSED_VALUE).c_str(), kMessageTitle, MB_OK);
  }
  return false;
}

void FrmBatchEdit::OnHeaderClicked(int column) {
  if (!grid_.CommitEdit()) return;
  if (!query_.ClickHeader(column)) return;
  grid_.SetSortIndicator(column, query_.ascending());
  Reload();
}

void FrmBatchEdit::OnContextMenu(POINT screen) {
  TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(),
                 nullptr);
}

void FrmBatchEdit::OnEditEnded() {
  if (reloadPending_) Reload();
}

void FrmBatchEdit::Reload() {
  if (!created_ || done_) return;
  // An open editor keeps its text: the rows are read once it is done.
  if (grid_.Editing()) {
    reloadPending_ = true;
    return;
  }
  reloadPending_ = false;
  std::vector<BatchRow> rows;
  try {
    rows = query_.Run(db_);
  } catch (const std::exception& e) {
    MessageBoxW(hwnd(), (L"The commands could not be read: " + common::Widen(e.what())).c_str(), kMessageTitle,
                MB_OK | MB_ICONWARNING);
    return;
  }
  std::vector<common::GridRow> cells;
  cells.reserve(rows.size());
  for (const BatchRow& row : rows) cells.push_back({row.id, CellsOf(row)});
  grid_.SetRows(std::move(cells));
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
  int gridWidth = gridSize_.width(), gridHeight = gridSize_.height();
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  if (GetWindowPlacement(hwnd(), &place)) {
    const RECT& normal = place.rcNormalPosition;
    s.formWidth = Tw(normal.right - normal.left);
    s.formHeight = Tw(normal.bottom - normal.top);
    if (IsZoomed(hwnd())) {
      const SIZE now = FormTwips();
      gridWidth -= now.cx - s.formWidth;
      gridHeight -= now.cy - s.formHeight;
    }
  }
  const GridSize saved(gridWidth, gridHeight, gridSize_.cantIncrease());
  s.gridWidth = saved.width();
  s.gridHeight = saved.height();
  s.cantIncrease = saved.cantIncrease();
  WriteBatchSettings(s, &WriteSetting);
  settings_ = s;
}

}  // namespace maintenance
