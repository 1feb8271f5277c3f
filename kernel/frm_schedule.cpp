#include "kernel/frm_schedule.h"

#include <commctrl.h>

#include <utility>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/text.h"
#include "kernel/core/command_editing.h"
#include "kernel/dialog_window.h"
#include "kernel/dialogs.h"
#include "kernel/resource.h"
#include "kernel/window_classes.h"
#include "store/database.h"

namespace kernel {

namespace {

constexpr const wchar_t* kDesignTitle = L"Orvane Schedule";
// Twips. Frame1 fills the client area's height; the two layouts of "Advanced".
constexpr int kFrameHiddenHeight = 3465, kFrameShownHeight = 7100;
constexpr int kButtonsHiddenTop = 2940, kButtonsShownTop = 6600;
constexpr int kMargin = 90;   // Frame1 within the form
constexpr int kGap = 120;     // within Frame1
constexpr int kList = 720;    // a list's width
constexpr int kLabel = 240;   // a label's height
constexpr int kButton = 390;  // a button's height

// The labels, in the order of labels_.
// Each with the access key of the field it names.
constexpr const wchar_t* kLabels[] = {L"&Date and time of execution(s)",
                                      L"&Hour",
                                      L"Mi&nute",
                                      L"&Limit date and time of last execution :",
                                      L"Ho&ur",
                                      L"Minu&te",
                                      L"At Every   :",
                                      L"da&y (s),",
                                      L"hou&r(s),",
                                      L"Minute(&s) "};
constexpr int kFirstAdvancedLabel = 3;

bool TakesEscape(UINT message, WPARAM key) { return message == WM_KEYDOWN && key == VK_ESCAPE; }

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
  return common::CreateChild(parent, cls, text, WS_CLIPSIBLINGS | style, id, exStyle);
}

std::optional<int> Selection(HWND list) {
  const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
  return i == LB_ERR ? std::nullopt : std::optional<int>(static_cast<int>(i));
}

void Select(HWND list, std::optional<int> entry) {
  SendMessageW(list, LB_SETCURSEL, entry ? static_cast<WPARAM>(*entry) : static_cast<WPARAM>(-1), 0);
}

CalendarDay DayOf(HWND calendar) {
  SYSTEMTIME st{};
  MonthCal_GetCurSel(calendar, &st);
  return CalendarDay{st.wYear, st.wMonth, st.wDay};
}

void ShowDay(HWND calendar, const CalendarDay& day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(day.year);
  st.wMonth = static_cast<WORD>(day.month);
  st.wDay = static_cast<WORD>(day.day);
  MonthCal_SetCurSel(calendar, &st);
}

CalendarDay Today() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return CalendarDay{st.wYear, st.wMonth, st.wDay};
}

store::DateTime Now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace

FrmSchedule::FrmSchedule(ModStructs& state, HWND owner) : state_(state), owner_(owner) {}

FrmSchedule::~FrmSchedule() {
  selfOwned_ = false;
  if (hwnd()) DestroyWindow(hwnd());
}

bool FrmSchedule::Create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterFormClass(instance) || !RegisterControlClasses(instance)) return false;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  return WindowBase::Create(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kFormClass, kDesignTitle,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, owner_, nullptr, instance) != nullptr;
}

bool FrmSchedule::CreateControls() {
  dpi_ = common::DpiOf(hwnd());
  // The themed background lies behind Frame1.
  controls_.flash = Child(hwnd(), kBackdropClass, L"", 0, IDC_SCHEDULE_FLASH);
  controls_.Frame1 = Child(hwnd(), kFrameClass, L"", WS_VISIBLE | WS_CLIPCHILDREN, IDC_FRAME1, WS_EX_CONTROLPARENT);
  if (!controls_.flash || !controls_.Frame1) return false;
  HWND f = controls_.Frame1;
  const DWORD list = WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  for (int i = 0; i < 10; ++i)
    labels_[i] = Child(f, WC_STATICW, kLabels[i], (i < kFirstAdvancedLabel ? WS_VISIBLE : 0),
                       IDC_SCHEDULE_LABEL_FIRST + i);
  controls_.cldrDataInicial = Child(f, MONTHCAL_CLASSW, L"", WS_VISIBLE | WS_TABSTOP, IDC_CLDR_DATA_INICIAL);
  controls_.ListHour = Child(f, WC_LISTBOXW, L"", list, IDC_LIST_HOUR);
  controls_.ListMinute = Child(f, WC_LISTBOXW, L"", list, IDC_LIST_MINUTE);
  controls_.cldrDataFinal = Child(f, MONTHCAL_CLASSW, L"", WS_TABSTOP, IDC_CLDR_DATA_FINAL);
  controls_.ListIntervalHour = Child(f, WC_LISTBOXW, L"", list & ~WS_VISIBLE, IDC_LIST_INTERVAL_HOUR);
  controls_.ListIntervalMinute = Child(f, WC_LISTBOXW, L"", list & ~WS_VISIBLE, IDC_LIST_INTERVAL_MINUTE);
  controls_.chkForever = Child(f, WC_BUTTONW, L"&Indefenetly", WS_TABSTOP | BS_AUTOCHECKBOX, IDC_CHK_FOREVER);
  controls_.ListTotalDay = Child(f, WC_LISTBOXW, L"", list & ~WS_VISIBLE, IDC_LIST_TOTAL_DAY);
  controls_.ListTotalHour = Child(f, WC_LISTBOXW, L"", list & ~WS_VISIBLE, IDC_LIST_TOTAL_HOUR);
  controls_.ListTotalMinute = Child(f, WC_LISTBOXW, L"", list & ~WS_VISIBLE, IDC_LIST_TOTAL_MINUTE);
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  controls_.cmdOk = Child(f, WC_BUTTONW, L"Re&gister Schedule", button, IDC_SCHEDULE_OK);
  controls_.cmdCancel = Child(f, WC_BUTTONW, L"&Cancel", button, IDC_SCHEDULE_CANCEL);
  controls_.cmdRemove = Child(f, WC_BUTTONW, L"Re&move Schedule", button, IDC_SCHEDULE_REMOVE);
  controls_.cmdAdvanced = Child(f, WC_BUTTONW, L"&Advanced", button, IDC_SCHEDULE_ADVANCED);
  for (HWND w : {controls_.cldrDataInicial, controls_.ListHour, controls_.ListMinute, controls_.cldrDataFinal,
                 controls_.ListIntervalHour, controls_.ListIntervalMinute, controls_.chkForever, controls_.ListTotalDay,
                 controls_.ListTotalHour, controls_.ListTotalMinute, controls_.cmdOk, controls_.cmdCancel,
                 controls_.cmdRemove, controls_.cmdAdvanced})
    if (!w) return false;
  for (HWND w : labels_)
    if (!w) return false;
  // Tab follows the reading order, and each caption comes just before the
  // field it names, so that its access key reaches that field; a unit's
  // caption ("day (s),") names the list above it.
  HWND order[] = {labels_[0],        controls_.cldrDataInicial,    labels_[1],         controls_.ListHour,
                  labels_[2],        controls_.ListMinute,         labels_[3],         controls_.cldrDataFinal,
                  labels_[4],        controls_.ListIntervalHour,   labels_[5],         controls_.ListIntervalMinute,
                  labels_[6],        labels_[7],                   controls_.ListTotalDay, labels_[8],
                  controls_.ListTotalHour, labels_[9],             controls_.ListTotalMinute, controls_.chkForever,
                  controls_.cmdOk,   controls_.cmdCancel,          controls_.cmdRemove, controls_.cmdAdvanced};
  SetTabOrder(order);

  controls_.toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                       hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  struct Tip {
    HWND list;
    const wchar_t* text;
  } tips[] = {{controls_.ListHour, L"Select an hour before registering"},
              {controls_.ListIntervalHour, L"Select an hour before registering"},
              {controls_.ListTotalHour, L"Select an hour before registering"},
              {controls_.ListMinute, L"Select a minute before registering"},
              {controls_.ListIntervalMinute, L"Select a minute before registering"},
              {controls_.ListTotalMinute, L"Select a minute before registering"},
              {controls_.ListTotalDay, L"Select a dayr before registering"}};
  for (const Tip& t : tips) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(t.list);
    info.lpszText = const_cast<wchar_t*>(t.text);
    SendMessageW(controls_.toolTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  ApplyFont();
  Layout();
  RouteKeysToForm(hwnd(), TakesEscape);
  return true;
}

void FrmSchedule::FillLists() {
  struct Fill {
    HWND list;
    int last;
  } fills[] = {{controls_.ListHour, kLastHour},          {controls_.ListMinute, kLastMinute},
               {controls_.ListIntervalHour, kLastHour},  {controls_.ListIntervalMinute, kLastMinute},
               {controls_.ListTotalDay, kLastIntervalDay}, {controls_.ListTotalHour, kLastHour},
               {controls_.ListTotalMinute, kLastMinute}};
  for (const Fill& f : fills) {
    SendMessageW(f.list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i <= f.last; ++i)
      SendMessageW(f.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(common::Widen(TwoDigits(i)).c_str()));
  }
}

void FrmSchedule::ApplyFont() {
  // The old font goes only after every control has let it go.
  common::Font old = std::move(font_);
  font_.reset(common::CreateMessageFont(dpi_));
  for (HWND w : labels_) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  for (HWND w : {controls_.cldrDataInicial, controls_.ListHour, controls_.ListMinute, controls_.cldrDataFinal,
                 controls_.ListIntervalHour, controls_.ListIntervalMinute, controls_.chkForever, controls_.ListTotalDay,
                 controls_.ListTotalHour, controls_.ListTotalMinute, controls_.cmdOk, controls_.cmdCancel,
                 controls_.cmdRemove, controls_.cmdAdvanced})
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void FrmSchedule::Layout() {
  auto px = [&](int twips) { return common::TwipsToPixels(twips, dpi_); };
  auto place = [&](HWND w, int x, int y, int cx, int cy) {
    SetWindowPos(w, nullptr, px(x), px(y), px(cx), px(cy), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  RECT need{};
  MonthCal_GetMinReqRect(controls_.cldrDataInicial, &need);
  const int calWidth = common::PixelsToTwips(need.right - need.left, dpi_);
  const int calHeight = common::PixelsToTwips(need.bottom - need.top, dpi_);
  const int column = kGap + calWidth + 2 * kGap;      // the hour and minute lists
  const int interval = column + 2 * kList + 5 * kGap;  // the interval lists
  const int frameWidth = interval + 3 * kList + 2 * kGap + 360;  // room for "Minute(s) "

  place(labels_[0], kGap, 75, calWidth + 2 * kList, kLabel);
  place(controls_.cldrDataInicial, kGap, 330, calWidth, calHeight);
  place(labels_[1], column, 330, kList, kLabel);
  place(controls_.ListHour, column, 330 + kLabel, kList, 2190);
  place(labels_[2], column + kList + kGap, 330, kList, kLabel);
  place(controls_.ListMinute, column + kList + kGap, 330 + kLabel, kList, 2190);

  const int limitTop = 3540;
  place(labels_[3], kGap, limitTop, calWidth + 2 * kList + 2 * kGap, kLabel);
  place(controls_.cldrDataFinal, kGap, limitTop + 255, calWidth, calHeight);
  place(labels_[4], column, limitTop + 255, kList, kLabel);
  place(controls_.ListIntervalHour, column, limitTop + 255 + kLabel, kList, 1890);
  place(labels_[5], column + kList + kGap, limitTop + 255, kList, kLabel);
  place(controls_.ListIntervalMinute, column + kList + kGap, limitTop + 255 + kLabel, kList, 1890);
  place(controls_.chkForever, column, limitTop + 2490, 2 * kList + kGap, 300);
  place(labels_[6], interval, limitTop + 255, 3 * kList + 2 * kGap, kLabel);
  for (int i = 0; i < 3; ++i) {
    HWND lists[] = {controls_.ListTotalDay, controls_.ListTotalHour, controls_.ListTotalMinute};
    place(lists[i], interval + i * (kList + kGap), limitTop + 255 + kLabel, kList, 1890);
    place(labels_[7 + i], interval + i * (kList + kGap), limitTop + 255 + kLabel + 1950, kList + kGap, kLabel);
  }

  const int buttons = advancedShown_ ? kButtonsShownTop : kButtonsHiddenTop;
  place(controls_.cmdOk, kGap, buttons, 1815, kButton);
  place(controls_.cmdCancel, kGap + 1815 + kGap, buttons, 1200, kButton);
  place(controls_.cmdRemove, kGap + 1815 + 1200 + 2 * kGap, buttons, 1815, kButton);
  place(controls_.cmdAdvanced, frameWidth - kGap - 1500, buttons, 1500, kButton);

  const int frameHeight = advancedShown_ ? kFrameShownHeight : kFrameHiddenHeight;
  place(controls_.Frame1, kMargin, 0, frameWidth, frameHeight);
  const int clientWidth = px(frameWidth + 2 * kMargin), clientHeight = px(frameHeight);
  SetWindowPos(controls_.flash, HWND_BOTTOM, 0, 0, clientWidth, clientHeight, SWP_NOACTIVATE);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE));
  const SIZE outer = common::WindowSizeFor(clientWidth, clientHeight, style, exStyle, dpi_);
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FrmSchedule::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NEXTDLGCTL:
      return NextDialogControl(wp, lp);
    case WM_CREATE:
      if (!CreateControls()) return -1;
      state_.FormOpened();
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) Close();
      return 0;
    case DM_GETDEFID:
      return DefaultButtonAnswer(hwnd(), 0);
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case IDC_SCHEDULE_OK:
          Register();
          break;
        case IDC_SCHEDULE_CANCEL:
          Close();
          break;
        case IDC_SCHEDULE_REMOVE:
          Remove();
          break;
        case IDC_SCHEDULE_ADVANCED:
          ShowAdvanced(!advancedShown_);
          break;
        case IDC_CHK_FOREVER:
          FollowForever();
          break;
      }
      return 0;
    case WM_DPICHANGED:
      dpi_ = HIWORD(wp);
      MoveToSuggestedRect(hwnd(), lp, false);
      ApplyFont();
      Layout();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      StopRoutingKeys(hwnd());
      modalRun_.EndModal();
      ClearEditorStatus(owner_);
      // Kernel was started for this dialog (or the wizard before it): it
      // ends with it.
      if (state_.startedWithCommandLine) {
        state_.db.reset();
        if (state_.quitWithLastForm) PostQuitMessage(0);
      }
      state_.FormClosed();
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

void FrmSchedule::OnDestroyed() noexcept {
  if (selfOwned_) delete this;
}

void FrmSchedule::Load() {
  FillLists();
  ShowWindow(controls_.flash, state_.themeOn ? SW_SHOWNA : SW_HIDE);
  const std::string& line = state_.commandLine;
  const bool ownStart = line == "Orvane Prospects" || line == "Orvane Maintenance" || line.starts_with("Schedule-") ||
              state_.startedWithCommandLine;
  ShowAdvanced(false);
  hasCommand_ = EditorHasSelection(owner_) || state_.startedWithCommandLine || state_.singleTaskDialog;
  const CalendarDay today = Today();
  ScheduleForm shown;
  shown.first = shown.limit = today;
  // Remove Schedule only for a command that has one.
  bool scheduled = false;
  if (hasCommand_ && state_.db) {
    try {
      if (auto row = ReadSchedule(*state_.db, state_.currentCommandId)) {
        SetWindowTextW(hwnd(), (L"Editing scheduled time for \"" + common::Widen(row->userCommand) + L"\"").c_str());
        shown = FormOfStored(*row, today);
        scheduled = row->firstdate.has_value();
      }
    } catch (const std::exception& e) {
      ShowBox(hwnd(), e.what(), MB_OK | MB_ICONERROR);
    }
  }
  Show(shown);
  EnableWindow(controls_.cmdRemove, scheduled);

  CenterOver(hwnd(), owner_);
  if (ownStart) {
    // Kernel's own button on the taskbar shows the dialog's icon; the dialog
    // comes to the front.
    SetIconsFromClass(hwnd());
    SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(controls_.cldrDataInicial);
}

void FrmSchedule::Show(const ScheduleForm& form) {
  ShowDay(controls_.cldrDataInicial, form.first);
  Select(controls_.ListHour, form.hour);
  Select(controls_.ListMinute, form.minute);
  ShowDay(controls_.cldrDataFinal, form.limit);
  Select(controls_.ListIntervalHour, form.limitHour);
  Select(controls_.ListIntervalMinute, form.limitMinute);
  Select(controls_.ListTotalDay, form.days);
  Select(controls_.ListTotalHour, form.hours);
  Select(controls_.ListTotalMinute, form.minutes);
  SendMessageW(controls_.chkForever, BM_SETCHECK, form.forever ? BST_CHECKED : BST_UNCHECKED, 0);
  FollowForever();
  if (form.advancedShown) ShowAdvanced(true);
}

ScheduleForm FrmSchedule::Entries() const {
  ScheduleForm f;
  f.first = DayOf(controls_.cldrDataInicial);
  f.hour = Selection(controls_.ListHour);
  f.minute = Selection(controls_.ListMinute);
  f.limit = DayOf(controls_.cldrDataFinal);
  f.limitHour = Selection(controls_.ListIntervalHour);
  f.limitMinute = Selection(controls_.ListIntervalMinute);
  f.days = Selection(controls_.ListTotalDay);
  f.hours = Selection(controls_.ListTotalHour);
  f.minutes = Selection(controls_.ListTotalMinute);
  f.advancedShown = advancedShown_;
  f.forever = SendMessageW(controls_.chkForever, BM_GETCHECK, 0, 0) == BST_CHECKED;
  return f;
}

void FrmSchedule::ShowAdvanced(bool shown) {
  advancedShown_ = shown;
  const int show = shown ? SW_SHOWNA : SW_HIDE;
  for (int i = kFirstAdvancedLabel; i < 10; ++i) ShowWindow(labels_[i], show);
  for (HWND w : {controls_.cldrDataFinal, controls_.ListIntervalHour, controls_.ListIntervalMinute,
                 controls_.chkForever, controls_.ListTotalDay, controls_.ListTotalHour, controls_.ListTotalMinute})
    ShowWindow(w, show);
  Layout();
  InvalidateRect(controls_.Frame1, nullptr, TRUE);
}

void FrmSchedule::FollowForever() {
  // The limit lists follow the box's own state: ticked, no limit to choose.
  const bool forever = SendMessageW(controls_.chkForever, BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableWindow(controls_.ListIntervalHour, !forever);
  EnableWindow(controls_.ListIntervalMinute, !forever);
}

void FrmSchedule::Register() {
  if (!hasCommand_) return;
  const ScheduleChoice choice = CheckSchedule(Entries(), Now());
  if (!choice.ok()) {
    ShowBox(hwnd(), choice.message, MB_OK);
    return;
  }
  if (!state_.db) {
    ShowBox(hwnd(), "The command store is not open.", MB_OK | MB_ICONERROR);
    return;
  }
  try {
    Finish(WriteSchedule(*state_.db, state_.currentCommandId, choice));
  } catch (const std::exception& e) {
    // The store failed (locked, gone): said, and the entries stay for another try.
    ShowBox(hwnd(), e.what(), MB_OK | MB_ICONERROR);
  }
}

void FrmSchedule::Remove() {
  if (!hasCommand_) return;
  if (!state_.db) {
    ShowBox(hwnd(), "The command store is not open.", MB_OK | MB_ICONERROR);
    return;
  }
  try {
    Finish(RemoveSchedule(*state_.db, state_.currentCommandId));
  } catch (const std::exception& e) {
    ShowBox(hwnd(), e.what(), MB_OK | MB_ICONERROR);
  }
}

void FrmSchedule::Finish(WriteStatus status) {
  const bool gone = status == WriteStatus::CommandGone;
  if (gone) ShowBox(hwnd(), kMessageDoesNotExist, MB_OK | MB_ICONINFORMATION);
  if (state_.viewScheduledTimes || gone) RebuildEditorTree(owner_);
  AskOtherEditorToReload();
  Close();
}

void FrmSchedule::Close() {
  if (!hwnd()) return;
  modalRun_.EndModal();
  DestroyWindow(hwnd());
}

void FrmSchedule::RunModal() {
  if (hwnd()) modalRun_.Run(hwnd(), owner_);
}

}  // namespace kernel
