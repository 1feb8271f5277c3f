#include "promptor/shell_opener.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "common/win32/text.h"

namespace promptor {

namespace {

// The shell's Open and Explore of a path or of a folder's item id list.
void ShellVerb(const wchar_t* verb, const std::wstring* path, LPITEMIDLIST pidl) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (pidl ? SEE_MASK_IDLIST : 0);
  info.lpVerb = verb;
  info.lpFile = path ? path->c_str() : nullptr;
  info.lpIDList = pidl;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info) && verb && std::wstring_view(verb) == L"explore") {
    // Shells without an explore verb on this item still open it.
    info.lpVerb = L"open";
    ShellExecuteExW(&info);
  }
}

}  // namespace

void ShellOpener::ShellOpen(const std::string& path) {
  std::wstring w = common::Widen(path);
  ShellVerb(L"open", &w, nullptr);
}

void ShellOpener::ShellExplore(const std::string& path) {
  std::wstring w = common::Widen(path);
  ShellVerb(L"explore", &w, nullptr);
}

void ShellOpener::ShellExploreSpecialFolder(int shellFolderNumber) {
  LPITEMIDLIST pidl = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, shellFolderNumber, &pidl)) || !pidl) return;
  ShellVerb(L"explore", nullptr, pidl);
  CoTaskMemFree(pidl);
}

bool ShellOpener::StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder) {
  std::wstring app = common::Widen(program), dir = common::Widen(folder);
  std::wstring line = common::Widen(commandLine);
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool ShellOpener::ShellExecuteDefault(const std::string& path) {
  std::wstring w = common::Widen(path);
  auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(GetDesktopWindow(), nullptr, w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

void ShellOpener::ReportFailure(const std::string& userCommand) {
  std::wstring text = L"Resource for command '" + common::Widen(userCommand) + L"' no longer available";
  MessageBoxW(nullptr, text.c_str(), L"Orvane Warning", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

}  // namespace promptor
