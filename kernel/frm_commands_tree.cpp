// frmCommands: the commands tree, its keys and menu, and the editor's
// actions on the selected node.
#include <algorithm>
#include <array>

#include "common/text_rules.h"
#include "common/win32/dpi.h"
#include "common/win32/message_box.h"
#include "common/win32/process.h"
#include "common/win32/reload_requests.h"
#include "common/win32/text.h"
#include "kernel/dialogs.h"
#include "kernel/frm_commands.h"
#include "kernel/frm_commands_internal.h"
#include "kernel/input_box.h"
#include "kernel/resource.h"
#include "store/command_text.h"
#include "store/command_rules.h"

namespace kernel {

namespace {

// The Ctrl letters and the toolbar buttons whose actions they run.
struct CtrlKey {
  WORD key;
  int button;
};
constexpr CtrlKey kCtrlKeys[] = {{'X', 1}, {'A', 2}, {'G', 3}, {'S', 5}, {'T', 7}, {'R', 9}, {'C', 11}, {'V', 13}};

// The eight action buttons.
constexpr int kActionButtons[] = {1, 2, 3, 5, 7, 9, 11, 13};

// A dropped-down list or an open menu takes Esc itself, as everywhere in
// Windows: it closes, and the form stays.
bool ClosesItselfOnEscape(std::initializer_list<HWND> combos) {
  for (HWND combo : combos)
    if (combo && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return true;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

}  // namespace

FrmCommands* previewForm = nullptr;

LRESULT CALLBACK FrmCommands::KeyPreview(int code, WPARAM wp, LPARAM lp) {
  // Only what the form takes is decided here; the work is posted.
  FrmCommands* form = previewForm;
  const bool down = (lp & 0x80000000) == 0, repeat = (lp & 0x40000000) != 0;
  if (code == HC_ACTION && down && !repeat && form && form->hwnd() && GetActiveWindow() == form->hwnd() &&
      !form->state_.startedWithCommandLine) {
    if (wp == VK_ESCAPE) {
      // Esc in a label being edited cancels that edit only.
      if (!TreeView_GetEditControl(form->controls_.treeViewNewGroup) && !TreeView_GetEditControl(form->controls_.TreeView) &&
          !form->inMenu_ && !ClosesItselfOnEscape({form->controls_.cmbTipoOp, form->controls_.cmbParametro})) {
        PostMessageW(form->hwnd(), kMsgFormKey, kFormKeyEscape, 0);
        return 1;
      }
    } else if (wp == VK_TAB && form->groupEditorOpen_ && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 &&
               form->GroupEditorTabStop(GetFocus()) >= 0) {
      // The group editor's fields in reading order: the trees' window
      // order is the one other programs search by, not the one seen.
      PostMessageW(form->hwnd(), kMsgFormKey, kFormKeyTab | (GetKeyState(VK_SHIFT) < 0 ? kFormKeyShift : 0), 0);
      return 1;
    } else if (GetKeyState(VK_CONTROL) < 0) {
      // Ctrl+Z undoes the last deletion while the tree shows; in an
      // editor's text box it undoes the typing.
      if (wp == 'Z' && form->toolbar_.IsEnabled(1) && !form->lastDeletion_.empty() &&
          !TreeView_GetEditControl(form->controls_.TreeView)) {
        PostMessageW(form->hwnd(), kMsgFormKey, kFormKeyCtrl | 'Z', 0);
        return 1;
      }
      // The key state as this letter arrives: a lost key-up cannot make a
      // bare letter an action.
      for (const CtrlKey& k : kCtrlKeys)
        if (wp == k.key && form->toolbar_.IsEnabled(k.button)) {
          PostMessageW(form->hwnd(), kMsgFormKey, kFormKeyCtrl | k.key, 0);
          return 1;
        }
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

std::array<HWND, 4> FrmCommands::GroupEditorOrder() const {
  return {controls_.TreeView, controls_.treeViewNewGroup, controls_.cmdOk, controls_.cmdCancelAdd};
}

int FrmCommands::GroupEditorTabStop(HWND w) const {
  const std::array<HWND, 4> order = GroupEditorOrder();
  for (size_t i = 0; i < order.size(); ++i)
    if (w && w == order[i]) return static_cast<int>(i);
  return -1;
}

void FrmCommands::OnFormKey(WPARAM key) {
  if (key == kFormKeyEscape) {
    // Esc ends Kernel at once, whatever is open; nothing is written.
    ExitProcess(0);
  }
  if (key & kFormKeyTab) {
    const int at = GroupEditorTabStop(GetFocus());
    if (!groupEditorOpen_ || at < 0) return;
    const std::array<HWND, 4> order = GroupEditorOrder();
    const size_t step = (key & kFormKeyShift) ? order.size() - 1 : 1;
    SetFocus(order[(static_cast<size_t>(at) + step) % order.size()]);
    return;
  }
  const WORD letter = static_cast<WORD>(key & 0xFFFF);
  if (letter == 'Z') {
    if (toolbar_.IsEnabled(1)) UndoDelete();
    return;
  }
  for (const CtrlKey& k : kCtrlKeys)
    if (letter == k.key && toolbar_.IsEnabled(k.button)) {
      std::string_view action = ActionOfButton(k.button);
      DoCommandAction(action);
      return;
    }
}

void FrmCommands::WarningBeep() const {
  if (state_.beepFrequency > 0 && state_.beepDuration > 0)
    Beep(static_cast<DWORD>(state_.beepFrequency), static_cast<DWORD>(state_.beepDuration));
}

void FrmCommands::EnableActions(bool enabled) {
  for (int b : kActionButtons) toolbar_.EnableButton(b, enabled);
}

bool FrmCommands::HasTarget() const { return tree_.Selected() != nullptr || state_.startedWithCommandLine; }

std::string FrmCommands::DisplayDate(std::string_view storeDate) const { return dateText_(storeDate); }

// --- Loading --------------------------------------------------------------------

void FrmCommands::loadTreeView(int32_t parentId, HTREEITEM parent) {
  if (parentId >= 1 && parent) {
    tree_.Expanding(parent, data_);
    return;
  }
  if (!state_.db) return;
  dateText_.Forget();  // the regional settings may have changed since the last load
  LabelOptions options{state_.viewShortcuts, state_.viewScheduledTimes,
                       [this](std::string_view d) { return DisplayDate(d); }};
  data_ = LoadCommandTree(*state_.db, options);
  reloading_ = true;
  tree_.LoadTop(data_);
  reloading_ = false;
}

void FrmCommands::CleanTreeViews() {
  reloading_ = true;
  tree_.Clear();
  reloading_ = false;
  // A group being built stays as it is: only the commands tree is read again.
  RefreshMaintenance();
}

void FrmCommands::RefreshMaintenance() {
  if (!FindWindowW(common::kFormClass, common::kMaintenanceTitle)) return;
  try {
    ReopenDatabase(state_);
  } catch (const std::exception& e) {
    EndWithError(e.what());
  }
  common::AskMaintenanceToReload();
}

void FrmCommands::Reload() {
  SetStatusText(L"Reassemblying tree");
  CleanTreeViews();
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  loadTreeView(0, nullptr);
  SetCursor(previous);
  // The command worked on is selected again when it is still there.
  if (HTREEITEM again = state_.currentCommandId ? tree_.FindTop(state_.currentCommandId) : nullptr) {
    TreeView_SelectItem(controls_.TreeView, again);
    TreeView_EnsureVisible(controls_.TreeView, again);
  } else {
    selectedCommandText_.clear();
  }
  SetStatusText(L"");
}

// --- The tree's notifications -------------------------------------------------------

LRESULT FrmCommands::OnNotify(NMHDR& header) {
  if (header.code == TTN_GETDISPINFOW) {
    toolbar_.OnGetDispInfo(reinterpret_cast<NMTTDISPINFOW&>(header));
    return 0;
  }
  const bool commands = header.hwndFrom == controls_.TreeView, group = header.hwndFrom == controls_.treeViewNewGroup;
  if (!commands && !group) return 0;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      auto& nm = reinterpret_cast<NMTREEVIEWW&>(header);
      if (nm.action & TVE_EXPAND) (commands ? tree_ : group_).Expanding(nm.itemNew.hItem, data_);
      return 0;
    }
    case TVN_SELCHANGEDW:
      if (commands) OnTreeSelection(reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem);
      return 0;
    case TVN_KEYDOWN:
      if (commands) OnTreeKey(reinterpret_cast<NMTVKEYDOWN&>(header).wVKey);
      return 0;
    case NM_DBLCLK:
      if (commands) EditSelected();
      return 0;
    case NM_RCLICK:
      if (commands && !groupEditorOpen_) ShowTreeMenu();
      return 0;
    case TVN_BEGINDRAGW:
      if (commands && groupEditorOpen_) {
        dragItem_ = reinterpret_cast<NMTREEVIEWW&>(header).itemNew.hItem;
        TreeView_SelectItem(controls_.TreeView, dragItem_);
        SetCapture(hwnd());
      }
      return 0;
    case TVN_BEGINLABELEDITW: {
      // Only the group's root takes a new name, as long as a command text.
      const bool allowed = group && reinterpret_cast<NMTVDISPINFOW&>(header).item.hItem == groupRoot_;
      if (HWND edit = allowed ? TreeView_GetEditControl(controls_.treeViewNewGroup) : nullptr)
        SendMessageW(edit, EM_LIMITTEXT, store::kMaxCommandText, 0);
      return !allowed;
    }
    case TVN_ENDLABELEDITW:
      return group && reinterpret_cast<NMTVDISPINFOW&>(header).item.pszText != nullptr;
  }
  return 0;
}

void FrmCommands::OnTreeSelection(HTREEITEM item) {
  if (reloading_ || !item) return;
  if (const TreeNode* node = tree_.NodeOf(item)) {
    state_.currentCommandId = static_cast<int32_t>(node->id);
    selectedCommandText_ = node->text;
  }
}

void FrmCommands::OnTreeKey(WORD key) {
  switch (key) {
    case VK_F5:
      // Sentrix sends this and waits: the reload runs after it is let go.
      PostMessageW(hwnd(), kMsgReload, 0, 0);
      break;
    case VK_RETURN:
    case VK_INSERT:
      // While a group is being built, the keyboard's way to drop the node
      // into it; otherwise Enter edits the node.
      if (groupEditorOpen_) AddNodeToGroup(tree_.Selected());
      else if (key == VK_RETURN) EditSelected();
      break;
    case VK_DELETE:
      if (toolbar_.IsEnabled(1)) DeleteSelected();
      break;
  }
}

void FrmCommands::ShowTreeMenu() {
  POINT p{};
  GetCursorPos(&p);
  EnableMenuItem(menu_.get(), IDM_UNDO_DELETE,
                 MF_BYCOMMAND | (!lastDeletion_.empty() && toolbar_.IsEnabled(1) ? MF_ENABLED : MF_GRAYED));
  TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd(), nullptr);
}

void FrmCommands::IncreaseTree(bool grow) {
  bool& cantWidth = grow ? settings_.cantIncreaseWidth : settings_.cantDecreaseWidth;
  bool& cantHeight = grow ? settings_.cantIncreaseHeight : settings_.cantDecreaseHeight;
  bool& otherWidth = grow ? settings_.cantDecreaseWidth : settings_.cantIncreaseWidth;
  bool& otherHeight = grow ? settings_.cantDecreaseHeight : settings_.cantIncreaseHeight;
  if (cantWidth && cantHeight) return;
  const SIZE form = FormTwips();
  LONG width = treeFrame_.cx, height = treeFrame_.cy;
  if (!cantWidth) {
    width += grow ? 1123 : -1123;
    otherWidth = false;
  }
  if (!cantHeight) {
    height += grow ? 607 : -607;
    otherHeight = false;
  }
  if (grow) {
    if (form.cx - 20 >= width) treeFrame_.cx = width;
    else treeFrame_.cx = form.cx - 10, cantWidth = true;
    if (form.cy - 130 >= height) treeFrame_.cy = height;
    else treeFrame_.cy = form.cy - 130, cantHeight = true;
  } else {
    if (width < simpleFrame_.cx) width = simpleFrame_.cx, cantWidth = true;
    if (height < simpleFrame_.cy) height = simpleFrame_.cy, cantHeight = true;
    treeFrame_ = {width, height};
  }
  LayoutTreeView();
  CenterFrames();
}

// --- The actions ---------------------------------------------------------------------

void FrmCommands::DoCommandAction(std::string_view action) {
  if (action == "Delete") DeleteSelected();
  else if (action == "AddSimple") OpenSimpleEditor(SimpleMode::Adding);
  else if (action == "AddGroup") OpenGroupEditor(true);
  else if (action == "ShortCut") OpenTaskDialog(true);
  else if (action == "Timer") OpenTaskDialog(false);
  else if (action == "Execute") ExecuteCurrent();
  else if (action == "copytoolbar" || action == "copy") CopySelected();
  else if (action == "pastetoolbar" || action == "paste") PasteCopied();
}

void FrmCommands::DeleteSelected() {
  WarningBeep();
  SetStatusText(L"Deleting command");
  HTREEITEM node = tree_.Selected();
  const TreeNode* command = tree_.NodeOf(node);
  if (!command) return;
  const TreeNode* group = tree_.NodeOf(tree_.Parent(node));
  try {
    store::RemovedRows removed = group ? store::RemoveFromGroup(*state_.db, command->id, group->id)
                                       : store::DeleteCommand(*state_.db, command->id);
    if (!group) state_.currentCommandId = 0;
    if (!removed.empty()) lastDeletion_ = std::move(removed);
  } catch (const std::exception&) {
    // The delete is whole or not at all; the tree shows which.
  }
  Reload();
}

void FrmCommands::UndoDelete() {
  if (lastDeletion_.empty()) return;
  WarningBeep();
  try {
    const store::RestoreOutcome out = store::RestoreRemoved(*state_.db, lastDeletion_);
    if (!out.restored()) {
      common::ShowMessageBox(hwnd(), common::Widen(out.message), kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  } catch (const std::exception& e) {
    common::ShowMessageBox(hwnd(), L"The deleted command could not be put back: " + common::Widen(e.what()), kBoxTitle,
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The command put back is selected again.
  if (const auto id = lastDeletion_.FirstCommandId()) state_.currentCommandId = static_cast<int32_t>(*id);
  lastDeletion_ = {};
  Reload();
}

void FrmCommands::ExecuteCurrent() {
  if (!HasTarget()) return;
  WarningBeep();
  SetStatusText(L"Executing command");
  const int32_t id = state_.currentCommandId;
  if (!state_.db->QueryInt("SELECT IdCommand FROM Commands WHERE IdCommand = ?", id)) {
    MessageBoxW(hwnd(), common::Widen(kMessageDoesNotExist).c_str(), kBoxTitle, MB_OK | MB_ICONINFORMATION);
    SetStatusText(L"");
    return;
  }
  // Twelve blanks stand where Promptor's name would; no handle of Kernel's
  // goes along.
  common::StartOptions options;
  options.inheritHandles = false;
  common::StartProgram(state_.programFolder + L"\\promptor.exe", std::wstring(12, L' ') + std::to_wstring(id), options);
  SetStatusText(L"");
}

void FrmCommands::CopySelected() {
  const TreeNode* node = tree_.NodeOf(tree_.Selected());
  if (!node) return;
  copiedCommandId_ = node->id;
  toolbar_.SetToolTip(13, L"Paste command '" + common::Widen(node->text) + L"' <Ctrl - V>");
  toolbar_.ShowButton(kHasContentButton, true);
}

void FrmCommands::PasteCopied() {
  if (copiedCommandId_ == -1) return;
  auto forget = [this] {
    copiedCommandId_ = -1;
    toolbar_.ShowButton(kHasContentButton, false);
    toolbar_.SetToolTip(13, ToolbarButtons()[12].toolTip);
  };
  for (;;) {
    const std::wstring name = InputBox(hwnd(), L"Enter the name for the copied command", kBoxTitle);
    if (common::TrimBlanks(name).empty()) return;  // the copy stays remembered
    const CopyResult r = CopyCommand(*state_.db, copiedCommandId_, common::Narrow(name));
    switch (r.status) {
      case CopyStatus::NameTaken:
        if (MessageBoxW(hwnd(), L"Command already exists. Give it another name ?", kBoxTitle, MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
          forget();
          return;
        }
        continue;
      case CopyStatus::Refused:
        common::ShowMessageBox(hwnd(), common::Widen(r.message), kBoxTitle, MB_OK | MB_ICONINFORMATION);
        continue;
      case CopyStatus::SourceGone:
        common::ShowMessageBox(hwnd(), common::Widen(r.message), kBoxTitle, MB_OK | MB_ICONINFORMATION);
        forget();
        Reload();
        return;
      case CopyStatus::Copied:
        forget();
        state_.currentCommandId = static_cast<int32_t>(r.id);
        Reload();
        return;
    }
  }
}

void FrmCommands::OpenTaskDialog(bool shortcut) {
  if (!HasTarget()) return;
  SetStatusText(shortcut ? L"Editing shortcut keys" : L"Scheduling execution time(s)");
  state_.singleTaskDialog = false;
  if (state_.startedWithCommandLine) {
    state_.startedWithCommandLine = false;
    state_.singleTaskDialog = true;
  }
  if (shortcut) ShowShortcutDialog(state_, hwnd());
  else ShowScheduleEditor(state_, hwnd(), true);
  if (state_.singleTaskDialog) state_.startedWithCommandLine = true;
}

void FrmCommands::EditSelected() {
  if (groupEditorOpen_) return;
  const TreeNode* node = tree_.NodeOf(tree_.Selected());
  if (!node) return;
  state_.currentCommandId = static_cast<int32_t>(node->id);
  if (node->type == 0) OpenSimpleEditor(SimpleMode::Editing);
  else if (node->type == 1) OpenGroupEditor(false);
}

void FrmCommands::EndDrag(bool drop) {
  HTREEITEM source = dragItem_;
  dragItem_ = nullptr;
  if (GetCapture() == hwnd()) ReleaseCapture();
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  if (!drop || !source || !groupEditorOpen_) return;
  POINT p{};
  GetCursorPos(&p);
  HWND over = WindowFromPoint(p);
  if (over == controls_.treeViewNewGroup || IsChild(controls_.treeViewNewGroup, over)) AddNodeToGroup(source);
}

}  // namespace kernel
