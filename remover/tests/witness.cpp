// A stand-in uninstaller for Remover's tests. At its start it appends one
// line to the file named by ORVANE_WITNESS_LOG: its own program path, a
// tab, its command line as received, a tab, and whether the process whose
// id is in ORVANE_WITNESS_PID had already ended ("ended", "running", or
// "none" when no id is given), then a newline (UTF-8).
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::wstring Env(const wchar_t* name) {
  std::vector<wchar_t> buf(32768);
  const DWORD n = GetEnvironmentVariableW(name, buf.data(), static_cast<DWORD>(buf.size()));
  return n && n < buf.size() ? std::wstring(buf.data(), n) : std::wstring();
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring OwnPath() {
  std::vector<wchar_t> buf(32768);
  const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  return std::wstring(buf.data(), n);
}

const char* WatchedState() {
  const std::wstring id = Env(L"ORVANE_WITNESS_PID");
  if (id.empty()) return "none";
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(_wtoi(id.c_str())));
  if (!process) return "ended";  // no such process any more
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended ? "ended" : "running";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring log = Env(L"ORVANE_WITNESS_LOG");
  if (log.empty()) return 1;
  const std::string record = Utf8(OwnPath()) + "\t" + Utf8(GetCommandLineW()) + "\t" + WatchedState() + "\n";
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE f = CreateFileW(log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(f, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
      CloseHandle(f);
      return 0;
    }
    Sleep(10);  // the other witness holds the file
  }
  return 1;
}
