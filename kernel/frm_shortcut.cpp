#include "kernel/frm_shortcut.h"

#include <commctrl.h>

#include <utility>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/text.h"
#include "kernel/art/keyboard_art.h"
#include "kernel/core/command_editing.h"
#include "kernel/dialogs.h"
#include "kernel/resource.h"
#include "kernel/window_classes.h"
#include "store/database.h"

namespace kernel {

namespace {

constexpr UINT_PTR kIntroTimer = 1;
constexpr COLORREF kDisplayColour = RGB(24, 33, 46);
constexpr COLORREF kDisplayText = RGB(120, 224, 255);
constexpr COLORREF kBackgroundColour = RGB(238, 241, 246);
// frmShortcutEdit, in twips: its client area, the decorating picture, the
// label and the button.
constexpr SIZE kPlainClient = {6000, 3660};
constexpr RECT kPlainPicture = {690, 180, 690 + 4620, 180 + 1950};
constexpr RECT kPlainLabel = {300, 2310, 5700, 2850};
constexpr RECT kPlainSet = {2250, 3060, 3750, 3480};
// The label inside the keyboard picture's display.
constexpr int kDisplayInset = 75;

// Every key a control of the form would get goes to the form first.
bool TakesEveryKey(UINT message, WPARAM) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_DEADCHAR;
}

RECT Pixels(const RECT& twips, UINT dpi) {
  return RECT{common::TwipsToPixels(twips.left, dpi), common::TwipsToPixels(twips.top, dpi),
              common::TwipsToPixels(twips.right, dpi), common::TwipsToPixels(twips.bottom, dpi)};
}

void Place(HWND w, const RECT& r) {
  if (w) SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
  return common::CreateChild(parent, cls, text, WS_CLIPSIBLINGS | style, id);
}

}  // namespace

ShortcutForm::ShortcutForm(ModStructs& state, HWND owner, Kind kind) : state_(state), owner_(owner), kind_(kind) {}

ShortcutForm::~ShortcutForm() {
  if (hwnd()) DestroyWindow(hwnd());
}

bool ShortcutForm::Create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterFormClass(instance)) return false;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_ANIMATE_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  return WindowBase::Create(WS_EX_DLGMODALFRAME, kFormClass, kShortcutTitle,
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 100,
                            100, owner_, nullptr, instance) != nullptr;
}

bool ShortcutForm::CreateControls() {
  dpi_ = common::DpiOf(hwnd());
  KeyboardPicture::Look look;
  look.clickable = look.hint = kind_ == Kind::Animated;
  if (!picture_.Create(hwnd(), IDC_PICTURE1, RECT{0, 0, 1, 1}, look)) return false;
  controls_.Picture1 = picture_.hwnd();
  controls_.lblComando = Child(hwnd(), WC_STATICW, L"", WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX,
                               IDC_LBL_COMANDO);
  if (!controls_.lblComando) return false;
  if (kind_ == Kind::Plain) {
    controls_.cmdSet = Child(hwnd(), WC_BUTTONW, L"S e t", WS_VISIBLE | BS_PUSHBUTTON, IDC_CMD_SET);
    if (!controls_.cmdSet) return false;
  }
  // The label stands over the picture (in its display, in frmShortcut).
  SetWindowPos(controls_.lblComando, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  displayBrush_.reset(CreateSolidBrush(kDisplayColour));
  backgroundBrush_.reset(CreateSolidBrush(kBackgroundColour));
  Layout();
  RouteKeysToForm(hwnd(), TakesEveryKey);
  return true;
}

void ShortcutForm::Layout() {
  // The old fonts go only after the controls have let them go.
  common::Font oldFont = std::move(font_), oldLabelFont = std::move(labelFont_);
  font_.reset(common::CreateMessageFont(dpi_));
  labelFont_.reset(common::CreatePointFont(L"Tahoma", kind_ == Kind::Animated ? 1600 : 1200, true, dpi_));
  SIZE client;
  if (kind_ == Kind::Animated) {
    client = KeyboardPicture::PixelSize(dpi_);
    Place(controls_.Picture1, RECT{0, 0, client.cx, client.cy});
    Place(controls_.lblComando, Pixels(RECT{art::kDisplayLeft + kDisplayInset, art::kDisplayTop + kDisplayInset,
                                            art::kDisplayLeft + art::kDisplayWidth - kDisplayInset,
                                            art::kDisplayTop + art::kDisplayHeight - kDisplayInset},
                                       dpi_));
    Place(controls_.mp, RECT{0, 0, client.cx, client.cy});
  } else {
    client = SIZE{common::TwipsToPixels(kPlainClient.cx, dpi_), common::TwipsToPixels(kPlainClient.cy, dpi_)};
    Place(controls_.Picture1, Pixels(kPlainPicture, dpi_));
    Place(controls_.lblComando, Pixels(kPlainLabel, dpi_));
    Place(controls_.cmdSet, Pixels(kPlainSet, dpi_));
    SendMessageW(controls_.cmdSet, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  }
  SendMessageW(controls_.lblComando, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), TRUE);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE));
  const SIZE outer = common::WindowSizeFor(client.cx, client.cy, style, exStyle, dpi_);
  SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT ShortcutForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return CreateControls() ? 0 : -1;
    case WM_CHAR:
      OnKey(static_cast<wchar_t>(wp));
      return 0;
    case kMsgPictureClick:
      if (phase_ == Phase::Keyboard && kind_ == Kind::Animated) Act(entry_.Click(static_cast<int>(wp)));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == IDC_MP && HIWORD(wp) == ACN_STOP) {
        if (phase_ == Phase::Intro) EnterKeyboard();
      } else if (LOWORD(wp) == IDC_CMD_SET && HIWORD(wp) == BN_CLICKED) {
        if (phase_ == Phase::Keyboard) Save();
        // The keys go on to the form, not to the button.
        if (hwnd()) SetFocus(hwnd());
      }
      return 0;
    case WM_TIMER:
      // No end of the intro in time: it is given up.
      if (wp == kIntroTimer && phase_ == Phase::Intro) FallBack();
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      if (reinterpret_cast<HWND>(lp) == controls_.lblComando) {
        SetTextColor(dc, kDisplayText);
        SetBkColor(dc, kDisplayColour);
        return reinterpret_cast<LRESULT>(displayBrush_.get());
      }
      SetBkColor(dc, kBackgroundColour);
      return reinterpret_cast<LRESULT>(backgroundBrush_.get());
    }
    case WM_DPICHANGED:
      dpi_ = HIWORD(wp);
      MoveToSuggestedRect(hwnd(), lp, false);
      Layout();
      InvalidateRect(hwnd(), nullptr, TRUE);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kIntroTimer);
      StopRoutingKeys(hwnd());
      modal_.EndModal();
      if (phase_ != Phase::FellBack) {
        phase_ = Phase::Closed;
        ClearEditorStatus(owner_);
      }
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

void ShortcutForm::Load() {
  hasCommand_ = EditorHasSelection(owner_) || state_.singleTaskDialog;
  entry_.Reset();
  ShowEntry();
  if (kind_ == Kind::Animated && hasCommand_) {
    StartIntro();
    if (phase_ == Phase::FellBack) return;
  } else {
    EnterKeyboard();
  }
  CenterOver(hwnd(), owner_);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
}

void ShortcutForm::StartIntro() {
  phase_ = Phase::Intro;
  RECT client;
  GetClientRect(hwnd(), &client);
  controls_.mp = CreateWindowExW(0, ANIMATE_CLASSW, L"", WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TIMER, 0, 0,
                                 client.right, client.bottom, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MP)), GetModuleHandleW(nullptr),
                                 nullptr);
  const std::wstring clip = state_.programFolder + L"\\keyboard.avi";
  if (!controls_.mp || !Animate_Open(controls_.mp, clip.c_str()) || !Animate_Play(controls_.mp, 0, -1, 1)) {
    FallBack();
    return;
  }
  SetWindowPos(controls_.mp, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetTimer(hwnd(), kIntroTimer, kIntroDeadlineMs, nullptr);
}

void ShortcutForm::FallBack() {
  phase_ = Phase::FellBack;
  KillTimer(hwnd(), kIntroTimer);
  if (controls_.mp) Animate_Close(controls_.mp);
  modal_.EndModal();
  DestroyWindow(hwnd());
}

void ShortcutForm::EnterKeyboard() {
  KillTimer(hwnd(), kIntroTimer);
  if (controls_.mp) {
    Animate_Close(controls_.mp);
    ShowWindow(controls_.mp, SW_HIDE);
    SetWindowPos(controls_.mp, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  entry_.Reset();
  if (hasCommand_) LoadCommand();
  ShowEntry();
  phase_ = Phase::Keyboard;
}

void ShortcutForm::LoadCommand() {
  if (!state_.db) return;
  try {
    auto row = state_.db->Prepare("SELECT userCommand, shortcut FROM Commands WHERE IdCommand = ?");
    row.Bind(state_.currentCommandId);
    if (!row.Step()) return;
    SetWindowTextW(hwnd(), (L"Editing shortcut for \"" + common::Widen(row.Text(0)) + L"\"").c_str());
    if (!row.IsNull(1) && !row.Text(1).empty()) entry_.Load(row.Text(1));
  } catch (const std::exception& e) {
    ShowBox(hwnd(), e.what(), MB_OK | MB_ICONERROR);
  }
}

void ShortcutForm::ShowEntry() { SetWindowTextW(controls_.lblComando, common::Widen(entry_.Label()).c_str()); }

void ShortcutForm::OnKey(wchar_t typed) {
  if (phase_ != Phase::Keyboard || typed >= 0x80) return;
  Act(entry_.Press(static_cast<char>(typed)));
}

void ShortcutForm::Act(KeyResult result) {
  if (result.action == EntryAction::None) return;
  if (kind_ == Kind::Animated && result.flashKey >= 0) picture_.Flash(result.flashKey);
  switch (result.action) {
    case EntryAction::Added:
    case EntryAction::Removed:
      ShowEntry();
      break;
    case EntryAction::Save:
      Save();
      break;
    case EntryAction::Cancel:
      Close();
      break;
    case EntryAction::None:
      break;
  }
}

void ShortcutForm::Save() {
  // Without a command there is nothing to store the entry in.
  if (!hasCommand_) {
    Close();
    return;
  }
  if (!state_.db) {
    ShowBox(hwnd(), "The command store is not open.", MB_OK | MB_ICONERROR);
    return;
  }
  try {
    SaveOutcome outcome = SaveShortcut(*state_.db, state_.currentCommandId, entry_.characters());
    if (outcome.status == SaveStatus::AskOverwrite) {
      if (ShowBox(hwnd(), OverwriteQuestion(outcome.otherText), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
      outcome = TakeOverShortcut(*state_.db, state_.currentCommandId, entry_.characters(), outcome.otherId);
    }
    switch (outcome.status) {
      case SaveStatus::Saved:
        AfterSave();
        return;
      case SaveStatus::Unchanged:
        Close();
        return;
      case SaveStatus::Refused:
        // Taken meanwhile by another program: the user chooses again.
        ShowBox(hwnd(), kMessageShortcutRefused, MB_OK | MB_ICONEXCLAMATION);
        return;
      case SaveStatus::CommandGone:
        ShowBox(hwnd(), kMessageDoesNotExist, MB_OK | MB_ICONINFORMATION);
        RebuildEditorTree(owner_);
        Close();
        return;
      case SaveStatus::AskOverwrite:
        return;
    }
  } catch (const std::exception& e) {
    // The store failed (locked, gone): said, and the entry stays for another try.
    ShowBox(hwnd(), e.what(), MB_OK | MB_ICONERROR);
  }
}

void ShortcutForm::AfterSave() {
  if (state_.viewShortcuts && !state_.startedWithCommandLine) RebuildEditorTree(owner_);
  // The editor open in another Kernel shows the shortcut without an F5.
  AskOtherEditorToReload();
  Close();
}

void ShortcutForm::Close() {
  if (!hwnd()) return;
  modal_.EndModal();
  DestroyWindow(hwnd());
}

void ShortcutForm::RunModal() {
  if (hwnd()) modal_.Run(hwnd(), owner_);
}

}  // namespace kernel
