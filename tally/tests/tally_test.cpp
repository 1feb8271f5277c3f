#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "tally/tally.h"
#include "tally/tests/state_keeper.h"
#include "tests/harness/wine_harness.h"

namespace {

using tallytest::kStateKey;
using tallytest::StoredSwitch;

// The state is the session's: leave it as the test found it.
class SharedState : public ::testing::Test {
 protected:
  static int32_t GetTheme() {
    char scratch[10] = {};
    return SDGetThemeState(scratch);
  }
  static int32_t GetKeyb() {
    char scratch[10] = {};
    return SDGetKeybAnim(scratch);
  }

 private:
  tallytest::StateKeeper keeper_;
};

// Exit code of "tallyprobe <args>" run from an install folder.
DWORD RunProbe(harness::TestInstall& install, const std::wstring& args) {
  auto p = install.Run(L"tallyprobe.exe", L"tallyprobe.exe " + args);
  DWORD code = 99;
  EXPECT_TRUE(p.Wait(std::chrono::seconds(30), &code)) << "tallyprobe " << std::string(args.begin(), args.end());
  return code;
}

}  // namespace

TEST_F(SharedState, BothLibrariesExportThePlainNames) {
  for (const wchar_t* file : {tally::kBoxFile, tally::kPortFile}) {
    std::wstring path = harness::BinFolder() + L"\\" + file;
    HMODULE m = LoadLibraryW(path.c_str());
    ASSERT_NE(m, nullptr) << std::string(path.begin(), path.end());
    for (const char* name : {"SDSetThemeState", "SDSetKeybAnim", "SDGetThemeState", "SDGetKeybAnim"})
      EXPECT_NE(GetProcAddress(m, name), nullptr) << name;
    for (const char* decorated : {"SDGetThemeState@4", "_SDGetThemeState@4"})
      EXPECT_EQ(GetProcAddress(m, decorated), nullptr) << decorated;
    FreeLibrary(m);
  }
}

TEST_F(SharedState, GetReturnsTheLatestSetAndLeavesTheBufferAlone) {
  struct Step {
    const char* theme;
    const char* keyb;
    int32_t themeOn, keybOn;
  } steps[] = {
      {"1", "0", 1, 0},
      {"0", "1", 0, 1},
      {"1", "1", 1, 1},
      {"0", "0", 0, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(SDSetThemeState(s.theme), 1);
    EXPECT_EQ(SDSetKeybAnim(s.keyb), 1);
    char scratch[10] = {};
    EXPECT_EQ(SDGetThemeState(scratch), s.themeOn) << s.theme;
    EXPECT_EQ(SDGetKeybAnim(scratch), s.keybOn) << s.keyb;
    for (char c : scratch) EXPECT_EQ(c, '\0');
  }
  // The registry holds what was set, as REG_DWORD 0/1.
  SDSetThemeState("1");
  EXPECT_EQ(StoredSwitch(L"ThemeState"), std::optional<DWORD>(1));
  EXPECT_EQ(StoredSwitch(L"KeybAnim"), std::optional<DWORD>(0));
  EXPECT_EQ(SDGetThemeState(nullptr), 1);  // a null scratch buffer is fine
}

TEST_F(SharedState, BeforeAnySetBothReadOff) {
  RegDeleteKeyW(HKEY_CURRENT_USER, kStateKey);
  EXPECT_EQ(GetTheme(), 0);
  EXPECT_EQ(GetKeyb(), 0);
}

TEST_F(SharedState, ABadArgumentIsRefusedAndChangesNothing) {
  ASSERT_EQ(SDSetThemeState("1"), 1);
  ASSERT_EQ(SDSetKeybAnim("1"), 1);
  for (const char* bad : {static_cast<const char*>(nullptr), "", "on", "off", "0x", "False"}) {
    EXPECT_EQ(SDSetThemeState(bad), 0) << (bad ? bad : "(null)");
    EXPECT_EQ(SDSetKeybAnim(bad), 0) << (bad ? bad : "(null)");
  }
  EXPECT_EQ(GetTheme(), 1);
  EXPECT_EQ(GetKeyb(), 1);
}

TEST_F(SharedState, ASetInOneProcessIsSeenByAGetInAnother) {
  harness::TestInstall install({L"tallyprobe.exe", L"tallyport.dll"});
  struct Case {
    const char* theme;
    const char* keyb;
    DWORD expected;  // 1 theme + 2 keyboard animation
  } cases[] = {{"0", "0", 0}, {"1", "0", 1}, {"0", "1", 2}, {"1", "1", 3}};
  for (const auto& c : cases) {
    ASSERT_EQ(SDSetThemeState(c.theme), 1);
    ASSERT_EQ(SDSetKeybAnim(c.keyb), 1);
    EXPECT_EQ(RunProbe(install, L"get"), c.expected) << c.theme << c.keyb;
  }
}

TEST_F(SharedState, ASetInAnotherProcessIsSeenHere) {
  harness::TestInstall install({L"tallyprobe.exe", L"tallybox.dll"});
  ASSERT_EQ(RunProbe(install, L"set theme 1"), 0u);
  ASSERT_EQ(RunProbe(install, L"set keyb 0"), 0u);
  tally::Library port(harness::BinFolder() + L"\\" + tally::kPortFile);
  EXPECT_TRUE(port.ThemeState());
  EXPECT_FALSE(port.KeybAnim());
  ASSERT_EQ(RunProbe(install, L"set theme 0"), 0u);
  ASSERT_EQ(RunProbe(install, L"set keyb 1"), 0u);
  EXPECT_FALSE(port.ThemeState());
  EXPECT_TRUE(port.KeybAnim());
}

TEST_F(SharedState, AMissingLibraryReadsOffAndStoresNothing) {
  ASSERT_EQ(SDSetThemeState("1"), 1);
  ASSERT_EQ(SDSetKeybAnim("1"), 1);
  harness::TestInstall install({L"tallyprobe.exe"});  // neither library beside it
  EXPECT_EQ(RunProbe(install, L"get"), 0u);
  EXPECT_EQ(RunProbe(install, L"set theme 0"), 2u);
  EXPECT_EQ(GetTheme(), 1);

  tally::Library missing(install.Path(L"tallyport.dll"));
  EXPECT_FALSE(missing.Available());
  EXPECT_FALSE(missing.ThemeState());
  EXPECT_FALSE(missing.SetKeybAnim(false));
  EXPECT_EQ(GetKeyb(), 1);
}

TEST_F(SharedState, TheHelperBindsEachOperationByName) {
  tally::Library box(harness::BinFolder() + L"\\" + tally::kBoxFile);
  tally::Library port(harness::BinFolder() + L"\\" + tally::kPortFile);
  ASSERT_TRUE(box.Available());
  EXPECT_TRUE(box.SetThemeState(true));
  EXPECT_TRUE(box.SetKeybAnim(false));
  EXPECT_TRUE(port.ThemeState());
  EXPECT_FALSE(port.KeybAnim());
  EXPECT_TRUE(port.SetKeybAnim(true));  // both builds carry all four operations
  EXPECT_TRUE(box.KeybAnim());
  EXPECT_EQ(GetKeyb(), 1);
}

