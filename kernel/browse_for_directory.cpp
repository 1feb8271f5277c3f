#include "kernel/browse_for_directory.h"

#include <shlobj.h>

#include <vector>

#include "common/win32/text.h"

namespace kernel {

namespace {

// BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT
constexpr UINT kBrowseFlags = 7;

int CALLBACK OnBrowseEvent(HWND dialog, UINT msg, LPARAM, LPARAM initialFolder) {
  if (msg == BFFM_INITIALIZED && initialFolder)
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, initialFolder);
  return 0;
}

}  // namespace

std::string BrowseForDirectory(HWND owner, std::string_view title, std::string_view initialFolder) {
  const std::wstring titleText = common::Widen(title), initial = common::Widen(initialFolder);
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.lpszTitle = titleText.c_str();
  bi.ulFlags = kBrowseFlags;
  bi.lpfn = OnBrowseEvent;
  bi.lParam = initial.empty() ? 0 : reinterpret_cast<LPARAM>(initial.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  if (!chosen) return {};
  std::vector<wchar_t> path(32768, L'\0');
  BOOL ok = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
  CoTaskMemFree(chosen);
  if (!ok) return {};
  return common::Narrow(std::wstring(path.data()));  // cut at the first NUL
}

}  // namespace kernel
