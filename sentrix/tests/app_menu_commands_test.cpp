// Every command of both menus and what it does.
#include <gtest/gtest.h>

#include "sentrix/app/core/menu_commands.h"

namespace sentrix {
namespace {

TEST(AppMenuCommands, ActionsOfEveryId) {
  struct Case {
    unsigned id;
    MenuAction action;
  };
  const Case cases[] = {
      {32776, MenuAction::StartKernel},         {32786, MenuAction::StartKernel},
      {32773, MenuAction::StartPromptor},       {32787, MenuAction::StartPromptor},
      {32777, MenuAction::StartMaintenance},    {32788, MenuAction::StartMaintenance},
      {32782, MenuAction::StartProspects},      {32789, MenuAction::StartProspects},
      {32784, MenuAction::ScheduleMaintenance}, {32790, MenuAction::ScheduleMaintenance},
      {32785, MenuAction::ScheduleProspects},   {32791, MenuAction::ScheduleProspects},
      {32771, MenuAction::ViewLog},             {32794, MenuAction::ViewLog},
      {32801, MenuAction::Help},                {32803, MenuAction::Help},
      {104, MenuAction::About},                 {32805, MenuAction::About},
      {105, MenuAction::Close},                 {32793, MenuAction::Close},
      {32811, MenuAction::Feedback},            {32812, MenuAction::Feedback},
      {32830, MenuAction::MailSettings},
      {65531, MenuAction::DropBar},             {0, MenuAction::None},
      {1, MenuAction::None},                    {32772, MenuAction::None},
      {32800, MenuAction::None},                {65530, MenuAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandOf(c.id).action, c.action) << c.id;
}

TEST(AppMenuCommands, TogglesNameTheirOption) {
  struct Case {
    unsigned id;
    Option option;
  };
  const Case cases[] = {
      {32774, Option::BeepOn},       {32795, Option::BeepOn},      {32778, Option::AltPlus},
      {32796, Option::AltPlus},      {32779, Option::AltMinus},    {32797, Option::AltMinus},
      {32780, Option::AltMultiply},  {32798, Option::AltMultiply}, {32781, Option::AltDivide},
      {32799, Option::AltDivide},    {32806, Option::AltInsert},   {32808, Option::AltInsert},
      {32809, Option::DragDrop},     {32810, Option::DragDrop},    {32823, Option::keyboardAnim},
      {32824, Option::OnStartup},    {32815, Option::ThemeActive},
  };
  for (const Case& c : cases) {
    const MenuCommand command = CommandOf(c.id);
    EXPECT_EQ(command.action, MenuAction::ToggleOption) << c.id;
    EXPECT_EQ(command.option, c.option) << c.id;
  }
}

TEST(AppMenuCommands, ScheduleCommandLinesStartWithEightBlanks) {
  EXPECT_EQ(ScheduleCommandLine(MenuAction::ScheduleMaintenance), L"        Orvane Maintenance");
  EXPECT_EQ(ScheduleCommandLine(MenuAction::ScheduleProspects), L"        Orvane Prospects");
  EXPECT_EQ(ScheduleCommandLine(MenuAction::StartKernel), L"");
}

}  // namespace
}  // namespace sentrix
