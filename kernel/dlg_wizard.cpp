#include "kernel/dlg_wizard.h"

#include <commctrl.h>

#include <iterator>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/message_box.h"
#include "common/win32/reload_requests.h"
#include "common/win32/text.h"
#include "kernel/bring_to_front.h"
#include "kernel/dialog_window.h"
#include "kernel/dialogs.h"
#include "kernel/frm_commands.h"
#include "kernel/resource.h"
#include "store/command_text.h"
#include "kernel/window_classes.h"

namespace kernel {

namespace {

// The form as designed, in twips: its client area and the controls' rows.
constexpr int kClientWidth = 6720;
constexpr int kClientHeight = 3720;
// No WS_CLIPCHILDREN: the frame of the choices does not paint its inside,
// the form does.
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr const wchar_t* kBoxTitle = L"Orvane";

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
  // Each control paints only what no sibling covers: the themed background
  // lies below them all.
  return common::CreateChild(parent, cls, text, WS_VISIBLE | WS_CLIPSIBLINGS | style, id, exStyle);
}


bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The keys the form answers itself, whichever control has the focus.
bool FormTakesKey(UINT message, WPARAM key) {
  if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR) return false;
  return key == VK_RETURN || key == VK_ESCAPE;
}

void AddTip(HWND tips, HWND owner, HWND control, const wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<wchar_t*>(text);
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

DlgWizard::DlgWizard(ModStructs& state) : state_(state) {}

DlgWizard::~DlgWizard() {
  if (hwnd()) DestroyWindow(hwnd());
}

bool DlgWizard::Create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterControlClasses(instance) || !RegisterFormClass(instance)) return false;
  return WindowBase::Create(0, kFormClass, kWizardTitle, kStyle, 0, 0, 400, 240, nullptr, nullptr, instance) != nullptr;
}

LRESULT DlgWizard::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NEXTDLGCTL:
      return NextDialogControl(wp, lp);
    case WM_CREATE:
      dpi_ = common::DpiOf(hwnd());
      if (!CreateControls()) return -1;
      state_.FormOpened();
      return 0;
    case WM_DPICHANGED:
      dpi_ = HIWORD(wp);
      ApplyFont();
      MoveToSuggestedRect(hwnd(), lp, true);
      Layout();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus)) focusedControl_ = focus;
        break;
      }
      OnActivate();
      return 0;
    case WM_KEYDOWN:
      OnFormKey(wp);
      return 0;
    case WM_CHAR:
    case WM_KEYUP:
      // The form's keys make no sound in the control they came from.
      if (FormTakesKey(msg, wp)) return 0;
      break;
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        if (LOWORD(wp) == IDC_WIZ_CMD_REGISTER) Register();
        else if (LOWORD(wp) == IDC_WIZ_CMD_CANCEL) Close();
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      // The read-only reference reads like the other boxes, not like a label.
      if (reinterpret_cast<HWND>(lp) == controls_.txtReference) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      StopRoutingKeys(hwnd());
      state_.FormClosed();
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

bool DlgWizard::CreateControls() {
  HWND f = hwnd();
  const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
  // The themed background lies behind everything else.
  controls_.flash = Child(f, kBackdropClass, L"", 0, IDC_WIZ_FLASH);
  controls_.Label2 = Child(f, WC_STATICW, L"&Reference :", SS_LEFT | SS_CENTERIMAGE, IDC_WIZ_LABEL2);
  controls_.txtReference =
      Child(f, WC_EDITW, L"", edit | ES_READONLY, IDC_WIZ_TXT_REFERENCE, WS_EX_CLIENTEDGE);
  controls_.Label1 = Child(f, WC_STATICW, L"Co&mmand :", SS_LEFT | SS_CENTERIMAGE, IDC_WIZ_LABEL1);
  controls_.txtCmdFinal = Child(f, WC_EDITW, L"", edit, IDC_WIZ_TXT_CMD_FINAL, WS_EX_CLIENTEDGE);
  controls_.frmAction = Child(f, WC_BUTTONW, L"Select the actions you want for the command above",
                              BS_GROUPBOX | WS_GROUP, IDC_WIZ_FRM_ACTION);
  const DWORD check = WS_TABSTOP | BS_AUTOCHECKBOX;
  controls_.chkParam =
      Child(f, WC_BUTTONW, L"&Parametrize : Attatch File, Files of Folder, or Text ", check, IDC_WIZ_CHK_PARAM);
  controls_.chkSchedule = Child(f, WC_BUTTONW, L"&Schedule time or period of execution", check, IDC_WIZ_CHK_SCHEDULE);
  controls_.chkKeys = Child(f, WC_BUTTONW, L"Add a &keyboard shortcut", check, IDC_WIZ_CHK_KEYS);
  controls_.cmdRegister =
      Child(f, WC_BUTTONW, L"&OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDC_WIZ_CMD_REGISTER);
  controls_.cmdCancel = Child(f, WC_BUTTONW, L"&Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDC_WIZ_CMD_CANCEL);
  for (HWND w : {controls_.flash, controls_.Label2, controls_.txtReference, controls_.Label1, controls_.txtCmdFinal,
                 controls_.frmAction, controls_.chkParam, controls_.chkSchedule, controls_.chkKeys,
                 controls_.cmdRegister, controls_.cmdCancel})
    if (!w) return false;
  ShowWindow(controls_.flash, SW_HIDE);
  SendMessageW(controls_.txtCmdFinal, EM_LIMITTEXT, store::kMaxCommandText, 0);
  // From the top: the controls in their tab order, then the frame of the
  // choices behind its boxes, the background last.
  HWND order[] = {controls_.Label2,      controls_.txtReference, controls_.Label1,    controls_.txtCmdFinal,
                  controls_.chkParam,    controls_.chkSchedule,  controls_.chkKeys,   controls_.cmdRegister,
                  controls_.cmdCancel,   controls_.frmAction,    controls_.flash};
  SetTabOrder(order);

  controls_.toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, f,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
  if (controls_.toolTips) {
    AddTip(controls_.toolTips, f, controls_.txtReference,
           L"This is the way you will access the resource above through Orvane");
    AddTip(controls_.toolTips, f, controls_.txtCmdFinal, L"Give a name for your resource");
  }
  ApplyFont();
  Layout();
  RouteKeysToForm(f, &FormTakesKey);
  return true;
}

void DlgWizard::ApplyFont() {
  common::Font old = std::move(font_);
  font_.reset(common::CreateMessageFont(dpi_));
  for (HWND w : {controls_.Label2, controls_.txtReference, controls_.Label1, controls_.txtCmdFinal, controls_.frmAction,
                 controls_.chkParam, controls_.chkSchedule, controls_.chkKeys, controls_.cmdRegister,
                 controls_.cmdCancel})
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void DlgWizard::Layout() {
  auto px = [this](int twips) { return common::TwipsToPixels(twips, dpi_); };
  auto place = [&](HWND w, int x, int y, int cx, int cy) {
    SetWindowPos(w, nullptr, px(x), px(y), px(cx), px(cy), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  const SIZE outer = common::WindowSizeFor(px(kClientWidth), px(kClientHeight), kStyle, 0, dpi_);
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int left = 240, labelWidth = 1100, boxLeft = 1440, boxWidth = kClientWidth - boxLeft - 240, row = 330;
  place(controls_.flash, 0, 0, kClientWidth, kClientHeight);
  place(controls_.Label2, left, 240, labelWidth, row);
  place(controls_.txtReference, boxLeft, 240, boxWidth, row);
  place(controls_.Label1, left, 700, labelWidth, row);
  place(controls_.txtCmdFinal, boxLeft, 700, boxWidth, row);
  place(controls_.frmAction, left, 1200, kClientWidth - 2 * left, 1620);
  place(controls_.chkParam, left + 240, 1520, kClientWidth - 2 * left - 480, row);
  place(controls_.chkSchedule, left + 240, 1900, kClientWidth - 2 * left - 480, row);
  place(controls_.chkKeys, left + 240, 2280, kClientWidth - 2 * left - 480, row);
  const int buttonWidth = 1300, buttonHeight = 420, buttonsTop = kClientHeight - buttonHeight - 200;
  place(controls_.cmdCancel, kClientWidth - left - buttonWidth, buttonsTop, buttonWidth, buttonHeight);
  place(controls_.cmdRegister, kClientWidth - left - 2 * buttonWidth - 160, buttonsTop, buttonWidth, buttonHeight);
}

void DlgWizard::Load() {
  resource_ = WizardResourceOf(state_.commandLine);
  bool listed = false;
  if (resource_.isProgram) {
    try {
      listed = ProgramListedInApps(*state_.db, resource_.programName);
    } catch (const std::exception&) {
      // Not known then: the user can still tick the box.
    }
  }
  const ParametrizeBox box = ParametrizeBoxFor(resource_, listed);
  SendMessageW(controls_.chkParam, BM_SETCHECK, box.ticked ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(controls_.chkParam, box.enabled);
  if (const auto folder = WizardFolderFor(resource_)) {
    state_.wizardFolder = *folder;
    state_.wizardFolderGiven = true;
  }
  SetWindowTextW(controls_.txtReference, common::Widen(resource_.path).c_str());
  if (state_.themeOn) {
    ShowWindow(controls_.flash, SW_SHOWNA);
    SetWindowPos(controls_.flash, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // Kernel's button on the taskbar shows the wizard's icon.
  SetIconsFromClass(hwnd());

  // Centred on the work area of the monitor with the pointer, where the
  // user dropped or pointed at the resource.
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &mi);
  RECT self{};
  GetWindowRect(hwnd(), &self);
  const int width = self.right - self.left, height = self.bottom - self.top;
  // Topmost until the user has it: a start from another program must not
  // open behind the window in front.
  SetWindowPos(hwnd(), HWND_TOPMOST, (mi.rcWork.left + mi.rcWork.right - width) / 2,
               (mi.rcWork.top + mi.rcWork.bottom - height) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd());
  SetForegroundWindow(hwnd());
  // Where the system keeps the front for another program, a click on the
  // wizard takes it; the pointer goes back where it was.
  if (GetForegroundWindow() != hwnd()) ClickToTakeFocus(hwnd());
  if (GetForegroundWindow() == hwnd()) OnActivate();
}

void DlgWizard::OnActivate() {
  if (!activated_) {
    activated_ = true;
    SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetFocus(controls_.txtCmdFinal);
    return;
  }
  SetFocus(focusedControl_ && IsChild(hwnd(), focusedControl_) && IsWindowEnabled(focusedControl_)
               ? focusedControl_
               : controls_.txtCmdFinal);
}

void DlgWizard::OnFormKey(WPARAM key) {
  switch (key) {
    case VK_RETURN:
      // Enter clicks the button that has the focus, else OK.
      if (GetFocus() == controls_.cmdCancel) Close();
      else Register();
      break;
    case VK_ESCAPE:
      Close();
      break;
  }
}

int DlgWizard::Box(const std::string& text, const wchar_t* title, UINT flags) {
  return common::ShowMessageBox(hwnd(), common::Widen(text), title, flags | MB_SETFOREGROUND);
}

void DlgWizard::Register() {
  if (closing_) return;
  const std::string typed = common::Narrow(common::WindowText(controls_.txtCmdFinal));
  WizardRegistration result;
  try {
    result = RegisterWizardCommand(*state_.db, resource_, typed);
    if (result.step == WizardStep::AskUpdate) {
      state_.currentCommandId = static_cast<int32_t>(result.id);
      if (Box(result.message, kUpdateBoxTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Nothing is written and Kernel ends.
        Close();
        return;
      }
      result = UpdateWizardCommand(*state_.db, resource_, typed);
    }
  } catch (const std::exception& e) {
    // The wizard stays open for another try.
    Box(std::string(kMessageRegisterError) + "\n\n" + e.what(), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (result.step != WizardStep::Registered) {
    Box(result.message, kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(controls_.txtCmdFinal);
    return;
  }
  state_.currentCommandId = static_cast<int32_t>(result.id);
  // A running editor and Maintenance show the new command.
  common::AskKernelToReload();
  common::AskMaintenanceToReload();
  GoOn();
}

void DlgWizard::GoOn() {
  state_.wizardWantsShortcut = Checked(controls_.chkKeys);
  state_.wizardWantsSchedule = Checked(controls_.chkSchedule);
  state_.wizardParametrize = Checked(controls_.chkParam);
  ShowWindow(hwnd(), SW_HIDE);
  const std::vector<FollowUp> steps =
      FollowUpsOf(state_.wizardParametrize, state_.wizardWantsShortcut, state_.wizardWantsSchedule);
  if (steps.empty()) {
    state_.db.reset();
  } else if (steps.front() == FollowUp::SimpleEditor) {
    // The editor on the command; closing it opens the shortcut dialog and
    // the schedule editor as chosen (its unload does that for a program).
    editor_ = std::make_unique<FrmCommands>(state_);
    if (!editor_->Create()) EndWithError("The editor window cannot be created.");
    editor_->Load();
    editor_->SimpleRegister();
  } else {
    if (state_.wizardWantsShortcut) {
      state_.singleTaskDialog = true;
      ShowShortcutDialog(state_, hwnd());
    }
    if (state_.wizardWantsSchedule) ShowScheduleEditor(state_, nullptr, false);
    else state_.db.reset();
  }
  Close();
}

void DlgWizard::Close() {
  if (closing_ || !hwnd()) return;
  closing_ = true;
  // A follow-up keeps Kernel running; without one the last form ends it.
  state_.wizardParametrize = false;
  DestroyWindow(hwnd());
}

}  // namespace kernel
