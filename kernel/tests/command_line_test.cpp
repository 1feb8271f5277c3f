#include <gtest/gtest.h>

#include "kernel/core/command_line.h"

using kernel::StartTarget;

namespace {

const char* Name(StartTarget t) {
  switch (t) {
    case StartTarget::CommandsEditor: return "CommandsEditor";
    case StartTarget::EditCommand: return "EditCommand";
    case StartTarget::InvalidCharacter: return "InvalidCharacter";
    case StartTarget::ScheduleModule: return "ScheduleModule";
    case StartTarget::ScheduleCommand: return "ScheduleCommand";
    case StartTarget::ResourceWizard: return "ResourceWizard";
  }
  return "?";
}

}  // namespace

TEST(ClassifyCommandLine, EachFormReachesItsTarget) {
  struct Case {
    const char* line;
    StartTarget target;
    int32_t id;
    const char* commandLine;  // as kept after the classification
  } cases[] = {
      {"", StartTarget::CommandsEditor, 0, ""},
      {"12", StartTarget::EditCommand, 12, "12"},
      {"M=12", StartTarget::EditCommand, 12, "12"},
      {"P=12", StartTarget::EditCommand, 12, "12"},
      {" 12 ", StartTarget::EditCommand, 12, " 12 "},
      {"-3", StartTarget::EditCommand, -3, "-3"},
      {"99999999999", StartTarget::EditCommand, 0, "99999999999"},  // no id that large
      {"Orvane Maintenance", StartTarget::ScheduleModule, 0, "Orvane Maintenance"},
      {"Orvane Prospects", StartTarget::ScheduleModule, 0, "Orvane Prospects"},
      {"M=Orvane Prospects", StartTarget::ScheduleModule, 0, "Orvane Prospects"},
      {"orvane maintenance", StartTarget::ResourceWizard, 0, "orvane maintenance"},  // exact titles only
      {"Orvane Maintenance ", StartTarget::ResourceWizard, 0, "Orvane Maintenance "},
      {"Schedule-12", StartTarget::ScheduleCommand, 12, "Schedule-12"},
      {"Schedule-7x", StartTarget::ScheduleCommand, 7, "Schedule-7x"},
      {"Schedule-", StartTarget::ScheduleCommand, 0, "Schedule-"},
      {"schedule-12", StartTarget::ResourceWizard, 0, "schedule-12"},
      {"x'y", StartTarget::InvalidCharacter, 0, "x'y"},
      {"C:\\it's\\a.exe", StartTarget::InvalidCharacter, 0, "C:\\it's\\a.exe"},
      {"Schedule-'1", StartTarget::InvalidCharacter, 0, "Schedule-'1"},  // the apostrophe check comes first
      {"'", StartTarget::ResourceWizard, 0, "'"},  // one apostrophe alone passes that check
      {"M='", StartTarget::ResourceWizard, 0, "'"},
      {"C:\\Tools\\app.exe;x", StartTarget::ResourceWizard, 0, "C:\\Tools\\app.exe;x"},
      {"\"C:\\My Files\\report.doc\"", StartTarget::ResourceWizard, 0, "\"C:\\My Files\\report.doc\""},
      {"12a", StartTarget::ResourceWizard, 0, "12a"},
      {"m=12", StartTarget::ResourceWizard, 0, "m=12"},
  };
  for (const auto& c : cases) {
    auto r = kernel::ClassifyCommandLine(c.line);
    EXPECT_EQ(Name(r.target), std::string(Name(c.target))) << c.line;
    EXPECT_EQ(r.commandId, c.id) << c.line;
    EXPECT_EQ(r.commandLine, c.commandLine) << c.line;
    EXPECT_EQ(r.startedWithCommandLine, *c.line != '\0') << c.line;
    EXPECT_EQ(r.alter, std::string_view(c.line).substr(0, 2) == "M=") << c.line << ": only Maintenance's Alter";
  }
}

TEST(ClassifyCommandLine, ProgramsAreRecognisedByTheirExtension) {
  struct Case {
    const char* line;
    bool program;
  } cases[] = {
      {"C:\\Tools\\app.exe;x", true},
      {"C:\\Tools\\APP.EXE", true},
      {"C:\\Tools\\App.Exe;Window title with ; inside", true},
      {"exe", true},
      {"M=C:\\Tools\\app.exe", true},
      {"C:\\Tools\\app.exe x", false},
      {"C:\\a.txt;b.exe;c", false},  // only the text before the first ";" counts
      {"C:\\Tools\\app.ex", false},
      {"xe", false},
      {"12", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(kernel::ClassifyCommandLine(c.line).commandLineIsProgram, c.program) << c.line;
}

TEST(TextRules, HasInvalidCharacter) {
  struct Case {
    const char* text;
    bool invalid;
  } cases[] = {
      {"", false}, {"'", false}, {"a", false}, {"''", true}, {"x'y", true},
      {"y'", true}, {"'y", true}, {"xy", false}, {"open mail", false}, {"\xc3\xa9'", true},
  };
  for (const auto& c : cases) EXPECT_EQ(kernel::HasInvalidCharacter(c.text), c.invalid) << c.text;
}

TEST(TextRules, HasNoWildcard) {
  EXPECT_TRUE(kernel::HasNoWildcard(""));
  EXPECT_TRUE(kernel::HasNoWildcard("C:\\files\\a?.txt"));
  EXPECT_FALSE(kernel::HasNoWildcard("*"));
  EXPECT_FALSE(kernel::HasNoWildcard("C:\\files\\*.txt"));
}

TEST(TextRules, IsNumber) {
  for (const char* yes : {"0", "12", " 12", "12 ", "+5", "-5", "007"}) EXPECT_TRUE(kernel::IsNumber(yes)) << yes;
  for (const char* no : {"", " ", "+", "1 2", "1.5", "12a", "a12", "0x10", "--1"})
    EXPECT_FALSE(kernel::IsNumber(no)) << no;
}

TEST(TextRules, ModuleProgramPath) {
  EXPECT_EQ(kernel::ModuleProgramPath("Orvane Maintenance", "C:\\Orvane"), "C:\\Orvane\\Maintenance.exe");
  EXPECT_EQ(kernel::ModuleProgramPath("Orvane Prospects", "C:\\Orvane"), "C:\\Orvane\\Prospects.exe");
  EXPECT_EQ(kernel::ModuleProgramPath("Orvane Kernel", "C:\\Orvane"), "");
  EXPECT_EQ(kernel::ModuleProgramPath("orvane prospects", "C:\\Orvane"), "");
  EXPECT_EQ(kernel::ModuleProgramPath("", "C:\\Orvane"), "");
}

TEST(TextRules, ModuleCommandPathFoldsOnlyAsciiLetters) {
  struct Case {
    const char* title;
    const char* folder;
    const char* path;
  } cases[] = {
      {"Orvane Maintenance", "C:\\Program Files\\Orvane", "c:\\program files\\orvane\\maintenance.exe"},
      {"Orvane Prospects", "D:\\TOOLS", "d:\\tools\\prospects.exe"},
      // Letters beyond ASCII stay as the system spells them.
      {"Orvane Maintenance", "C:\\\xc3\x9c" "BER\\\xc4\xb0Z", "c:\\\xc3\x9c" "ber\\\xc4\xb0z\\maintenance.exe"},
      {"Orvane Kernel", "C:\\Orvane", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kernel::ModuleCommandPath(c.title, c.folder), c.path) << c.folder;
}
