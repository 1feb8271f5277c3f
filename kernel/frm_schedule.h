// frmSchedule: the schedule editor of one command, class "ThunderRT6FormDC",
// titled `Editing scheduled time for "text"` once the command is loaded
// (Maintenance waits for that window). The first execution's calendar and
// lists and four buttons are always shown; "Advanced" shows the limit, its
// "Indefenetly" box and the interval lists as well.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "kernel/window_classes.h"
#include "kernel/core/schedule_editing.h"
#include "kernel/dialog_window.h"
#include "kernel/mod_structs.h"

namespace kernel {

class FrmSchedule : public KernelForm {
 public:
  struct Controls {
    HWND Frame1 = nullptr;
    HWND flash = nullptr;  // the themed background
    HWND cldrDataInicial = nullptr, ListHour = nullptr, ListMinute = nullptr;
    HWND cldrDataFinal = nullptr, ListIntervalHour = nullptr, ListIntervalMinute = nullptr;
    HWND chkForever = nullptr;
    HWND ListTotalDay = nullptr, ListTotalHour = nullptr, ListTotalMinute = nullptr;
    HWND cmdOk = nullptr, cmdCancel = nullptr, cmdRemove = nullptr, cmdAdvanced = nullptr;
    HWND toolTips = nullptr;
  };

  // Owned by `owner` (the editor) when it opens the dialog, else by none.
  FrmSchedule(ModStructs& state, HWND owner);
  ~FrmSchedule() override;

  // The window and its controls, hidden. False when the system refuses them.
  bool Create();
  // The form's load: the lists, the background, the front for a start of
  // its own, the small layout, then the command's stored schedule. Shows
  // the window.
  void Load();
  // Runs until the form closes, its owner disabled meanwhile.
  void RunModal();
  // A modeless form deletes itself when its window goes.
  void DeleteWhenClosed() { selfOwned_ = true; }

  // What the controls hold now.
  ScheduleForm Entries() const;
  bool advancedShown() const { return advancedShown_; }
  bool hasCommand() const { return hasCommand_; }
  const Controls& controls() const { return controls_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnDestroyed() noexcept override;

 private:
  bool CreateControls();
  void FillLists();
  void ApplyFont();
  void Layout();
  void ShowAdvanced(bool shown);
  void Show(const ScheduleForm& form);
  void FollowForever();
  void Register();
  void Remove();
  void Finish(WriteStatus status);
  void Close();

  ModStructs& state_;
  HWND owner_;
  bool selfOwned_ = false;
  bool hasCommand_ = false;
  bool advancedShown_ = false;
  UINT dpi_ = 96;
  Controls controls_;
  HWND labels_[10] = {};
  ModalRun modalRun_;
  common::Font font_;
};

}  // namespace kernel
