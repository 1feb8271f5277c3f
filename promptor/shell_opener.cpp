#include "promptor/shell_opener.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "common/win32/process.h"
#include "common/win32/text.h"

namespace promptor {

namespace {

// The shell and COM are loaded on first use: most runs start a program and
// never need them, and loading them costs a noticeable part of a run.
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

// The shell's Open and Explore of a path or of a folder's item id list.
void ShellVerb(const wchar_t* verb, const std::wstring* path, LPITEMIDLIST pidl) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | (pidl ? SEE_MASK_IDLIST : 0);
  info.lpVerb = verb;
  info.lpFile = path ? path->c_str() : nullptr;
  info.lpIDList = pidl;
  info.nShow = SW_SHOWNORMAL;
  const auto& api = ShellApi::Get();
  if (!api.executeEx) return;
  if (!api.executeEx(&info) && verb && std::wstring_view(verb) == L"explore") {
    // Shells without an explore verb on this item still open it.
    info.lpVerb = L"open";
    api.executeEx(&info);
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
  const auto& api = ShellApi::Get();
  LPITEMIDLIST pidl = nullptr;
  if (!api.specialFolder || FAILED(api.specialFolder(nullptr, shellFolderNumber, &pidl)) || !pidl) return;
  ShellVerb(L"explore", nullptr, pidl);
  if (api.freeIdList) api.freeIdList(pidl);
}

bool ShellOpener::StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder) {
  // Handles inherited, no flags, start-up information left empty.
  const std::wstring dir = common::Widen(folder);
  common::StartOptions options;
  options.inheritHandles = true;
  options.folder = dir.empty() ? nullptr : dir.c_str();
  return common::StartProgram(common::Widen(program), common::Widen(commandLine), options);
}

bool ShellOpener::ShellExecuteDefault(const std::string& path) {
  const auto& api = ShellApi::Get();
  if (!api.execute) return false;
  std::wstring w = common::Widen(path);
  auto result =
      reinterpret_cast<INT_PTR>(api.execute(GetDesktopWindow(), nullptr, w.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

void ShellOpener::ReportFailure(const std::string& userCommand) {
  std::wstring text = L"Resource for command '" + common::Widen(userCommand) + L"' no longer available";
  MessageBoxW(nullptr, text.c_str(), L"Orvane Warning", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
}

}  // namespace promptor
