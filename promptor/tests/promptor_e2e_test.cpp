// Promptor started as the other programs start it: its full path as the
// program and a command line of blanks and ids.
#include <gtest/gtest.h>

#include <fstream>

#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

using namespace harness;

namespace {

const std::wstring kBlanks(12, L' ');

std::string ProbePathUtf8() { return common::Narrow(Probe::ProgramPath()); }

std::vector<std::string> LogTexts(TestInstall& install) {
  install.Reopen();
  auto s = install.db().Prepare("SELECT userCommand FROM Log ORDER BY rowid");
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

// Runs promptor with exactly this command line and waits for its end.
DWORD RunPromptor(TestInstall& install, const std::wstring& line) {
  auto p = install.Run(L"promptor.exe", line);
  DWORD code = 99;
  EXPECT_TRUE(p.Wait(60s, &code)) << "promptor did not end";
  return code;
}

std::wstring ProbeFolder() { return TestBinFolder() + L"\\"; }

}  // namespace

TEST(PromptorEndToEnd, IdListRunsEachCommandInOrder) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto a = install.AddCommand("first probe", 0, ProbePathUtf8(), 0, "alpha");
  auto b = install.AddCommand("second probe", 0, ProbePathUtf8(), 0, "C:\\a.txt");
  EXPECT_EQ(RunPromptor(install, kBlanks + L"-" + std::to_wstring(a) + L"-" + std::to_wstring(b)), 0u);
  ASSERT_TRUE(probe.WaitForRecords(2));
  std::vector<std::wstring> lines;
  for (const auto& r : probe.Records()) {
    lines.push_back(r.commandLine);
    EXPECT_EQ(r.folder, ProbeFolder());  // started in the program's own folder
    EXPECT_EQ(r.show, -1);                // start-up information left empty
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::wstring>{kBlanks + L"C:\\a.txt", kBlanks + L"alpha"}));
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"first probe", "second probe"}));
}

TEST(PromptorEndToEnd, BareIdAndLeadingText) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto a = install.AddCommand("run probe", 0, ProbePathUtf8());
  EXPECT_EQ(RunPromptor(install, kBlanks + std::to_wstring(a)), 0u);
  EXPECT_EQ(RunPromptor(install, kBlanks + L"abc-" + std::to_wstring(a)), 0u);
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_EQ(probe.Records()[0].commandLine, kBlanks);  // no parameter: twelve blanks alone
  EXPECT_EQ(LogTexts(install).size(), 2u);
}

TEST(PromptorEndToEnd, ProgramNameTokenOnTheCommandLine) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto a = install.AddCommand("run probe", 0, ProbePathUtf8());
  RunPromptor(install, L"\"" + install.Path(L"promptor.exe") + L"\" -" + std::to_wstring(a));
  EXPECT_TRUE(probe.WaitForRecords(1));
}

TEST(PromptorEndToEnd, GroupMembersRunDepthFirst) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto c3 = install.AddCommand("three", 0, ProbePathUtf8(), 0, "3");
  auto c4 = install.AddCommand("four", 0, ProbePathUtf8(), 0, "4");
  auto g21 = install.AddCommand("inner", 0, "", 1);
  auto g20 = install.AddCommand("outer", 0, "", 1);
  for (auto [h, m] : {std::pair{g20, c3}, {g20, g21}, {g21, c4}, {g21, g20}})
    install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", h, m);
  EXPECT_EQ(RunPromptor(install, kBlanks + L"-" + std::to_wstring(g20)), 0u);
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"three", "four"}));
}

TEST(PromptorEndToEnd, ProspectsAndUnknownIdsRunNothing) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto p = install.AddCommand("notepad", 0, ProbePathUtf8(), 2);
  // The last id runs the probe: once its start is recorded, anything the
  // ids before it had started would have been recorded too.
  auto sentinel = install.AddCommand("sentinel", 0, ProbePathUtf8(), 0, "sentinel");
  EXPECT_EQ(RunPromptor(install, kBlanks + L"-" + std::to_wstring(p) + L"-4242--x-" + std::to_wstring(sentinel)), 0u);
  ASSERT_TRUE(probe.WaitForRecords(1));
  ASSERT_EQ(probe.Records().size(), 1u);
  EXPECT_EQ(probe.Records()[0].commandLine, kBlanks + L"sentinel");
  EXPECT_EQ(LogTexts(install), std::vector<std::string>{"sentinel"});
}

TEST(PromptorEndToEnd, AMissingProgramIsReportedWithWhyAndTheNextIdStillRuns) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto gone = install.AddCommand("open notes", 0, "c:\\no\\such\\notes.exe");
  auto good = install.AddCommand("run probe", 0, ProbePathUtf8(), 0, "after");
  auto p = install.Run(L"promptor.exe", kBlanks + L"-" + std::to_wstring(gone) + L"-" + std::to_wstring(good));
  const std::wstring shown = DismissMessageBox(L"Orvane Warning", 30s, p.id());
  EXPECT_EQ(shown,
            L"Resource for command 'open notes' no longer available\n\nThe program c:\\no\\such\\notes.exe cannot be "
            L"found");
  DWORD code = 0;
  ASSERT_TRUE(p.Wait(30s, &code));
  EXPECT_EQ(code, 2u);  // a command could not run
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, kBlanks + L"after");
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"open notes", "run probe"}));
}

TEST(PromptorEndToEnd, AFolderFileOrBatchFileThatIsGoneIsNamed) {
  TestInstall install({L"promptor.exe"});
  const std::string gone = common::Narrow(install.folder()) + "\\gone";
  struct Case {
    int kind;
    std::string path;
    std::string reason;
  } cases[] = {
      {1, gone + "\\reports", "The folder " + gone + "\\reports cannot be found"},
      {2, gone + "\\q1.txt", "The file " + gone + "\\q1.txt cannot be found"},
      {3, gone + "\\nightly.bat", "The batch file " + gone + "\\nightly.bat cannot be found"},
  };
  for (const auto& c : cases) {
    const auto id = install.AddCommand("open gone", c.kind, c.path);
    auto p = install.Run(L"promptor.exe", kBlanks + std::to_wstring(id));
    const std::wstring shown = DismissMessageBox(L"Orvane Warning", 30s, p.id());
    EXPECT_EQ(common::Narrow(shown), "Resource for command 'open gone' no longer available\n\n" + c.reason);
    DWORD code = 0;
    ASSERT_TRUE(p.Wait(30s, &code)) << c.path;
    EXPECT_EQ(code, 2u) << c.path;
  }
}

TEST(PromptorEndToEnd, AStoreHeldPastTheWaitIsReportedAndTheNextIdStillRuns) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto first = install.AddCommand("first probe", 0, ProbePathUtf8(), 0, "first");
  auto second = install.AddCommand("second probe", 0, ProbePathUtf8(), 0, "second");
  Process p;
  HWND box = nullptr;
  {
    // This connection holds the write lock until Promptor has given up
    // waiting for it and says so.
    store::Transaction lock(install.db());
    p = install.Run(L"promptor.exe", kBlanks + L"-" + std::to_wstring(first) + L"-" + std::to_wstring(second));
    EXPECT_TRUE(WaitFor([&] { return (box = FindProcessWindow(p.id(), L"#32770", L"Orvane Warning")) != nullptr; },
                        60s));
    EXPECT_TRUE(probe.Records().empty());  // the first command waited for its log row and did not start
  }
  ASSERT_NE(box, nullptr);
  const std::wstring shown = DismissMessageBox(L"Orvane Warning", 5s, p.id());
  EXPECT_EQ(shown,
            L"Command 'first probe' could not run.\n\nThe command store stayed busy: another program held it locked "
            L"for longer than Promptor waits (database is locked).");
  DWORD code = 0;
  ASSERT_TRUE(p.Wait(30s, &code));
  EXPECT_EQ(code, 2u);
  // The lock is gone: the second command ran.
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records().size(), 1u);
  EXPECT_EQ(probe.Records()[0].commandLine, kBlanks + L"second");
  EXPECT_EQ(LogTexts(install), std::vector<std::string>{"second probe"});
}

TEST(PromptorEndToEnd, DocumentsAndBatchFilesGoThroughTheShell) {
  Probe probe;
  TestInstall install({L"promptor.exe"});
  // A document type whose open verb is the probe.
  const std::wstring cls = L"OrvaneProbeDocument\\shell\\open\\command";
  {
    common::RegKey k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".orvprobe", 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr),
              ERROR_SUCCESS);
    const wchar_t progid[] = L"OrvaneProbeDocument";
    RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(progid), sizeof progid);
  }
  {
    common::RegKey k;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, cls.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring command = L"\"" + Probe::ProgramPath() + L"\" document \"%1\"";
    RegSetValueExW(k.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  }

  const std::wstring doc = install.Path(L"q1.orvprobe"), bat = install.Path(L"nightly.bat");
  std::ofstream(doc.c_str()) << "report";
  std::ofstream(bat.c_str()) << "@\"" << common::Narrow(Probe::ProgramPath()) << "\" batch\r\n";
  auto d = install.AddCommand("read q1", 2, common::Narrow(doc));
  auto b = install.AddCommand("nightly", 3, common::Narrow(bat));
  EXPECT_EQ(RunPromptor(install, kBlanks + L"-" + std::to_wstring(d) + L"-" + std::to_wstring(b)), 0u);
  ASSERT_TRUE(probe.WaitForRecords(2, 30s));
  bool sawDocument = false, sawBatch = false;
  for (const auto& r : probe.Records()) {
    sawDocument |= r.commandLine.find(L"document") != std::wstring::npos &&
                   r.commandLine.find(L"q1.orvprobe") != std::wstring::npos;
    sawBatch |= r.commandLine.find(L"batch") != std::wstring::npos;
  }
  EXPECT_TRUE(sawDocument);
  EXPECT_TRUE(sawBatch);
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".orvprobe");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"OrvaneProbeDocument");
}

TEST(PromptorEndToEnd, MissingStoreIsSaidClearly) {
  TestInstall install({L"promptor.exe"});
  ASSERT_TRUE(DeleteFileW(install.Path(L"kernel.mdb").c_str()));
  auto p = install.Run(L"promptor.exe", kBlanks + L"-1");
  const std::wstring shown = DismissMessageBox(L"Orvane Warning", 20s, p.id());
  EXPECT_NE(shown.find(L"does not exist"), std::wstring::npos) << common::Narrow(shown);
  DWORD code = 0;
  EXPECT_TRUE(p.Wait(30s, &code));
  EXPECT_EQ(code, 1u);
}

TEST(PromptorEndToEnd, ConcurrentRunsLoseNoLogRow) {
  TestInstall install({L"promptor.exe"});
  // A kind that opens nothing: each run only appends its log row.
  auto id = install.AddCommand("log only", 34, "x");
  const std::wstring ids = L"-" + std::to_wstring(id) + L"-" + std::to_wstring(id) + L"-" + std::to_wstring(id);
  std::vector<Process> runs;
  for (int i = 0; i < 10; ++i) runs.push_back(install.Run(L"promptor.exe", kBlanks + ids));
  for (auto& p : runs) {
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(60s, &code));
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(LogTexts(install).size(), 30u);
}

TEST(PromptorEndToEnd, FoldersAndSpecialFoldersAreExplored) {
  TestInstall install({L"promptor.exe"});
  const std::wstring folder = install.Path(L"explore-me");
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  auto f = install.AddCommand("open explore me", 1, common::Narrow(folder));
  auto docs = install.AddCommand("my documents", 24, "");
  EXPECT_EQ(RunPromptor(install, kBlanks + L"-" + std::to_wstring(f) + L"-" + std::to_wstring(docs)), 0u);
  // The shell's explorer windows are titled with the folder's name; code 24
  // is the user's documents folder (shell folder 5).
  for (const wchar_t* title : {L"explore-me", L"Documents"}) {
    HWND w = WaitForWindow(L"ExplorerWClass", title, 30s);
    EXPECT_NE(w, nullptr) << common::Narrow(title);
    if (w) PostMessageW(w, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(LogTexts(install), (std::vector<std::string>{"open explore me", "my documents"}));
}
