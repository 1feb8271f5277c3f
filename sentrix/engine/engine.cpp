#include "sentrix/engine/engine.h"

#include <atomic>
#include <deque>
#include <stdexcept>

#include "common/id_list.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "sentrix/engine/command_lines.h"
#include "sentrix/engine/command_list.h"
#include "sentrix/engine/dispatch_worker.h"
#include "sentrix/engine/due_list.h"
#include "sentrix/engine/hook_thread.h"
#include "sentrix/engine/hook_watchdog.h"
#include "sentrix/engine/pending_lookups.h"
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
  Impl(HWND window, Host& host, HookFunctions functions, EngineTimings timings)
      : window_(window),
        host_(host),
        functions_(functions),
        timings_(timings),
        hooks_(window, functions),
        pending_(timings.lookupGiveUpMs),
        sampler_(window),
        worker_(window) {
    current_ = this;
  }

  ~Impl() {
    if (!shutDown_) Close();
    current_ = nullptr;
    // The worker finishes the runs still queued as it goes.
  }

  void InstallHooks() {
    if (shutDown_) return;
    hooksWanted_ = true;
    hooks_.Install();
    watchdog_.Rearm(LastInputTick());
    SetTimer(window_, kWatchdogTimerId, kWatchdogPeriodMs, nullptr);
    if (!sessionRegistered_) sessionRegistered_ = functions_.registerSession(window_, NOTIFY_FOR_THIS_SESSION);
  }

  void RemoveHooks() {
    hooksWanted_ = false;
    KillTimer(window_, kWatchdogTimerId);
    hooks_.Remove();
    collector_.Reset();
  }

  void Shutdown() {
    if (shutDown_) return;
    // Nothing queued starts after the user closed Sentrix.
    worker_.DropQueued();
    Close();
  }

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsEngineMessage(message)) return false;
    if (shutDown_) {
      // A Kernel that started meanwhile is not watched.
      if (message == kMsgWizardStarted && lParam) CloseHandle(reinterpret_cast<HANDLE>(lParam));
      return true;
    }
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
        case kMsgWizardStarted:
          OnWizardStarted(reinterpret_cast<HANDLE>(lParam));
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
      StoreAccess& store = host_.Store();
      // A gathering the store refuses moves nothing on: what is due stays
      // due, and the next tick, which gathers everything due up to its own
      // time, starts it.
      const std::vector<int32_t> ids =
          GatherDueIds([&store](std::string& list) { return store.GatherScheduledCommands(list); });
      StartDue(ids);
    } catch (...) {
    }
    try {
      if (programs_.HasUnreported()) programs_.FlushUnreported(ReportToStore());
    } catch (...) {
    }
  }

  void OnSampleTick() {
    if (!shutDown_) sampler_.Start();
  }

  void OnFlushTick() {
    if (shutDown_) return;
    try {
      programs_.Flush(ReportToStore());
    } catch (...) {
    }
  }

  void OnWatchdogTick() {
    if (shutDown_ || !hooksWanted_ || locked_) return;
    const bool missing = hooks_.keyboardHook() == nullptr || hooks_.mouseHook() == nullptr;
    if (missing || watchdog_.Check(LastInputTick(), HookSet::LastEventTick())) Restore();
  }

  void OnSessionChange(WPARAM event) {
    if (shutDown_) return;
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
    if (shutDown_) return;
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

  void QueueWizardStarts(const std::vector<std::wstring>& lines) {
    if (shutDown_) return;
    waitingWizards_.insert(waitingWizards_.end(), lines.begin(), lines.end());
    StartNextWizard();
  }

  size_t waitingWizards() const { return waitingWizards_.size(); }

 private:
  // The retry timer's procedure: the timer is on the service window's
  // thread, which is the engine's, so `current_` needs no lock.
  static void CALLBACK RetryTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (!current_) return;
    try {
      current_->RetryLookUps();
    } catch (...) {
    }
  }

  static void CALLBACK WizardWatchProc(HWND, UINT, UINT_PTR, DWORD) {
    if (!current_) return;
    try {
      current_->WatchWizard();
    } catch (...) {
    }
  }

  // One dropped file's wizard at a time: the next Kernel starts when the
  // one before it has ended, or failed to start.
  void StartNextWizard() {
    if (shutDown_ || wizardStarting_ || openWizard_ || waitingWizards_.empty()) return;
    RunJob job;
    job.kind = kRunWizard;
    job.program = host_.Paths().kernel;
    job.commandLine = std::move(waitingWizards_.front());
    waitingWizards_.pop_front();
    job.keepProcess = true;
    wizardStarting_ = true;
    Queue(std::move(job));
  }

  void OnWizardStarted(HANDLE process) {
    wizardStarting_ = false;
    openWizard_.reset(process);
    if (openWizard_) SetTimer(window_, kWizardWatchTimerId, kWizardWatchPeriodMs, &WizardWatchProc);
    else StartNextWizard();
  }

  void WatchWizard() {
    if (openWizard_ && WaitForSingleObject(openWizard_.get(), 0) == WAIT_TIMEOUT) return;
    KillTimer(window_, kWizardWatchTimerId);
    openWizard_.reset();
    StartNextWizard();
  }

  // What Shutdown and the destructor share.
  void Close() {
    shutDown_ = true;
    RemoveHooks();
    hooks_.Stop();
    KillTimer(window_, kLookupRetryTimerId);
    KillTimer(window_, kWizardWatchTimerId);
    waitingWizards_.clear();
    openWizard_.reset();
    pending_.Clear();
    if (sessionRegistered_) functions_.unregisterSession(window_);
    sessionRegistered_ = false;
  }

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

  // Every chord waits its turn behind those still waiting for the store, so
  // shortcuts run in the order they were typed.
  void LookUpShortcut(const std::string& characters) {
    if (!pending_.Add(characters, GetTickCount())) {
      host_.ReportTrouble(common::Widen(RefusedText(characters)));
      return;
    }
    RetryLookUps();
  }

  void RetryLookUps() {
    const std::vector<PendingLookups::GivenUp> givenUp =
        pending_.Retry(GetTickCount(), [this](const std::string& characters) { return LookUpOnce(characters); });
    if (pending_.empty()) {
      KillTimer(window_, kLookupRetryTimerId);
    } else {
      SetTimer(window_, kLookupRetryTimerId, timings_.lookupRetryMs, &RetryTimerProc);
    }
    if (!givenUp.empty()) host_.ReportTrouble(common::Widen(GivenUpText(givenUp, timings_.lookupGiveUpMs)));
  }

  StoreResult LookUpOnce(const std::string& characters) {
    std::string ids;
    const StoreResult result = host_.Store().ExistsCommand(characters, ids);
    if (result == StoreResult::kDone) RunShortcut(ids);
    return result;
  }

  void RunShortcut(const std::string& ids) {
    // Rebuilt from the ids themselves, so nothing but "-" and digits reaches
    // Promptor's command line.
    const bool beepOn = host_.Options().beepOn;
    const RunJob::Sound sound = beepOn ? RunJob::kChimes : RunJob::kPause;
    QueuePromptor(PromptorCommandLines(common::ParseIdList(ids)), kRunShortcut, sound, sound);
  }

  void StartDue(const std::vector<int32_t>& ids) {
    // The sound goes with the run, not with each start; no pause without it.
    const bool beepOn = host_.Options().beepOn;
    QueuePromptor(PromptorCommandLines(ids), kRunScheduled, beepOn ? RunJob::kChimes : RunJob::kNoSound,
                  RunJob::kNoSound);
  }

  // One hidden Promptor per line, `first` sound before the first start and
  // `rest` before the others; a scheduled run refreshes Kernel after its last.
  void QueuePromptor(const std::vector<std::wstring>& lines, RunKind kind, RunJob::Sound first, RunJob::Sound rest) {
    if (lines.empty()) return;
    const ProgramPaths paths = host_.Paths();
    host_.ShowBusyIcon();
    for (size_t i = 0; i < lines.size(); ++i) {
      RunJob job;
      job.kind = kind;
      job.sound = i == 0 ? first : rest;
      job.program = paths.promptor;
      job.commandLine = lines[i];
      job.hidden = true;
      job.refreshKernel = kind == kRunScheduled && i + 1 == lines.size();
      Queue(std::move(job));
    }
  }

  CommandList::Report ReportToStore() {
    StoreAccess& store = host_.Store();
    return [&store](const std::string& name, const std::string& path, int32_t count) {
      return store.AddSpecialCommand(name, path, count);
    };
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
    worker_.Queue(std::move(job));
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

  static Impl* current_;

  HWND window_;
  Host& host_;
  HookFunctions functions_;
  EngineTimings timings_;
  HookThread hooks_;
  HookWatchdog watchdog_;
  ShortcutCollector collector_;
  PendingLookups pending_;
  CommandList programs_;
  UsageSampler sampler_;
  DispatchWorker worker_;
  std::deque<std::wstring> waitingWizards_;
  common::Handle openWizard_;  // the Kernel of the drop wizard open now
  bool wizardStarting_ = false;
  bool hooksWanted_ = false;
  bool locked_ = false;
  bool sessionRegistered_ = false;
  bool shutDown_ = false;
  int busyRuns_ = 0;
  int reinstalls_ = 0;
};

Engine::Impl* Engine::Impl::current_ = nullptr;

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
void Engine::QueueWizardStarts(const std::vector<std::wstring>& commandLines) {
  impl_->QueueWizardStarts(commandLines);
}
size_t Engine::WaitingWizards() const { return impl_->waitingWizards(); }
int Engine::HookReinstallCount() const { return impl_->reinstallCount(); }

}  // namespace sentrix
