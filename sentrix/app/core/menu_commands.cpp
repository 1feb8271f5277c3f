#include "sentrix/app/core/menu_commands.h"

#include "sentrix/app/core/option_items.h"
#include "sentrix/app/resource.h"

namespace sentrix {

MenuCommand CommandOf(unsigned id) {
  if (const OptionItem* item = OptionItemOfCommand(id)) return {MenuAction::ToggleOption, item->option};
  switch (id) {
    case IDM_WINDOW_KERNEL:
    case IDM_TRAY_KERNEL: return {MenuAction::StartKernel};
    case IDM_WINDOW_PROMPT:
    case IDM_TRAY_PROMPT: return {MenuAction::StartPromptor};
    case IDM_WINDOW_MAINTENANCE:
    case IDM_TRAY_MAINTENANCE: return {MenuAction::StartMaintenance};
    case IDM_WINDOW_PROSPECTS:
    case IDM_TRAY_PROSPECTS: return {MenuAction::StartProspects};
    case IDM_WINDOW_SCHEDULE_MAINTENANCE:
    case IDM_TRAY_SCHEDULE_MAINTENANCE: return {MenuAction::ScheduleMaintenance};
    case IDM_WINDOW_SCHEDULE_PROSPECTS:
    case IDM_TRAY_SCHEDULE_PROSPECTS: return {MenuAction::ScheduleProspects};
    case IDM_WINDOW_LOG:
    case IDM_TRAY_LOG: return {MenuAction::ViewLog};
    case IDM_WINDOW_HELP:
    case IDM_TRAY_HELP: return {MenuAction::Help};
    case IDM_WINDOW_ABOUT:
    case IDM_TRAY_ABOUT: return {MenuAction::About};
    case IDM_WINDOW_EXIT:
    case IDM_TRAY_CLOSE: return {MenuAction::Close};
    case IDM_WINDOW_FEEDBACK:
    case IDM_TRAY_FEEDBACK: return {MenuAction::Feedback};
    case IDM_TRAY_MAIL_SETTINGS: return {MenuAction::MailSettings};
    case IDM_DROP_BAR: return {MenuAction::DropBar};
    default: return {};
  }
}

std::wstring ScheduleCommandLine(MenuAction action) {
  const std::wstring blanks(8, L' ');
  switch (action) {
    case MenuAction::ScheduleMaintenance: return blanks + L"Orvane Maintenance";
    case MenuAction::ScheduleProspects: return blanks + L"Orvane Prospects";
    default: return L"";
  }
}

}  // namespace sentrix
