#include "promptor/shell_opener.h"

#include <shellapi.h>
#include <shlobj.h>

#include "common/text_rules.h"
#include "common/win32/message_box.h"
#include "common/win32/process.h"
#include "common/win32/text.h"

namespace promptor {

namespace {

// The shell and COM are loaded on first use and kept for the life of the
// process: most runs start a program and never need them, and loading them
// costs a noticeable part of a run.
struct ShellApi {
  decltype(&ShellExecuteExW) executeEx = nullptr;
  decltype(&ShellExecuteW) execute = nullptr;
  decltype(&SHGetSpecialFolderLocation) specialFolder = nullptr;
  decltype(&ILFree) freeIdList = nullptr;

  static const ShellApi& Get() {
    static const ShellApi api = [] {
      ShellApi a;
      if (HMODULE ole = LoadLibraryW(L"ole32.dll")) {
        using CoInit = HRESULT(WINAPI*)(LPVOID, DWORD);
        if (auto init = reinterpret_cast<CoInit>(reinterpret_cast<void*>(GetProcAddress(ole, "CoInitializeEx"))))
          init(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      }
      if (HMODULE shell = LoadLibraryW(L"shell32.dll")) {
        a.executeEx = Bind<decltype(executeEx)>(shell, "ShellExecuteExW");
        a.execute = Bind<decltype(execute)>(shell, "ShellExecuteW");
        a.specialFolder = Bind<decltype(specialFolder)>(shell, "SHGetSpecialFolderLocation");
        a.freeIdList = Bind<decltype(freeIdList)>(shell, "ILFree");
      }
      return a;
    }();
    return api;
  }

 private:
  template <typename F>
  static F Bind(HMODULE m, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
  }
};

Outcome ShellMissing() { return Outcome::Failed("The Windows shell (shell32.dll) is not available."); }

// The shell's Open and Explore of a path or of a folder's item id list;
// `what` names the resource in the reason of a failure.
Outcome ShellVerb(const wchar_t* verb, const std::wstring* path, LPITEMIDLIST pidl, const std::string& what) {
  const auto& api = ShellApi::Get();
  if (!api.executeEx) return ShellMissing();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No message of the shell's own: the failure is told once, by Promptor.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (pidl ? SEE_MASK_IDLIST : 0);
  info.lpVerb = verb;
  info.lpFile = path ? path->c_str() : nullptr;
  info.lpIDList = pidl;
  info.nShow = SW_SHOWNORMAL;
  if (api.executeEx(&info)) return Outcome::Done();
  DWORD error = GetLastError();
  if (std::wstring_view(verb) == L"explore") {
    // Shells without an explore verb on this item still open it.
    info.lpVerb = L"open";
    if (api.executeEx(&info)) return Outcome::Done();
    error = GetLastError();
  }
  return Outcome::Failed("The shell could not open " + what + ": " + common::SystemErrorText(error));
}

// The system error that a result of ShellExecute of 32 or less stands for.
DWORD ErrorOfShellResult(INT_PTR result) {
  switch (result) {
    case 0:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return ERROR_NO_ASSOCIATION;
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return ERROR_DDE_FAIL;
    default:
      // File and path not found, access denied, out of memory, bad format:
      // the system's own codes.
      return static_cast<DWORD>(result);
  }
}

}  // namespace

Outcome ShellOpener::ShellOpen(const std::string& path) {
  const std::wstring w = common::Widen(path);
  return ShellVerb(L"open", &w, nullptr, path);
}

Outcome ShellOpener::ShellExplore(const std::string& path) {
  const std::wstring w = common::Widen(path);
  return ShellVerb(L"explore", &w, nullptr, path);
}

Outcome ShellOpener::ShellExploreSpecialFolder(int shellFolderNumber) {
  const auto& api = ShellApi::Get();
  if (!api.specialFolder) return ShellMissing();
  const std::string what = "the special folder " + std::to_string(shellFolderNumber);
  LPITEMIDLIST pidl = nullptr;
  const HRESULT hr = api.specialFolder(nullptr, shellFolderNumber, &pidl);
  if (FAILED(hr) || !pidl)
    return Outcome::Failed("The shell does not know " + what + ": " + common::SystemErrorText(static_cast<DWORD>(hr)));
  Outcome outcome = ShellVerb(L"explore", nullptr, pidl, what);
  if (api.freeIdList) api.freeIdList(pidl);
  return outcome;
}

Outcome ShellOpener::StartProcess(const std::string& program, const std::string& commandLine,
                                  const std::string& folder) {
  // Handles inherited, no flags, start-up information left empty.
  const std::wstring dir = common::Widen(folder);
  common::StartOptions options;
  options.inheritHandles = true;
  options.folder = dir.empty() ? nullptr : dir.c_str();
  if (common::StartProgram(common::Widen(program), common::Widen(commandLine), options)) return Outcome::Done();
  return Outcome::Failed("The program " + program + " could not start: " + common::SystemErrorText(GetLastError()));
}

Outcome ShellOpener::ShellExecuteDefault(const std::string& path) {
  const auto& api = ShellApi::Get();
  if (!api.execute) return ShellMissing();
  const std::wstring w = common::Widen(path);
  const auto result =
      reinterpret_cast<INT_PTR>(api.execute(GetDesktopWindow(), nullptr, w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return Outcome::Done();
  return Outcome::Failed("The shell could not open " + path + ": " + common::SystemErrorText(ErrorOfShellResult(result)));
}

bool ShellOpener::Missing(const std::string& path) {
  if (GetFileAttributesW(common::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // Only the answers that say nothing is there: a path that cannot be read
  // (access denied, a server that does not answer) may still exist.
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

void ShowFailure(const std::string& message) {
  common::ShowMessageBox(nullptr, common::Widen(message), L"Orvane Warning",
                         MB_OK | MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace promptor
