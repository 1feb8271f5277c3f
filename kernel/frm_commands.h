// frmCommands: Kernel's editor window "Orvane Kernel". Its two frames and
// two trees are laid out so that the other programs' searches
// (FindWindowEx by class, in window order) reach the commands tree: the
// second "ThunderRT6Frame" is frameTreeView, and the second
// "TreeView20WndClass" in it is the commands tree TreeView.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/commands_toolbar.h"
#include "kernel/core/form_settings.h"
#include "kernel/mod_structs.h"
#include "kernel/status_bar.h"

namespace kernel {

class FrmCommands : public common::WindowBase {
 public:
  struct Controls {
    HWND frameAddSimple = nullptr;
    HWND frameTreeView = nullptr;
    HWND TreeView = nullptr;
    HWND treeViewNewGroup = nullptr;
    HWND cmbTipoOp = nullptr;
    HWND cmbParametro = nullptr;
    HWND flash = nullptr;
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

  // Opens the simple-command editor on state.currentCommandId.
  void SimpleRegister();
  // Runs one editor action by name (the toolbar keys, "copytoolbar",
  // "pastetoolbar").
  void DoCommandAction(std::string_view action);
  // Loads the commands tree: the commands of group parentId below parent,
  // or all of them for 0 and no parent.
  void loadTreeView(int32_t parentId, HTREEITEM parent);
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
  // A failure inside a message: shown to the user, the editor goes on.
  void OnException(const char* what) noexcept override;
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
  void ShowTreeMenu();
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
  HTREEITEM selectedNode_ = nullptr;
  HWND focusedControl_ = nullptr;  // the control that had the focus when the form lost the activation
};

}  // namespace kernel
