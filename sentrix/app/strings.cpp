#include "sentrix/app/strings.h"

#include "common/win32/text.h"
#include "sentrix/app/resource.h"

namespace sentrix {

std::wstring LoadText(HINSTANCE instance, UINT id) {
  // With a zero length the call hands out the resource's own read-only text.
  const wchar_t* text = nullptr;
  const int length = LoadStringW(instance, id, reinterpret_cast<wchar_t*>(&text), 0);
  return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

KeyHelpTexts LoadKeyHelpTexts(HINSTANCE instance) {
  std::array<std::string, 5> endings;
  const UINT ids[] = {IDS_KEYHELP_INSERT, IDS_KEYHELP_DIVIDE, IDS_KEYHELP_MULTIPLY, IDS_KEYHELP_PLUS,
                      IDS_KEYHELP_MINUS};
  for (size_t i = 0; i < endings.size(); ++i) endings[i] = common::Narrow(LoadText(instance, ids[i]));
  return BuildKeyHelpTexts(common::Narrow(LoadText(instance, IDS_KEYHELP_PREFIX)), endings);
}

}  // namespace sentrix
