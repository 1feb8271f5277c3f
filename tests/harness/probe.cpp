// A stand-in resource for the tests: appends one record per start to the
// file named by ORVANE_PROBE_LOG: the command line exactly as received, a
// tab, the current folder, a tab, the show state its starter asked for (-1
// when none), a newline (UTF-8). ORVANE_PROBE_STAY_MS keeps it
// running that long, for tests that look at running processes; with
// ORVANE_PROBE_WINDOW set it owns a hidden top-level window meanwhile, as
// the programs that Sentrix's usage collector notes do.
#include <windows.h>

#include <string>

#include "common/win32/handles.h"

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t buf[2048];
  DWORD n = GetEnvironmentVariableW(name, buf, 2048);
  return n && n < 2048 ? std::wstring(buf, n) : std::wstring();
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring log = Env(L"ORVANE_PROBE_LOG");
  if (!log.empty()) {
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring dir = folder;
    if (dir.empty() || dir.back() != L'\\') dir += L'\\';
    STARTUPINFOW si{};
    si.cb = sizeof si;
    GetStartupInfoW(&si);
    const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
    std::string record = Utf8(GetCommandLineW()) + "\t" + Utf8(dir) + "\t" + std::to_string(show) + "\n";
    for (int attempt = 0; attempt < 200; ++attempt) {
      const common::FileHandle f(
          CreateFileW(log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (f) {
        DWORD written = 0;
        WriteFile(f.get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        break;
      }
      Sleep(10);  // another probe holds the file
    }
  }
  const std::wstring stay = Env(L"ORVANE_PROBE_STAY_MS");
  // user32 only when asked for, so that a plain probe starts as a bare
  // program does.
  common::Library user32(Env(L"ORVANE_PROBE_WINDOW").empty() ? nullptr : LoadLibraryW(L"user32.dll"));
  if (user32) {
    using CreateWindowFn = HWND(WINAPI*)(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU,
                                         HINSTANCE, LPVOID);
    const auto create = reinterpret_cast<CreateWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(user32.get(), "CreateWindowExW")));
    if (create) create(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  if (!stay.empty()) Sleep(static_cast<DWORD>(_wtoi(stay.c_str())));
  return 0;
}
