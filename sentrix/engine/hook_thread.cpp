#include "sentrix/engine/hook_thread.h"

#include <algorithm>
#include <stdexcept>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

namespace {

constexpr const wchar_t* kPortClass = L"OrvaneSentrixHooks";

enum Request : UINT {
  kInstall = WM_APP + 1,
  kRemove,
  kReinstall,
  kStop,
};

// A request is a few system calls; this only guards against a thread that
// no longer answers.
constexpr UINT kAskTimeoutMs = 10000;

}  // namespace

class HookThread::Port : public common::WindowBase {
 public:
  explicit Port(HookSet& hooks) : hooks_(hooks) {}

  bool Open() {
    WNDCLASSEXW cls{};
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kPortClass;
    if (!RegisterClassOnce(cls)) return false;
    return Create(0, kPortClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance) != nullptr;
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case kInstall:
        return hooks_.Install() ? 1 : 0;
      case kRemove:
        hooks_.Remove();
        return 1;
      case kReinstall:
        return hooks_.Reinstall() ? 1 : 0;
      case kStop:
        hooks_.Remove();
        PostQuitMessage(0);
        return 1;
      default:
        return DefaultProcedure(msg, wp, lp);
    }
  }

 private:
  HookSet& hooks_;
};

HookThread::HookThread(HWND target, HookFunctions functions) : hooks_(target, functions) {
  common::Handle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!ready) throw std::runtime_error("the hook thread's start event could not be made");
  thread_ = std::thread([this, event = ready.get()] { Run(event); });
  WaitForSingleObject(ready.get(), INFINITE);
  if (!port_) {
    thread_.join();
    throw std::runtime_error("the hook thread did not come up");
  }
}

HookThread::~HookThread() { Stop(); }

bool HookThread::Install() { return Ask(kInstall) != 0; }

void HookThread::Remove() { Ask(kRemove); }

bool HookThread::Reinstall() { return Ask(kReinstall) != 0; }

void HookThread::Stop() {
  if (!thread_.joinable()) return;
  if (!Ask(kStop, std::min<UINT>(kAskTimeoutMs, static_cast<UINT>(ShutdownBudget::Left().count()))))
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
  port_ = nullptr;
  threadId_ = 0;
}

LRESULT HookThread::Ask(UINT request) { return Ask(request, kAskTimeoutMs); }

LRESULT HookThread::Ask(UINT request, UINT timeoutMs) {
  if (!port_) return 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(port_, request, 0, 0, SMTO_NORMAL, timeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

void HookThread::Run(HANDLE ready) {
  // Every key and mouse event of the session waits for these callbacks.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  threadId_ = GetCurrentThreadId();
  Port port(hooks_);
  if (port.Open()) port_ = port.hwnd();
  const bool up = port_ != nullptr;
  SetEvent(ready);
  if (!up) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

}  // namespace sentrix
