// A window-owning stand-in program for the tests: appends one record per
// start to the file named by ORVANE_PROBE_LOG, as the probe does (the
// command line, a tab, the current folder, a tab, -1, a newline), then
// shows a top-level window of class "OrvaneWindowProbe" until it is closed
// or two minutes have passed.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void Record() {
  wchar_t log[2048];
  const DWORD n = GetEnvironmentVariableW(L"ORVANE_PROBE_LOG", log, 2048);
  if (n == 0 || n >= 2048) return;
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  std::wstring dir = folder;
  if (dir.empty() || dir.back() != L'\\') dir += L'\\';
  const std::string record = Utf8(GetCommandLineW()) + "\t" + Utf8(dir) + "\t-1\n";
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE f = CreateFileW(log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(f, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
      CloseHandle(f);
      return;
    }
    Sleep(10);  // another start holds the file
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER || msg == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  Record();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = L"OrvaneWindowProbe";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, L"OrvaneWindowProbe", L"window probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                100, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  SetTimer(window, 1, 120000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
