#include "common/win32/install_lookup.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "common/registry_names.h"
#include "common/win32/handles.h"

namespace common {

std::optional<std::wstring> ReadMachineText(const wchar_t* subKey, const wchar_t* value) {
  RegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS)
    return std::nullopt;
  // RRF_RT_REG_SZ takes an expandable value too, expanded, and always
  // terminates the text. The size can change between two calls (and an
  // expansion is only known on reading): ask again until it fits.
  std::vector<wchar_t> text;
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LONG rc = RegGetValueW(key.get(), nullptr, value, RRF_RT_REG_SZ, nullptr,
                                 text.empty() ? nullptr : text.data(), &bytes);
    // The text is what stands before its terminator, as every program
    // that is handed it reads it.
    if (rc == ERROR_SUCCESS && !text.empty())
      return std::wstring(text.begin(), std::find(text.begin(), text.end(), L'\0'));
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return std::nullopt;
    text.assign(bytes / sizeof(wchar_t) + 2, L'\0');
  }
  return std::nullopt;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithoutTrailingSeparators(std::wstring folder) {
  while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

bool IsInstalledProgramFolder(const std::wstring& folder) {
  const auto installed = ReadMachineText(kProductKey, kProgramFolderValue);
  if (!installed || installed->empty() || folder.empty()) return false;
  const std::wstring a = WithoutTrailingSeparators(*installed), b = WithoutTrailingSeparators(folder);
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace common
