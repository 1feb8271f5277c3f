#include "sentrix/tests/engine_test_host.h"

#include <algorithm>
#include <stdexcept>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "sentrix/engine/engine_messages.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {

namespace {

constexpr UINT kMsgRunOnHost = WM_APP + 1;    // lParam: the work; sent, and waited for
constexpr UINT kMsgPostedWork = WM_APP + 2;   // lParam: the work, owned by the message
constexpr UINT kMsgDrain = WM_APP + 3;        // lParam: the event to set
constexpr const wchar_t* kHostClass = L"EngineTestHost";
constexpr const wchar_t* kMarkClass = L"EngineTestInputMark";
// A key nothing in the system acts on.
constexpr WORD kMarkKey = VK_F24;

using Work = std::function<void(sentrix::Engine&)>;

std::atomic<HHOOK> g_keyboard{nullptr};
std::atomic<HHOOK> g_mouse{nullptr};
std::atomic<int> g_installs{0};
std::atomic<int> g_removals{0};
std::atomic<DWORD> g_installThread{0};
std::atomic<int> g_registrations{0};
std::atomic<int> g_unregistrations{0};
std::atomic<bool> g_unregisteredWithWindow{false};

HHOOK WINAPI RecordingInstall(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  HHOOK hook = SetWindowsHookExW(idHook, proc, module, threadId);
  if (idHook == WH_KEYBOARD_LL) g_keyboard.store(hook);
  if (idHook == WH_MOUSE_LL) g_mouse.store(hook);
  g_installThread.store(GetCurrentThreadId());
  ++g_installs;
  return hook;
}

BOOL WINAPI RecordingRemove(HHOOK hook) {
  ++g_removals;
  return UnhookWindowsHookEx(hook);
}

BOOL WINAPI RecordingRegister(HWND window, DWORD flags) {
  ++g_registrations;
  return WTSRegisterSessionNotification(window, flags);
}

BOOL WINAPI RecordingUnregister(HWND window) {
  ++g_unregistrations;
  g_unregisteredWithWindow.store(IsWindow(window) != FALSE);
  return WTSUnRegisterSessionNotification(window);
}

void Send(INPUT input) {
  if (SendInput(1, &input, sizeof input) != 1) throw std::runtime_error("SendInput failed");
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  if (vk == VK_RCONTROL || vk == VK_INSERT || vk == VK_DIVIDE) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  return input;
}

bool RegisterTestClass(const wchar_t* name) {
  WNDCLASSEXW cls{};
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = name;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  return common::WindowBase::RegisterClassOnce(cls);
}

}  // namespace

// ---- FakeStore ----

bool FakeStore::Refused(Call call, std::unique_lock<std::mutex>& held, sentrix::StoreResult& answer) {
  if (stalling_ && stalled_ == call) {
    stalledNow_ = true;
    released_.wait(held, [this] { return !stalling_; });
    stalledNow_ = false;
  }
  auto it = refusals_.find(call);
  if (it == refusals_.end()) return false;
  answer = it->second;
  return true;
}

sentrix::StoreResult FakeStore::ExistsCommand(const std::string& shortcut, std::string& ids) {
  std::unique_lock<std::mutex> held(lock_);
  lookups_.push_back(shortcut);
  ids.clear();
  sentrix::StoreResult refusal;
  if (Refused(Call::kExists, held, refusal)) return refusal;
  auto it = shortcuts_.find(shortcut);
  if (it == shortcuts_.end()) return sentrix::StoreResult::kNone;
  ids = it->second;
  return sentrix::StoreResult::kDone;
}

sentrix::StoreResult FakeStore::GatherScheduledCommands(std::string& ids) {
  std::unique_lock<std::mutex> held(lock_);
  ++gatherCalls_;
  ids.clear();
  sentrix::StoreResult refusal;
  if (Refused(Call::kGather, held, refusal)) return refusal;
  ids = nextDue_ < due_.size() ? due_[nextDue_++] : std::string();
  return sentrix::StoreResult::kDone;
}

sentrix::StoreResult FakeStore::AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) {
  std::unique_lock<std::mutex> held(lock_);
  sentrix::StoreResult refusal;
  if (Refused(Call::kAddSpecial, held, refusal)) {
    ++refusedProspects_;
    return refusal;
  }
  prospects_.emplace_back(name, path, count);
  return sentrix::StoreResult::kDone;
}

void FakeStore::SetShortcut(const std::string& shortcut, const std::string& ids) {
  std::lock_guard<std::mutex> guard(lock_);
  shortcuts_[shortcut] = ids;
}

void FakeStore::SetDueAnswers(std::vector<std::string> answers) {
  std::lock_guard<std::mutex> guard(lock_);
  due_ = std::move(answers);
  nextDue_ = 0;
  gatherCalls_ = 0;
}

void FakeStore::Refuse(Call call, sentrix::StoreResult answer) {
  std::lock_guard<std::mutex> guard(lock_);
  refusals_[call] = answer;
}

void FakeStore::Allow(Call call) {
  std::lock_guard<std::mutex> guard(lock_);
  refusals_.erase(call);
}

void FakeStore::Stall(Call call) {
  std::lock_guard<std::mutex> guard(lock_);
  stalled_ = call;
  stalling_ = true;
}

void FakeStore::Release() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stalling_ = false;
  }
  released_.notify_all();
}

bool FakeStore::Stalled() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stalledNow_;
}

std::vector<std::string> FakeStore::Lookups() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lookups_;
}

int FakeStore::GatherCalls() const {
  std::lock_guard<std::mutex> guard(lock_);
  return gatherCalls_;
}

std::vector<std::tuple<std::string, std::string, int32_t>> FakeStore::Prospects() const {
  std::lock_guard<std::mutex> guard(lock_);
  return prospects_;
}

int FakeStore::RefusedProspects() const {
  std::lock_guard<std::mutex> guard(lock_);
  return refusedProspects_;
}

// ---- FakeHost ----

sentrix::EngineOptions FakeHost::Options() const {
  std::lock_guard<std::mutex> guard(lock_);
  return options_;
}

sentrix::ProgramPaths FakeHost::Paths() const {
  std::lock_guard<std::mutex> guard(lock_);
  return paths_;
}

void FakeHost::ReportTrouble(const std::wstring& text) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    troubles_.push_back(text);
  }
  Note("trouble");
}

void FakeHost::SetOptions(const sentrix::EngineOptions& options) {
  std::lock_guard<std::mutex> guard(lock_);
  options_ = options;
}

void FakeHost::SetPaths(const sentrix::ProgramPaths& paths) {
  std::lock_guard<std::mutex> guard(lock_);
  paths_ = paths;
}

void FakeHost::UseProbeFor(const std::wstring& programsFolder) {
  sentrix::ProgramPaths paths;
  paths.promptor = harness::Probe::ProgramPath();
  paths.kernel = harness::Probe::ProgramPath();
  paths.programsFolder = programsFolder;
  SetPaths(paths);
}

std::vector<std::wstring> FakeHost::Troubles() const {
  std::lock_guard<std::mutex> guard(lock_);
  return troubles_;
}

// ---- HookRecorder ----

sentrix::HookFunctions HookRecorder::Functions() {
  sentrix::HookFunctions functions;
  functions.install = &RecordingInstall;
  functions.remove = &RecordingRemove;
  functions.registerSession = &RecordingRegister;
  functions.unregisterSession = &RecordingUnregister;
  return functions;
}
HHOOK HookRecorder::LastKeyboard() { return g_keyboard.load(); }
HHOOK HookRecorder::LastMouse() { return g_mouse.load(); }
int HookRecorder::Installs() { return g_installs.load(); }
int HookRecorder::Removals() { return g_removals.load(); }
DWORD HookRecorder::InstallThread() { return g_installThread.load(); }
int HookRecorder::SessionRegistrations() { return g_registrations.load(); }
int HookRecorder::SessionUnregistrations() { return g_unregistrations.load(); }
bool HookRecorder::UnregisteredWhileWindowExisted() { return g_unregisteredWithWindow.load(); }

// ---- EngineHost ----

// The host's window: it hands the engine what the service window hands it.
class EngineHost::Window : public common::WindowBase {
 public:
  explicit Window(EngineHost& owner) : owner_(owner) {}

  bool Open() {
    if (!RegisterTestClass(kHostClass)) return false;
    return Create(0, kHostClass, L"Engine Test Host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                  GetModuleHandleW(nullptr)) != nullptr;
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    sentrix::Engine* engine = owner_.engine_;
    if (engine) {
      LRESULT result = 0;
      if (engine->HandleMessage(message, wParam, lParam, &result)) return result;
    }
    switch (message) {
      case kMsgRunOnHost:
        if (engine) (*reinterpret_cast<const Work*>(lParam))(*engine);
        return 0;
      case kMsgPostedWork: {
        std::unique_ptr<Work> work(reinterpret_cast<Work*>(lParam));
        if (engine) (*work)(*engine);
        return 0;
      }
      case kMsgDrain:
        SetEvent(reinterpret_cast<HANDLE>(lParam));
        return 0;
      case WM_TIMER:
        if (engine && wParam == sentrix::kWatchdogTimerId && owner_.watchdogTicks_) {
          engine->OnWatchdogTick();
          ++owner_.watchdogTickCount_;
        }
        return 0;
      case WM_COMMAND: {
        std::lock_guard<std::mutex> guard(owner_.lock_);
        owner_.commands_.push_back(LOWORD(wParam));
        return 0;
      }
      case WM_WTSSESSION_CHANGE:
        if (engine) engine->OnSessionChange(wParam);
        return 0;
      case WM_POWERBROADCAST:
        if (engine) engine->OnPowerBroadcast(wParam);
        return TRUE;
      case WM_CLOSE:
        // The engine goes first (hooks off), then the window and the loop.
        PostQuitMessage(0);
        return 0;
      default:
        return DefaultProcedure(message, wParam, lParam);
    }
  }

 private:
  EngineHost& owner_;
};

EngineHost::EngineHost(sentrix::EngineTimings timings) {
  common::Handle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  thread_ = std::thread([this, event = ready.get(), timings] { Run(event, timings); });
  WaitForSingleObject(ready.get(), 20000);
  if (!window_ || !engine_) {
    if (thread_.joinable()) thread_.join();
    throw std::runtime_error("the engine's test host did not come up");
  }
}

EngineHost::~EngineHost() {
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
  if (thread_.joinable()) thread_.join();
}

void EngineHost::OnHostThread(const Work& work) {
  SendMessageW(window_, kMsgRunOnHost, 0, reinterpret_cast<LPARAM>(&work));
}

void EngineHost::PostToHostThread(Work work) {
  auto owned = std::make_unique<Work>(std::move(work));
  if (PostMessageW(window_, kMsgPostedWork, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
}

bool EngineHost::Drain(std::chrono::milliseconds deadline) {
  common::Handle drained(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!PostMessageW(window_, kMsgDrain, 0, reinterpret_cast<LPARAM>(drained.get()))) return false;
  return WaitForSingleObject(drained.get(), static_cast<DWORD>(deadline.count())) == WAIT_OBJECT_0;
}

std::vector<int> EngineHost::Commands() const {
  std::lock_guard<std::mutex> guard(lock_);
  return commands_;
}

void EngineHost::Run(HANDLE ready, sentrix::EngineTimings timings) {
  Window window(*this);
  if (!window.Open()) {
    SetEvent(ready);
    return;
  }
  threadId_ = GetCurrentThreadId();
  {
    sentrix::Engine engine(window.hwnd(), host_, HookRecorder::Functions(), timings);
    engine.InstallHooks();
    window_ = window.hwnd();
    engine_ = &engine;
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    engine_ = nullptr;
  }
  // Work posted after the loop ended is dropped with its message.
}

// ---- KeyWindow ----

class KeyWindow::Window : public common::WindowBase {
 public:
  bool Open(const wchar_t* cls, const wchar_t* title, HWND parent) {
    if (!RegisterTestClass(cls)) return false;
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    return Create(0, cls, title, style, 0, 0, 120, 80, parent, nullptr, GetModuleHandleW(nullptr)) != nullptr;
  }
  std::vector<WPARAM> keys;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) {
      keys.push_back(wParam);
      return 0;
    }
    return DefaultProcedure(message, wParam, lParam);
  }
};

KeyWindow::KeyWindow(const wchar_t* cls, const wchar_t* title, HWND parent) : window_(std::make_unique<Window>()) {
  if (!window_->Open(cls, title, parent)) throw std::runtime_error("test window not created");
}

KeyWindow::~KeyWindow() = default;

HWND KeyWindow::hwnd() const { return window_->hwnd(); }

std::vector<WPARAM> KeyWindow::Keys() const { return window_->keys; }

// ---- InputMark ----

InputMark::InputMark() : window_(kMarkClass, L"Engine Test Input Mark") {
  ShowWindow(window_.hwnd(), SW_SHOW);
  SetForegroundWindow(window_.hwnd());
  SetFocus(window_.hwnd());
  if (!PumpUntil([&] { return GetForegroundWindow() == window_.hwnd(); }))
    throw std::runtime_error("the input mark window did not come to the foreground");
}

bool InputMark::Pass(std::chrono::milliseconds deadline) {
  Press(kMarkKey);
  ++passed_;
  return PumpUntil(
      [&] {
        const auto keys = window_.Keys();
        return static_cast<size_t>(std::count(keys.begin(), keys.end(), kMarkKey)) >= passed_;
      },
      deadline);
}

// ---- input ----

void KeyDown(WORD vk) { Send(KeyInput(vk, false)); }

void KeyUp(WORD vk) { Send(KeyInput(vk, true)); }

void Press(WORD vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeChord(const std::string& keys, WORD firstUp) {
  KeyDown(VK_LCONTROL);
  KeyDown(VK_LSHIFT);
  for (char key : keys) Press(static_cast<unsigned char>(key));
  KeyUp(firstUp);
  KeyUp(firstUp == VK_LSHIFT ? VK_LCONTROL : VK_LSHIFT);
}

void Wheel(int delta) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  input.mi.mouseData = static_cast<DWORD>(delta);
  Send(input);
}

void NudgeMouse() {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  input.mi.dx = 1;
  Send(input);
}

void PumpWaiting() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    PumpWaiting();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace enginetest
