#include "common/program_path.h"

#include <gtest/gtest.h>

#include <string>

using common::ExeCase;

namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

TEST(ProgramPath, EachPathReadsTheSameEverywhere) {
  struct Case {
    std::string path;
    bool anyCase;       // Kernel's reading
    bool lowerOrUpper;  // Hatchway's and the drop bar's
    bool namesProgram;  // Kernel's command line
    bool module;        // the usage sampler's module
    std::string name;
  } cases[] = {
      {"C:\\Tools\\app.exe", true, true, true, true, "app"},
      {"C:\\Tools\\APP.EXE", true, true, true, true, "APP"},
      {"C:\\Tools\\Setup.Exe", true, false, true, true, "Setup.Exe"},
      {"C:\\Tools\\setup.eXe", true, false, true, true, "setup.eXe"},
      {"C:\\Docs\\plan.doc", false, false, false, false, "plan.doc"},
      {"C:\\Docs\\run.bat", false, false, false, false, "run.bat"},
      {"C:\\Windows\\system32\\shell32.dll", false, false, false, false, "shell32.dll"},
      {"C:\\Tools\\app.exe;Untitled - App", false, false, true, false, "app"},
      {"C:\\Tools\\APP.EXE;", false, false, true, false, "APP"},
      {"C:\\Tools\\app.exe;a;b.exe", true, true, true, true, "app"},
      {"C:\\a;b\\tool.exe", true, true, true, true, "tool"},
      {"C:\\Tools\\notes.txt;x.exe", true, true, true, true, "notes.txt;x"},
      {"\"C:\\Tools\\app.exe\"", false, false, false, false, "app"},  // a quoted path ends in a quote
      {"C:\\Tools\\app.exe.bak", false, false, false, false, "app"},
      {"C:\\Tools\\readme.ebx", false, false, false, true, "readme.ebx"},  // the module rule reads one letter only
      {"app.exe", true, true, true, true, "app"},
      {"exe", true, true, true, true, "exe"},
      {"xe", false, false, false, false, "xe"},
      {"", false, false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(common::EndsInExe(c.path, ExeCase::kAny), c.anyCase);
    EXPECT_EQ(common::EndsInExe(Wide(c.path), ExeCase::kAny), c.anyCase);
    EXPECT_EQ(common::EndsInExe(c.path, ExeCase::kAllLowerOrUpper), c.lowerOrUpper);
    EXPECT_EQ(common::EndsInExe(Wide(c.path), ExeCase::kAllLowerOrUpper), c.lowerOrUpper);
    EXPECT_EQ(common::NamesProgram(c.path), c.namesProgram);
    EXPECT_EQ(common::IsProgramModule(Wide(c.path)), c.module);
    EXPECT_EQ(common::ProgramNameOfPath(c.path), c.name);
  }
}

TEST(ProgramPath, OrvanesOwnProgramsAreKnownInTheInstallFolder) {
  const std::string folder = "C:\\Program Files\\Orvane";
  struct Case {
    std::string path;
    std::string installFolder;
    bool own;
  } cases[] = {
      {"C:\\Program Files\\Orvane\\promptor.exe", folder, true},
      {"C:\\Program Files\\Orvane\\sentrix.exe", folder, true},
      {"C:\\Program Files\\Orvane\\kernel.exe", folder, true},
      {"C:\\Program Files\\Orvane\\maintenance.exe", folder, true},
      {"C:\\Program Files\\Orvane\\prospects.exe", folder, true},
      {"C:\\Program Files\\Orvane\\hatchway.exe", folder, true},
      {"C:\\Program Files\\Orvane\\remover.exe", folder, true},
      {"C:\\Program Files\\Orvane\\storetool.exe", folder, true},
      {"c:\\program files\\orvane\\KERNEL.EXE", folder, true},
      {"C:/Program Files/Orvane/Kernel.exe", folder, true},
      {"\"C:\\Program Files\\Orvane\\kernel.exe\"", folder, true},
      {"C:\\Program Files\\Orvane\\kernel.exe", folder + "\\", true},
      {"C:\\Program Files\\Orvane\\\\kernel.exe", folder, true},
      // Another folder, or another file of the install folder, is the user's.
      {"C:\\Tools\\kernel.exe", folder, false},
      {"C:\\Program Files\\Orvane\\Sub\\kernel.exe", folder, false},
      {"C:\\Program Files\\Orvane Extra\\kernel.exe", folder, false},
      {"C:\\Program Files\\Orvane\\setup.exe", folder, false},
      {"C:\\Program Files\\Orvane\\tallyport.dll", folder, false},
      {"C:\\Program Files\\Orvane\\kernel.exe.lnk", folder, false},
      {"C:\\Program Files\\Orvane\\kernel", folder, false},
      {"kernel.exe", folder, false},
      {"C:\\Program Files\\Orvane\\kernel.exe", "", false},
      {"\\kernel.exe", "\\", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(common::IsOrvaneProgram(c.path, c.installFolder), c.own) << c.path << " in " << c.installFolder;
}
