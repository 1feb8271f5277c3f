#include "common/win32/grid.h"

#include <commctrl.h>

#include <algorithm>

#include "common/win32/dpi.h"
#include "common/win32/text.h"

namespace common {

namespace {

// Private messages of the grid window (its own class: no clash with the owner's).
constexpr UINT kMsgReconcile = WM_APP + 0x40;
constexpr UINT kMsgCommitAfterFocus = WM_APP + 0x41;
constexpr UINT kMsgEditEnded = WM_APP + 0x42;
constexpr UINT kMsgPlaceEditor = WM_APP + 0x43;
constexpr UINT_PTR kClickEditTimer = 1;
constexpr UINT_PTR kSubclassId = 0x4f47;  // "OG"

HINSTANCE InstanceOf(HWND window) {
  return reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
}

bool NoModifiers() { return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0; }

}  // namespace

Grid::~Grid() {
  // The windows go while this object is whole: the subclass procedures
  // reach into it to the end.
  if (HWND self = hwnd()) DestroyWindow(self);
}

bool Grid::Create(HWND parent, int controlId, const RECT& rect, GridEvents& events, Options options) {
  events_ = &events;
  options_ = std::move(options);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  const HINSTANCE instance = InstanceOf(parent);
  WNDCLASSEXW cls{};
  cls.hInstance = instance;
  cls.lpszClassName = kClassName;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterClassOnce(cls)) return false;
  if (!WindowBase::Create(WS_EX_CONTROLPARENT, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), instance))
    return false;
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0, 0,
                          0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListViewId)), instance, nullptr);
  if (!list_) return false;
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  SetWindowSubclass(list_, &Grid::ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));

  // Column 0 of the list view is the record selector; the data columns follow.
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  col.fmt = LVCFMT_LEFT;
  col.pszText = const_cast<wchar_t*>(L"");
  col.cx = 16;
  ListView_InsertColumn(list_, 0, &col);
  for (size_t i = 0; i < options_.columns.size(); ++i) {
    const GridColumn& c = options_.columns[i];
    col.fmt = c.rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.pszText = const_cast<wchar_t*>(c.caption.c_str());
    col.cx = c.width;
    ListView_InsertColumn(list_, static_cast<int>(i + 1), &col);
  }
  SetDpi(DpiOf(parent));
  Layout();
  return true;
}

void Grid::OnException(const char* what) noexcept { ReportUnexpected(hwnd(), what); }

// --- rows -------------------------------------------------------------------

void Grid::RebuildIndex() {
  indexOf_.clear();
  indexOf_.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) indexOf_.emplace(rows_[i].id, static_cast<int>(i));
}

int Grid::IndexOf(int32_t id) const {
  auto it = indexOf_.find(id);
  return it == indexOf_.end() ? -1 : it->second;
}

const GridRow* Grid::RowById(int32_t id) const {
  const int i = IndexOf(id);
  return i < 0 ? nullptr : &rows_[static_cast<size_t>(i)];
}

int Grid::FocusedIndex() const {
  if (!list_) return -1;
  const int i = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  return i >= 0 && static_cast<size_t>(i) < rows_.size() ? i : -1;
}

void Grid::SetRows(std::vector<GridRow> rows) {
  const std::vector<int32_t> keep = SelectedIds();
  const std::optional<int32_t> current = CurrentId();
  const int currentIndex = FocusedIndex();

  rows_ = std::move(rows);
  for (GridRow& r : rows_) r.cells.resize(options_.columns.size());
  RebuildIndex();

  restoring_ = true;
  // Each of these calls can cost a walk over every row, and a repaint, in
  // a list view of thousands: marks come off only where they are, the
  // count is set only when it changes, and the list is drawn once at the end.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  Deselect();
  if (currentIndex >= 0) ListView_SetItemState(list_, currentIndex, 0, LVIS_FOCUSED);
  if (ListView_GetItemCount(list_) != static_cast<int>(rows_.size()))
    ListView_SetItemCountEx(list_, static_cast<int>(rows_.size()), LVSICF_NOSCROLL);
  selection_.clear();
  for (int32_t id : keep) {
    const int i = IndexOf(id);
    if (i < 0) continue;
    ListView_SetItemState(list_, i, LVIS_SELECTED, LVIS_SELECTED);
    selection_.push_back(id);
  }
  int focus = -1;
  if (current && IndexOf(*current) >= 0) focus = IndexOf(*current);
  else if (!rows_.empty()) focus = std::clamp(currentIndex, 0, static_cast<int>(rows_.size()) - 1);
  if (focus >= 0) {
    ListView_SetItemState(list_, focus, LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_SetSelectionMark(list_, focus);
    ListView_EnsureVisible(list_, focus, FALSE);
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  restoring_ = false;
  selectionDirty_ = false;

  if (editor_) {
    if (IndexOf(editId_) < 0) CloseEditor();
    else PlaceEditor();
  }
  InvalidateRect(list_, nullptr, FALSE);
}

void Grid::RemoveRows(const std::vector<int32_t>& ids) {
  if (ids.empty()) return;
  std::unordered_map<int32_t, bool> gone;
  for (int32_t id : ids) gone.emplace(id, true);
  std::vector<GridRow> rest;
  rest.reserve(rows_.size());
  for (GridRow& r : rows_)
    if (!gone.count(r.id)) rest.push_back(std::move(r));
  SetRows(std::move(rest));
}

void Grid::SetCell(int32_t id, int column, std::string text) {
  const int i = IndexOf(id);
  if (i < 0 || column < 0 || static_cast<size_t>(column) >= options_.columns.size()) return;
  rows_[static_cast<size_t>(i)].cells[static_cast<size_t>(column)] = std::move(text);
  RedrawRow(i);
}

// --- current row and selection ----------------------------------------------

std::optional<int32_t> Grid::CurrentId() const {
  const int i = FocusedIndex();
  if (i < 0) return std::nullopt;
  return rows_[static_cast<size_t>(i)].id;
}

bool Grid::SetCurrent(int32_t id) {
  const int i = IndexOf(id);
  if (i < 0) return false;
  restoring_ = true;
  ListView_SetItemState(list_, i, LVIS_FOCUSED, LVIS_FOCUSED);
  ListView_SetSelectionMark(list_, i);
  restoring_ = false;
  ListView_EnsureVisible(list_, i, FALSE);
  return true;
}

void Grid::SetCurrentColumn(int column) {
  if (options_.columns.empty()) return;
  MoveColumn(std::clamp(column, 0, static_cast<int>(options_.columns.size()) - 1) - column_);
}

void Grid::SelectionTouched() {
  if (restoring_) return;
  selectionDirty_ = true;
  // Taken in once the list view has finished this change: before the next
  // input message, so the order of the user's clicks is kept.
  if (!reconcilePosted_ && PostMessageW(hwnd(), kMsgReconcile, 0, 0)) reconcilePosted_ = true;
}

void Grid::ReconcileSelection() {
  if (!selectionDirty_) return;
  selectionDirty_ = false;
  std::vector<char> selected(rows_.size(), 0);
  if (ListView_GetSelectedCount(list_) > 0)
    for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0 && static_cast<size_t>(i) < rows_.size();
         i = ListView_GetNextItem(list_, i, LVNI_SELECTED))
      selected[static_cast<size_t>(i)] = 1;
  std::vector<int32_t> order;
  for (int32_t id : selection_) {
    const int i = IndexOf(id);
    if (i >= 0 && selected[static_cast<size_t>(i)] == 1) {
      order.push_back(id);
      selected[static_cast<size_t>(i)] = 2;
    }
  }
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i] == 1) order.push_back(rows_[i].id);
  selection_ = std::move(order);
}

void Grid::Deselect() {
  // A few marks come off one by one; many at once in one call, which
  // visits every row.
  constexpr int kOneByOne = 64;
  const int count = ListView_GetSelectedCount(list_);
  if (count <= 0) return;
  if (count > kOneByOne) {
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    return;
  }
  for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0; i = ListView_GetNextItem(list_, i, LVNI_SELECTED))
    ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
}

std::vector<int32_t> Grid::SelectedIds() {
  ReconcileSelection();
  return selection_;
}

bool Grid::SelectOnly(int32_t id) {
  const int i = IndexOf(id);
  if (i < 0) return false;
  restoring_ = true;
  Deselect();
  ListView_SetItemState(list_, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetSelectionMark(list_, i);
  restoring_ = false;
  ListView_EnsureVisible(list_, i, FALSE);
  selection_ = {id};
  selectionDirty_ = false;
  return true;
}

void Grid::ClearSelection() {
  restoring_ = true;
  Deselect();
  restoring_ = false;
  selection_.clear();
  selectionDirty_ = false;
}

// --- the cell editor --------------------------------------------------------

bool Grid::CellRect(int index, int column, RECT& r) const {
  if (index < 0 || column < 0 || static_cast<size_t>(column) >= options_.columns.size()) return false;
  return ListView_GetSubItemRect(list_, index, column + 1, LVIR_BOUNDS, &r) != FALSE;
}

void Grid::MoveColumn(int delta) {
  if (options_.columns.empty()) return;
  column_ = std::clamp(column_ + delta, 0, static_cast<int>(options_.columns.size()) - 1);
  const int i = FocusedIndex();
  RECT cell{}, client{};
  if (i >= 0 && CellRect(i, column_, cell) && GetClientRect(list_, &client)) {
    const int left = ListView_GetColumnWidth(list_, 0);
    if (cell.right > client.right) ListView_Scroll(list_, std::min(cell.right - client.right, cell.left - left), 0);
    else if (cell.left < left) ListView_Scroll(list_, cell.left - left, 0);
  }
  InvalidateRect(list_, nullptr, FALSE);
}

void Grid::RedrawRow(int index) {
  if (index >= 0) ListView_RedrawItems(list_, index, index);
}

bool Grid::BeginEdit(std::optional<wchar_t> typed) {
  if (editor_) {
    SetFocus(editor_);
    return true;
  }
  const int i = FocusedIndex();
  if (i < 0 || options_.columns.empty() || !options_.columns[static_cast<size_t>(column_)].editable) return false;
  if (!events_->CanEdit(rows_[static_cast<size_t>(i)].id, column_)) return false;
  clickEditArmed_ = false;
  KillTimer(hwnd(), kClickEditTimer);
  const GridRow& row = rows_[static_cast<size_t>(i)];
  editId_ = row.id;
  editColumn_ = column_;
  editBefore_ = row.cells[static_cast<size_t>(column_)];
  ListView_EnsureVisible(list_, i, FALSE);
  MoveColumn(0);
  const std::wstring text = typed ? std::wstring(1, *typed) : Widen(editBefore_);
  const DWORD align = options_.columns[static_cast<size_t>(column_)].rightAligned ? ES_RIGHT : ES_LEFT;
  editor_ = CreateWindowExW(0, L"EDIT", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | align, 0, 0, 0, 0, list_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)), InstanceOf(list_), nullptr);
  if (!editor_) return false;
  SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  if (const int limit = options_.columns[static_cast<size_t>(column_)].maxLength; limit > 0)
    SendMessageW(editor_, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetWindowSubclass(editor_, &Grid::EditorProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  PlaceEditor();
  SetFocus(editor_);
  if (typed) SendMessageW(editor_, EM_SETSEL, text.size(), text.size());
  else SendMessageW(editor_, EM_SETSEL, 0, -1);
  RedrawRow(i);
  return true;
}

void Grid::PlaceEditor() {
  if (!editor_) return;
  RECT cell{};
  const int i = IndexOf(editId_);
  RECT header{};
  GetWindowRect(ListView_GetHeader(list_), &header);
  MapWindowPoints(nullptr, list_, reinterpret_cast<POINT*>(&header), 2);
  if (i < 0 || !CellRect(i, editColumn_, cell) || cell.top < header.bottom) {
    ShowWindow(editor_, SW_HIDE);
    return;
  }
  SetWindowPos(editor_, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top + 1,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Grid::CloseEditor() {
  HWND editor = editor_;
  if (!editor) return;
  editor_ = nullptr;
  const bool hadFocus = GetFocus() == editor;
  RemoveWindowSubclass(editor, &Grid::EditorProc, kSubclassId);
  DestroyWindow(editor);
  if (hadFocus) SetFocus(list_);
  RedrawRow(IndexOf(editId_));
  PostMessageW(hwnd(), kMsgEditEnded, 0, 0);
}

bool Grid::CommitEdit() {
  if (!editor_) return true;
  if (committing_) return false;
  CellEdit edit{editId_, editColumn_, editBefore_, Narrow(WindowText(editor_))};
  if (IndexOf(editId_) < 0 || edit.text == editBefore_) {
    CloseEditor();
    return true;
  }
  committing_ = true;
  bool written = false;
  try {
    written = events_->OnCellEdited(edit);
  } catch (...) {
    committing_ = false;
    throw;
  }
  committing_ = false;
  if (!editor_) return written;  // closed meanwhile: the rows were set again
  if (!written) {
    SetCurrent(editId_);
    SetFocus(editor_);
    SendMessageW(editor_, EM_SETSEL, 0, -1);
    return false;
  }
  const int i = IndexOf(editId_);
  if (i >= 0) rows_[static_cast<size_t>(i)].cells[static_cast<size_t>(editColumn_)] = edit.text;
  CloseEditor();
  return true;
}

void Grid::CancelEdit() { CloseEditor(); }

// --- focus, keys, layout ----------------------------------------------------

bool Grid::HasFocus() const { return list_ && GetFocus() == list_; }
bool Grid::EditorHasFocus() const { return editor_ && GetFocus() == editor_; }

void Grid::HandKey(UINT vk) {
  if (list_) SendMessageW(list_, WM_KEYDOWN, vk, 0);
}

int Grid::ColumnWidth(int column) const { return list_ ? ListView_GetColumnWidth(list_, column + 1) : 0; }

void Grid::SetColumnWidth(int column, int pixels) {
  if (list_ && column >= 0 && static_cast<size_t>(column) < options_.columns.size())
    ListView_SetColumnWidth(list_, column + 1, std::max(pixels, 0));
}

void Grid::FitCaptions() {
  const size_t n = options_.columns.size();
  if (!list_ || n == 0) return;
  std::vector<int> widths(n), needed(n);
  {
    WindowDC dc(list_);
    SelectedObject selected(dc.get(), font_.get());
    for (size_t i = 0; i < n; ++i) {
      const std::wstring& caption = options_.columns[i].caption;
      SIZE text{};
      GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &text);
      // The header's margins on both sides and the sort arrow.
      needed[i] = text.cx + Scaled(32, dpi_);
      widths[i] = ColumnWidth(static_cast<int>(i));
    }
  }
  for (size_t i = 0; i < n; ++i) {
    int deficit = needed[i] - widths[i];
    while (deficit > 0) {
      // The column with the most to spare gives what it can.
      size_t giver = n;
      for (size_t j = 0; j < n; ++j)
        if (j != i && widths[j] - needed[j] > 0 && (giver == n || widths[j] - needed[j] > widths[giver] - needed[giver]))
          giver = j;
      if (giver == n) break;
      const int given = std::min(deficit, widths[giver] - needed[giver]);
      widths[giver] -= given;
      widths[i] += given;
      deficit -= given;
    }
  }
  for (size_t i = 0; i < n; ++i) SetColumnWidth(static_cast<int>(i), widths[i]);
}

void Grid::SetSortIndicator(int column, bool ascending) {
  HWND header = ListView_GetHeader(list_);
  for (int i = 1, n = Header_GetItemCount(header); i < n; ++i) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, i, &item);
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (i == column + 1) item.fmt |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(header, i, &item);
  }
}

void Grid::SetDpi(UINT dpi) {
  dpi_ = dpi ? dpi : 96;
  font_.reset(CreateMessageFont(dpi_));
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  if (editor_) SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  ListView_SetColumnWidth(list_, 0, Scaled(16, dpi_));
  Layout();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

int Grid::CaptionHeight() const {
  if (options_.caption.empty()) return 0;
  WindowDC dc(hwnd());
  SelectedObject font(dc.get(), font_.get());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.get(), &tm);
  return tm.tmHeight + Scaled(8, dpi_);
}

void Grid::Layout() {
  if (!list_) return;
  RECT r{};
  GetClientRect(hwnd(), &r);
  const int top = CaptionHeight();
  MoveWindow(list_, 0, top, r.right, std::max<int>(r.bottom - top, 0), TRUE);
  PlaceEditor();
}

void Grid::PaintCaption() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT strip{};
  GetClientRect(hwnd(), &strip);
  strip.bottom = CaptionHeight();
  if (strip.bottom > 0) {
    FillRect(dc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &strip, BDR_RAISEDINNER, BF_RECT);
    SelectedObject font(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, options_.caption.c_str(), -1, &strip, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(hwnd(), &ps);
}

LRESULT Grid::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      const int index = static_cast<int>(draw->nmcd.dwItemSpec);
      HDC dc = draw->nmcd.hdc;
      RECT row{};
      if (!ListView_GetItemRect(list_, index, &row, LVIR_BOUNDS)) return CDRF_DODEFAULT;
      // The record selector: a raised cell, with an arrow on the current row.
      RECT selector = row;
      selector.right = selector.left + ListView_GetColumnWidth(list_, 0);
      FillRect(dc, &selector, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &selector, BDR_RAISEDINNER, BF_RECT);
      if (index == FocusedIndex()) {
        const int h = selector.bottom - selector.top, cx = (selector.left + selector.right) / 2;
        const int half = std::max(2, h / 4), cy = selector.top + h / 2;
        POINT arrow[3] = {{cx - half / 2, cy - half}, {cx - half / 2, cy + half}, {cx + half, cy}};
        SelectedObject brush(dc, GetStockObject(BLACK_BRUSH));
        SelectedObject pen(dc, GetStockObject(BLACK_PEN));
        Polygon(dc, arrow, 3);
        // The current cell, framed.
        RECT cell{};
        if (CellRect(index, column_, cell)) {
          FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          InflateRect(&cell, -1, -1);
          FrameRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
      }
      return CDRF_DODEFAULT;
    }
  }
  return CDRF_DODEFAULT;
}

LRESULT Grid::OnNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
      if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return 0;
      const int i = info->item.iItem, sub = info->item.iSubItem;
      dispText_.clear();
      if (i >= 0 && static_cast<size_t>(i) < rows_.size() && sub >= 1 &&
          static_cast<size_t>(sub) <= options_.columns.size())
        dispText_ = Widen(rows_[static_cast<size_t>(i)].cells[static_cast<size_t>(sub - 1)]);
      lstrcpynW(info->item.pszText, dispText_.c_str(), info->item.cchTextMax);
      return 0;
    }
    case LVN_ODFINDITEMW:
      return -1;  // typed characters open the editor instead
    case LVN_ITEMCHANGED: {
      auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      if ((change->uChanged & LVIF_STATE) &&
          (change->iItem < 0 || ((change->uOldState ^ change->uNewState) & LVIS_SELECTED)))
        SelectionTouched();
      return 0;
    }
    case LVN_ODSTATECHANGED:
      SelectionTouched();
      return 0;
    case LVN_COLUMNCLICK: {
      auto* click = reinterpret_cast<NMLISTVIEW*>(header);
      if (click->iSubItem >= 1) events_->OnHeaderClicked(click->iSubItem - 1);
      return 0;
    }
    case NM_DBLCLK: {
      auto* item = reinterpret_cast<NMITEMACTIVATE*>(header);
      clickEditArmed_ = false;
      KillTimer(hwnd(), kClickEditTimer);
      if (item->iItem >= 0 && static_cast<size_t>(item->iItem) < rows_.size())
        events_->OnRowDoubleClicked(rows_[static_cast<size_t>(item->iItem)].id);
      return 0;
    }
    case NM_CUSTOMDRAW:
      return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_ENDSCROLL:
      PlaceEditor();
      return 0;
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
      // The record selector keeps its width.
      return reinterpret_cast<NMHEADERW*>(header)->iItem == 0 ? TRUE : FALSE;
    case HDN_ENDTRACKW:
    case HDN_ENDTRACKA:
    case HDN_ITEMCHANGEDW:
    case HDN_ITEMCHANGEDA:
      PostMessageW(hwnd(), kMsgPlaceEditor, 0, 0);  // once the new width is set
      return 0;
  }
  return 0;
}

LRESULT Grid::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY:
      return OnNotify(reinterpret_cast<NMHDR*>(lp));
    case WM_SIZE:
      Layout();
      return 0;
    case WM_PAINT:
      PaintCaption();
      return 0;
    case WM_SETFOCUS:
      SetFocus(editor_ ? editor_ : list_);
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (lp == -1) {  // from the keyboard: at the current cell
        RECT cell{};
        if (!CellRect(FocusedIndex(), column_, cell)) GetClientRect(list_, &cell);
        at = {cell.left, cell.bottom};
        ClientToScreen(list_, &at);
      }
      events_->OnContextMenu(at);
      return 0;
    }
    case WM_TIMER:
      if (wp == kClickEditTimer) {
        KillTimer(hwnd(), kClickEditTimer);
        if (clickEditArmed_) BeginEdit();
        clickEditArmed_ = false;
      }
      return 0;
    case kMsgReconcile:
      reconcilePosted_ = false;
      ReconcileSelection();
      return 0;
    case kMsgCommitAfterFocus:
      if (editor_ && !committing_ && GetFocus() == list_) CommitEdit();
      return 0;
    case kMsgPlaceEditor:
      PlaceEditor();
      return 0;
    case kMsgEditEnded:
      if (events_) events_->OnEditEnded();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kClickEditTimer);
      if (editor_) {
        RemoveWindowSubclass(editor_, &Grid::EditorProc, kSubclassId);
        editor_ = nullptr;
      }
      if (list_) RemoveWindowSubclass(list_, &Grid::ListProc, kSubclassId);
      return 0;
    case WM_NCDESTROY:
      list_ = nullptr;
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

LRESULT Grid::OnListMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_GETDLGCODE: {
      // Enter opens the editor instead of pressing the window's default button.
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) {
        handled = true;
        return DefSubclassProc(list_, msg, wp, lp) | DLGC_WANTMESSAGE;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if ((wp == VK_F2 || wp == VK_RETURN) && NoModifiers()) {
        handled = true;
        BeginEdit();
        return 0;
      }
      if (wp == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
        handled = true;  // every row, as in the system's other lists
        ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
        return 0;
      }
      if ((wp == VK_LEFT || wp == VK_RIGHT) && NoModifiers()) {
        handled = true;
        MoveColumn(wp == VK_LEFT ? -1 : 1);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == L'\r' || wp == 27) {  // handled on the key-down; no beep
        handled = true;
        return 0;
      }
      if (wp > L' ' && wp != 127 && NoModifiers() && !options_.columns.empty() &&
          options_.columns[static_cast<size_t>(column_)].editable && FocusedIndex() >= 0) {
        handled = true;
        BeginEdit(static_cast<wchar_t>(wp));
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      LVHITTESTINFO hit{};
      hit.pt = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      const int index = ListView_SubItemHitTest(list_, &hit);
      bool again = false;
      if (index >= 0 && hit.iSubItem >= 1) {
        again = !editor_ && index == FocusedIndex() && hit.iSubItem - 1 == column_ &&
                !(wp & (MK_SHIFT | MK_CONTROL)) && GetFocus() == list_;
        column_ = hit.iSubItem - 1;
        InvalidateRect(list_, nullptr, FALSE);
      }
      handled = true;
      const LRESULT result = DefSubclassProc(list_, msg, wp, lp);
      if (again && options_.columns[static_cast<size_t>(column_)].editable) {
        clickEditArmed_ = true;
        SetTimer(hwnd(), kClickEditTimer, GetDoubleClickTime(), nullptr);
      }
      return result;
    }
    case WM_LBUTTONDBLCLK:
      clickEditArmed_ = false;
      KillTimer(hwnd(), kClickEditTimer);
      break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_SIZE: {
      handled = true;
      const LRESULT result = DefSubclassProc(list_, msg, wp, lp);
      PlaceEditor();
      return result;
    }
  }
  return 0;
}

LRESULT Grid::OnEditorMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_GETDLGCODE:
      handled = true;
      return DefSubclassProc(editor_, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_RETURN:
          handled = true;
          CommitEdit();
          return 0;
        case VK_ESCAPE:
          handled = true;
          CancelEdit();
          return 0;
        case VK_TAB:
          handled = true;
          if (CommitEdit()) MoveColumn(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
          return 0;
        case VK_UP:
        case VK_DOWN:
          handled = true;
          if (CommitEdit()) HandKey(static_cast<UINT>(wp));
          return 0;
      }
      break;
    case WM_CHAR:
      if (wp == L'\r' || wp == 27 || wp == L'\t') {
        handled = true;
        return 0;
      }
      break;
    case WM_KILLFOCUS:
      // A click elsewhere in the grid writes the edit; elsewhere in the
      // window it stays pending until the next action.
      if (reinterpret_cast<HWND>(wp) == list_ && !committing_) PostMessageW(hwnd(), kMsgCommitAfterFocus, 0, 0);
      break;
  }
  return 0;
}

// A message of one of the subclassed children, handed to `handler` with
// exceptions kept inside; what it leaves goes on to the child's own procedure.
LRESULT Grid::Subclassed(HWND window, UINT msg, WPARAM wp, LPARAM lp, SUBCLASSPROC self,
                         LRESULT (Grid::*handler)(UINT, WPARAM, LPARAM, bool&)) {
  bool handled = false;
  LRESULT result = 0;
  try {
    result = (this->*handler)(msg, wp, lp, handled);
  } catch (const std::exception& e) {
    OnException(e.what());
    return 0;
  } catch (...) {
    OnException(nullptr);
    return 0;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(window, self, kSubclassId);
  return handled ? result : DefSubclassProc(window, msg, wp, lp);
}

LRESULT CALLBACK Grid::ListProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  return reinterpret_cast<Grid*>(data)->Subclassed(window, msg, wp, lp, &Grid::ListProc, &Grid::OnListMessage);
}

LRESULT CALLBACK Grid::EditorProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<Grid*>(data);
  // A closed editor's last messages belong to no cell.
  if (self->editor_ != window) {
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(window, &Grid::EditorProc, kSubclassId);
    return DefSubclassProc(window, msg, wp, lp);
  }
  return self->Subclassed(window, msg, wp, lp, &Grid::EditorProc, &Grid::OnEditorMessage);
}

}  // namespace common
