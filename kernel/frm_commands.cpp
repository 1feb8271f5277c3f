#include "kernel/frm_commands.h"

#include <algorithm>
#include <utility>

#include "common/win32/forms.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "kernel/backup_actions.h"
#include "kernel/bring_to_front.h"
#include "kernel/core/type_lists.h"
#include "kernel/dialog_window.h"
#include "kernel/dialogs.h"
#include "common/win32/dpi.h"
#include "kernel/resource.h"
#include "kernel/window_classes.h"
#include "kernel/frm_commands_internal.h"

namespace kernel {

namespace {

constexpr UINT_PTR kClockTimer = 1;
// The frames' size as designed, in twips; the tree frame grows with the form.
constexpr SIZE kFrameTwips = {7935, 3855};
// The commands tree's height while the group editor shows below it.
constexpr int kTreeHeightWithGroupTwips = 2200;

}  // namespace

HWND Child(HWND parent, const wchar_t* cls, DWORD style, int id, DWORD exStyle) {
  return common::CreateChild(parent, cls, L"", WS_CLIPSIBLINGS | style, id, exStyle);
}

void Place(HWND w, int x, int y, int cx, int cy) {
  SetWindowPos(w, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

FrmCommands::FrmCommands(ModStructs& state) : state_(state), treeFrame_(kFrameTwips), simpleFrame_(kFrameTwips) {}

FrmCommands::~FrmCommands() {
  if (hwnd()) DestroyWindow(hwnd());
}

bool FrmCommands::Create() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!RegisterControlClasses(instance) || !RegisterFormClass(instance)) return false;
  // Created on the primary monitor, so that its DPI is the one to size by.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  return WindowBase::Create(0, kFormClass, kKernelTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, mi.rcWork.left,
                            mi.rcWork.top, 400, 300, nullptr, nullptr, instance) != nullptr;
}

LRESULT FrmCommands::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      dpi_ = common::DpiOf(hwnd());
      if (!CreateControls()) return -1;
      state_.FormOpened();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      mm->ptMinTrackSize.x = common::TwipsToPixels(kMinimumWidthTwips, dpi_);
      mm->ptMinTrackSize.y = common::TwipsToPixels(kMinimumHeightTwips, dpi_);
      return 0;
    }
    case WM_SIZE:
      OnSize(wp);
      return 0;
    case WM_DPICHANGED:
      dpi_ = HIWORD(wp);
      ApplyFont();
      MoveToSuggestedRect(hwnd(), lp, true);
      Layout();
      return 0;
    case WM_ACTIVATE:
      if (OnActivate(LOWORD(wp) != WA_INACTIVE, HIWORD(wp) != 0)) return 0;
      break;
    case WM_TIMER:
      if (wp == kClockTimer) statusBar_.Tick();
      return 0;
    case WM_COMMAND:
      if (HIWORD(wp) == CBN_SELCHANGE) {
        if (LOWORD(wp) == IDC_CMB_TIPO_OP) OnObjectTypeChange();
        else if (LOWORD(wp) == IDC_CMB_PARAMETRO) OnParameterTypeChange();
        return 0;
      }
      if (HIWORD(wp) == BN_CLICKED || HIWORD(wp) == 1 || lp == 0) OnCommand(LOWORD(wp));
      return 0;
    case kMsgReload:
      // Asked from outside (F5): the store is read again, and the asker was
      // let go before this.
      try {
        ReopenDatabase(state_);
      } catch (const std::exception& e) {
        EndWithError(e.what());
      }
      Reload();
      return 0;
    case kMsgFormKey:
      OnFormKey(wp);
      return 0;
    case DM_GETDEFID:
      // Enter clicks the button with the focus, else the open editor's
      // "Register Command".
      return DefaultButtonAnswer(hwnd(), groupEditorOpen_                     ? IDC_CMD_OK
                                         : simpleMode_ != SimpleMode::Closed ? IDC_CMD_CONSTRUIR
                                                                             : 0);
    case kMsgBrowseFolder:
      ChooseMainObject();
      if (controls_.cmdConstruir) SetFocus(controls_.cmdConstruir);
      return 0;
    case WM_MOUSEMOVE:
      if (dragItem_) {
        POINT p{};
        GetCursorPos(&p);
        HWND over = WindowFromPoint(p);
        SetCursor(LoadCursorW(nullptr, over == controls_.treeViewNewGroup ? IDC_ARROW : IDC_NO));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (dragItem_) EndDrag(true);
      return 0;
    case WM_CAPTURECHANGED:
      if (dragItem_) EndDrag(false);
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<NMHDR*>(lp));
    case WM_NEXTDLGCTL:
      return NextDialogControl(wp, lp);
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      // An open menu takes Esc itself.
      inMenu_ = msg == WM_ENTERMENULOOP;
      break;
    case WM_MEASUREITEM:
      if (auto& m = *reinterpret_cast<MEASUREITEMSTRUCT*>(lp); m.CtlID == IDC_CMB_TIPO_OP) {
        m.itemHeight = static_cast<UINT>(ObjectTypeItemHeight());
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp); d.CtlID == IDC_CMB_TIPO_OP) {
        DrawObjectTypeItem(d);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      Unload();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kClockTimer);
      if (keyHook_) UnhookWindowsHookEx(keyHook_);
      keyHook_ = nullptr;
      if (previewForm == this) previewForm = nullptr;
      state_.FormClosed();
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

bool FrmCommands::CreateControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!toolbar_.Create(hwnd(), instance) || !statusBar_.Create(hwnd(), instance)) return false;
  // Window order decides what the other programs' searches find: the
  // simple-command frame first, the tree frame second; in the tree frame the
  // group tree first, the commands tree second.
  controls_.frameAddSimple = Child(hwnd(), kFrameClass, WS_CLIPCHILDREN, IDC_FRAME_ADD_SIMPLE, WS_EX_CONTROLPARENT);
  controls_.frameTreeView = Child(hwnd(), kFrameClass, WS_CLIPCHILDREN, IDC_FRAME_TREE_VIEW, WS_EX_CONTROLPARENT);
  if (!controls_.frameAddSimple || !controls_.frameTreeView) return false;
  const DWORD treeStyle = WS_TABSTOP | WS_BORDER | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
  controls_.treeViewNewGroup =
      Child(controls_.frameTreeView, kTreeClass, treeStyle | TVS_EDITLABELS | TVS_DISABLEDRAGDROP, IDC_TREE_VIEW_NEW_GROUP);
  controls_.TreeView = Child(controls_.frameTreeView, kTreeClass, WS_VISIBLE | treeStyle, IDC_TREE_VIEW);
  // Drawn by the form, so that "(Choose an object type)" shows while no type
  // is chosen: a cue banner is not drawn everywhere.
  controls_.cmbTipoOp = Child(controls_.frameAddSimple, WC_COMBOBOXW,
                              WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                              IDC_CMB_TIPO_OP);
  controls_.cmbParametro = Child(controls_.frameAddSimple, WC_COMBOBOXW,
                                 WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_CMB_PARAMETRO);
  // The themed background covers the form behind the frames.
  controls_.flash = Child(hwnd(), kBackdropClass, 0, IDC_FLASH);
  if (!controls_.treeViewNewGroup || !controls_.TreeView || !controls_.cmbTipoOp || !controls_.cmbParametro ||
      !controls_.flash)
    return false;
  tree_.Attach(controls_.TreeView);
  group_.Attach(controls_.treeViewNewGroup);
  if (!CreateSimpleControls()) return false;
  controls_.cmdOk = Child(controls_.frameTreeView, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, IDC_CMD_OK);
  controls_.cmdCancelAdd = Child(controls_.frameTreeView, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, IDC_CMD_CANCEL_ADD);
  if (!controls_.cmdOk || !controls_.cmdCancelAdd) return false;
  SetWindowTextW(controls_.cmdOk, L"&Register Command");
  SetWindowTextW(controls_.cmdCancelAdd, L"Cance&l");
  // The form sees its keys before its controls do.
  previewForm = this;
  keyHook_ = SetWindowsHookExW(WH_KEYBOARD, KeyPreview, nullptr, GetCurrentThreadId());
  SetWindowPos(controls_.flash, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  menu_.reset(CreatePopupMenu());
  if (!menu_) return false;
  AppendMenuW(menu_.get(), MF_STRING, IDM_INCREASE, L"Increase");
  AppendMenuW(menu_.get(), MF_STRING, IDM_DECREASE, L"Decrease");
  AppendMenuW(menu_.get(), MF_STRING, IDM_VIEW_SHORTCUTS, L"View shortcuts");
  AppendMenuW(menu_.get(), MF_STRING, IDM_VIEW_SCHEDULED_TIMES, L"View scheduled times");
  AppendMenuW(menu_.get(), MF_STRING, IDM_SOUND_WARNING, L"Sound warning");
  AppendMenuW(menu_.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu_.get(), MF_STRING | MF_GRAYED, IDM_UNDO_DELETE, L"&Undo delete\tCtrl+Z");
  AppendBackupItems(menu_.get());

  ApplyFont();
  FillTypeLists();
  SetTimer(hwnd(), kClockTimer, 1000, nullptr);
  return true;
}

void FrmCommands::FillTypeLists() {
  for (auto entry : ObjectTypeEntries())
    SendMessageW(controls_.cmbTipoOp, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(common::Widen(entry).c_str()));
  for (auto entry : ParameterTypeEntries())
    SendMessageW(controls_.cmbParametro, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(common::Widen(entry).c_str()));
}

void FrmCommands::ApplyFont() {
  // The old font goes only after every control has let it go.
  common::Font old = std::move(font_);
  font_.reset(common::CreateMessageFont(dpi_));
  for (HWND w : {controls_.TreeView, controls_.treeViewNewGroup, controls_.cmbTipoOp, controls_.cmbParametro,
                 controls_.txtMainObject, controls_.cmdGetMainObject, controls_.txtParameterText,
                 controls_.cmdGetParameterType, controls_.txtCmdFinal, controls_.cmdConstruir, controls_.cmdCancel,
                 controls_.lblTipoOp, controls_.lblMainObject, controls_.lblParametro, controls_.lblParameterText,
                 controls_.lblCmdFinal, controls_.cmdOk, controls_.cmdCancelAdd})
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  const int itemHeight = ObjectTypeItemHeight();
  for (WPARAM part : {static_cast<WPARAM>(-1), WPARAM{0}})
    SendMessageW(controls_.cmbTipoOp, CB_SETITEMHEIGHT, part, itemHeight);
  // The node pictures follow the DPI too.
  images_.reset(CreateTreeImages(dpi_));
  for (HWND tree : {controls_.TreeView, controls_.treeViewNewGroup})
    if (tree) TreeView_SetImageList(tree, images_.get(), TVSIL_NORMAL);
}

void FrmCommands::Load() {
  FormSettings stored = ReadFormSettings([](std::string_view section, std::string_view key, std::string_view def) {
    return common::GetSetting(kSettingsApplication, section, key, def);
  });
  // The size flags are kept whatever the start, so that unloading writes
  // back what was read.
  settings_ = stored;
  state_.viewShortcuts = stored.viewShortcuts;
  state_.viewScheduledTimes = stored.viewScheduledTimes;
  CheckMenuItem(menu_.get(), IDM_VIEW_SHORTCUTS, state_.viewShortcuts ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu_.get(), IDM_VIEW_SCHEDULED_TIMES, state_.viewScheduledTimes ? MF_CHECKED : MF_UNCHECKED);

  SIZE twips = {kMinimumWidthTwips, kMinimumHeightTwips};
  if (!state_.startedWithCommandLine) {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    loadTreeView(0, nullptr);
    // The first node is selected, as a click on it would.
    if (HTREEITEM first = TreeView_GetRoot(controls_.TreeView)) TreeView_SelectItem(controls_.TreeView, first);
    SetCursor(previous);
    twips = {stored.width, stored.height};
  }
  // Centred on the work area, never larger than it.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT& work = mi.rcWork;
  int cx = std::max(common::TwipsToPixels(static_cast<int>(twips.cx), dpi_), common::TwipsToPixels(kMinimumWidthTwips, dpi_));
  int cy = std::max(common::TwipsToPixels(static_cast<int>(twips.cy), dpi_), common::TwipsToPixels(kMinimumHeightTwips, dpi_));
  cx = std::min<int>(cx, work.right - work.left);
  cy = std::min<int>(cy, work.bottom - work.top);
  SetWindowPos(hwnd(), nullptr, work.left + (work.right - work.left - cx) / 2, work.top + (work.bottom - work.top - cy) / 2,
               cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  isMaximized_ = false;
  if (!state_.startedWithCommandLine) settingsLoaded_ = true;

  ShowWindow(controls_.flash, state_.themeOn ? SW_SHOWNA : SW_HIDE);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  UpdateWindow(hwnd());
  TakeTheFront(hwnd());
  OnFirstActivation();
}

bool FrmCommands::OnActivate(bool active, bool minimized) {
  if (!active) {
    HWND focus = GetFocus();
    focusedControl_ = focus && IsChild(hwnd(), focus) ? focus : nullptr;
    return false;
  }
  OnFirstActivation();
  // The focus goes back to the control that had it; the default handling
  // would put it on the form itself.
  if (minimized || !focusedControl_ || !IsChild(hwnd(), focusedControl_) || !IsWindowVisible(focusedControl_))
    return false;
  SetFocus(focusedControl_);
  return true;
}

void FrmCommands::OnFirstActivation() {
  if (activated_ || !IsWindowVisible(hwnd())) return;
  activated_ = true;
  if (state_.startedWithCommandLine) return;
  ShowWindow(controls_.frameTreeView, SW_SHOWNA);
  SetFocus(controls_.TreeView);
  focusedControl_ = controls_.TreeView;
  LayoutTreeView();
}

SIZE FrmCommands::FormTwips() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {common::PixelsToTwips(r.right - r.left, dpi_), common::PixelsToTwips(r.bottom - r.top, dpi_)};
}

void FrmCommands::OnSize(WPARAM kind) {
  if (kind == SIZE_MINIMIZED) return;
  const SIZE form = FormTwips();
  if (settingsLoaded_) {
    if (!baseRecorded_ && kind != SIZE_MAXIMIZED) {
      base_ = form;
      baseRecorded_ = true;
    }
    if (baseRecorded_ && (form.cx >= kMinimumWidthTwips || form.cy >= kMinimumHeightTwips)) {
      // The tree frame follows the form's growth, never below the editor frame.
      treeFrame_.cx = std::max(simpleFrame_.cx, treeFrame_.cx + form.cx - base_.cx);
      treeFrame_.cy = std::max(simpleFrame_.cy, treeFrame_.cy + form.cy - base_.cy);
      isMaximized_ = kind == SIZE_MAXIMIZED;
      settings_.cantDecreaseWidth = false;
      settings_.cantDecreaseHeight = false;
    }
  }
  Layout();
  LayoutSimpleControls();
  if (baseRecorded_) base_ = form;
}

void FrmCommands::Layout() {
  if (!toolbar_.hwnd()) return;
  SendMessageW(toolbar_.hwnd(), TB_AUTOSIZE, 0, 0);
  statusBar_.Layout(dpi_);
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int top = toolbar_.Height(), bottom = client.bottom - statusBar_.Height();
  SetWindowPos(controls_.flash, HWND_BOTTOM, 0, top, client.right, std::max(0, bottom - top), SWP_NOACTIVATE);
  CenterFrames();
  LayoutTreeView();
}

void FrmCommands::CenterFrames() {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int top = toolbar_.Height(), height = client.bottom - statusBar_.Height() - top;
  struct {
    HWND frame;
    SIZE twips;
  } frames[] = {{controls_.frameAddSimple, simpleFrame_}, {controls_.frameTreeView, treeFrame_}};
  for (const auto& f : frames) {
    const int cx = common::TwipsToPixels(static_cast<int>(f.twips.cx), dpi_), cy = common::TwipsToPixels(static_cast<int>(f.twips.cy), dpi_);
    Place(f.frame, (client.right - cx) / 2, top + (height - cy) / 2, cx, cy);
  }
}

void FrmCommands::LayoutTreeView() {
  const int fw = static_cast<int>(treeFrame_.cx), fh = static_cast<int>(treeFrame_.cy);
  const int width = fw - 325, left = (fw - width) / 2 - fw / 140;
  const int height = fh - 500, top = (fh - height) / 2 - fh / 30;
  auto px = [this](int twips) { return common::TwipsToPixels(twips, dpi_); };
  if (!groupEditorOpen_) {
    for (HWND tree : {controls_.TreeView, controls_.treeViewNewGroup}) Place(tree, px(left), px(top), px(width), px(height));
    return;
  }
  // The group editor: the commands tree above, the group tree below it,
  // its two buttons at the bottom right.
  const int treeHeight = std::min(kTreeHeightWithGroupTwips, height / 2);
  const int buttonHeight = 360, buttonWidth = 1900, gap = 60;
  const int groupTop = top + treeHeight + gap;
  const int groupHeight = std::max(300, fh - groupTop - buttonHeight - 2 * gap - 60);
  Place(controls_.TreeView, px(left), px(top), px(width), px(treeHeight));
  Place(controls_.treeViewNewGroup, px(left), px(groupTop), px(width), px(groupHeight));
  const int buttonsTop = groupTop + groupHeight + gap;
  Place(controls_.cmdCancelAdd, px(left + width - buttonWidth), px(buttonsTop), px(buttonWidth), px(buttonHeight));
  Place(controls_.cmdOk, px(left + width - 2 * buttonWidth - gap), px(buttonsTop), px(buttonWidth), px(buttonHeight));
}

void FrmCommands::OnCommand(int id) {
  if (int index = ButtonOfCommand(id)) {
    std::string_view action = ActionOfButton(index);
    if (!action.empty()) DoCommandAction(action);
    return;
  }
  switch (id) {
    case IDC_CMD_GET_MAIN_OBJECT:
      ChooseMainObject();
      break;
    case IDC_CMD_GET_PARAMETER_TYPE:
      ChooseParameter();
      break;
    case IDC_CMD_CONSTRUIR:
    case IDOK:
      if (groupEditorOpen_ && id == IDOK) RegisterGroupCommand();
      else if (simpleMode_ != SimpleMode::Closed) RegisterSimple();
      break;
    case IDC_CMD_CANCEL:
      CancelSimple();
      break;
    case IDC_CMD_OK:
      RegisterGroupCommand();
      break;
    case IDC_CMD_CANCEL_ADD:
      CloseGroupEditor();
      break;
    case IDM_VIEW_SHORTCUTS:
    case IDM_VIEW_SCHEDULED_TIMES:
    case IDM_SOUND_WARNING:
      ToggleMenuSwitch(id);
      break;
    case IDM_UNDO_DELETE:
      UndoDelete();
      break;
    case IDM_INCREASE:
      IncreaseTree(true);
      break;
    case IDM_DECREASE:
      IncreaseTree(false);
      break;
    case IDM_EXPORT_COMMANDS:
      ExportCommandsFromMenu(hwnd(), state_);
      break;
    case IDM_IMPORT_COMMANDS:
      // Reloaded as an F5 does: the store read again, Maintenance asked to.
      if (ImportCommandsFromMenu(hwnd(), state_) == BackupOutcome::kDone) PostMessageW(hwnd(), kMsgReload, 0, 0);
      break;
  }
}

void FrmCommands::ToggleMenuSwitch(int id) {
  bool on = !(GetMenuState(menu_.get(), static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED);
  CheckMenuItem(menu_.get(), static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  switch (id) {
    case IDM_VIEW_SHORTCUTS:
      state_.viewShortcuts = on;
      Reload();
      break;
    case IDM_VIEW_SCHEDULED_TIMES:
      state_.viewScheduledTimes = on;
      Reload();
      break;
    case IDM_SOUND_WARNING:
      state_.beepFrequency = on ? 1000 : 0;
      state_.beepDuration = on ? 200 : 0;
      break;
  }
}

void FrmCommands::WriteSettings() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd(), &wp);
  // The size the window has when shown normally, also when it is minimized
  // or maximized now.
  FormSettings out = settings_;
  out.viewShortcuts = state_.viewShortcuts;
  out.viewScheduledTimes = state_.viewScheduledTimes;
  out.width = std::min(kLargestTwips, common::PixelsToTwips(wp.rcNormalPosition.right - wp.rcNormalPosition.left, dpi_));
  out.height = std::min(kLargestTwips, common::PixelsToTwips(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, dpi_));
  WriteFormSettings(out, [](std::string_view section, std::string_view key, std::string_view value) {
    common::SaveSetting(kSettingsApplication, section, key, value);
  });
}

void FrmCommands::Unload() {
  if (unloading_) return;
  unloading_ = true;
  WriteSettings();
  if (state_.commandLineIsProgram) {
    ShowWindow(hwnd(), SW_HIDE);
    if (state_.wizardWantsShortcut) {
      state_.singleTaskDialog = true;
      ShowShortcutDialog(state_, hwnd());
    }
    if (state_.wizardWantsSchedule) ShowScheduleEditor(state_, nullptr, false);
    else state_.db.reset();
  }
  DestroyWindow(hwnd());
}

}  // namespace kernel
