#include "sentrix/app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace sentrix {

ShellOpener::~ShellOpener() { Stop(); }

bool ShellOpener::Open(const std::wstring& target) {
  return worker_.Post([target] {
    // The shell's handlers may be COM objects that want an apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOW);
    if (SUCCEEDED(com)) CoUninitialize();
  });
}

bool ShellOpener::Stop(std::chrono::milliseconds deadline) {
  return worker_.Stop(common::Worker::Queued::kDrop, deadline);
}

}  // namespace sentrix
