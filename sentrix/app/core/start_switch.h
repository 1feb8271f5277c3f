// The start switch: Sentrix is started at log-on with "/S" and then goes on
// only when its option OnStartup is on.
#pragma once

#include <string_view>

namespace sentrix {

// `argumentText` is the command line after the program-name token. The
// first "/" anywhere in it decides: "/S" (case-sensitive) goes on only when
// `onStartup` is set; "/U", any other character, a "/" at the very end or
// no "/" at all go on.
bool StartGoesOn(std::wstring_view argumentText, bool onStartup);

}  // namespace sentrix
