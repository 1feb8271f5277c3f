#include "kernel/file_choosers.h"

#include <commdlg.h>

#include "common/win32/text.h"

namespace kernel {

std::vector<std::string> ChooseFiles(HWND owner, const FileChoice& choice) {
  // The dialog takes its filter as pairs separated by NULs, ending in two.
  std::wstring filter = common::Widen(choice.filter);
  for (auto& c : filter)
    if (c == L'|') c = L'\0';
  filter.append(2, L'\0');
  // Room for many names in one multiple selection.
  std::wstring buffer(choice.multiSelect ? 65536 : 4096, L'\0');
  const std::wstring initial = common::Widen(choice.initialFile);
  initial.copy(buffer.data(), std::min(initial.size(), buffer.size() - 1));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = choice.title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (choice.multiSelect) ofn.Flags |= OFN_ALLOWMULTISELECT;
  if (!GetOpenFileNameW(&ofn)) return {};

  std::vector<std::string> parts;
  const wchar_t* p = buffer.c_str();
  while (*p) {
    std::wstring part(p);
    parts.push_back(common::Narrow(part));
    p += part.size() + 1;
    if (!choice.multiSelect) break;
  }
  return parts;
}

}  // namespace kernel
