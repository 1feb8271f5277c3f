#include "tests/harness/wine_harness.h"

#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "common/win32/text.h"
#include "store/win32/store_key.h"

namespace harness {

namespace {

std::wstring Env(const wchar_t* name) {
  std::wstring buf(32768, L'\0');
  DWORD n = GetEnvironmentVariableW(name, buf.data(), static_cast<DWORD>(buf.size()));
  buf.resize(n < buf.size() ? n : 0);
  return buf;
}

std::wstring TempName(const wchar_t* prefix) {
  static std::atomic<unsigned> counter{0};
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring base = temp;
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  return base + L"\\" + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) +
         L"-" + std::to_wstring(counter++);
}

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// A folder named by an environment variable, as a Windows path: Wine maps
// the Unix root to Z:.
std::wstring FolderFromEnv(const wchar_t* name) {
  std::wstring bin = Env(name);
  if (bin.empty()) return bin;
  if (bin[0] == L'/') bin = L"Z:" + bin;
  for (auto& c : bin)
    if (c == L'/') c = L'\\';
  if (bin.back() == L'\\') bin.pop_back();
  return bin;
}

}  // namespace

std::wstring BinFolder() {
  std::wstring bin = FolderFromEnv(L"ORVANE_BIN");
  if (bin.empty()) throw std::runtime_error("ORVANE_BIN is not set");
  return bin;
}

std::wstring TestBinFolder() {
  std::wstring bin = FolderFromEnv(L"ORVANE_TEST_BIN");
  return bin.empty() ? BinFolder() : bin;
}

std::string StorePassword() {
  std::string p = common::Narrow(Env(L"ORVANE_STORE_PASSWORD"));
  if (p.empty()) throw std::runtime_error("ORVANE_STORE_PASSWORD is not set");
  return p;
}

bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds deadline, std::chrono::milliseconds poll) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(poll);
  }
}

HWND WaitForWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindWindowW(cls, title)) != nullptr; }, deadline);
  return found;
}

bool Process::Wait(std::chrono::milliseconds deadline, DWORD* exitCode) const {
  if (!process_) return false;
  if (WaitForSingleObject(process_.get(), static_cast<DWORD>(deadline.count())) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_.get(), exitCode);
  return true;
}

bool Process::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

void Process::Kill() {
  if (Running()) {
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), 5000);
  }
}

Process Start(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::wstring line = commandLine;
  if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    throw std::runtime_error("cannot start " + common::Narrow(app) + " (error " + std::to_string(GetLastError()) + ")");
  return Process(pi);
}

int RunCapture(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder,
               std::string& output, std::chrono::milliseconds deadline) {
  return RunCapture(app, commandLine, folder, nullptr, output, deadline);
}

int RunCapture(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder,
               const std::string* input, std::string& output, std::chrono::milliseconds deadline) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  common::Handle readEnd, writeEnd, inRead, inWrite;
  if (!CreatePipe(readEnd.put(), writeEnd.put(), &sa, 0)) return -1;
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  if (input) {
    if (!CreatePipe(inRead.put(), inWrite.put(), &sa, 0)) return -1;
    SetHandleInformation(inWrite.get(), HANDLE_FLAG_INHERIT, 0);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = input ? inRead.get() : GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = writeEnd.get();
  si.hStdError = writeEnd.get();
  PROCESS_INFORMATION pi{};
  std::wstring line = commandLine;
  BOOL ok = CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &si, &pi);
  // Only the child may hold the write end, so that reading ends with it.
  writeEnd.reset();
  inRead.reset();
  if (!ok) return -1;
  Process p(pi);
  if (input) {
    DWORD written = 0;
    WriteFile(inWrite.get(), input->data(), static_cast<DWORD>(input->size()), &written, nullptr);
    inWrite.reset();  // the end of its input
  }
  output.clear();
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(readEnd.get(), buf, sizeof buf, &n, nullptr) && n > 0) output.append(buf, n);
  DWORD code = 0;
  if (!p.Wait(deadline, &code)) return -1;
  return static_cast<int>(code);
}

TestInstall::TestInstall(std::initializer_list<const wchar_t*> programs) : folder_(TempName(L"orvane-install-")) {
  if (!CreateDirectoryW(folder_.c_str(), nullptr)) throw std::runtime_error("cannot create the install folder");
  Copy(L"storetool.exe");
  for (const wchar_t* p : programs) Copy(p);
  auto tool = Run(L"storetool.exe", L"storetool.exe init --key " + common::Widen(StorePassword()));
  DWORD code = 1;
  if (!tool.Wait(60s, &code) || code != 0) throw std::runtime_error("storetool init failed");
}

TestInstall::~TestInstall() {
  KillAll();
  db_.reset();
  std::error_code ec;
  for (int i = 0; i < 50; ++i) {
    std::filesystem::remove_all(std::filesystem::path(folder_), ec);
    if (!ec) break;
    Sleep(100);  // a process that just ended may still hold a file
  }
}

void TestInstall::Copy(const wchar_t* file) {
  std::wstring from = BinFolder() + L"\\" + file, to = Path(file);
  if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) from = TestBinFolder() + L"\\" + file;
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + common::Narrow(from) + " (error " + std::to_string(GetLastError()) + ")");
}

store::Database& TestInstall::db() {
  if (!db_) db_ = std::make_unique<store::Database>(store::OpenStoreIn(folder_));
  return *db_;
}

void TestInstall::Reopen() {
  db_.reset();
  db();
}

int64_t TestInstall::AddCommand(const std::string& text, int kind, const std::string& mainObject, int type,
                                const std::string& parameter) {
  auto s = db().Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
      "VALUES (?, ?, ?, ?, ?, ?)");
  s.BindAt(1, type).BindAt(2, kind);
  if (mainObject.empty()) s.BindAt(3, store::null);
  else s.BindAt(3, mainObject);
  if (parameter.empty()) s.BindAt(4, store::null).BindAt(5, store::null);
  else s.BindAt(4, 0).BindAt(5, parameter);
  s.BindAt(6, text);
  s.Run();
  return db().LastInsertId();
}

Process TestInstall::Run(const wchar_t* program, const std::wstring& commandLine) {
  return Start(Path(program), commandLine, folder_);
}

void TestInstall::KillAll() {
  const std::wstring prefix = Lower(folder_ + L"\\");
  // A failed snapshot is INVALID_HANDLE_VALUE, as a failed CreateFile.
  const common::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap.get(), &pe); ok; ok = Process32NextW(snap.get(), &pe)) {
    const common::Handle h(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pe.th32ProcessID));
    if (!h) continue;
    wchar_t image[MAX_PATH * 2];
    DWORD n = MAX_PATH * 2;
    if (QueryFullProcessImageNameW(h.get(), 0, image, &n) && Lower(std::wstring(image, n)).rfind(prefix, 0) == 0) {
      TerminateProcess(h.get(), 1);
      WaitForSingleObject(h.get(), 5000);
    }
  }
}

Probe::Probe() : file_(TempName(L"orvane-probe-") + L".log") {
  SetEnvironmentVariableW(L"ORVANE_PROBE_LOG", file_.c_str());
}

Probe::~Probe() {
  SetEnvironmentVariableW(L"ORVANE_PROBE_LOG", nullptr);
  DeleteFileW(file_.c_str());
}

std::wstring Probe::ProgramPath() { return TestBinFolder() + L"\\probe.exe"; }

std::vector<ProbeRecord> Probe::Records() const {
  std::vector<ProbeRecord> out;
  std::ifstream f(std::filesystem::path(file_), std::ios::binary);
  std::string line;
  while (std::getline(f, line)) {
    auto tab = line.find('\t'), tab2 = line.find('\t', tab == std::string::npos ? tab : tab + 1);
    if (tab == std::string::npos || tab2 == std::string::npos) continue;
    out.push_back({common::Widen(line.substr(0, tab)), common::Widen(line.substr(tab + 1, tab2 - tab - 1)),
                   std::atoi(line.c_str() + tab2 + 1)});
  }
  return out;
}

bool Probe::WaitForRecords(size_t count, std::chrono::milliseconds deadline) const {
  return WaitFor([&] { return Records().size() >= count; }, deadline);
}

HWND FindProcessWindow(DWORD processId, const wchar_t* cls, const wchar_t* title) {
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, title); w; w = FindWindowExW(nullptr, w, cls, title)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (processId == 0 || pid == processId) return w;
  }
  return nullptr;
}

std::wstring DismissMessageBox(const wchar_t* title, std::chrono::milliseconds deadline, DWORD processId) {
  HWND box = nullptr;
  WaitFor([&] { return (box = FindProcessWindow(processId, L"#32770", title)) != nullptr; }, deadline);
  if (!box) return L"";
  wchar_t text[1024] = {};
  HWND label = GetDlgItem(box, 0xFFFF);
  if (label) GetWindowTextW(label, text, 1024);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  WaitFor([&] { return !IsWindow(box); }, 5s);
  return text;
}

}  // namespace harness
