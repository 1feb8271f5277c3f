#include "sentrix/engine/engine.h"

#include <wtsapi32.h>

#include <atomic>
#include <stdexcept>

#include "common/win32/text.h"
#include "sentrix/engine/command_lines.h"
#include "sentrix/engine/command_list.h"
#include "sentrix/engine/dispatch_worker.h"
#include "sentrix/engine/due_list.h"
#include "sentrix/engine/hook_watchdog.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/engine/process_programs.h"
#include "sentrix/engine/shortcut_collector.h"
#include "sentrix/engine/usage_sampler.h"

namespace sentrix {

namespace {

std::atomic<bool> g_engineExists{false};

// The grid programs that follow the mouse wheel, in the order they are told.
constexpr const wchar_t* kWheelTitles[] = {L"Orvane Maintenance", L"Orvane Command Prospects",
                                           L"Orvane Commands Batch Edition"};

// Room for a window title of 259 characters.
constexpr int kTitleRoom = 260;

uint32_t LastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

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

class Engine::Impl {
 public:
  Impl(HWND window, Host& host, HookFunctions functions)
      : window_(window), host_(host), hooks_(window, functions), sampler_(window) {
    worker_ = std::make_unique<DispatchWorker>(window);
  }

  ~Impl() {
    RemoveHooks();
    if (sessionRegistered_) WTSUnRegisterSessionNotification(window_);
    worker_.reset();  // lets queued runs finish
  }

  void InstallHooks() {
    hooksWanted_ = true;
    hooks_.Install();
    watchdog_.Rearm(LastInputTick());
    SetTimer(window_, kWatchdogTimerId, kWatchdogPeriodMs, nullptr);
    if (!sessionRegistered_) sessionRegistered_ = WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION);
  }

  void RemoveHooks() {
    hooksWanted_ = false;
    KillTimer(window_, kWatchdogTimerId);
    hooks_.Remove();
    collector_.Reset();
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM) {
    if (!IsEngineMessage(message)) return false;
    try {
      switch (message) {
        case kMsgKeyDown:
          collector_.KeyDown(static_cast<unsigned>(wParam));
          break;
        case kMsgKeyUp:
          OnKeyUp(static_cast<unsigned>(wParam));
          break;
        case kMsgWheel:
          ForwardWheel(static_cast<uint32_t>(wParam));
          break;
        case kMsgLeftButtonUp:
          host_.OnLeftButtonUp();
          break;
        case kMsgRunDone:
          OnRunDone(static_cast<RunKind>(wParam));
          break;
        case kMsgSampleDone:
          CollectSample();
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
    try {
      StoreAccess& store = host_.Store();
      const std::vector<int32_t> ids = GatherDueIds([&store] {
        std::string list;
        return store.GatherScheduledCommands(list) == StoreResult::kDone ? list : std::string();
      });
      const std::vector<std::wstring> lines = PromptorCommandLines(ids);
      if (lines.empty()) return;
      const EngineOptions options = host_.Options();
      const ProgramPaths paths = host_.Paths();
      host_.ShowBusyIcon();
      for (size_t i = 0; i < lines.size(); ++i) {
        RunJob job;
        job.kind = kRunScheduled;
        // The sound goes with the run, not with each start; no pause without it.
        job.sound = options.beepOn && i == 0 ? RunJob::kChimes : RunJob::kNoSound;
        job.program = paths.promptor;
        job.commandLine = lines[i];
        job.hidden = true;
        job.refreshKernel = i + 1 == lines.size();
        Queue(std::move(job));
      }
    } catch (...) {
    }
  }

  void OnSampleTick() { sampler_.Start(); }

  void OnFlushTick() {
    try {
      StoreAccess& store = host_.Store();
      programs_.Flush([&store](const std::string& name, const std::string& path, int32_t count) {
        try {
          store.AddSpecialCommand(name, path, count);
        } catch (...) {
          // One program's failure does not keep the others from being told.
        }
      });
    } catch (...) {
    }
  }

  void OnWatchdogTick() {
    if (!hooksWanted_ || locked_) return;
    const bool missing = hooks_.keyboardHook() == nullptr || hooks_.mouseHook() == nullptr;
    if (missing || watchdog_.Check(LastInputTick(), HookSet::LastEventTick())) Restore();
  }

  void OnSessionChange(WPARAM event) {
    switch (event) {
      case WTS_SESSION_LOCK:
      case WTS_CONSOLE_DISCONNECT:
      case WTS_REMOTE_DISCONNECT:
        // Key-ups typed on the secure desktop never reach us.
        locked_ = event == WTS_SESSION_LOCK ? true : locked_;
        collector_.Reset();
        break;
      case WTS_SESSION_UNLOCK:
      case WTS_SESSION_LOGON:
      case WTS_CONSOLE_CONNECT:
      case WTS_REMOTE_CONNECT:
        locked_ = false;
        if (hooksWanted_) Restore();
        break;
      default:
        break;
    }
  }

  void OnPowerBroadcast(WPARAM event) {
    switch (event) {
      case PBT_APMSUSPEND:
        collector_.Reset();
        break;
      case PBT_APMRESUMESUSPEND:
      case PBT_APMRESUMEAUTOMATIC:
        if (hooksWanted_) Restore();
        break;
      default:
        break;
    }
  }

  int reinstallCount() const { return reinstalls_; }

 private:
  void OnKeyUp(unsigned key) {
    const ChordAction action = collector_.KeyUp(key, ModuleKeysOf(host_.Options()));
    switch (action.kind) {
      case ChordAction::kLookUp:
        LookUpShortcut(action.characters);
        break;
      case ChordAction::kWizard:
        StartWizardForForegroundWindow();
        break;
      case ChordAction::kCommand:
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(action.command, 0), 0);
        break;
      case ChordAction::kNothing:
        break;
    }
  }

  void LookUpShortcut(const std::string& characters) {
    std::string ids;
    if (host_.Store().ExistsCommand(characters, ids) != StoreResult::kDone) return;
    // Rebuilt from the ids themselves, so nothing but "-" and digits reaches
    // Promptor's command line.
    const std::vector<std::wstring> lines = PromptorCommandLines(ParseIdList(ids));
    if (lines.empty()) return;
    const EngineOptions options = host_.Options();
    const ProgramPaths paths = host_.Paths();
    host_.ShowBusyIcon();
    for (const std::wstring& line : lines) {
      RunJob job;
      job.kind = kRunShortcut;
      job.sound = options.beepOn ? RunJob::kChimes : RunJob::kPause;
      job.program = paths.promptor;
      job.commandLine = line;
      job.hidden = true;
      Queue(std::move(job));
    }
  }

  void StartWizardForForegroundWindow() {
    HWND foreground = GetForegroundWindow();
    DWORD processId = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &processId);
    if (processId == 0) return;
    wchar_t title[kTitleRoom] = L"";
    const int length = GetWindowTextW(foreground, title, kTitleRoom);
    const std::wstring program = ProgramOfProcess(processId);
    if (program.empty()) return;
    const ProgramPaths paths = host_.Paths();
    RunJob job;
    job.kind = kRunWizard;
    job.program = paths.kernel;
    job.commandLine = KernelWizardCommandLine(program, std::wstring_view(title, length > 0 ? length : 0));
    job.folder = paths.programsFolder;
    Queue(std::move(job));
  }

  void ForwardWheel(uint32_t mouseData) {
    const unsigned key = WheelArrowKey(mouseData);
    for (const wchar_t* title : kWheelTitles) {
      HWND grid = FindWindowW(nullptr, title);
      if (grid) PostMessageW(grid, WM_KEYDOWN, key, 0);
    }
  }

  void Queue(RunJob job) {
    if (job.kind != kRunWizard) ++busyRuns_;
    worker_->Queue(std::move(job));
  }

  void OnRunDone(RunKind kind) {
    if (kind == kRunWizard) return;
    if (busyRuns_ > 0) --busyRuns_;
    if (busyRuns_ == 0) host_.ShowIdleIcon();
  }

  void CollectSample() {
    std::vector<std::string> paths;
    if (!sampler_.TakeResult(paths)) return;
    programs_.ClearSeen();
    for (const std::string& path : paths) programs_.Add(path);
  }

  void Restore() {
    hooks_.Reinstall();
    // A modifier's key-up may have been lost while the hook was gone.
    collector_.Reset();
    watchdog_.Rearm(LastInputTick());
    ++reinstalls_;
  }

  HWND window_;
  Host& host_;
  HookSet hooks_;
  HookWatchdog watchdog_;
  ShortcutCollector collector_;
  CommandList programs_;
  UsageSampler sampler_;
  std::unique_ptr<DispatchWorker> worker_;
  bool hooksWanted_ = false;
  bool locked_ = false;
  bool sessionRegistered_ = false;
  int busyRuns_ = 0;
  int reinstalls_ = 0;
};

Engine::Engine(HWND window, Host& host, HookFunctions hooks) {
  if (g_engineExists.exchange(true)) throw std::logic_error("only one Sentrix engine may exist in a process");
  try {
    impl_ = std::make_unique<Impl>(window, host, hooks);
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
void Engine::Shutdown() { impl_->RemoveHooks(); }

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
int Engine::HookReinstallCount() const { return impl_->reinstallCount(); }

}  // namespace sentrix
