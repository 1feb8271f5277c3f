// frmCommands: the group editor (treeViewNewGroup and its two buttons).
#include "common/text_rules.h"
#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "kernel/frm_commands.h"
#include "kernel/frm_commands_internal.h"

namespace kernel {

void FrmCommands::OpenGroupEditor(bool adding) {
  TreeNode root;
  if (adding) {
    root = TreeNode{0, 1, "New Command Group", "New Command Group"};
  } else {
    const TreeCommand* c = data_.Find(state_.currentCommandId);
    if (!c || c->type != 1) return;
    // The root shows the bare name: the label being edited is the name.
    root = TreeNode{c->id, 1, c->text, c->text};
  }
  WarningBeep();
  SetStatusText(adding ? L"Adding group of commands" : L"Editing group of commands");
  groupEditorOpen_ = true;
  groupAdding_ = adding;
  groupId_ = root.id;
  group_.Clear();
  LayoutTreeView();
  ShowWindow(controls_.treeViewNewGroup, SW_SHOWNA);
  ShowWindow(controls_.cmdOk, SW_SHOWNA);
  ShowWindow(controls_.cmdCancelAdd, SW_SHOWNA);
  SendMessageW(controls_.cmdOk, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EnableActions(false);

  // The root's members show below it; for a new group it opens for its name.
  groupRoot_ = group_.Add(TVI_ROOT, root, data_);
  if (!adding) {
    for (int64_t member : data_.MembersOf(root.id))
      if (const TreeCommand* c = data_.Find(member)) group_.Add(groupRoot_, NodeOfCommand(*c), data_);
  }
  TreeView_Expand(controls_.treeViewNewGroup, groupRoot_, TVE_EXPAND);
  TreeView_SelectItem(controls_.treeViewNewGroup, groupRoot_);
  if (adding) {
    SetFocus(controls_.treeViewNewGroup);
    TreeView_EditLabel(controls_.treeViewNewGroup, groupRoot_);
  } else {
    SetFocus(controls_.cmdOk);
  }
  focusedControl_ = GetFocus();
}

void FrmCommands::AddNodeToGroup(HTREEITEM source) {
  const TreeNode* node = tree_.NodeOf(source);
  if (!groupEditorOpen_ || !groupRoot_ || !node) return;
  WarningBeep();
  // A member is taken once, and never the group itself or a group that
  // holds it.
  for (HTREEITEM child = group_.FirstChild(groupRoot_); child; child = group_.Next(child))
    if (const TreeNode* member = group_.NodeOf(child); member && member->id == node->id) return;
  if (WouldHoldItself(*state_.db, groupId_, node->id)) return;
  TreeNode copy = *node;
  group_.Add(groupRoot_, copy, data_);
  TreeView_Expand(controls_.treeViewNewGroup, groupRoot_, TVE_EXPAND);
}

void FrmCommands::RegisterGroupCommand() {
  if (!groupEditorOpen_ || !groupRoot_) return;
  // A label still being edited ends first, keeping what was typed.
  if (TreeView_GetEditControl(controls_.treeViewNewGroup)) TreeView_EndEditLabelNow(controls_.treeViewNewGroup, FALSE);
  wchar_t label[1024] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = groupRoot_;
  item.pszText = label;
  item.cchTextMax = 1024;
  TreeView_GetItem(controls_.treeViewNewGroup, &item);
  const std::string text(common::TrimBlanks(common::Narrow(label)));

  std::vector<int64_t> members;
  for (HTREEITEM child = group_.FirstChild(groupRoot_); child; child = group_.Next(child))
    if (const TreeNode* member = group_.NodeOf(child)) members.push_back(member->id);

  EditResult result;
  try {
    result = RegisterGroup(*state_.db, groupAdding_ ? EditMode::Adding : EditMode::Editing, groupId_, text, members);
  } catch (const std::exception&) {
    MessageBoxW(hwnd(), L"Error registering command", kBoxTitle, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!result.ok) {
    common::ShowMessageBox(hwnd(), common::Widen(result.message), kBoxTitle, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (result.id != 0) {
    state_.currentCommandId = static_cast<int32_t>(result.id);
    CloseGroupEditor();
    Reload();
    return;
  }
  CloseGroupEditor();
}

void FrmCommands::CloseGroupEditor() {
  if (dragItem_) EndDrag(false);
  SetStatusText(L"");
  groupEditorOpen_ = false;
  group_.Clear();
  groupRoot_ = nullptr;
  groupId_ = 0;
  ShowWindow(controls_.treeViewNewGroup, SW_HIDE);
  ShowWindow(controls_.cmdOk, SW_HIDE);
  ShowWindow(controls_.cmdCancelAdd, SW_HIDE);
  SendMessageW(controls_.cmdOk, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  LayoutTreeView();
  EnableActions(true);
  SetFocus(controls_.TreeView);
  focusedControl_ = controls_.TreeView;
}

}  // namespace kernel
