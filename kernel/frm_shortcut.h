// The keyboard shortcut dialogs, one behaviour in two looks, both titled
// "Orvane Keyboard Shortcut Registration":
//   frmShortcut      plays keyboard.avi, then shows the keyboard picture
//                    whose keys flash as they are typed or clicked;
//   frmShortcutEdit  the label and the "S e t" button, with a picture that
//                    only decorates.
// Both store the entry in Commands.shortcut for state.currentCommandId.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/window_classes.h"
#include "kernel/core/shortcut_entry.h"
#include "kernel/dialog_window.h"
#include "kernel/keyboard_picture.h"
#include "kernel/mod_structs.h"

namespace kernel {

inline constexpr const wchar_t* kShortcutTitle = L"Orvane Keyboard Shortcut Registration";

class ShortcutForm : public KernelForm {
 public:
  enum class Kind { Animated, Plain };  // frmShortcut, frmShortcutEdit
  // Where the form is: its intro, taking keys, or gone.
  enum class Phase { Created, Intro, Keyboard, FellBack, Closed };

  struct Controls {
    HWND Picture1 = nullptr;
    HWND lblComando = nullptr;
    HWND mp = nullptr;      // the intro's animation (frmShortcut)
    HWND cmdSet = nullptr;  // "S e t" (frmShortcutEdit)
  };

  // How long the intro may take before the plain form opens instead.
  static constexpr UINT kIntroDeadlineMs = 6000;

  ShortcutForm(ModStructs& state, HWND owner, Kind kind);
  ~ShortcutForm() override;

  // The window and its controls, hidden. False when the system refuses them.
  bool Create();
  // The form's load: resets the entry; frmShortcut with a command plays its
  // intro and loads the command when it ends, otherwise the command is
  // loaded at once. Then the form shows. When the intro cannot play, the
  // form closes at once with the phase FellBack.
  void Load();
  // Runs until the form closes, its owner disabled meanwhile.
  void RunModal();

  Phase phase() const { return phase_; }
  Kind kind() const { return kind_; }
  bool hasCommand() const { return hasCommand_; }
  const ShortcutEntry& entry() const { return entry_; }
  const Controls& controls() const { return controls_; }
  KeyboardPicture& picture() { return picture_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool CreateControls();
  void Layout();
  void StartIntro();
  void FallBack();
  void EnterKeyboard();
  void LoadCommand();
  void OnKey(wchar_t typed);
  void Act(KeyResult result);
  void ShowEntry();
  void Save();
  void AfterSave();
  void Close();

  ModStructs& state_;
  HWND owner_;
  Kind kind_;
  Phase phase_ = Phase::Created;
  bool hasCommand_ = false;
  UINT dpi_ = 96;
  Controls controls_;
  KeyboardPicture picture_;
  ShortcutEntry entry_;
  ModalRun modal_;
  common::Font font_;
  common::Font labelFont_;
  common::Brush displayBrush_;
  common::Brush backgroundBrush_;
};

}  // namespace kernel
