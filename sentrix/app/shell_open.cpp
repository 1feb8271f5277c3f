#include "sentrix/app/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "common/win32/message_box.h"
#include "common/win32/text.h"

namespace sentrix {

namespace {

// "C:\..." or "\\server\...": a file, not a web address.
bool IsLocalFile(const std::wstring& target) {
  return (target.size() > 2 && target[1] == L':' && target[2] == L'\\') || target.rfind(L"\\\\", 0) == 0;
}

// ".htm" of "C:\...\INDEX.HTM", in lower case; "" without one.
std::wstring ExtensionOf(const std::wstring& target) {
  const size_t slash = target.find_last_of(L"\\/");
  const size_t dot = target.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
  std::wstring extension = target.substr(dot);
  CharLowerBuffW(extension.data(), static_cast<DWORD>(extension.size()));
  return extension;
}

// Whether the file's type has a program to open it: some shells give a
// missing one as a bad program format.
bool HasOpenCommand(const std::wstring& extension) {
  if (extension.empty()) return false;
  wchar_t command[1024] = L"";
  DWORD size = 1024;
  const HRESULT found = AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, extension.c_str(), L"open", command, &size);
  return SUCCEEDED(found) && command[0] != L'\0';
}

// Why the shell could not open `target`, in words that name the file's
// type. The system's own texts for these errors speak of "%1" or of an
// "application", which tells the user nothing about what to mend.
std::wstring ReasonOf(DWORD error, const std::wstring& target) {
  const std::wstring extension = ExtensionOf(target);
  const std::wstring files = extension.empty() ? L"files without an extension" : extension + L" files";
  const std::wstring choose = L"\n\nChoose a program for " + files + L" in Windows, or open the file yourself.";
  if (!HasOpenCommand(extension)) error = ERROR_NO_ASSOCIATION;
  switch (error) {
    case ERROR_NO_ASSOCIATION:
    case SE_ERR_NOASSOC:
      return L"no program is set to open " + files + L"." + choose;
    case ERROR_BAD_EXE_FORMAT:
    case SE_ERR_ASSOCINCOMPLETE:
      return L"the program set to open " + files + L" is not a Windows program that can be started." + choose;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      // The file itself is there (checked before): its program is not.
      return L"the program set to open " + files + L" cannot be found." + choose;
    case ERROR_ACCESS_DENIED:
      return L"access to the file or to the program set to open " + files + L" is denied.";
    default:
      break;
  }
  // Any other system text, with its placeholders filled in.
  std::wstring text = common::Widen(common::SystemErrorText(error));
  for (size_t at = text.find(L"%1"); at != std::wstring::npos; at = text.find(L"%1", at + target.size()))
    text.replace(at, 2, target);
  return text;
}

// Sentrix has no window of its own in front: the box comes forward itself.
void SayCannotOpen(const std::wstring& target, const std::wstring& reason) {
  const std::wstring text = L"Orvane cannot open " + target + L": " + reason;
  common::ShowMessageBox(nullptr, text, L"Orvane", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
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
    if (error && local) SayCannotOpen(target, ReasonOf(error, target));
  });
}

bool ShellOpener::Stop(std::chrono::milliseconds deadline) {
  return worker_.Stop(common::Worker::Queued::kDrop, deadline);
}

}  // namespace sentrix
