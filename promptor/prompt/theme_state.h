// The shared theme switch, read once when the prompt opens.
#pragma once

namespace promptor::prompt {

// True when the shared-state library says the theme is on; a missing
// library or operation reads as off.
bool ThemeIsOn();

}  // namespace promptor::prompt
