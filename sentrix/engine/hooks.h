// The global low-level keyboard and mouse hooks. Their callbacks do no work
// of their own: they note the time, keep the mouse state for the drop bar,
// post the event to the service window and return, so Windows never finds
// them slow. Install, Remove and Reinstall run on the thread that is to
// receive the callbacks (HookThread's); the handles may be read anywhere.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "sentrix/engine/engine.h"

namespace sentrix {

class HookSet {
 public:
  // Only one set may exist at a time: the callbacks reach it through a static.
  HookSet(HWND target, HookFunctions functions);
  ~HookSet();
  HookSet(const HookSet&) = delete;
  HookSet& operator=(const HookSet&) = delete;

  // Mouse hook first, then keyboard hook. True when both are in place.
  bool Install();
  // Keyboard hook first, then mouse hook.
  void Remove();
  // Puts both hooks back after Windows dropped one: the old handles are
  // removed (which fails harmlessly for a handle Windows already removed)
  // and new ones installed.
  bool Reinstall();

  bool installed() const { return keyboardHook() != nullptr || mouseHook() != nullptr; }
  HHOOK keyboardHook() const { return keyboard_.load(); }
  HHOOK mouseHook() const { return mouse_.load(); }

  // Tick count at which a callback last ran.
  static uint32_t LastEventTick();
  static POINT Cursor();
  static bool LeftButtonDown();
  static void ForgetLeftButton();

  // The callbacks, public for the benchmark that times them.
  static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);

 private:
  HWND target_;
  HookFunctions functions_;
  std::atomic<HHOOK> keyboard_{nullptr};
  std::atomic<HHOOK> mouse_{nullptr};
};

}  // namespace sentrix
