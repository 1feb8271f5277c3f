#include "kernel/browse_for_directory.h"

#include <shlobj.h>

#include <vector>

#include "common/win32/text.h"

namespace kernel {

namespace {

// BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT
constexpr UINT kBrowseFlags = 7;

// Selecting by path can miss once: the dialog may match folders by their
// whole item ids, which hold the last-access time, and looking the path up
// reads the folders along it, so a time can move between the lookup and the
// dialog's own listing. A second lookup sees the settled times.
constexpr int kSelectionAttempts = 3;

struct BrowseState {
  std::wstring initial;   // as given, for the dialog
  std::wstring compared;  // without trailing backslashes
  bool reached = false;   // the dialog's selection is the initial folder
};

std::wstring WithoutTrailingBackslashes(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

bool IsFolder(PCIDLIST_ABSOLUTE item, const std::wstring& folder) {
  std::vector<wchar_t> path(32768, L'\0');
  if (!item || !SHGetPathFromIDListEx(item, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT)) return false;
  const std::wstring selected = WithoutTrailingBackslashes(path.data());
  return CompareStringOrdinal(selected.c_str(), static_cast<int>(selected.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

int CALLBACK OnBrowseEvent(HWND dialog, UINT msg, LPARAM param, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (!state) return 0;
  if (msg == BFFM_SELCHANGED) state->reached = IsFolder(reinterpret_cast<PCIDLIST_ABSOLUTE>(param), state->compared);
  if (msg == BFFM_INITIALIZED) {
    for (int i = 0; i < kSelectionAttempts && !state->reached; ++i)
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->initial.c_str()));
  }
  return 0;
}

}  // namespace

std::string BrowseForDirectory(HWND owner, std::string_view title, std::string_view initialFolder) {
  const std::wstring titleText = common::Widen(title);
  BrowseState state;
  state.initial = common::Widen(initialFolder);
  state.compared = WithoutTrailingBackslashes(state.initial);
  BROWSEINFOW bi{};
  bi.hwndOwner = owner;
  bi.lpszTitle = titleText.c_str();
  bi.ulFlags = kBrowseFlags;
  bi.lpfn = OnBrowseEvent;
  bi.lParam = state.initial.empty() ? 0 : reinterpret_cast<LPARAM>(&state);
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&bi);
  if (!chosen) return {};
  std::vector<wchar_t> path(32768, L'\0');
  BOOL ok = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
  CoTaskMemFree(chosen);
  if (!ok) return {};
  return common::Narrow(std::wstring(path.data()));  // cut at the first NUL
}

}  // namespace kernel
