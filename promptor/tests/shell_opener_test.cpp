// The shell opener on the real platform: what it reports when a resource
// cannot be opened, which the executor's tests imitate.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "common/win32/text.h"
#include "promptor/shell_opener.h"
#include "tests/harness/wine_harness.h"

using promptor::Outcome;
using promptor::ShellOpener;
using common::SystemErrorText;

namespace {

const std::string kBlanks(12, ' ');

}  // namespace

TEST(ShellOpener, EachRefusalComesBackWithTheSystemsReason) {
  harness::TestInstall install;
  const std::string folder = common::Narrow(install.folder()) + "\\";
  const std::string unknownKind = folder + "report.orvnokind";
  std::ofstream(unknownKind.c_str()) << "no program opens this";
  const std::string gone = folder + "gone";
  ShellOpener opener;
  struct Case {
    const char* label;
    Outcome outcome;
    std::string reason;
  } cases[] = {
      {"a program that is gone", opener.StartProcess(gone + ".exe", kBlanks, folder),
       "The program " + gone + ".exe could not start: " + SystemErrorText(ERROR_FILE_NOT_FOUND)},
      {"a program whose folder is gone", opener.StartProcess(gone + "\\tool.exe", kBlanks, gone + "\\"),
       "The program " + gone + "\\tool.exe could not start: " + SystemErrorText(ERROR_DIRECTORY)},
      {"a document that is gone", opener.ShellExecuteDefault(gone + ".txt"),
       "The shell could not open " + gone + ".txt: " + SystemErrorText(ERROR_FILE_NOT_FOUND)},
      {"a batch file that is gone", opener.ShellOpen(gone + ".bat"),
       "The shell could not open " + gone + ".bat: " + SystemErrorText(ERROR_FILE_NOT_FOUND)},
      {"a folder that is gone", opener.ShellExplore(gone + "\\inner"),
       "The shell could not open " + gone + "\\inner: " + SystemErrorText(ERROR_PATH_NOT_FOUND)},
      {"a document no program opens", opener.ShellExecuteDefault(unknownKind),
       "The shell could not open " + unknownKind + ": " + SystemErrorText(ERROR_NO_ASSOCIATION)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.outcome.done) << c.label;
    EXPECT_EQ(c.outcome.reason, c.reason) << c.label;
  }
}

TEST(ShellOpener, MissingOnlyWhereNothingStands) {
  harness::TestInstall install;
  const std::string folder = common::Narrow(install.folder());
  ShellOpener opener;
  EXPECT_FALSE(opener.Missing(folder));
  EXPECT_FALSE(opener.Missing(folder + "\\kernel.mdb"));
  EXPECT_TRUE(opener.Missing(folder + "\\gone.exe"));
  EXPECT_TRUE(opener.Missing(folder + "\\gone\\tool.exe"));
  // A file that stands where a folder is named.
  EXPECT_TRUE(opener.Missing(folder + "\\kernel.mdb\\tool.exe"));
}

TEST(ShellOpener, AProgramThatStartsIsDone) {
  harness::Probe probe;
  ShellOpener opener;
  const std::string program = common::Narrow(harness::Probe::ProgramPath());
  const Outcome outcome = opener.StartProcess(program, kBlanks + "started", common::Narrow(harness::TestBinFolder()));
  EXPECT_TRUE(outcome.done) << outcome.reason;
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, std::wstring(12, L' ') + L"started");
}

TEST(ShellOpener, SystemErrorTextNamesTheCode) {
  const std::string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_GT(text.size(), std::string(" (error 2)").size()) << text;
  EXPECT_EQ(text.substr(text.size() - 10), " (error 2)") << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // A code the system has no text for is still named.
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "Windows error 805306367.");
}
