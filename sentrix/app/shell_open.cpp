#include "sentrix/app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <memory>

namespace sentrix {

namespace {

DWORD WINAPI OpenThread(void* param) {
  std::unique_ptr<std::wstring> target(static_cast<std::wstring*>(param));
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  ShellExecuteW(nullptr, nullptr, target->c_str(), nullptr, nullptr, SW_SHOW);
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

}  // namespace

bool OpenInShell(const std::wstring& target) {
  auto* copy = new std::wstring(target);
  HANDLE thread = CreateThread(nullptr, 0, &OpenThread, copy, 0, nullptr);
  if (!thread) {
    delete copy;
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace sentrix
