// What each menu command does, for the commands of both menus.
#pragma once

#include <string>

#include "sentrix/app/core/options.h"

namespace sentrix {

enum class MenuAction {
  None,  // not one of Sentrix's commands
  StartKernel,
  StartPromptor,
  StartMaintenance,
  StartProspects,
  ScheduleMaintenance,
  ScheduleProspects,
  ToggleOption,
  ViewLog,
  Help,
  About,
  Close,
  Feedback,
  MailSettings,
  DropBar,
};

struct MenuCommand {
  MenuAction action = MenuAction::None;
  Option option = Option::OnStartup;  // for ToggleOption
};

MenuCommand CommandOf(unsigned id);

// Kernel's command line for the schedule commands: eight blanks, where a
// program name would stand, then the title of the module to schedule.
std::wstring ScheduleCommandLine(MenuAction action);

}  // namespace sentrix
