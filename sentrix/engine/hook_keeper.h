// Keeps Sentrix's hooks in place: installs and removes them on their own
// thread, watches that Windows has not dropped them (a hook whose callback
// missed its time limit goes without a word), and puts them back after the
// session was locked, disconnected or suspended, when key-ups may have been
// lost. All on the service window's thread.
#pragma once

#include <windows.h>

#include <functional>

#include "sentrix/engine/engine.h"
#include "sentrix/engine/hook_thread.h"
#include "sentrix/engine/hook_watchdog.h"

namespace sentrix {

class HookKeeper {
 public:
  // `inputLost` is called whenever keys may have gone by unseen (the hooks
  // were away, the session locked or suspended): the chord state is stale.
  // Starts the hook thread; throws std::runtime_error when it does not come up.
  HookKeeper(HWND window, HookFunctions functions, std::function<void()> inputLost);
  ~HookKeeper();
  HookKeeper(const HookKeeper&) = delete;
  HookKeeper& operator=(const HookKeeper&) = delete;

  // Mouse hook first, then keyboard hook; the watchdog timer
  // (kWatchdogTimerId) and the session notifications start.
  void Install();
  // Keyboard hook first, then mouse hook; the watchdog stops.
  void Remove();
  // Remove, the hook thread ends and the session notifications go. Once;
  // the destructor does it when it was not called.
  void Stop();

  void OnWatchdogTick();
  void OnSessionChange(WPARAM event);
  void OnPowerBroadcast(WPARAM event);

  // How many times the hooks were put back after a loss.
  int reinstallCount() const { return reinstalls_; }

 private:
  void Restore();

  HWND window_;
  HookFunctions functions_;
  std::function<void()> inputLost_;
  HookThread hooks_;
  HookWatchdog watchdog_;
  bool wanted_ = false;
  bool locked_ = false;
  bool sessionRegistered_ = false;
  bool stopped_ = false;
  int reinstalls_ = 0;
};

}  // namespace sentrix
