#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "hatchway/core/hatchway_rules.h"

using hatchway::KernelArguments;
using Args = std::vector<std::wstring>;

namespace {

std::string Show(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(HatchwayArguments, EachArgumentIsRequotedByItsEnding) {
  const std::wstring longPath = L"C:\\" + std::wstring(291, L'd') + L"\\a.txt";  // 300 characters
  ASSERT_EQ(longPath.size(), 300u);
  struct Case {
    std::wstring text;
    Args arguments;
  } cases[] = {
      // Two quoted documents, as the shell's Send To hands them over.
      {L"\"C:\\My Files\\plan.doc\" \"C:\\My Files\\notes.txt\"",
       {L"\"C:\\My Files\\plan.doc\"", L"\"C:\\My Files\\notes.txt\""}},
      // A quoted program loses its quotes; "Exe" is not "exe".
      {L"\"C:\\Tools\\calc.exe\"", {L"C:\\Tools\\calc.exe"}},
      {L"\"C:\\Tools\\CALC.EXE\"", {L"C:\\Tools\\CALC.EXE"}},
      {L"\"C:\\Setup\\Setup.Exe\"", {L"\"C:\\Setup\\Setup.Exe\""}},
      {L"\"calc.exe\"", {L"calc.exe"}},
      // An unquoted path is passed as it is.
      {L"C:\\Tools\\calc.exe", {L"C:\\Tools\\calc.exe"}},
      {L"C:\\Docs\\plan.doc", {L"C:\\Docs\\plan.doc"}},
      {L"Setup.Exe", {L"Setup.Exe"}},
      // Runs of blanks and tabs between, before and after arguments.
      {L"\"C:\\a.txt\"  \"C:\\b.exe\"", {L"\"C:\\a.txt\"", L"C:\\b.exe"}},
      {L"   \"C:\\a.txt\"\t\t C:\\b.txt   ", {L"\"C:\\a.txt\"", L"C:\\b.txt"}},
      // Empty arguments start nothing.
      {L"\"\"", {}},
      {L"\"\" \"C:\\a.txt\" \"\"", {L"\"C:\\a.txt\""}},
      {L"", {}},
      {L"   ", {}},
      // A backslash before the closing quote is part of the path.
      {L"\"C:\\\" \"D:\\Data\\\"", {L"\"C:\\\"", L"\"D:\\Data\\\""}},
      // A quote opened in the middle joins what it holds; one never closed
      // runs to the end.
      {L"C:\\\"My Files\"\\a.txt", {L"\"C:\\My Files\\a.txt\""}},
      {L"\"C:\\My Files\\a.txt", {L"\"C:\\My Files\\a.txt\""}},
      // Long paths are passed whole.
      {L"\"" + longPath + L"\"", {L"\"" + longPath + L"\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(KernelArguments(c.text), c.arguments) << Show(c.text);
}

TEST(HatchwayArguments, KernelGetsEightBlanksAndTheArgument) {
  EXPECT_EQ(hatchway::KernelCommandLine(L"\"C:\\a.txt\""), L"        \"C:\\a.txt\"");
  EXPECT_EQ(hatchway::KernelCommandLine(L"C:\\calc.exe"), L"        C:\\calc.exe");
  // No argument that would pass a process start's limit.
  const std::wstring huge(hatchway::kCommandLineLimit, L'x');
  EXPECT_EQ(KernelArguments(L"\"" + huge + L"\" C:\\a.txt"), Args{L"C:\\a.txt"});
  const std::wstring fits(hatchway::kCommandLineLimit - 9, L'x');
  EXPECT_EQ(KernelArguments(fits), Args{fits});
}

TEST(HatchwayKernel, TheProgramFolderIsTheUninstallersFolder) {
  struct Case {
    std::wstring text;
    std::optional<std::wstring> folder;
  } cases[] = {
      {L"\"C:\\Program Files\\Orvane\\unins.exe\"", L"C:\\Program Files\\Orvane\\"},
      {L"\"C:\\Program Files\\Orvane\\uninstall.exe\" /S", L"C:\\Program Files\\Orvane\\"},
      {L"  \"D:\\O\\u.exe\"", L"D:\\O\\"},
      {L"\"u.exe\"", std::nullopt},
      {L"C:\\Program Files\\Orvane\\unins.exe", std::nullopt},
      {L"\"C:\\Program Files\\Orvane\\unins.exe", std::nullopt},
      {L"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(hatchway::ProgramFolderOf(c.text), c.folder) << Show(c.text);
}

TEST(HatchwayKernel, TheProductKeyFirstThenHatchwaysOwnFolderWithANote) {
  const std::wstring own = L"C:\\Users\\me\\Hatchway\\";
  const std::wstring installed = L"C:\\Program Files\\Orvane\\";
  struct Case {
    const char* what;
    std::optional<std::wstring> value;
    std::set<std::wstring> files;
    std::wstring kernel;
    bool fromKey;
    std::wstring noteHas;
  } cases[] = {
      {"the key's folder", L"\"" + installed + L"unins.exe\" /S", {installed + L"kernel.exe", own + L"kernel.exe"},
       installed + L"kernel.exe", true, L""},
      {"no value", std::nullopt, {own + L"kernel.exe"}, own + L"kernel.exe", false, L"holds no \"UninstallString\""},
      {"no folder in it", L"unins.exe", {own + L"kernel.exe"}, own + L"kernel.exe", false, L"names no folder"},
      {"a stale value", L"\"D:\\Old\\unins.exe\"", {own + L"kernel.exe"}, own + L"kernel.exe", false,
       L"D:\\Old\\, holds no kernel.exe"},
      {"nowhere", L"\"D:\\Old\\unins.exe\"", {}, L"", false, L"nothing is started"},
  };
  for (const Case& c : cases) {
    const auto location =
        hatchway::LocateKernel(c.value, own, [&](const std::wstring& path) { return c.files.count(path) > 0; });
    EXPECT_EQ(location.kernel, c.kernel) << c.what;
    EXPECT_EQ(location.fromProductKey, c.fromKey) << c.what;
    if (c.noteHas.empty()) {
      EXPECT_EQ(location.note, L"") << c.what;
    } else {
      EXPECT_NE(location.note.find(c.noteHas), std::wstring::npos) << c.what << ": " << Show(location.note);
      if (!location.kernel.empty()) {
        EXPECT_NE(location.note.find(own), std::wstring::npos) << c.what;
      }
    }
  }
}
