#include "prospects/app/frm_data_grid.h"

#include <algorithm>

#include "common/shortcut_text.h"
#include "common/win32/process.h"
#include "common/win32/reload_requests.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "prospects/app/start_menu_shell.h"
#include "prospects/core/start_menu.h"
#include "prospects/resource.h"
#include "store/command_text.h"

namespace prospects {

namespace {

// The start order's early answer reads the texts of this many rows, more
// than a screen shows; the others follow in the last answer.
constexpr size_t kEarlyTextRows = 200;
// The tag of a row whose texts are not read yet.
constexpr int kTextsPending = 1;

}  // namespace

FrmDataGrid::FrmDataGrid(FormOptions options)
    : options_(std::move(options)),
      session_(*options_.session),
      reader_(session_.Background()),
      settings_(ReadSettings(common::SettingsReaderOf(kSettingsApplication))),
      gridSize_(settings_.gridWidth, settings_.gridHeight, settings_.cantIncrease) {}

FrmDataGrid::~FrmDataGrid() {
  if (HWND self = hwnd()) DestroyWindow(self);
}

bool FrmDataGrid::Ready() const { return session_.open(); }

bool FrmDataGrid::Checked(int id) const {
  HWND box = id == IDC_ASK_BEFORE_ACTIVATION ? askBox_ : cleanBox_;
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// --- creation and layout ----------------------------------------------------

bool FrmDataGrid::Create(HINSTANCE instance) {
  common::GridFormFrame frame;
  frame.title = kWindowTitle;
  frame.twips = {settings_.formWidth, settings_.formHeight};
  frame.minimumTwips = {kMinFormWidth, kMinFormHeight};
  frame.themeOn = options_.themeOn;
  frame.icon = IDI_PROSPECTS;
  frame.endsProgram = true;
  if (!CreateForm(instance, frame)) return false;
  CreateControls();
  StartLayout();
  return true;
}

void FrmDataGrid::OpenStore() {
  session_.db();
  Reload();
}

void FrmDataGrid::CreateControls() {
  const std::vector<common::GridColumn> columns = {
      {L"Id", Px(kIdColumnTwips), false, true},
      // Texts stop at the store's limits as they are typed.
      {L"Command", Px(settings_.commandWidth), true, false, static_cast<int>(store::kMaxCommandText)},
      {L"Shortcut", Px(settings_.shortcutWidth), true, false, static_cast<int>(common::kMaxShortcutLength)},
      {L"Referent To", Px(settings_.referenceWidth), true, false},
      {L"Times captured", Px(settings_.intervalWidth), true, true},
  };
  CreateGrid(IDC_GRID, kGridCaption, columns);
  // At the first start every caption shows whole.
  if (!WidthsStored(common::SettingsReaderOf(kSettingsApplication))) grid_.FitCaptions();

  // Tab goes through the frames in reading order: the filter and the
  // buttons at the left, then the two boxes at the right.
  filterPanel_ = Panel(IDC_FRAME_FILTER);
  askPanel_ = Panel(IDC_FRAME_ASK);
  cleanPanel_ = Panel(IDC_FRAME_CLEAN);

  filterLabel_ = Child(filterPanel_, L"STATIC", L"&Comand contains :", SS_LEFT | SS_CENTERIMAGE, IDC_FILTER_LABEL);
  filter_ = Child(filterPanel_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, IDC_FILTER, WS_EX_CLIENTEDGE);
  // Beside the filter box, before the row of buttons under it.
  startMenu_ = Child(filterPanel_, L"BUTTON", kAddStartMenu, WS_TABSTOP | BS_PUSHBUTTON, IDC_ADD_START_MENU);
  activate_ = Child(filterPanel_, L"BUTTON", L"&Activate", WS_TABSTOP | BS_PUSHBUTTON, IDC_ACTIVATE);
  parametrize_ = Child(filterPanel_, L"BUTTON", L"Activate and &Parametrize ", WS_TABSTOP | BS_PUSHBUTTON,
                       IDC_ACTIVATE_PARAMETRIZE);
  hide_ = Child(filterPanel_, L"BUTTON", L"&Hide", WS_TABSTOP | BS_PUSHBUTTON, IDC_HIDE);
  unhide_ = Child(filterPanel_, L"BUTTON", L"&Unhide", WS_TABSTOP | BS_PUSHBUTTON, IDC_UNHIDE);
  askBox_ = Child(askPanel_, L"BUTTON", L"Ask &before activation", WS_TABSTOP | BS_AUTOCHECKBOX,
                  IDC_ASK_BEFORE_ACTIVATION);
  cleanBox_ = Child(cleanPanel_, L"BUTTON", L"Delete all on e&xit", WS_TABSTOP | BS_AUTOCHECKBOX,
                    IDC_DELETE_ALL_ON_EXIT);
  SendMessageW(askBox_, BM_SETCHECK, settings_.askBeforeActivate ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageW(cleanBox_, BM_SETCHECK, settings_.askClean ? BST_CHECKED : BST_UNCHECKED, 0);

  // The cursor goes to the filter box the first time.
  SetFirstFocus(filter_);
  SetContextMenu({{IDM_INCREASE, L"Increase"}, {IDM_DECREASE, L"Decrease"}, {IDM_ADD_START_MENU, kAddStartMenu}});
  UseMessageFont({filterLabel_, filter_, activate_, parametrize_, hide_, unhide_, askBox_, cleanBox_, startMenu_});
}

void FrmDataGrid::PlaceControls() {
  const SIZE form = FormTwips();
  const Layout l = LayoutFor(form.cx, form.cy, gridSize_.width(), gridSize_.height());
  Place(grid_.hwnd(), l.grid);
  Place(askPanel_, l.askPanel);
  Place(cleanPanel_, l.cleanPanel);
  Place(filterPanel_, l.filterPanel);
  const TwipRect box{120, 90, kPanelWidth - 200, kPanelHeight - 180};
  Place(askBox_, box);
  Place(cleanBox_, box);

  // Inside the filter panel: the label and the box above, the buttons below.
  const int pad = 100, width = l.filterPanel.width;
  int labelWidth = 1500, startMenuWidth = 2200;
  {
    common::WindowDC dc(filterLabel_);
    common::SelectedObject selected(dc.get(), font());
    SIZE text{};
    if (GetTextExtentPoint32W(dc.get(), L"Comand contains :", 17, &text)) labelWidth = Tw(text.cx) + 60;
    if (GetTextExtentPoint32W(dc.get(), L"Add Start-menu programs", 23, &text)) startMenuWidth = Tw(text.cx) + 360;
  }
  Place(filterLabel_, pad, 75, labelWidth, 300);
  // The filter box, and "Add Start-menu programs" at the row's end.
  const int boxWidth = std::max(width - 2 * pad - labelWidth - 90 - startMenuWidth, 0);
  Place(filter_, pad + labelWidth, 60, boxWidth, 330);
  Place(startMenu_, pad + labelWidth + boxWidth + 90, 45, startMenuWidth, 360);
  const int gap = 90, row = 500, height = 360;
  const int weights[4] = {2, 4, 2, 2};
  const int span = std::max(width - 2 * pad - 3 * gap, 0);
  int left = pad;
  HWND buttons[4] = {activate_, parametrize_, hide_, unhide_};
  for (int i = 0; i < 4; ++i) {
    const int w = span * weights[i] / 10;
    Place(buttons[i], left, row, w, height);
    left += w + gap;
  }
}

void FrmDataGrid::FollowResize(int dWidth, int dHeight) { gridSize_.Follow(dWidth, dHeight); }

void FrmDataGrid::Show() { ShowInFront(SW_SHOW); }

// --- messages ---------------------------------------------------------------

bool FrmDataGrid::OnKeyDown(HWND target, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      if (target == grid_.editor()) return false;  // drops the edit
      Close();
      return true;
    case VK_DELETE:
      if (target != grid_.listView() && target != hwnd()) return false;
      return DeleteKey();
    case VK_UP:
    case VK_DOWN:
      return HandGridKey(target, key, {filter_});
  }
  return false;
}

void FrmDataGrid::OnCommand(int id, int code) {
  switch (id) {
    case IDC_ACTIVATE:
      if (code == BN_CLICKED) Activate(Activation::kActivate);
      break;
    case IDC_ACTIVATE_PARAMETRIZE:
      if (code == BN_CLICKED) Activate(Activation::kActivateAndParametrize);
      break;
    case IDC_HIDE:
      if (code == BN_CLICKED) Hide();
      break;
    case IDC_UNHIDE:
      if (code == BN_CLICKED) Unhide();
      break;
    case IDC_ADD_START_MENU:
    case IDM_ADD_START_MENU:
      if (code == BN_CLICKED) AddStartMenuPrograms();  // a menu item's code is 0 as well
      break;
    case IDC_FILTER:
      if (code == EN_CHANGE) {
        // A pending edit is written first; if it is refused, the new list
        // follows once the edit is written or dropped.
        query_.SetFilter(common::Narrow(common::WindowText(filter_)));
        grid_.SetSortIndicator(-1, false);
        if (grid_.CommitEdit()) Reload();
        else reloadPending_ = true;
      }
      break;
    case IDM_INCREASE:
    case IDM_DECREASE: {
      const SIZE form = FormTwips();
      if (id == IDM_INCREASE) gridSize_.Increase(form.cx, form.cy - kIncreaseMargin);
      else gridSize_.Decrease();
      ApplyLayout();
      break;
    }
  }
}

// --- the grid's events ------------------------------------------------------

bool FrmDataGrid::OnCellEdited(common::CellEdit& edit) {
  if (!Ready()) return false;
  const CellWrite w = WriteProspectCell(session_.db(), edit.id, edit.column, edit.text);
  if (w.written()) {
    edit.text = w.stored;
    if (edit.column == kCommandColumn || edit.column == kShortcutColumn) grid_.ClearSelection();
    return true;
  }
  switch (w.refusal) {
    case Refusal::kGone:
      Message(L"This prospect was changed or removed by another program; the list is read again.");
      Reload();
      break;
    case Refusal::kStoreFailed:
      Message(L"The change could not be written: " + common::Widen(w.detail), MB_OK | MB_ICONWARNING);
      break;
    default:
      Message(kRefusedWrite, MB_OK);
  }
  return false;
}

void FrmDataGrid::OnHeaderClicked(int column) {
  if (!grid_.CommitEdit()) return;
  if (!query_.ClickHeader(column)) return;
  grid_.SetSortIndicator(column, query_.ascending());
  Reload();
}

void FrmDataGrid::OnRowDoubleClicked(int32_t id) {
  if (!grid_.CommitEdit()) return;
  grid_.SelectOnly(id);
  Activate(Activation::kActivate);
}

void FrmDataGrid::OnEditEnded() {
  if (reloadPending_) Reload();
}

// --- loading ----------------------------------------------------------------

void FrmDataGrid::Reload() {
  if (grid_.Editing()) {
    reloadPending_ = true;
    return;
  }
  reloadPending_ = false;
  if (!Ready()) return;
  LoadRows([query = query_, reader = reader_](const common::GridLoader::Early& early) {
    auto gridRows = [](std::vector<ProspectRow> rows) {
      std::vector<common::GridRow> cells;
      cells.reserve(rows.size());
      for (ProspectRow& row : rows) {
        const int tag = row.textsRead ? 0 : kTextsPending;
        const int32_t id = row.id;
        cells.push_back({id, CellsOf(std::move(row)), tag});
      }
      return cells;
    };
    // The start order shows at once with every row in its place; the
    // texts below the first screens follow.
    return gridRows(query.Run(reader->db(), kEarlyTextRows,
                              [&](const std::vector<ProspectRow>& first) { early(gridRows(first)); }));
  });
}

bool FrmDataGrid::CanEdit(int32_t id, int) {
  const common::GridRow* row = grid_.RowById(id);
  return row && row->tag != kTextsPending;
}

// --- actions ----------------------------------------------------------------

std::vector<int32_t> FrmDataGrid::SelectionOrCurrent() {
  std::vector<int32_t> ids = grid_.SelectedIds();
  if (ids.empty()) {
    if (const auto current = grid_.CurrentId()) {
      grid_.SelectOnly(*current);
      ids = grid_.SelectedIds();
    }
  }
  return ids;
}

void FrmDataGrid::Activate(Activation how) {
  if (!Ready() || !grid_.CurrentId()) return;
  if (!grid_.CommitEdit()) return;
  const std::vector<int32_t> ids = SelectionOrCurrent();
  if (ids.empty()) return;
  if (Checked(IDC_ASK_BEFORE_ACTIVATION) &&
      MessageBoxW(hwnd(), L"Continue with activation ?", L"Confirmation", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  Outcome out = ActivateProspects(session_.db(), ids, how);
  if (how == Activation::kActivateAndParametrize) {
    // Kernel's editor completes each one; it builds the word index when
    // the user registers the command.
    const std::wstring kernel = options_.programFolder + L"\\kernel.exe";
    common::StartOptions start;
    start.inheritHandles = true;
    start.folder = options_.programFolder.c_str();
    for (int32_t id : out.done) {
      if (!common::StartProgram(kernel, L"            P=" + std::to_wstring(id), start))
        out.problems.push_back({id, grid_.RowById(id) ? grid_.RowById(id)->cells[kCommandColumn] : "",
                                Refusal::kStoreFailed,
                                "it was activated, but Kernel could not be started to complete it."});
    }
  }
  grid_.RemoveRows(out.done);
  Reload();
  if (!out.done.empty()) {
    if (how == Activation::kActivate) common::AskKernelToReload();
    common::AskMaintenanceToReload();
  }
  ReportProblems(out.problems, L"These prospects were not activated:");
}

void FrmDataGrid::Hide() {
  if (!Ready() || !grid_.CurrentId()) return;
  if (!grid_.CommitEdit()) return;
  HideRows(SelectionOrCurrent());
}

bool FrmDataGrid::DeleteKey() {
  // Only the rows of a grid that has the focus, with no editor open.
  if (!Ready() || !grid_.HasFocus() || grid_.Editing()) return false;
  const std::vector<int32_t> ids = grid_.SelectedIds();
  if (!ids.empty()) HideRows(ids);
  return true;
}

void FrmDataGrid::HideRows(const std::vector<int32_t>& ids) {
  const Outcome out = HideProspects(session_.db(), ids);
  grid_.RemoveRows(out.done);
  Reload();
  ReportProblems(out.problems, L"These prospects were not hidden:");
}

void FrmDataGrid::Unhide() {
  if (!Ready() || !grid_.CommitEdit()) return;
  try {
    UnhideProspects(session_.db());
    if (!AnyShownProspect(session_.db())) return;
  } catch (const store::Error& e) {
    Message(L"The hidden prospects could not be shown again: " + common::Widen(e.what()), MB_OK | MB_ICONWARNING);
    return;
  }
  grid_.ClearSelection();
  Reload();
}

void FrmDataGrid::AddStartMenuPrograms() {
  if (!Ready() || !grid_.CommitEdit()) return;
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const std::vector<StartMenuShortcut> shortcuts = ReadShortcuts(StartMenuFolders());
  StartMenuOutcome out;
  try {
    out = prospects::AddStartMenuPrograms(session_.db(), shortcuts, common::Narrow(options_.programFolder));
  } catch (const store::Error& e) {
    SetCursor(before);
    Message(L"The Start-menu programs could not be added, and none was: " + common::Widen(e.what()),
            MB_OK | MB_ICONWARNING);
    return;
  }
  SetCursor(before);
  if (!out.added.empty()) {
    grid_.ClearSelection();
    Reload();
    common::AskMaintenanceToReload();
  }
  Message(common::Widen(DescribeStartMenuOutcome(out)));
}

void FrmDataGrid::Close() {
  if (IsIconic(hwnd())) {
    DestroyWindow(hwnd());
    return;
  }
  // A pending edit is written first; a refused one keeps the window open.
  if (!grid_.CommitEdit()) return;
  SaveSettings();
  if (Ready() && Checked(IDC_DELETE_ALL_ON_EXIT) && grid_.CurrentId() &&
      MessageBoxW(hwnd(), L"Delete shown prospects ?", L"Confirmation", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    // What the grid showed, and of that only what is still a prospect.
    std::vector<int32_t> shown;
    shown.reserve(grid_.Rows().size());
    for (const common::GridRow& row : grid_.Rows()) shown.push_back(row.id);
    try {
      DeleteShownProspects(session_.db(), shown);
    } catch (const store::Error& e) {
      Message(L"The shown prospects could not be deleted: " + common::Widen(e.what()), MB_OK | MB_ICONWARNING);
    }
  }
  DestroyWindow(hwnd());
}

void FrmDataGrid::SaveSettings() {
  Settings s = settings_;
  s.commandWidth = Tw(grid_.ColumnWidth(kCommandColumn));
  s.shortcutWidth = Tw(grid_.ColumnWidth(kShortcutColumn));
  s.referenceWidth = Tw(grid_.ColumnWidth(kReferentToColumn));
  s.intervalWidth = Tw(grid_.ColumnWidth(kTimesCapturedColumn));
  s.askBeforeActivate = Checked(IDC_ASK_BEFORE_ACTIVATION);
  s.askClean = Checked(IDC_DELETE_ALL_ON_EXIT);
  // A maximized window keeps the size it is restored to, and the grid the
  // size it has in that window.
  RememberSizes(s, gridSize_);
  WriteSettings(s, common::SettingsWriterOf(kSettingsApplication));
  settings_ = s;
}

void FrmDataGrid::ReportProblems(const std::vector<RowProblem>& problems, const wchar_t* heading) {
  if (problems.empty()) return;
  Message(common::Widen(DescribeProblems(problems, common::Narrow(heading))));
}

}  // namespace prospects
