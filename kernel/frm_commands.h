// frmCommands: Kernel's editor window "Orvane Kernel". Its two frames and
// two trees are laid out so that the other programs' searches
// (FindWindowEx by class, in window order) reach the commands tree: the
// second "ThunderRT6Frame" is frameTreeView, and the second
// "TreeView20WndClass" in it is the commands tree TreeView.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/window_classes.h"
#include "kernel/commands_toolbar.h"
#include "kernel/core/command_editing.h"
#include "kernel/core/command_tree.h"
#include "kernel/core/form_settings.h"
#include "kernel/mod_structs.h"
#include "kernel/status_bar.h"
#include "kernel/tree_nodes.h"
#include "store/command_rules.h"
#include "store/win32/date_text.h"

namespace kernel {

class FrmCommands : public KernelForm {
 public:
  struct Controls {
    HWND frameAddSimple = nullptr;
    HWND frameTreeView = nullptr;
    HWND TreeView = nullptr;
    HWND treeViewNewGroup = nullptr;
    HWND cmbTipoOp = nullptr;
    HWND cmbParametro = nullptr;
    HWND flash = nullptr;
    // frameAddSimple
    HWND txtMainObject = nullptr;
    HWND cmdGetMainObject = nullptr;
    HWND txtParameterText = nullptr;
    HWND cmdGetParameterType = nullptr;
    HWND txtCmdFinal = nullptr;
    HWND cmdConstruir = nullptr;
    HWND cmdCancel = nullptr;
    HWND lblTipoOp = nullptr, lblMainObject = nullptr, lblParametro = nullptr, lblParameterText = nullptr,
         lblCmdFinal = nullptr;
    HWND toolTips = nullptr;
    // frameTreeView: the group editor's buttons
    HWND cmdOk = nullptr;
    HWND cmdCancelAdd = nullptr;
  };

  explicit FrmCommands(ModStructs& state);
  // Destroys the window while it is still this form, so that its closing
  // steps run.
  ~FrmCommands() override;

  // Creates the window and its controls, hidden, and fills the two type
  // lists. False when the system refuses the window.
  bool Create();
  // The form's load: reads the settings, sizes and shows the window, takes
  // the front, loads the tree unless Kernel was started with a command line,
  // and shows the themed background when the theme is on.
  void Load();

  // Opens the simple-command editor on state.currentCommandId for a start
  // with a command line ("M=", "P=" or a bare id).
  void SimpleRegister();
  // Runs one editor action by name (the toolbar keys, "copytoolbar",
  // "pastetoolbar").
  void DoCommandAction(std::string_view action);
  // Loads the commands tree: the commands of group parentId below parent,
  // or all of them for 0 and no parent.
  void loadTreeView(int32_t parentId, HTREEITEM parent);
  // Removes every node of the commands tree, then asks a running
  // Maintenance to reload. A group being built stays.
  void CleanTreeViews();
  // Reopens the store and asks Maintenance and its batch edition to reload.
  void RefreshMaintenance();
  // The whole reload: clean, load, reselect currentCommandId.
  void Reload();

  enum class SimpleMode { Closed, Adding, Editing };
  SimpleMode simpleMode() const { return simpleMode_; }
  bool groupEditorOpen() const { return groupEditorOpen_; }
  int64_t copiedCommandId() const { return copiedCommandId_; }
  bool canUndoDelete() const { return !lastDeletion_.empty(); }
  const std::string& selectedCommandText() const { return selectedCommandText_; }
  const TreeNodes& commandsTree() const { return tree_; }
  const TreeNodes& groupTree() const { return group_; }
  HTREEITEM groupRootNode() const { return groupRoot_; }
  // The group editor's drop: `source` of the commands tree onto the root.
  void AddNodeToGroup(HTREEITEM source);
  // Panel 3 of the status bar: what the editor is doing.
  void SetStatusText(const std::wstring& text) { statusBar_.SetPanelText(3, text); }

  const Controls& controls() const { return controls_; }
  const CommandsToolbar& toolbar() const { return toolbar_; }
  const StatusBar& statusBar() const { return statusBar_; }
  HMENU menu() const { return menu_.get(); }
  // The size flags and settings as read at load and changed since.
  const FormSettings& settings() const { return settings_; }
  bool settingsLoaded() const { return settingsLoaded_; }
  // Twips sizes of the two frames.
  SIZE treeFrameSize() const { return treeFrame_; }
  SIZE simpleFrameSize() const { return simpleFrame_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool CreateControls();
  void FillTypeLists();
  void ApplyFont();
  void OnSize(WPARAM kind);
  // True when the focus went to a control and the default handling must not
  // run.
  bool OnActivate(bool active, bool minimized);
  void OnFirstActivation();
  void OnCommand(int id);
  LRESULT OnNotify(NMHDR& header);
  void OnTreeKey(WORD key);
  void OnTreeSelection(HTREEITEM item);
  void ShowTreeMenu();
  void IncreaseTree(bool grow);
  // The form's own keys, before its controls see them.
  static LRESULT CALLBACK KeyPreview(int code, WPARAM wp, LPARAM lp);
  void OnFormKey(WPARAM key);
  // The place of a window in the group editor's Tab order; -1 when not in it.
  int GroupEditorTabStop(HWND w) const;
  std::array<HWND, 4> GroupEditorOrder() const;
  void WarningBeep() const;
  void EnableActions(bool enabled);
  bool HasTarget() const;
  std::string DisplayDate(std::string_view storeDate) const;
  // The shown form of the store's dates, formatted once per day and minute in a load.
  mutable store::ShortDateTime dateText_;
  // The actions.
  void DeleteSelected();
  // Ctrl+Z and "Undo delete": puts back what the last deletion removed.
  void UndoDelete();
  void ExecuteCurrent();
  void CopySelected();
  void PasteCopied();
  void OpenTaskDialog(bool shortcut);
  void EditSelected();
  // The simple-command editor.
  bool CreateSimpleControls();
  void LayoutSimpleControls();
  void OpenSimpleEditor(SimpleMode mode);
  bool FillSimpleEditor(bool fromCommandLine);
  void OnObjectTypeChange();
  void OnParameterTypeChange();
  void SetObjectType(std::string_view entry);
  void SetParameterType(std::string_view entry);
  void ChooseMainObject();
  void ChooseParameter();
  void RegisterSimple();
  void CancelSimple();
  void CloseSimpleEditor();
  std::string ObjectTypeText() const;
  // The object-type list, drawn by the form.
  int ObjectTypeItemHeight() const;
  void DrawObjectTypeItem(const DRAWITEMSTRUCT& item) const;
  // The simple editor's fields as they stand.
  SimpleCommandInput SimpleInput() const;
  // The group editor.
  void OpenGroupEditor(bool adding);
  void RegisterGroupCommand();
  void CloseGroupEditor();
  void EndDrag(bool drop);
  void ToggleMenuSwitch(int id);
  void Unload();
  void WriteSettings();
  void Layout();
  void CenterFrames();
  void LayoutTreeView();
  SIZE FormTwips() const;

  ModStructs& state_;
  Controls controls_;
  CommandsToolbar toolbar_;
  StatusBar statusBar_;
  common::Menu menu_;
  common::Font font_;
  UINT dpi_ = 96;

  FormSettings settings_;
  bool settingsLoaded_ = false;
  bool activated_ = false;
  bool unloading_ = false;
  bool isMaximized_ = false;
  bool baseRecorded_ = false;
  SIZE base_{0, 0};  // twips, at the last resize
  SIZE treeFrame_;   // twips
  SIZE simpleFrame_;
  HWND focusedControl_ = nullptr;

  common::ImageList images_;
  HHOOK keyHook_ = nullptr;
  CommandTree data_;
  TreeNodes tree_;
  TreeNodes group_;
  bool reloading_ = false;
  bool inMenu_ = false;  // a menu of the form is open
  std::string selectedCommandText_;
  int64_t copiedCommandId_ = -1;
  // What the last deletion removed, until another one or the end.
  store::RemovedRows lastDeletion_;
  SimpleMode simpleMode_ = SimpleMode::Closed;
  int64_t editedId_ = 0;
  // The fields as the editor showed the stored row; registering them unchanged writes nothing.
  std::optional<SimpleCommandInput> openedInput_;
  bool groupEditorOpen_ = false;
  bool groupAdding_ = false;
  int64_t groupId_ = 0;
  HTREEITEM groupRoot_ = nullptr;
  HTREEITEM dragItem_ = nullptr;  // the control that had the focus when the form lost the activation
};

}  // namespace kernel
