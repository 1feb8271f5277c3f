// What Remover would start, from the registry texts it reads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "remover/core/uninstall_plan.h"

using remover::Launch;

TEST(SplitUninstallString, TheQuotedProgramAndEverythingAfterIt) {
  struct Case {
    const wchar_t* text;
    std::optional<Launch> launch;
  } cases[] = {
      {LR"("C:\Program Files\Orvane\uninstall.exe" /S _?=x)",
       Launch{LR"(C:\Program Files\Orvane\uninstall.exe)", L" /S _?=x"}},
      // Nothing after the closing quote: no parameters.
      {LR"("C:\Orvane\uninstall.exe")", Launch{LR"(C:\Orvane\uninstall.exe)", L""}},
      // Text before the opening quote is skipped; the parameters keep their blanks.
      {LR"(  "C:\Orvane\u.exe"   /a  /b )", Launch{LR"(C:\Orvane\u.exe)", L"   /a  /b "}},
      // A quote never closed: the program runs to the end of the text.
      {LR"("C:\Orvane\uninstall.exe)", Launch{LR"(C:\Orvane\uninstall.exe)", L""}},
      {LR"("\\server\share\Orvane\u.exe" /x)", Launch{LR"(\\server\share\Orvane\u.exe)", L" /x"}},
      // No quote at all: where the program ends is unknown.
      {LR"(C:\Orvane\uninstall.exe /S)", std::nullopt},
      {L"", std::nullopt},
      // An empty, relative or rooted-but-driveless program is never opened.
      {LR"("" /S)", std::nullopt},
      {LR"("uninstall.exe" /S)", std::nullopt},
      {LR"("\uninstall.exe")", std::nullopt},
      {LR"("C:uninstall.exe")", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(remover::SplitUninstallString(c.text), c.launch) << c.text;
}

TEST(SplitUninstallString, ALongStringIsSplitWhole) {
  // Far past the 260 characters a fixed buffer would hold.
  std::wstring folder = L"C:\\";
  for (int i = 0; i < 40; ++i) folder += L"folder" + std::to_wstring(i) + L"\\";
  const std::wstring parameters(600, L'p');
  auto launch = remover::SplitUninstallString(L"\"" + folder + L"u.exe\" " + parameters);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->file, folder + L"u.exe");
  EXPECT_EQ(launch->parameters, L" " + parameters);
}

TEST(CompanionUninstaller, OnlyInsideAnAbsoluteFolderBelowARoot) {
  struct Case {
    const wchar_t* installDir;
    std::optional<std::wstring> file;
  } cases[] = {
      {LR"(C:\Program Files\Zevu)", LR"(C:\Program Files\Zevu\VuduZaviza.exe)"},
      {LR"(C:\Program Files\Zevu\)", LR"(C:\Program Files\Zevu\VuduZaviza.exe)"},
      {LR"(c:/Zevu//)", LR"(c:/Zevu\VuduZaviza.exe)"},
      {LR"(\\server\share\Zevu)", LR"(\\server\share\Zevu\VuduZaviza.exe)"},
      // Never the root of a drive or a share, never the current folder.
      {L"", std::nullopt},
      {LR"(C:\)", std::nullopt},
      {LR"(C:\\)", std::nullopt},
      {L"C:", std::nullopt},
      {LR"(\)", std::nullopt},
      {LR"(\Zevu)", std::nullopt},
      {LR"(Zevu)", std::nullopt},
      {LR"(C:Zevu)", std::nullopt},
      {LR"(\\server\share)", std::nullopt},
      {LR"(\\server\share\)", std::nullopt},
      {LR"(\\server)", std::nullopt},
      {LR"(\\\x)", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(remover::CompanionUninstallerIn(c.installDir), c.file) << c.installDir;
}

TEST(AsksForSilence, SlashSAsAWordOfItsOwn) {
  struct Case {
    const wchar_t* arguments;
    bool silent;
  } cases[] = {
      {L"/S", true}, {L"/s", true}, {L"  /S  ", true}, {L"/x /S", true}, {L"\t/S", true},
      {L"", false},  {L"/SS", false}, {L"S", false},   {L"/Silent", false}, {L"x/S", false},
  };
  for (const auto& c : cases) EXPECT_EQ(remover::AsksForSilence(c.arguments), c.silent) << c.arguments;
}
