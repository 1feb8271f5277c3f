// The thread the low-level hooks live on. Windows calls a low-level hook
// from the message loop of the thread that installed it, holds up the whole
// session's input until the callback returns, and drops a hook that misses
// its time limit. The service window's thread makes store calls that may
// wait for another program's lock, so the hooks get a thread that does
// nothing but run its loop; install, remove and re-install are asked of it
// and waited for. The callbacks post to the service window as before, so
// the order of work stays.
#pragma once

#include <windows.h>

#include <thread>

#include "sentrix/engine/engine.h"
#include "sentrix/engine/hooks.h"

namespace sentrix {

class HookThread {
 public:
  // Starts the thread; throws std::runtime_error when it does not come up.
  HookThread(HWND target, HookFunctions functions);
  // Stop().
  ~HookThread();
  HookThread(const HookThread&) = delete;
  HookThread& operator=(const HookThread&) = delete;

  // Each runs on the hook thread and returns when done there.
  bool Install();
  void Remove();
  bool Reinstall();
  // Removes the hooks, ends the loop and joins the thread; later calls do nothing.
  void Stop();

  HHOOK keyboardHook() const { return hooks_.keyboardHook(); }
  HHOOK mouseHook() const { return hooks_.mouseHook(); }
  // The hook thread's id, 0 once stopped.
  DWORD threadId() const { return threadId_; }

 private:
  class Port;

  LRESULT Ask(UINT request);
  LRESULT Ask(UINT request, UINT timeoutMs);
  void Run(HANDLE ready);

  HookSet hooks_;
  HWND port_ = nullptr;  // the thread's message-only window
  DWORD threadId_ = 0;
  std::thread thread_;
};

}  // namespace sentrix
