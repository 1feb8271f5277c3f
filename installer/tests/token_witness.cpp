// A stand-in program for the installer's tests: writes to the file named by
// its first argument the program that started it ("parent explorer.exe")
// and whether its own token is elevated ("elevated 0"), one line each,
// then stays for the milliseconds of its second argument.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cwctype>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return 2;
  DWORD elevated = 0, size = 0;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    TOKEN_ELEVATION e{};
    if (GetTokenInformation(token, TokenElevation, &e, sizeof e, &size)) elevated = e.TokenIsElevated;
    CloseHandle(token);
  }
  // The parent's image name, from a snapshot of the processes.
  std::wstring parent = L"?";
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    DWORD parentId = 0;
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
      if (pe.th32ProcessID == GetCurrentProcessId()) parentId = pe.th32ParentProcessID;
    for (BOOL ok = Process32FirstW(snap, &pe); ok && parentId; ok = Process32NextW(snap, &pe))
      if (pe.th32ProcessID == parentId) parent = pe.szExeFile;
    CloseHandle(snap);
  }
  std::string parentName;
  for (wchar_t c : parent) parentName.push_back(c < 128 ? static_cast<char>(towlower(c)) : '?');
  const std::string text = "parent " + parentName + "\nelevated " + std::to_string(elevated ? 1 : 0) + "\n";
  HANDLE f = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
  }
  if (argc >= 3) Sleep(static_cast<DWORD>(_wtoi(argv[2])));
  LocalFree(argv);
  return 0;
}
