#include "maintenance/app/frm_data_grid.h"

#include <algorithm>
#include <unordered_map>

#include "common/win32/process.h"
#include "common/win32/reload_requests.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_batch_edit.h"
#include "maintenance/core/actions.h"
#include "maintenance/resource.h"
#include "store/last_run.h"

namespace maintenance {

namespace {

constexpr UINT_PTR kScheduleTimer = 1;
constexpr UINT kSchedulePollMs = 100;
// A summary build that failed (the store busy) is tried again after this.
constexpr UINT_PTR kSummaryRetryTimer = 2;
constexpr UINT kSummaryRetryMs = 5000;

constexpr UINT kMsgLastRunsBuilt = WM_APP + 1;

struct SummaryResult {
  bool built = false;
  std::string error;
};

constexpr int kButtonIds[5] = {IDC_EDIT, IDC_ALTER, IDC_EXECUTE, IDC_SCHEDULE, IDC_DELETE};
constexpr UINT kButtonTexts[5] = {IDS_EDIT, IDS_ALTER, IDS_EXECUTE, IDS_SCHEDULE, IDS_DELETE};

common::GridRow RowOf(CommandRow&& row, store::ShortDateTime& format) {
  std::vector<std::string> cells(kColumnCount);
  cells[kCommandColumn] = std::move(row.command);
  if (row.shortcut) cells[kShortcutColumn] = std::move(*row.shortcut);
  if (row.lastRun) cells[kLastExecutionColumn] = format(*row.lastRun);
  else if (row.lastRunCounting) cells[kLastExecutionColumn] = kCountingText;
  if (row.referentTo) cells[kReferentToColumn] = std::move(*row.referentTo);
  return {row.id, std::move(cells), row.type};
}

}  // namespace

FrmDataGrid::FrmDataGrid(FormOptions options)
    : options_(std::move(options)),
      session_(*options_.session),
      db_(session_.db()),
      reader_(session_.Background()),
      lastRunText_(std::make_shared<store::ShortDateTime>()),
      settings_(ReadGridSettings(common::SettingsReaderOf(kGridSettingsApplication))),
      gridSize_(settings_.gridWidth, settings_.gridHeight, settings_.cantIncrease) {}

FrmDataGrid::~FrmDataGrid() {
  summary_.Stop(common::Worker::Queued::kDrop, std::chrono::seconds(2));
  if (HWND self = hwnd()) DestroyWindow(self);
}

// --- creation and layout ----------------------------------------------------

bool FrmDataGrid::Create(HINSTANCE instance) {
  common::GridFormFrame frame;
  frame.title = kWindowTitle;
  frame.twips = {std::max(settings_.formWidth, kMinGridFormWidth), std::max(settings_.formHeight, kMinGridFormHeight)};
  frame.minimumTwips = {kMinGridFormWidth, kMinGridFormHeight};
  frame.themeOn = options_.themeOn;
  frame.icon = IDI_MAINTENANCE;
  frame.endsProgram = true;
  if (!CreateForm(instance, frame)) return false;
  CreateControls();
  StartLayout();
  grid_.SetSortIndicator(kLastExecutionColumn, true);
  // Without the Log's summary the build starts once the first rows show,
  // so that it does not hold them up.
  summaryWanted_ = !store::HasLastRuns(db_);
  Reload();
  return true;
}

void FrmDataGrid::CreateControls() {
  const std::vector<common::GridColumn> columns = {
      {Text(IDS_COLUMN_COMMAND), Px(settings_.commandWidth), false, false},
      {Text(IDS_COLUMN_SHORTCUT), Px(settings_.shortcutWidth), false, false},
      {Text(IDS_COLUMN_LAST_EXECUTION), Px(settings_.dateWidth), false, false},
      {Text(IDS_COLUMN_REFERENT_TO), Px(settings_.referentWidth), false, false},
  };
  CreateGrid(IDC_GRID, kGridCaption, columns);
  // At the first start every caption shows whole.
  if (!GridWidthsStored(common::SettingsReaderOf(kGridSettingsApplication))) grid_.FitCaptions();

  actionPanel_ = Panel(IDC_FRAME_ACTIONS);
  confirmPanel_ = Panel(IDC_FRAME_CONFIRM);
  filterPanel_ = Panel(IDC_FRAME_FILTER);
  for (int i = 0; i < 5; ++i)
    buttons_[i] = Child(actionPanel_, L"BUTTON", Text(kButtonTexts[i]), WS_TABSTOP | BS_PUSHBUTTON, kButtonIds[i]);
  askBox_ = Child(confirmPanel_, L"BUTTON", Text(IDS_CONFIRMATION_BOX), WS_TABSTOP | BS_AUTOCHECKBOX,
                  IDC_ASK_BEFORE_DEL);
  SendMessageW(askBox_, BM_SETCHECK, settings_.askBeforeDelete ? BST_CHECKED : BST_UNCHECKED, 0);
  commandLabel_ = Child(filterPanel_, L"STATIC", Text(IDS_COMMAND_CONTAINS), SS_LEFT, IDC_COMMAND_LABEL);
  commandBox_ = Child(filterPanel_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, IDC_COMMAND_CONTAINS, WS_EX_CLIENTEDGE);
  shortcutLabel_ = Child(filterPanel_, L"STATIC", Text(IDS_SHORTCUT_CONTAINS), SS_RIGHT, IDC_SHORTCUT_LABEL);
  shortcutBox_ =
      Child(filterPanel_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, IDC_SHORTCUT_CONTAINS, WS_EX_CLIENTEDGE);

  // The cursor goes to the command filter the first time.
  SetFirstFocus(commandBox_);
  SetContextMenu({{IDM_INCREASE, L"Increase"}, {IDM_DECREASE, L"Decrease"}});
  UseMessageFont({buttons_[0], buttons_[1], buttons_[2], buttons_[3], buttons_[4], askBox_, commandLabel_, commandBox_,
                  shortcutLabel_, shortcutBox_});
}

void FrmDataGrid::PlaceControls() {
  const SIZE client = ClientTwips();
  const GridFormLayout l = LayoutGridForm(client.cx, client.cy, gridSize_);
  Place(grid_.hwnd(), l.grid);
  Place(actionPanel_, l.actionPanel);
  Place(confirmPanel_, l.confirmPanel);
  Place(filterPanel_, l.filterPanel);
  for (int i = 0; i < 5; ++i) Place(buttons_[i], l.buttons[i]);
  Place(askBox_, l.confirmBox);
  Place(commandLabel_, l.commandLabel);
  Place(commandBox_, l.commandBox);
  Place(shortcutLabel_, l.shortcutLabel);
  Place(shortcutBox_, l.shortcutBox);
}

void FrmDataGrid::FollowResize(int dWidth, int dHeight) { gridSize_.Follow(dWidth, dHeight); }

void FrmDataGrid::Show() { ShowInFront(settings_.maximized ? SW_SHOWMAXIMIZED : SW_SHOW); }

// --- messages ---------------------------------------------------------------

bool FrmDataGrid::OnKeyDown(HWND target, WPARAM key) {
  switch (key) {
    case VK_ESCAPE:
      Close();
      return true;
    case VK_DELETE:
      // The rows only from the grid; in a text box the key edits the text.
      if (target != grid_.listView() || !grid_.HasFocus() || grid_.Editing()) return false;
      DeleteKey();
      return true;
    case 'Z':
      // Ctrl+Z in the grid; in a text box it undoes the typing.
      if (GetKeyState(VK_CONTROL) >= 0 || target != grid_.listView() || grid_.Editing()) return false;
      UndoDelete();
      return true;
    case VK_UP:
    case VK_DOWN:
      return HandGridKey(target, key, {commandBox_, shortcutBox_});
  }
  return false;
}

LRESULT FrmDataGrid::FormMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp == kScheduleTimer) OnScheduleTimer();
      if (wp == kSummaryRetryTimer) {
        KillTimer(hwnd(), kSummaryRetryTimer);
        BuildLastRuns();
      }
      return 0;
    case kMsgLastRunsBuilt: {
      std::unique_ptr<SummaryResult> result(reinterpret_cast<SummaryResult*>(lp));
      if (result) OnLastRunsBuilt(result->built, result->error);
      return 0;
    }
    case WM_SETTINGCHANGE:
      if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0) {
        lastRunText_ = std::make_shared<store::ShortDateTime>();
        Reload();
      }
      break;
    case WM_DESTROY: {
      KillTimer(hwnd(), kScheduleTimer);
      KillTimer(hwnd(), kSummaryRetryTimer);
      summary_.Stop(common::Worker::Queued::kDrop, std::chrono::seconds(2));
      MSG m;
      while (PeekMessageW(&m, hwnd(), kMsgLastRunsBuilt, kMsgLastRunsBuilt, PM_REMOVE)) {
        if (m.message == WM_QUIT) {  // taken whatever the filter: put back
          PostQuitMessage(static_cast<int>(m.wParam));
          break;
        }
        delete reinterpret_cast<SummaryResult*>(m.lParam);
      }
      return 0;
    }
  }
  return DefaultProcedure(msg, wp, lp);
}

void FrmDataGrid::OnCommand(int id, int code) {
  switch (id) {
    case IDC_EDIT:
    case IDC_ALTER:
    case IDC_EXECUTE:
    case IDC_SCHEDULE:
    case IDC_DELETE:
      if (code != BN_CLICKED || scheduling_) return;
      if (id == IDC_EDIT) EditAction();
      else if (id == IDC_ALTER) AlterAction();
      else if (id == IDC_EXECUTE) ExecuteAction();
      else if (id == IDC_SCHEDULE) ScheduleAction();
      else DeleteAction();
      break;
    case IDC_COMMAND_CONTAINS:
    case IDC_SHORTCUT_CONTAINS:
      if (code == EN_CHANGE) OnFilterChanged(id);
      break;
    case IDM_INCREASE:
    case IDM_DECREASE: {
      if (id == IDM_INCREASE) {
        const SIZE client = ClientTwips();
        const TwipRect room = LayoutGridForm(client.cx, client.cy, gridSize_).gridRoom;
        gridSize_.Increase(room.width, room.height);
      } else {
        gridSize_.Decrease();
      }
      ApplyLayout();
      break;
    }
  }
}

void FrmDataGrid::OnFilterChanged(int id) {
  const std::string text = common::Narrow(common::WindowText(id == IDC_COMMAND_CONTAINS ? commandBox_ : shortcutBox_));
  if (id == IDC_COMMAND_CONTAINS) query_.SetCommandFilter(text);
  else query_.SetShortcutFilter(text);
  grid_.SetSortIndicator(-1, false);
  Reload();
}

// --- the grid's events ------------------------------------------------------

void FrmDataGrid::OnHeaderClicked(int column) {
  if (!query_.ClickHeader(column)) return;
  grid_.SetSortIndicator(column, query_.ascending());
  Reload();
}

void FrmDataGrid::OnRowDoubleClicked(int32_t id) {
  if (scheduling_) return;
  grid_.SelectOnly(id);
  EditAction();
}

// --- loading ----------------------------------------------------------------

void FrmDataGrid::Reload() {
  if (!created() || closing_) return;
  LoadRows([query = query_, reader = reader_, format = lastRunText_](const common::GridLoader::Early&) {
    std::vector<CommandRow> rows = query.Run(reader->db());
    std::vector<common::GridRow> cells;
    cells.reserve(rows.size());
    for (CommandRow& row : rows) cells.push_back(RowOf(std::move(row), *format));
    return cells;
  });
}

void FrmDataGrid::OnRowsLoaded(common::GridLoader::Result& loaded) {
  if (summaryWanted_) {
    summaryWanted_ = false;
    BuildLastRuns();
  }
  if (!loaded.error.empty()) {
    common::GridForm::OnRowsLoaded(loaded);
    return;
  }
  std::vector<common::GridRow>& cells = loaded.rows;
  // The same commands in the same order (a reload after a few changes):
  // only the changed cells are set, and the rows keep their marks.
  const std::vector<common::GridRow>& shown = grid_.Rows();
  const bool sameRows = shown.size() == cells.size() &&
                        std::equal(shown.begin(), shown.end(), cells.begin(), [](const common::GridRow& a,
                                                                                const common::GridRow& b) {
                          return a.id == b.id && a.tag == b.tag;
                        });
  if (!sameRows) {
    grid_.SetRows(std::move(cells));
    return;
  }
  for (size_t i = 0; i < cells.size(); ++i)
    for (int c = 0; c < kColumnCount; ++c)
      if (shown[i].cells[static_cast<size_t>(c)] != cells[i].cells[static_cast<size_t>(c)])
        grid_.SetCell(cells[i].id, c, std::move(cells[i].cells[static_cast<size_t>(c)]));
}

int FrmDataGrid::TypeOf(int32_t id) const {
  const common::GridRow* row = grid_.RowById(id);
  return row ? row->tag : -1;
}

void FrmDataGrid::BuildLastRuns() {
  if (closing_ || summary_.Busy()) return;
  // Its own connection: the window's goes on reading and writing meanwhile.
  summary_.Post([&session = session_, window = hwnd()] {
    auto result = std::make_unique<SummaryResult>();
    try {
      store::Database db = session.OpenAnother();
      store::EnsureLastRuns(db);
      result->built = true;
    } catch (const std::exception& e) {
      result->error = e.what();
    }
    if (PostMessageW(window, kMsgLastRunsBuilt, 0, reinterpret_cast<LPARAM>(result.get()))) result.release();
  });
}

void FrmDataGrid::OnLastRunsBuilt(bool built, const std::string& error) {
  if (closing_) return;
  if (built) {
    Reload();
    return;
  }
  // Another program held the store, or it failed: the column keeps saying
  // so, and the build is tried again; a failure other than a busy store is
  // told once.
  if (!summaryReported_ && error.find("busy") == std::string::npos && error.find("locked") == std::string::npos) {
    summaryReported_ = true;
    Message(L"The last runs could not be counted yet: " + common::Widen(error), MB_OK | MB_ICONWARNING);
  }
  SetTimer(hwnd(), kSummaryRetryTimer, kSummaryRetryMs, nullptr);
}

// --- actions ----------------------------------------------------------------

std::vector<int32_t> FrmDataGrid::ActionRows(bool currentWhenNone) {
  std::vector<int32_t> shown;
  shown.reserve(grid_.Rows().size());
  for (const common::GridRow& row : grid_.Rows()) shown.push_back(row.id);
  std::vector<int32_t> ids = InDisplayOrder(grid_.SelectedIds(), shown);
  if (ids.empty() && currentWhenNone) {
    if (const auto current = grid_.CurrentId(); current && grid_.SelectOnly(*current)) ids = {*current};
  }
  return ids;
}

bool FrmDataGrid::Ask(UINT question) {
  if (SendMessageW(askBox_, BM_GETCHECK, 0, 0) != BST_CHECKED) return true;
  return MessageBoxW(hwnd(), Text(question).c_str(), Text(IDS_CONFIRMATION).c_str(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

bool FrmDataGrid::Start(const wchar_t* program, const std::string& arguments) {
  common::StartOptions start;
  start.inheritHandles = true;
  start.folder = options_.programFolder.c_str();
  return common::StartProgram(options_.programFolder + L"\\" + program, common::Widen(arguments), start);
}

void FrmDataGrid::EditAction() {
  if (!grid_.CurrentId()) return;
  const std::vector<int32_t> ids = ActionRows(true);
  const bool yes = Ask(IDS_ASK_EDIT);
  if (yes && !ids.empty()) {
    BatchOptions batch;
    batch.owner = hwnd();
    batch.db = &db_;
    batch.reader = reader_;
    batch.ids = ids;
    batch.themeOn = options_.themeOn;
    FrmBatchEdit editor(std::move(batch));
    editor.ShowModal(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd(), GWLP_HINSTANCE)));
  }
  common::AskKernelToReload();
  if (yes && !ids.empty()) Reload();
}

void FrmDataGrid::AlterAction() {
  if (!grid_.CurrentId()) return;
  const std::vector<int32_t> ids = ActionRows(true);
  std::unordered_map<int32_t, int> types;
  for (int32_t id : ids) types.emplace(id, TypeOf(id));
  const AlterPlan plan = PlanAlter(ids, types);
  if (plan.onlyGroups) {
    Message(Text(IDS_GROUP_NOT_PARAMETRIZED));
    return;
  }
  if (plan.simple.empty() || !Ask(IDS_ASK_ALTER)) return;
  for (int32_t id : plan.simple)
    if (!Start(L"kernel.exe", KernelAlterArguments(id))) Message(Text(IDS_CRITICAL_ERROR), MB_OK | MB_ICONERROR);
}

void FrmDataGrid::ExecuteAction() {
  if (!grid_.CurrentId()) return;
  const std::vector<int32_t> ids = ActionRows(true);
  if (!Ask(IDS_ASK_EXECUTE)) return;
  bool gone = false;
  for (int32_t id : ids) {
    std::optional<std::string> text;
    try {
      text = CommandTextOf(db_, id);
    } catch (const std::exception&) {
      // Left as if gone: it cannot be named now.
    }
    if (!text) {
      gone = true;  // deleted meanwhile by another program
      continue;
    }
    if (!Start(L"promptor.exe", PromptorArguments(id)))
      Message(Text(IDS_RESOURCE_FOR_COMMAND) + L" '" + common::Widen(*text) + L"' " + Text(IDS_NO_LONGER_AVAILABLE),
              MB_OK | MB_ICONERROR);
  }
  if (gone) Reload();
}

void FrmDataGrid::ScheduleAction() {
  if (!grid_.CurrentId()) return;
  std::vector<int32_t> ids = ActionRows(true);
  if (!Ask(IDS_ASK_SCHEDULE)) return;
  scheduleIds_ = std::move(ids);
  scheduleNext_ = 0;
  scheduling_ = true;
  // The buttons wait for the run to end; the keyboard goes on in the grid.
  if (HWND focus = GetFocus(); focus && GetParent(focus) == actionPanel_) SetFocus(grid_.listView());
  for (HWND b : buttons_) EnableWindow(b, FALSE);
  ScheduleNext();
}

void FrmDataGrid::ScheduleNext() {
  KillTimer(hwnd(), kScheduleTimer);
  while (scheduling_ && scheduleNext_ < scheduleIds_.size()) {
    const int32_t id = scheduleIds_[scheduleNext_++];
    std::optional<std::string> text;
    try {
      text = CommandTextOf(db_, id);
    } catch (const std::exception&) {
    }
    if (!text) continue;  // deleted meanwhile
    if (!Start(L"kernel.exe", KernelScheduleArguments(id))) {
      // No Kernel: no editor will come, so nothing is waited for.
      Message(Text(IDS_CRITICAL_ERROR), MB_OK | MB_ICONERROR);
      continue;
    }
    // The editors open one after another: the next Kernel once this one's
    // schedule editor shows, or once the wait for it has passed. The window
    // stays responsive meanwhile.
    awaitedTitle_ = common::Widen(ScheduleEditorTitle(*text));
    awaitUntil_ = GetTickCount64() + kScheduleEditorWaitMs;
    SetTimer(hwnd(), kScheduleTimer, kSchedulePollMs, nullptr);
    return;
  }
  EndSchedule();
}

void FrmDataGrid::OnScheduleTimer() {
  if (!scheduling_) {
    KillTimer(hwnd(), kScheduleTimer);
    return;
  }
  if (FindWindowW(common::kFormClass, awaitedTitle_.c_str()) || GetTickCount64() >= awaitUntil_) ScheduleNext();
}

void FrmDataGrid::EndSchedule() {
  KillTimer(hwnd(), kScheduleTimer);
  scheduling_ = false;
  scheduleIds_.clear();
  awaitedTitle_.clear();
  for (HWND b : buttons_) EnableWindow(b, TRUE);
}

void FrmDataGrid::Delete(const std::vector<int32_t>& ids) {
  DeleteOutcome out = DeleteCommands(db_, ids);
  if (!out.removed.empty()) lastDeletion_ = std::move(out.removed);
  if (!out.failed.empty()) Message(common::Widen(DescribeDeleteProblems(out.failed)), MB_OK | MB_ICONWARNING);
}

void FrmDataGrid::DeleteAction() {
  if (!grid_.CurrentId()) return;
  const std::vector<int32_t> ids = ActionRows(true);
  const bool yes = Ask(IDS_ASK_DELETE);
  if (yes) Delete(ids);
  common::AskKernelToReload();
  if (yes && !ids.empty()) Reload();
}

void FrmDataGrid::DeleteKey() {
  // The selected rows only: with none selected nothing is asked or deleted.
  const std::vector<int32_t> ids = ActionRows(false);
  if (!ids.empty() && Ask(IDS_ASK_DELETE)) Delete(ids);
  Reload();
}

void FrmDataGrid::UndoDelete() {
  if (lastDeletion_.empty()) return;
  try {
    const store::RestoreOutcome out = store::RestoreRemoved(db_, lastDeletion_);
    if (!out.restored()) {
      Message(common::Widen(out.message), MB_OK | MB_ICONWARNING);
      return;
    }
  } catch (const store::Error& e) {
    Message(L"The deleted commands could not be put back: " + common::Widen(e.what()), MB_OK | MB_ICONWARNING);
    return;
  }
  lastDeletion_ = {};
  common::AskKernelToReload();
  Reload();
}

void FrmDataGrid::Close() {
  if (closing_) return;
  closing_ = true;
  EndSchedule();
  if (!IsIconic(hwnd())) SaveSettings();
  DestroyWindow(hwnd());
}

void FrmDataGrid::SaveSettings() {
  GridSettings s = settings_;
  s.commandWidth = Tw(grid_.ColumnWidth(kCommandColumn));
  s.shortcutWidth = Tw(grid_.ColumnWidth(kShortcutColumn));
  s.dateWidth = Tw(grid_.ColumnWidth(kLastExecutionColumn));
  s.referentWidth = Tw(grid_.ColumnWidth(kReferentToColumn));
  s.askBeforeDelete = SendMessageW(askBox_, BM_GETCHECK, 0, 0) == BST_CHECKED;
  s.maximized = IsZoomed(hwnd()) != FALSE;
  // A maximized window keeps the size it is restored to, and the grid the
  // size it has in that window.
  RememberSizes(s, gridSize_);
  WriteGridSettings(s, common::SettingsWriterOf(kGridSettingsApplication));
  settings_ = s;
}

}  // namespace maintenance
