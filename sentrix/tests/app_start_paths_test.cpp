// The start switch, the module paths and the console window's placement.
#include <gtest/gtest.h>

#include "sentrix/app/core/module_paths.h"
#include "sentrix/app/core/placement.h"
#include "sentrix/app/core/start_switch.h"

namespace sentrix {
namespace {

TEST(AppStartSwitch, FirstSlashDecides) {
  struct Case {
    const wchar_t* arguments;
    bool onStartupOff;  // goes on with OnStartup off
    bool onStartupOn;   // goes on with OnStartup on
  };
  const Case cases[] = {
      {L"", true, true},
      {L"/S", false, true},
      {L"  /S  ", false, true},
      {L"x/S", false, true},
      {L"/s", true, true},  // case-sensitive
      {L"/U", true, true},
      {L"/U /S", true, true},  // only the first slash counts
      {L"/S /U", false, true},
      {L"/", true, true},
      {L"/X", true, true},
      {L"S", true, true},
      {L"-S", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartGoesOn(c.arguments, false), c.onStartupOff) << c.arguments;
    EXPECT_EQ(StartGoesOn(c.arguments, true), c.onStartupOn) << c.arguments;
  }
}

TEST(AppModulePaths, FilesInTheProgramsFolder) {
  const ModulePaths p = ModulePaths::FromProgramPath(L"C:\\Program Files\\Orvane\\sentrix.exe");
  EXPECT_EQ(p.folder, L"C:\\Program Files\\Orvane\\");
  EXPECT_EQ(p.promptor, L"C:\\Program Files\\Orvane\\promptor.exe");
  EXPECT_EQ(p.help, L"C:\\Program Files\\Orvane\\HELP\\INDEX.HTM");
  EXPECT_EQ(p.kernel, L"C:\\Program Files\\Orvane\\kernel.exe");
  EXPECT_EQ(p.maintenance, L"C:\\Program Files\\Orvane\\maintenance.exe");
  EXPECT_EQ(p.prospects, L"C:\\Program Files\\Orvane\\prospects.exe");
  EXPECT_EQ(p.companion, L"C:\\Program Files\\Orvane\\QUILLFEN.EXE");
}

TEST(AppModulePaths, LongFoldersAreKeptWhole) {
  const std::wstring folder = L"C:\\" + std::wstring(300, L'a') + L"\\";
  const ModulePaths p = ModulePaths::FromProgramPath(folder + L"sentrix.exe");
  EXPECT_EQ(p.folder, folder);
  EXPECT_EQ(p.kernel, folder + L"kernel.exe");
}

TEST(AppModulePaths, PathWithoutBackslashGivesBareNames) {
  const ModulePaths p = ModulePaths::FromProgramPath(L"sentrix.exe");
  EXPECT_EQ(p.folder, L"");
  EXPECT_EQ(p.promptor, L"promptor.exe");
}

TEST(AppPlacement, CentredOriginTruncatesEachHalf) {
  struct Case {
    int outer, inner, origin;
  };
  const Case cases[] = {
      {1280, 500, 390}, {1281, 501, 390}, {1279, 499, 390}, {100, 100, 0}, {100, 301, -100}, {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CentredOrigin(c.outer, c.inner), c.origin) << c.outer << " " << c.inner;
}

}  // namespace
}  // namespace sentrix
