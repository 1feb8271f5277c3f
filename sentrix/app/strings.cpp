#include "sentrix/app/strings.h"

#include "common/win32/text.h"
#include "sentrix/app/resource.h"

namespace sentrix {

std::wstring LoadText(HINSTANCE instance, UINT id) { return common::ResourceText(instance, id); }

KeyHelpTexts LoadKeyHelpTexts(HINSTANCE instance) {
  std::array<std::string, 5> endings;
  const UINT ids[] = {IDS_KEYHELP_INSERT, IDS_KEYHELP_DIVIDE, IDS_KEYHELP_MULTIPLY, IDS_KEYHELP_PLUS,
                      IDS_KEYHELP_MINUS};
  for (size_t i = 0; i < endings.size(); ++i) endings[i] = common::Narrow(LoadText(instance, ids[i]));
  return BuildKeyHelpTexts(common::Narrow(LoadText(instance, IDS_KEYHELP_PREFIX)), endings);
}

}  // namespace sentrix
