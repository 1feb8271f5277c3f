// dlgWizard: the resource wizard, class "ThunderRT6FormDC", captioned
// "Hatchway". It shows the resource Kernel's command line names, takes the
// command text and three choices, registers the command and hands over to
// the editor, the shortcut dialog and the schedule editor as chosen. It
// counts as one of Kernel's forms: Kernel ends when it and the windows
// that follow it are gone.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/window_classes.h"
#include "kernel/core/wizard_rules.h"
#include "kernel/mod_structs.h"

namespace kernel {

class FrmCommands;

inline constexpr const wchar_t* kWizardTitle = L"Hatchway";

class DlgWizard : public KernelForm {
 public:
  struct Controls {
    HWND Label2 = nullptr, txtReference = nullptr;
    HWND Label1 = nullptr, txtCmdFinal = nullptr;
    HWND frmAction = nullptr;
    HWND chkParam = nullptr, chkSchedule = nullptr, chkKeys = nullptr;
    HWND cmdRegister = nullptr, cmdCancel = nullptr;
    HWND flash = nullptr;  // the themed background
    HWND toolTips = nullptr;
  };

  explicit DlgWizard(ModStructs& state);
  ~DlgWizard() override;

  // The window and its controls, hidden. False when the system refuses them.
  bool Create();
  // The form's load on state.commandLine: the reference, the Parametrize
  // box, Explorer's folder for the editor, the background; then the window
  // shows topmost and takes the front.
  void Load();

  const Controls& controls() const { return controls_; }
  const WizardResource& resource() const { return resource_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool CreateControls();
  void ApplyFont();
  void Layout();
  void OnActivate();
  void OnFormKey(WPARAM key);
  void Register();
  void GoOn();
  void Close();
  int Box(const std::string& text, const wchar_t* title, UINT flags);

  ModStructs& state_;
  Controls controls_;
  WizardResource resource_;
  UINT dpi_ = 96;
  bool activated_ = false;
  bool closing_ = false;
  HWND focusedControl_ = nullptr;
  common::Font font_;
  // The editor that Parametrize opens; it outlives the wizard's window.
  std::unique_ptr<FrmCommands> editor_;
};

}  // namespace kernel
