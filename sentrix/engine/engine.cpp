#include "sentrix/engine/engine.h"

#include <atomic>
#include <stdexcept>

#include "sentrix/engine/command_runs.h"
#include "sentrix/engine/hook_keeper.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/engine/schedule_runs.h"
#include "sentrix/engine/shortcut_collector.h"
#include "sentrix/engine/shortcut_lookups.h"
#include "sentrix/engine/usage_collector.h"
#include "sentrix/engine/wheel_forwarder.h"

namespace sentrix {

namespace {

std::atomic<bool> g_engineExists{false};

ModuleKeys ModuleKeysOf(const EngineOptions& options) {
  ModuleKeys keys;
  keys.insert = options.altInsert;
  keys.plus = options.altPlus;
  keys.minus = options.altMinus;
  keys.multiply = options.altMultiply;
  keys.divide = options.altDivide;
  return keys;
}

}  // namespace

// The engine's parts, wired together: the hooks' events reach the chord
// reader, whose chords go to the look-ups, whose finds go to the runs; the
// scheduler's due ids go to the runs too; the sampler's programs to the
// store. Each part keeps its own state; the engine only says who hears whom
// and that nothing moves after shutdown.
class Engine::Impl {
 public:
  Impl(HWND window, Host& host, HookFunctions functions, EngineTimings timings)
      : window_(window),
        host_(host),
        hooks_(window, functions, [this] { collector_.Reset(); }),
        runs_(window, host),
        lookups_(window, host, timings, [this](const std::string& ids) { runs_.RunShortcut(ids); }),
        schedule_(host, [this](const std::vector<int32_t>& ids) { runs_.RunDue(ids); }),
        usage_(window, host) {}

  ~Impl() {
    // The runs still queued finish as the dispatch worker goes.
    if (!shutDown_) Close();
  }

  void InstallHooks() {
    if (!shutDown_) hooks_.Install();
  }
  void RemoveHooks() { hooks_.Remove(); }

  void Shutdown() {
    if (shutDown_) return;
    // Nothing queued starts after the user closed Sentrix.
    runs_.DropQueued();
    Close();
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (!IsEngineMessage(message)) return false;
    if (shutDown_) return true;
    try {
      switch (message) {
        case kMsgKeyDown:
          collector_.KeyDown(static_cast<unsigned>(wParam));
          break;
        case kMsgKeyUp:
          OnKeyUp(static_cast<unsigned>(wParam));
          break;
        case kMsgWheel:
          wheel_.Forward(static_cast<uint32_t>(wParam));
          break;
        case kMsgLeftButtonUp:
          host_.OnLeftButtonUp();
          break;
        case kMsgRunDone:
          runs_.OnRunDone(static_cast<RunKind>(wParam));
          break;
        case kMsgSampleDone:
          usage_.OnSampleDone();
          break;
        default:
          break;
      }
    } catch (...) {
      // Failures here are not reported; the next event starts afresh.
    }
    return true;
  }

  void OnSchedulerTick() {
    if (shutDown_) return;
    try {
      schedule_.OnTick();
    } catch (...) {
    }
    try {
      usage_.RetryUnreported();
    } catch (...) {
    }
  }

  void OnSampleTick() {
    if (!shutDown_) usage_.OnSampleTick();
  }

  void OnFlushTick() {
    if (shutDown_) return;
    try {
      usage_.OnFlushTick();
    } catch (...) {
    }
  }

  void OnWatchdogTick() {
    if (!shutDown_) hooks_.OnWatchdogTick();
  }
  void OnSessionChange(WPARAM event) {
    if (!shutDown_) hooks_.OnSessionChange(event);
  }
  void OnPowerBroadcast(WPARAM event) {
    if (!shutDown_) hooks_.OnPowerBroadcast(event);
  }

  int reinstallCount() const { return hooks_.reinstallCount(); }

 private:
  // What Shutdown and the destructor share.
  void Close() {
    shutDown_ = true;
    hooks_.Stop();
    lookups_.Clear();
  }

  void OnKeyUp(unsigned key) {
    const ChordAction action = collector_.KeyUp(key, ModuleKeysOf(host_.Options()));
    switch (action.kind) {
      case ChordAction::kLookUp:
        lookups_.LookUp(action.characters);
        break;
      case ChordAction::kWizard:
        runs_.StartWizardForForegroundWindow();
        break;
      case ChordAction::kCommand:
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(action.command, 0), 0);
        break;
      case ChordAction::kNothing:
        break;
    }
  }

  HWND window_;
  Host& host_;
  ShortcutCollector collector_;
  HookKeeper hooks_;
  CommandRuns runs_;
  ShortcutLookups lookups_;
  ScheduleRuns schedule_;
  UsageCollector usage_;
  WheelForwarder wheel_;
  bool shutDown_ = false;
};

Engine::Engine(HWND window, Host& host, HookFunctions hooks, EngineTimings timings) {
  if (g_engineExists.exchange(true)) throw std::logic_error("only one Sentrix engine may exist in a process");
  try {
    impl_ = std::make_unique<Impl>(window, host, hooks, timings);
  } catch (...) {
    g_engineExists.store(false);
    throw;
  }
}

Engine::~Engine() {
  impl_.reset();
  g_engineExists.store(false);
}

void Engine::InstallHooks() { impl_->InstallHooks(); }
void Engine::RemoveHooks() { impl_->RemoveHooks(); }
void Engine::Shutdown() { impl_->Shutdown(); }

bool Engine::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!impl_->HandleMessage(message, wParam, lParam)) return false;
  if (result) *result = 0;
  return true;
}

void Engine::OnSchedulerTick() { impl_->OnSchedulerTick(); }
void Engine::OnSampleTick() { impl_->OnSampleTick(); }
void Engine::OnFlushTick() { impl_->OnFlushTick(); }
void Engine::OnWatchdogTick() { impl_->OnWatchdogTick(); }
void Engine::OnSessionChange(WPARAM event) { impl_->OnSessionChange(event); }
void Engine::OnPowerBroadcast(WPARAM event) { impl_->OnPowerBroadcast(event); }
POINT Engine::CursorPosition() const { return HookSet::Cursor(); }
bool Engine::LeftButtonDown() const { return HookSet::LeftButtonDown(); }
void Engine::ForgetLeftButton() { HookSet::ForgetLeftButton(); }
int Engine::HookReinstallCount() const { return impl_->reinstallCount(); }

}  // namespace sentrix
