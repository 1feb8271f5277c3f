#include "sentrix/engine/hook_keeper.h"

#include <wtsapi32.h>

#include <utility>

#include "sentrix/engine/engine_messages.h"

namespace sentrix {

namespace {

uint32_t LastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

}  // namespace

HookKeeper::HookKeeper(HWND window, HookFunctions functions, std::function<void()> inputLost)
    : window_(window), functions_(functions), inputLost_(std::move(inputLost)), hooks_(window, functions) {}

HookKeeper::~HookKeeper() { Stop(); }

void HookKeeper::Install() {
  if (stopped_) return;
  wanted_ = true;
  hooks_.Install();
  watchdog_.Rearm(LastInputTick());
  SetTimer(window_, kWatchdogTimerId, kWatchdogPeriodMs, nullptr);
  if (!sessionRegistered_) sessionRegistered_ = functions_.registerSession(window_, NOTIFY_FOR_THIS_SESSION);
}

void HookKeeper::Remove() {
  wanted_ = false;
  KillTimer(window_, kWatchdogTimerId);
  hooks_.Remove();
  inputLost_();
}

void HookKeeper::Stop() {
  if (stopped_) return;
  stopped_ = true;
  Remove();
  hooks_.Stop();
  if (sessionRegistered_) functions_.unregisterSession(window_);
  sessionRegistered_ = false;
}

void HookKeeper::OnWatchdogTick() {
  if (stopped_ || !wanted_ || locked_) return;
  const bool missing = hooks_.keyboardHook() == nullptr || hooks_.mouseHook() == nullptr;
  if (missing || watchdog_.Check(LastInputTick(), HookSet::LastEventTick())) Restore();
}

void HookKeeper::OnSessionChange(WPARAM event) {
  if (stopped_) return;
  switch (event) {
    case WTS_SESSION_LOCK:
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT:
      // Key-ups typed on the secure desktop never reach us.
      locked_ = event == WTS_SESSION_LOCK ? true : locked_;
      inputLost_();
      break;
    case WTS_SESSION_UNLOCK:
    case WTS_SESSION_LOGON:
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT:
      locked_ = false;
      if (wanted_) Restore();
      break;
    default:
      break;
  }
}

void HookKeeper::OnPowerBroadcast(WPARAM event) {
  if (stopped_) return;
  switch (event) {
    case PBT_APMSUSPEND:
      inputLost_();
      break;
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMEAUTOMATIC:
      if (wanted_) Restore();
      break;
    default:
      break;
  }
}

void HookKeeper::Restore() {
  hooks_.Reinstall();
  // A modifier's key-up may have been lost while the hook was gone.
  inputLost_();
  watchdog_.Rearm(LastInputTick());
  ++reinstalls_;
}

}  // namespace sentrix
