#include "maintenance/app/frm_data_grid.h"

#include <algorithm>

#include "common/win32/forms.h"
#include "common/win32/dpi.h"
#include "common/win32/process.h"
#include "common/win32/reload_requests.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_batch_edit.h"
#include "maintenance/core/actions.h"
#include "maintenance/resource.h"

namespace maintenance {

namespace {

constexpr UINT_PTR kScheduleTimer = 1;
constexpr UINT kSchedulePollMs = 100;

constexpr int kButtonIds[5] = {IDC_EDIT, IDC_ALTER, IDC_EXECUTE, IDC_SCHEDULE, IDC_DELETE};
constexpr UINT kButtonTexts[5] = {IDS_EDIT, IDS_ALTER, IDS_EXECUTE, IDS_SCHEDULE, IDS_DELETE};

HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle = 0) {
  return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

void Topmost(HWND window, bool on) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// An absolute pointer position over the whole virtual screen.
INPUT MouseAt(POINT p, DWORD flags) {
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = vw > 1 ? MulDiv(p.x - vx, 65535, vw - 1) : 0;
  in.mi.dy = vh > 1 ? MulDiv(p.y - vy, 65535, vh - 1) : 0;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | flags;
  return in;
}

std::string ReadSetting(std::string_view section, std::string_view key, std::string_view fallback) {
  return common::GetSetting(kGridSettingsApplication, section, key, fallback);
}

void WriteSetting(std::string_view section, std::string_view key, std::string_view value) {
  common::SaveSetting(kGridSettingsApplication, section, key, value);
}

common::GridRow RowOf(CommandRow&& row, LastRunFormat& format) {
  std::vector<std::string> cells(kColumnCount);
  cells[kCommandColumn] = std::move(row.command);
  if (row.shortcut) cells[kShortcutColumn] = std::move(*row.shortcut);
  if (row.lastRun) cells[kLastExecutionColumn] = format(*row.lastRun);
  if (row.referentTo) cells[kReferentToColumn] = std::move(*row.referentTo);
  return {row.id, std::move(cells)};
}

}  // namespace

FrmDataGrid::FrmDataGrid(FormOptions options)
    : options_(std::move(options)),
      db_(*options_.db),
      settings_(ReadGridSettings(&ReadSetting)),
      gridSize_(settings_.gridWidth, settings_.gridHeight, settings_.cantIncrease) {}

FrmDataGrid::~FrmDataGrid() {
  if (HWND self = hwnd()) DestroyWindow(self);
}

void FrmDataGrid::OnException(const char* what) noexcept { common::ReportUnexpected(hwnd(), what); }

int FrmDataGrid::Px(int twips) const { return common::TwipsToPixels(twips, dpi_); }
int FrmDataGrid::Tw(int pixels) const { return common::PixelsToTwips(pixels, dpi_); }

SIZE FrmDataGrid::FormTwips() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {Tw(r.right - r.left), Tw(r.bottom - r.top)};
}

SIZE FrmDataGrid::ClientTwips() const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  return {Tw(r.right), Tw(r.bottom)};
}

std::wstring FrmDataGrid::BoxText(HWND box) const {
  const int n = GetWindowTextLengthW(box);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextW(box, text.data(), n + 1), 0)));
  return text;
}

// --- creation and layout ----------------------------------------------------

bool FrmDataGrid::Create(HINSTANCE instance) {
  WNDCLASSEXW cls{};
  cls.hInstance = instance;
  cls.lpszClassName = kFormClass;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterClassOnce(cls) || !common::RegisterFrameClass(instance)) return false;

  dpi_ = common::DpiOf(nullptr);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = Px(std::max(settings_.formWidth, kMinGridFormWidth));
  const int h = Px(std::max(settings_.formHeight, kMinGridFormHeight));
  const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
  if (!WindowBase::Create(WS_EX_CONTROLPARENT, kFormClass, kWindowTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y,
                          w, h, nullptr, nullptr, instance))
    return false;
  if (const UINT actual = common::DpiOf(hwnd()); actual != dpi_) {
    dpi_ = actual;
    SetWindowPos(hwnd(), nullptr, 0, 0, Px(std::max(settings_.formWidth, kMinGridFormWidth)),
                 Px(std::max(settings_.formHeight, kMinGridFormHeight)), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CreateControls();
  created_ = true;
  lastFormTwips_ = FormTwips();
  ApplyLayout();
  grid_.SetSortIndicator(kLastExecutionColumn, true);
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
  grid_.Create(hwnd(), IDC_GRID, RECT{0, 0, 100, 100}, *this, {kGridCaption, columns});

  actionPanel_ = Child(hwnd(), common::kFrameClass, L"", WS_CLIPSIBLINGS, IDC_FRAME_ACTIONS, WS_EX_CONTROLPARENT);
  confirmPanel_ = Child(hwnd(), common::kFrameClass, L"", WS_CLIPSIBLINGS, IDC_FRAME_CONFIRM, WS_EX_CONTROLPARENT);
  filterPanel_ = Child(hwnd(), common::kFrameClass, L"", WS_CLIPSIBLINGS, IDC_FRAME_FILTER, WS_EX_CONTROLPARENT);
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

  menu_.reset(CreatePopupMenu());
  AppendMenuW(menu_.get(), MF_STRING, IDM_INCREASE, L"Increase");
  AppendMenuW(menu_.get(), MF_STRING, IDM_DECREASE, L"Decrease");
  ApplyFonts();
}

void FrmDataGrid::ApplyFonts() {
  font_.reset(common::CreateMessageFont(dpi_));
  for (HWND control : {buttons_[0], buttons_[1], buttons_[2], buttons_[3], buttons_[4], askBox_, commandLabel_,
                       commandBox_, shortcutLabel_, shortcutBox_})
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void FrmDataGrid::ApplyLayout() {
  if (!created_) return;
  const SIZE client = ClientTwips();
  const GridFormLayout l = LayoutGridForm(client.cx, client.cy, gridSize_);
  auto place = [this](HWND control, const TwipRect& r) {
    MoveWindow(control, Px(r.left), Px(r.top), Px(r.width), Px(r.height), TRUE);
  };
  place(grid_.hwnd(), l.grid);
  place(actionPanel_, l.actionPanel);
  place(confirmPanel_, l.confirmPanel);
  place(filterPanel_, l.filterPanel);
  for (int i = 0; i < 5; ++i) place(buttons_[i], l.buttons[i]);
  place(askBox_, l.confirmBox);
  place(commandLabel_, l.commandLabel);
  place(commandBox_, l.commandBox);
  place(shortcutLabel_, l.shortcutLabel);
  place(shortcutBox_, l.shortcutBox);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void FrmDataGrid::OnSize() {
  if (!created_ || IsIconic(hwnd())) return;
  const SIZE now = FormTwips();
  if (lastFormTwips_) gridSize_.Follow(now.cx - lastFormTwips_->cx, now.cy - lastFormTwips_->cy);
  lastFormTwips_ = now;
  ApplyLayout();
}

void FrmDataGrid::OnDpiChanged(UINT dpi, const RECT& suggested) {
  int widths[kColumnCount];
  for (int c = 0; c < kColumnCount; ++c) widths[c] = Tw(grid_.ColumnWidth(c));
  dpi_ = dpi;
  ApplyFonts();
  grid_.SetDpi(dpi);
  for (int c = 0; c < kColumnCount; ++c) grid_.SetColumnWidth(c, Px(widths[c]));
  // Sizes in twips stay: the grid does not follow this change.
  lastFormTwips_.reset();
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  lastFormTwips_ = FormTwips();
  ApplyLayout();
}

void FrmDataGrid::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd(), &r);
  if (!options_.themeOn) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  common::PaintShading(dc, r);
}

void FrmDataGrid::Show() {
  ShowWindow(hwnd(), settings_.maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  UpdateWindow(hwnd());
  Topmost(hwnd(), true);
  SetForegroundWindow(hwnd());
  if (GetForegroundWindow() != hwnd()) {
    // The system kept another window in front: a click of our own on our
    // title bar makes this the window of the last input. Only where the
    // point shows this window, never onto another one; the pointer goes back.
    TITLEBARINFO title{};
    title.cbSize = sizeof title;
    POINT back{};
    if (GetTitleBarInfo(hwnd(), &title) && GetCursorPos(&back)) {
      const RECT& bar = title.rcTitleBar;
      const POINT middle = {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2};
      HWND under = WindowFromPoint(middle);
      if (under && GetAncestor(under, GA_ROOT) == hwnd()) {
        INPUT events[3] = {MouseAt(middle, MOUSEEVENTF_LEFTDOWN), MouseAt(middle, MOUSEEVENTF_LEFTUP),
                           MouseAt(back, 0)};
        SendInput(3, events, sizeof(INPUT));
      }
    }
    SetForegroundWindow(hwnd());
  }
}

void FrmDataGrid::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd(), focus)) lastFocus_ = focus;
    return;
  }
  if (!activatedOnce_) {
    // The first time: no longer topmost, and the cursor in the command filter.
    activatedOnce_ = true;
    Topmost(hwnd(), false);
    SetFocus(commandBox_);
    return;
  }
  SetFocus(lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd(), lastFocus_) && IsWindowEnabled(lastFocus_)
               ? lastFocus_
               : commandBox_);
}

// --- messages ---------------------------------------------------------------

bool FrmDataGrid::PreTranslate(MSG& msg) {
  if (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)) return false;
  if (msg.message == WM_KEYUP && msg.wParam == VK_F5) {
    Reload();
    return true;
  }
  if (msg.message == WM_KEYDOWN) return OnKeyDown(msg.hwnd, msg.wParam);
  return false;
}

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
    case VK_UP:
    case VK_DOWN:
      // The wheel's keys, posted to the window, and the arrows in a filter box.
      if (target == hwnd() || target == commandBox_ || target == shortcutBox_) {
        grid_.HandKey(static_cast<UINT>(key));
        return true;
      }
      return false;
  }
  return false;
}

LRESULT FrmDataGrid::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {Px(kMinGridFormWidth), Px(kMinGridFormHeight)};
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_ERASEBKGND:
      Paint(reinterpret_cast<HDC>(wp));
      return 1;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wp) != WA_INACTIVE);
      return 0;
    // Keys that reach the window itself: posted by other programs, or
    // handed on while the batch editor's own loop runs.
    case WM_KEYDOWN:
      if (OnKeyDown(hwnd(), wp)) return 0;
      break;
    case WM_KEYUP:
      if (wp == VK_F5) {
        Reload();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wp == kScheduleTimer) OnScheduleTimer();
      return 0;
    case WM_SETTINGCHANGE:
      if (lp && lstrcmpiW(reinterpret_cast<const wchar_t*>(lp), L"intl") == 0) {
        lastRunText_.Forget();
        Reload();
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kScheduleTimer);
      PostQuitMessage(0);
      return 0;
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
  const std::string text = common::Narrow(BoxText(id == IDC_COMMAND_CONTAINS ? commandBox_ : shortcutBox_));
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

void FrmDataGrid::OnContextMenu(POINT screen) {
  TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(),
                 nullptr);
}

// --- loading ----------------------------------------------------------------

void FrmDataGrid::Reload() {
  if (!created_ || closing_) return;
  std::vector<CommandRow> rows;
  try {
    rows = query_.Run(db_);
  } catch (const std::exception& e) {
    Message(L"The commands could not be read: " + common::Widen(e.what()), MB_OK | MB_ICONWARNING);
    return;
  }
  std::vector<common::GridRow> cells;
  cells.reserve(rows.size());
  types_.clear();
  types_.reserve(rows.size());
  for (CommandRow& row : rows) {
    types_.emplace(row.id, row.type);
    cells.push_back(RowOf(std::move(row), lastRunText_));
  }
  // The same commands in the same order (a reload after a few changes):
  // only the changed cells are set, and the rows keep their marks.
  const std::vector<common::GridRow>& shown = grid_.Rows();
  const bool sameRows = shown.size() == cells.size() &&
                        std::equal(shown.begin(), shown.end(), cells.begin(),
                                   [](const common::GridRow& a, const common::GridRow& b) { return a.id == b.id; });
  if (!sameRows) {
    grid_.SetRows(std::move(cells));
    return;
  }
  for (size_t i = 0; i < cells.size(); ++i)
    for (int c = 0; c < kColumnCount; ++c)
      if (shown[i].cells[static_cast<size_t>(c)] != cells[i].cells[static_cast<size_t>(c)])
        grid_.SetCell(cells[i].id, c, std::move(cells[i].cells[static_cast<size_t>(c)]));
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
  const AlterPlan plan = PlanAlter(ActionRows(true), types_);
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
  if (FindWindowW(kFormClass, awaitedTitle_.c_str()) || GetTickCount64() >= awaitUntil_) ScheduleNext();
}

void FrmDataGrid::EndSchedule() {
  KillTimer(hwnd(), kScheduleTimer);
  scheduling_ = false;
  scheduleIds_.clear();
  awaitedTitle_.clear();
  for (HWND b : buttons_) EnableWindow(b, TRUE);
}

void FrmDataGrid::Delete(const std::vector<int32_t>& ids) {
  const DeleteOutcome out = DeleteCommands(db_, ids);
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
  int gridWidth = gridSize_.width(), gridHeight = gridSize_.height();
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  if (GetWindowPlacement(hwnd(), &place)) {
    // A maximized window keeps the size it is restored to, and the grid
    // the size it has in that window.
    const RECT& normal = place.rcNormalPosition;
    s.formWidth = Tw(normal.right - normal.left);
    s.formHeight = Tw(normal.bottom - normal.top);
    if (s.maximized) {
      const SIZE now = FormTwips();
      gridWidth -= now.cx - s.formWidth;
      gridHeight -= now.cy - s.formHeight;
    }
  }
  const GridSize saved(gridWidth, gridHeight, gridSize_.cantIncrease());
  s.gridWidth = saved.width();
  s.gridHeight = saved.height();
  s.cantIncrease = saved.cantIncrease();
  WriteGridSettings(s, &WriteSetting);
  settings_ = s;
}

void FrmDataGrid::Message(const std::wstring& text, UINT flags) {
  MessageBoxW(hwnd(), text.c_str(), kMessageTitle, flags);
}

}  // namespace maintenance
