#include "sentrix/tests/engine_test_host.h"

#include "tests/harness/wine_harness.h"

#include <stdexcept>

#include "sentrix/engine/engine_messages.h"

namespace enginetest {

namespace {

constexpr UINT kMsgRunOnHost = WM_APP + 1;
constexpr const wchar_t* kHostClass = L"EngineTestHost";

std::atomic<HHOOK> g_keyboard{nullptr};
std::atomic<HHOOK> g_mouse{nullptr};
std::atomic<int> g_installs{0};

HHOOK WINAPI RecordingInstall(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) {
  HHOOK hook = SetWindowsHookExW(idHook, proc, module, threadId);
  if (idHook == WH_KEYBOARD_LL) g_keyboard.store(hook);
  if (idHook == WH_MOUSE_LL) g_mouse.store(hook);
  ++g_installs;
  return hook;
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

// Lets the hooks (on the host thread) keep up with what was typed.
void Settle() { Sleep(15); }

}  // namespace

sentrix::StoreResult FakeStore::ExistsCommand(const std::string& shortcut, std::string& ids) {
  std::lock_guard<std::mutex> guard(lock_);
  lookups_.push_back(shortcut);
  auto it = shortcuts_.find(shortcut);
  ids = it == shortcuts_.end() ? std::string() : it->second;
  return it != shortcuts_.end() ? sentrix::StoreResult::kDone : sentrix::StoreResult::kNone;
}

sentrix::StoreResult FakeStore::GatherScheduledCommands(std::string& ids) {
  std::lock_guard<std::mutex> guard(lock_);
  ++gatherCalls_;
  ids = nextDue_ < due_.size() ? due_[nextDue_++] : std::string();
  return sentrix::StoreResult::kDone;
}

sentrix::StoreResult FakeStore::AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) {
  std::lock_guard<std::mutex> guard(lock_);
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

sentrix::EngineOptions FakeHost::Options() const {
  std::lock_guard<std::mutex> guard(lock_);
  return options_;
}

sentrix::ProgramPaths FakeHost::Paths() const {
  std::lock_guard<std::mutex> guard(lock_);
  return paths_;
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

std::vector<std::string> FakeHost::Events() const {
  std::lock_guard<std::mutex> guard(lock_);
  return events_;
}

void FakeHost::Note(const std::string& event) {
  std::lock_guard<std::mutex> guard(lock_);
  events_.push_back(event);
}

sentrix::HookFunctions HookRecorder::Functions() {
  sentrix::HookFunctions functions;
  functions.install = &RecordingInstall;
  return functions;
}
HHOOK HookRecorder::LastKeyboard() { return g_keyboard.load(); }
HHOOK HookRecorder::LastMouse() { return g_mouse.load(); }
int HookRecorder::Installs() { return g_installs.load(); }

EngineHost::EngineHost() {
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = std::thread([this, ready] { Run(ready); });
  WaitForSingleObject(ready, 20000);
  CloseHandle(ready);
  if (!window_ || !engine_) {
    if (thread_.joinable()) thread_.join();
    throw std::runtime_error("the engine's test host did not come up");
  }
}

EngineHost::~EngineHost() {
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
  if (thread_.joinable()) thread_.join();
}

void EngineHost::OnHostThread(const std::function<void(sentrix::Engine&)>& work) {
  SendMessageW(window_, kMsgRunOnHost, 0, reinterpret_cast<LPARAM>(&work));
}

std::vector<int> EngineHost::Commands() const {
  std::lock_guard<std::mutex> guard(lock_);
  return commands_;
}

void EngineHost::Run(HANDLE ready) {
  WNDCLASSW cls{};
  cls.lpfnWndProc = &EngineHost::WindowProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = kHostClass;
  RegisterClassW(&cls);  // fails harmlessly when an earlier host registered it
  HWND window = CreateWindowExW(0, kHostClass, L"Engine Test Host", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, cls.hInstance, this);
  if (!window) {
    SetEvent(ready);
    return;
  }
  {
    sentrix::Engine engine(window, host_, HookRecorder::Functions());
    engine.InstallHooks();
    window_ = window;
    engine_ = &engine;
    SetEvent(ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    engine_ = nullptr;
  }
  DestroyWindow(window);
}

LRESULT CALLBACK EngineHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<EngineHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->engine_) {
    LRESULT result = 0;
    if (self->engine_->HandleMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
      case kMsgRunOnHost:
        (*reinterpret_cast<const std::function<void(sentrix::Engine&)>*>(lParam))(*self->engine_);
        return 0;
      case WM_TIMER:
        if (wParam == sentrix::kWatchdogTimerId && self->watchdogTicks_) self->engine_->OnWatchdogTick();
        return 0;
      case WM_COMMAND: {
        std::lock_guard<std::mutex> guard(self->lock_);
        self->commands_.push_back(LOWORD(wParam));
        return 0;
      }
      case WM_WTSSESSION_CHANGE:
        self->engine_->OnSessionChange(wParam);
        return 0;
      case WM_POWERBROADCAST:
        self->engine_->OnPowerBroadcast(wParam);
        return TRUE;
      default:
        break;
    }
  }
  if (message == WM_CLOSE) {
    // The engine goes first (hooks off), then the window and the loop.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

KeyWindow::KeyWindow(const wchar_t* cls, const wchar_t* title, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &KeyWindow::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
  window_ = CreateWindowExW(0, cls, title, style, 0, 0, 120, 80, parent, nullptr, wc.hInstance, this);
  if (!window_) throw std::runtime_error("test window not created");
}

KeyWindow::~KeyWindow() {
  if (window_) DestroyWindow(window_);
}

LRESULT CALLBACK KeyWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<KeyWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_KEYDOWN) {
    self->keys_.push_back(wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void KeyDown(WORD vk) {
  Send(KeyInput(vk, false));
  Settle();
}

void KeyUp(WORD vk) {
  Send(KeyInput(vk, true));
  Settle();
}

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
  Settle();
}

void NudgeMouse() {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  input.mi.dx = 1;
  Send(input);
  Settle();
}

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace enginetest
