// remover.exe itself under Wine: it stops a real Sentrix (which saves its
// options) when the uninstall is silent or has no product uninstaller to
// do it, then opens the uninstallers named in the registry, stand-ins
// that note what they were given and whether Sentrix had ended. Remover
// runs inside a job object of its own, so that every process it starts is
// counted, also when the answer is "none".
#include <gtest/gtest.h>

#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/argtext.h"
#include "common/registry_names.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "remover/tests/machine_values.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using removertest::DeleteMachineValue;
using removertest::MachineValueKeeper;
using removertest::SetMachineText;

using common::kProductKey;
constexpr const wchar_t* kCompanionKey = L"SOFTWARE\\ZevuVIviv";
constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

struct Witnessed {
  std::wstring program;      // its own path
  std::wstring commandLine;  // as it received it
  std::string watched;       // "ended", "running" or "none"
};

// The stand-in uninstallers' notes (see witness.cpp).
class WitnessLog {
 public:
  WitnessLog() : file_(std::filesystem::temp_directory_path() /
                       ("orvane-witness-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount()) + ".log")) {
    SetEnvironmentVariableW(L"ORVANE_WITNESS_LOG", file_.wstring().c_str());
  }
  ~WitnessLog() {
    SetEnvironmentVariableW(L"ORVANE_WITNESS_LOG", nullptr);
    SetEnvironmentVariableW(L"ORVANE_WITNESS_PID", nullptr);
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }
  WitnessLog(const WitnessLog&) = delete;
  WitnessLog& operator=(const WitnessLog&) = delete;
  void Watch(DWORD processId) { SetEnvironmentVariableW(L"ORVANE_WITNESS_PID", std::to_wstring(processId).c_str()); }
  std::vector<Witnessed> Records() const {
    std::vector<Witnessed> out;
    std::ifstream f(file_, std::ios::binary);
    std::string line;
    while (std::getline(f, line)) {
      const size_t a = line.find('\t'), b = line.rfind('\t');
      if (a == std::string::npos || a == b) continue;
      out.push_back({common::Widen(line.substr(0, a)), common::Widen(line.substr(a + 1, b - a - 1)), line.substr(b + 1)});
    }
    return out;
  }
  bool WaitForRecords(size_t count) const {
    return harness::WaitFor([&] { return Records().size() >= count; });
  }

 private:
  std::filesystem::path file_;
};

// A program started inside a job object of its own: every process it
// starts joins the job, and the job counts them even after they end.
class JobRun {
 public:
  JobRun(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder)
      : job_(CreateJobObjectW(nullptr, nullptr)) {
    if (!job_) throw std::runtime_error("cannot make a job object");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring line = commandLine;
    if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder.c_str(),
                        &si, &pi))
      throw std::runtime_error("cannot start " + common::Narrow(app));
    process_ = harness::Process(pi);
    AssignProcessToJobObject(job_.get(), pi.hProcess);
    ResumeThread(pi.hThread);
  }
  const harness::Process& process() const { return process_; }
  // Every process that has been in the job, the first one included.
  DWORD TotalProcesses() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &info, sizeof info, nullptr);
    return info.TotalProcesses;
  }

 private:
  common::Handle job_;
  harness::Process process_;
};

std::optional<DWORD> StoredOption(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kOptionsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void StoreOption(const wchar_t* name, DWORD value) {
  common::RegKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

class RemoverE2E : public ::testing::Test {
 protected:
  RemoverE2E() : install_({L"remover.exe"}) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kCompanionKey);
    DeleteMachineValue(kProductKey, L"UninstallString");
    CreateDirectoryW(install_.Path(L"product").c_str(), nullptr);
    CreateDirectoryW(install_.Path(L"zevu").c_str(), nullptr);
    productUninstaller_ = install_.Path(L"product\\uninstall.exe");
    companionUninstaller_ = install_.Path(L"zevu\\VuduZaviza.exe");
    CopyWitness(productUninstaller_);
    CopyWitness(companionUninstaller_);
  }
  ~RemoverE2E() override {
    install_.KillAll();
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kCompanionKey);
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
  }

  static void CopyWitness(const std::wstring& to) {
    const std::wstring from = harness::TestBinFolder() + L"\\remover_witness.exe";
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << common::Narrow(to);
  }
  void WriteBothKeys() {
    SetMachineText(kProductKey, L"UninstallString", L"\"" + productUninstaller_ + L"\" /x _?=y");
    SetMachineText(kCompanionKey, L"InstallDir", install_.Path(L"zevu"));
  }
  // Runs remover.exe to its end (it must end in time) inside a job.
  std::unique_ptr<JobRun> RunRemover(const std::wstring& commandLine = L"remover.exe") {
    auto run = std::make_unique<JobRun>(install_.Path(L"remover.exe"), commandLine, install_.folder());
    DWORD code = 99;
    EXPECT_TRUE(run->process().Wait(60s, &code)) << "Remover did not end";
    EXPECT_EQ(code, 0u);
    return run;
  }
  // A real Sentrix from the build, in the test install, up with its window.
  harness::Process StartSentrix() {
    for (const wchar_t* file : {L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) install_.Copy(file);
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    StoreOption(L"hasRegSuccess", 1);  // no Quick Tips in the way
    auto sentrix = install_.Run(L"sentrix.exe", L"sentrix.exe");
    sentrixWindow_ = nullptr;
    harness::WaitFor([&] {
      return (sentrixWindow_ = harness::FindProcessWindow(sentrix.id(), L"sentrix", L"Orvane Console")) != nullptr;
    });
    EXPECT_NE(sentrixWindow_, nullptr) << "Sentrix did not come up";
    return sentrix;
  }
  // The argument text a witness was given, and whether it is the program expected.
  static void ExpectStarted(const Witnessed& w, const std::wstring& program, const std::wstring& arguments) {
    EXPECT_EQ(Lower(w.program), Lower(program));
    EXPECT_EQ(common::ArgumentTextOf(w.commandLine), arguments) << common::Narrow(w.commandLine);
  }
  // The note of one program; the two uninstallers start one right after
  // the other, so their notes may come in either order.
  static const Witnessed* NoteOf(const std::vector<Witnessed>& records, const std::wstring& program) {
    for (const auto& r : records)
      if (Lower(r.program) == Lower(program)) return &r;
    ADD_FAILURE() << common::Narrow(program) << " did not start";
    return nullptr;
  }

  MachineValueKeeper uninstallString_{kProductKey, L"UninstallString"};
  WitnessLog witnesses_;
  harness::TestInstall install_;
  std::wstring productUninstaller_, companionUninstaller_;
  HWND sentrixWindow_ = nullptr;
};

TEST_F(RemoverE2E, ASilentRemoverStartsBothUninstallersAfterSentrixHasEndedAndSavedItsOptions) {
  auto sentrix = StartSentrix();
  ASSERT_NE(sentrixWindow_, nullptr);
  // An option changed in memory only: it reaches the registry only if
  // Sentrix shuts down properly.
  DWORD_PTR result = 0;
  SendMessageTimeoutW(sentrixWindow_, WM_COMMAND, MAKEWPARAM(32795, 0), 0, SMTO_ABORTIFHUNG, 10000, &result);
  EXPECT_EQ(StoredOption(L"BeepOn").value_or(0), 0u);
  WriteBothKeys();
  witnesses_.Watch(sentrix.id());

  auto run = RunRemover(L"remover.exe /S");
  EXPECT_TRUE(sentrix.Wait(1s)) << "Sentrix still runs after Remover";
  ASSERT_TRUE(witnesses_.WaitForRecords(2));
  const auto records = witnesses_.Records();
  ASSERT_EQ(records.size(), 2u);
  if (auto product = NoteOf(records, productUninstaller_)) ExpectStarted(*product, productUninstaller_, L"/x _?=y /S");
  if (auto companion = NoteOf(records, companionUninstaller_))
    ExpectStarted(*companion, companionUninstaller_, L"/tCORVEL");
  for (const auto& r : records) EXPECT_EQ(r.watched, "ended") << common::Narrow(r.program);
  EXPECT_EQ(StoredOption(L"BeepOn"), 1u);
  EXPECT_EQ(run->TotalProcesses(), 3u);
}

TEST_F(RemoverE2E, WaitsForAProcessThatLingersAfterItsWindowHasGone) {
  // The window answers at once, the process ends three seconds later.
  auto standIn = harness::Start(harness::TestBinFolder() + L"\\remover_stand_in_sentrix.exe",
                                L"stand_in linger 3000");
  ASSERT_NE(harness::WaitForWindow(L"sentrix", nullptr), nullptr);
  SetMachineText(kProductKey, L"UninstallString", L"\"" + productUninstaller_ + L"\"");
  witnesses_.Watch(standIn.id());
  RunRemover(L"remover.exe /S");
  ASSERT_TRUE(witnesses_.WaitForRecords(1));
  EXPECT_EQ(witnesses_.Records()[0].watched, "ended");
  EXPECT_EQ(common::ArgumentTextOf(witnesses_.Records()[0].commandLine), L"/S");
}

// An uninstall with questions: the product's uninstaller asks first and
// stops Sentrix itself, so Remover leaves it running; every switch Remover
// was given reaches that uninstaller.
TEST_F(RemoverE2E, AnUninstallWithQuestionsLeavesSentrixToTheUninstallerAndHandsOnEverySwitch) {
  auto sentrix = StartSentrix();
  ASSERT_NE(sentrixWindow_, nullptr);
  WriteBothKeys();
  witnesses_.Watch(sentrix.id());
  auto run = RunRemover(L"remover.exe  /REMOVESTORE /x2");
  ASSERT_TRUE(witnesses_.WaitForRecords(2));
  const auto records = witnesses_.Records();
  if (auto product = NoteOf(records, productUninstaller_)) {
    ExpectStarted(*product, productUninstaller_, L"/x _?=y /REMOVESTORE /x2");
    EXPECT_EQ(product->watched, "running");
  }
  if (auto companion = NoteOf(records, companionUninstaller_))
    ExpectStarted(*companion, companionUninstaller_, L"/tCORVEL");
  EXPECT_TRUE(sentrix.Running()) << "Remover stopped Sentrix before the uninstaller asked";
}

TEST_F(RemoverE2E, WithNeitherKeySentrixStopsAndNothingStarts) {
  auto sentrix = StartSentrix();
  ASSERT_NE(sentrixWindow_, nullptr);
  auto run = RunRemover();
  EXPECT_TRUE(sentrix.Wait(1s)) << "Sentrix still runs after Remover";
  // Remover has ended, so whatever it started is in the job's count.
  EXPECT_EQ(run->TotalProcesses(), 1u);
  EXPECT_TRUE(witnesses_.Records().empty());
}

TEST_F(RemoverE2E, ACompanionFolderThatIsNoFolderOfItsOwnStartsNothing) {
  // Programs planted where a careless join would look: the root of the
  // current drive and Remover's own folder.
  const std::wstring root = install_.folder().substr(0, 3);
  const std::wstring planted = root + L"VuduZaviza.exe";
  CopyWitness(planted);
  CreateDirectoryW(install_.Path(L"Zevu2").c_str(), nullptr);
  CopyWitness(install_.Path(L"Zevu2\\VuduZaviza.exe"));
  for (const std::wstring& installDir : {std::wstring(), std::wstring(L"\\"), root, std::wstring(L"Zevu2"),
                                        std::wstring(L" "), root.substr(0, 2)}) {
    SetMachineText(kCompanionKey, L"InstallDir", installDir);
    auto run = RunRemover();
    EXPECT_EQ(run->TotalProcesses(), 1u) << "InstallDir '" << common::Narrow(installDir) << "'";
  }
  // The same folder named properly does start it.
  SetMachineText(kCompanionKey, L"InstallDir", install_.Path(L"Zevu2"));
  auto run = RunRemover();
  EXPECT_EQ(run->TotalProcesses(), 2u);
  ASSERT_TRUE(witnesses_.WaitForRecords(1));
  EXPECT_EQ(witnesses_.Records().size(), 1u);
  ExpectStarted(witnesses_.Records()[0], install_.Path(L"Zevu2\\VuduZaviza.exe"), L"/tCORVEL");
  DeleteFileW(planted.c_str());
}

TEST_F(RemoverE2E, UninstallStringsThatNameNoProgramStartNothing) {
  const std::wstring missing = install_.Path(L"product\\gone.exe");
  for (const std::wstring& text : {std::wstring(), std::wstring(L"uninstall.exe /S"), productUninstaller_,
                                  std::wstring(L"\"uninstall.exe\""), L"\"" + missing + L"\" /S",
                                  L"\"" + install_.Path(L"product") + L"\""}) {
    SetMachineText(kProductKey, L"UninstallString", text);
    auto run = RunRemover();
    EXPECT_EQ(run->TotalProcesses(), 1u) << "UninstallString '" << common::Narrow(text) << "'";
  }
  EXPECT_TRUE(witnesses_.Records().empty());
}

TEST_F(RemoverE2E, AnExpandableUninstallStringIsExpandedAndALongOneReadWhole) {
  std::wstring deep = install_.Path(L"product");
  for (int i = 0; deep.size() < 100; ++i) {
    deep += L"\\folder " + std::to_wstring(i);
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  }
  CopyWitness(deep + L"\\uninstall.exe");
  SetEnvironmentVariableW(L"ORVANE_TEST_PRODUCT", deep.c_str());
  // Far past the 260 bytes a fixed buffer would hold, once expanded.
  std::wstring parameters;
  for (int i = 0; parameters.size() < 400; ++i) parameters += L" /p" + std::to_wstring(i);
  SetMachineText(kProductKey, L"UninstallString", L"\"%ORVANE_TEST_PRODUCT%\\uninstall.exe\"" + parameters,
                 REG_EXPAND_SZ);
  RunRemover();
  SetEnvironmentVariableW(L"ORVANE_TEST_PRODUCT", nullptr);
  ASSERT_TRUE(witnesses_.WaitForRecords(1));
  ExpectStarted(witnesses_.Records()[0], deep + L"\\uninstall.exe", parameters.substr(1));
}

TEST_F(RemoverE2E, ASilentRemoverHandsSlashSToTheProductUninstallerOnly) {
  WriteBothKeys();
  auto run = RunRemover(L"remover.exe /S");
  ASSERT_TRUE(witnesses_.WaitForRecords(2));
  const auto records = witnesses_.Records();
  if (auto product = NoteOf(records, productUninstaller_)) ExpectStarted(*product, productUninstaller_, L"/x _?=y /S");
  if (auto companion = NoteOf(records, companionUninstaller_))
    ExpectStarted(*companion, companionUninstaller_, L"/tCORVEL");
}

TEST_F(RemoverE2E, ASentrixWindowThatNeverAnswersDoesNotHoldRemoverUp) {
  auto standIn = harness::Start(harness::TestBinFolder() + L"\\remover_stand_in_sentrix.exe", L"stand_in hang");
  ASSERT_NE(harness::WaitForWindow(L"sentrix", nullptr), nullptr);
  SetMachineText(kProductKey, L"UninstallString", L"\"" + productUninstaller_ + L"\" /x");
  witnesses_.Watch(standIn.id());
  RunRemover(L"remover.exe /S");  // it ends in time (checked inside)
  ASSERT_TRUE(witnesses_.WaitForRecords(1));
  EXPECT_EQ(witnesses_.Records()[0].watched, "running");
  ExpectStarted(witnesses_.Records()[0], productUninstaller_, L"/x /S");
  standIn.Kill();
}

}  // namespace
