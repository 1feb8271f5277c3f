// Writes a shortcut (.lnk) with the shell's link interface, as an installer
// does: for fixture Start menus in tests and in the help's pictures.
// Windows only; header-only, so that test programs of any kind include it.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>

namespace testsupport {

// The shortcut `file` to `target` with these arguments. The calling thread
// needs a COM apartment. False when it could not be written.
inline bool MakeShellLink(const std::wstring& file, const std::wstring& target, const std::wstring& arguments = L"") {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  bool ok = SUCCEEDED(link->SetPath(target.c_str()));
  if (ok && !arguments.empty()) ok = SUCCEEDED(link->SetArguments(arguments.c_str()));
  IPersistFile* persist = nullptr;
  if (ok && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    ok = SUCCEEDED(persist->Save(file.c_str(), TRUE));
    persist->Release();
  } else {
    ok = false;
  }
  link->Release();
  return ok;
}

}  // namespace testsupport
