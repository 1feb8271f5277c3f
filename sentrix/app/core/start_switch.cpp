#include "sentrix/app/core/start_switch.h"

namespace sentrix {

bool StartGoesOn(std::wstring_view argumentText, bool onStartup) {
  const size_t slash = argumentText.find(L'/');
  if (slash == std::wstring_view::npos || slash + 1 >= argumentText.size()) return true;
  if (argumentText[slash + 1] == L'S') return onStartup;
  return true;
}

}  // namespace sentrix
