// What a Storelink call came to. Portable, so the engine's core rules (the
// look-up retries, the usage flush) are built and tested natively too.
#pragma once

namespace sentrix {

enum class StoreResult {
  kDone,    // the call did its work; for a look-up: a command holds the shortcut
  kNone,    // a look-up found no command with that shortcut
  kBusy,    // another program held the store past Storelink's short wait: try again later
  kFailed,  // the store is not open, or the call failed otherwise
};

}  // namespace sentrix
