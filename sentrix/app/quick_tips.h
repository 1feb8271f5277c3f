// The Quick Tips window shown after start: the picture of the key table,
// "&Close" and "&Don't show me this again".
#pragma once

#include <windows.h>

#include "sentrix/app/core/options.h"

namespace sentrix {

// Modal, owned by the desktop window. Every click on the check box inverts
// hasRegSuccess in `options` (saved with the other options at shutdown).
void ShowQuickTips(HINSTANCE instance, SentrixOptions& options);

}  // namespace sentrix
