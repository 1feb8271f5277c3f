// The look-ups of typed shortcuts: each chord's characters are looked up in
// the store, in the order typed; a chord whose look-up cannot get the store
// waits and is tried again every `lookupRetryMs` on a timer of its own
// (kLookupRetryTimerId), and one still waiting after `lookupGiveUpMs` is
// named to the user. All on the service window's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "sentrix/engine/engine.h"
#include "sentrix/engine/pending_lookups.h"

namespace sentrix {

class ShortcutLookups {
 public:
  // `run` starts the ids a look-up found; troubles go to the host's tray.
  ShortcutLookups(HWND window, Host& host, EngineTimings timings, std::function<void(const std::string& ids)> run);
  // Clear().
  ~ShortcutLookups();
  ShortcutLookups(const ShortcutLookups&) = delete;
  ShortcutLookups& operator=(const ShortcutLookups&) = delete;

  // A chord ended with these characters: looked up now, after those still
  // waiting.
  void LookUp(const std::string& characters);
  // The chords still waiting are forgotten and the timer stops.
  void Clear();

 private:
  // The retry timer's procedure: the timer is on the service window's
  // thread, which is the engine's, so `current_` needs no lock.
  static void CALLBACK RetryTimerProc(HWND, UINT, UINT_PTR, DWORD);
  void Retry();
  StoreResult LookUpOnce(const std::string& characters);

  static ShortcutLookups* current_;

  HWND window_;
  Host& host_;
  EngineTimings timings_;
  std::function<void(const std::string& ids)> run_;
  PendingLookups pending_;
};

}  // namespace sentrix
