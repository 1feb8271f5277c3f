#include "sentrix/app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "common/win32/message_box.h"
#include "common/win32/text.h"

namespace sentrix {

namespace {

// "C:\..." or "\\server\...": a file, not a web address.
bool IsLocalFile(const std::wstring& target) {
  return (target.size() > 2 && target[1] == L':' && target[2] == L'\\') || target.rfind(L"\\\\", 0) == 0;
}

// Sentrix has no window of its own in front: the box comes forward itself.
void SayCannotOpen(const std::wstring& target, const std::wstring& reason) {
  const std::wstring text = L"Orvane cannot open " + target + L": " + reason;
  common::ShowMessageBox(nullptr, text, L"Orvane", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace

ShellOpener::~ShellOpener() { Stop(); }

bool ShellOpener::Open(const std::wstring& target) {
  return worker_.Post([target] {
    const bool local = IsLocalFile(target);
    if (local && GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) {
      SayCannotOpen(target, L"the file is missing.\n\nInstalling Orvane again puts back the files that came with it.");
      return;
    }
    // The shell's handlers may be COM objects that want an apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    open.lpFile = target.c_str();
    open.nShow = SW_SHOW;
    const DWORD error = ShellExecuteExW(&open) ? 0 : GetLastError();
    if (SUCCEEDED(com)) CoUninitialize();
    if (error && local) SayCannotOpen(target, common::Widen(common::SystemErrorText(error)));
  });
}

bool ShellOpener::Stop(std::chrono::milliseconds deadline) {
  return worker_.Stop(common::Worker::Queued::kDrop, deadline);
}

}  // namespace sentrix
