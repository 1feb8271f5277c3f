// The global low-level keyboard and mouse hooks. Their callbacks do no work
// of their own: they note the time, keep the mouse state for the drop bar,
// post the event to the service window and return, so Windows never finds
// them slow.
#pragma once

#include <windows.h>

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

  bool installed() const { return keyboard_ != nullptr || mouse_ != nullptr; }
  HHOOK keyboardHook() const { return keyboard_; }
  HHOOK mouseHook() const { return mouse_; }

  // Tick count at which a callback last ran.
  static uint32_t LastEventTick();
  static POINT Cursor();
  static bool LeftButtonDown();

  // The callbacks, public for the benchmark that times them.
  static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);

 private:
  HWND target_;
  HookFunctions functions_;
  HHOOK keyboard_ = nullptr;
  HHOOK mouse_ = nullptr;
};

}  // namespace sentrix
