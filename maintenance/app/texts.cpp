#include "maintenance/app/texts.h"

namespace maintenance {

std::wstring Text(UINT id) {
  const wchar_t* text = nullptr;
  // With a zero length the call hands back a pointer into the resource.
  const int n = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
  return n > 0 && text ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
}

}  // namespace maintenance
