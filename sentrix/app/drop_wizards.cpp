#include "sentrix/app/drop_wizards.h"

#include <utility>

#include "common/win32/window_base.h"

namespace sentrix {

namespace {

constexpr const wchar_t* kPortClass = L"OrvaneSentrixDropWizards";
constexpr UINT kStartedMessage = WM_APP + 1;  // lParam: the Kernel's process handle, or 0
constexpr UINT_PTR kWatchTimer = 1;
constexpr UINT kWatchPeriodMs = 250;

// Starts Kernel shown and keeps its process handle (null when it failed).
HANDLE StartKernel(const std::wstring& program, const std::wstring& commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  std::wstring line = commandLine;  // CreateProcessW may write into its command line
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr, nullptr,
                      &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

}  // namespace

class DropWizards::Port : public common::WindowBase {
 public:
  explicit Port(DropWizards& owner) : owner_(owner) {
    WNDCLASSEXW cls{};
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kPortClass;
    if (RegisterClassOnce(cls))
      Create(0, kPortClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case kStartedMessage:
        owner_.OnStarted(reinterpret_cast<HANDLE>(lp));
        return 0;
      case WM_TIMER:
        if (wp == kWatchTimer) owner_.OnWatchTick();
        return 0;
      default:
        return DefaultProcedure(msg, wp, lp);
    }
  }

 private:
  DropWizards& owner_;
};

DropWizards::DropWizards(std::function<std::wstring()> kernel)
    : kernel_(std::move(kernel)), port_(std::make_unique<Port>(*this)) {}

DropWizards::~DropWizards() {
  End();
  starter_.Stop(common::Worker::Queued::kDrop, ShutdownBudget::Left());
}

void DropWizards::Queue(const std::vector<std::wstring>& commandLines) {
  if (ended_) return;
  waiting_.insert(waiting_.end(), commandLines.begin(), commandLines.end());
  StartNext();
}

void DropWizards::End() {
  if (ended_) return;
  ended_ = true;
  waiting_.clear();
  starter_.DropQueued();
  if (port_ && port_->hwnd()) KillTimer(port_->hwnd(), kWatchTimer);
  open_.reset();
  // A start under way posts to a window that is gone: it closes its handle.
  port_.reset();
}

void DropWizards::StartNext() {
  if (ended_ || starting_ || open_ || waiting_.empty() || !port_ || !port_->hwnd()) return;
  std::wstring line = std::move(waiting_.front());
  waiting_.pop_front();
  starting_ = true;
  starter_.Post([program = kernel_(), line = std::move(line), port = port_->hwnd()] {
    HANDLE process = StartKernel(program, line);
    // The queue owns the handle from here; one it can no longer take is closed.
    if (!PostMessageW(port, kStartedMessage, 0, reinterpret_cast<LPARAM>(process)) && process) CloseHandle(process);
  });
}

void DropWizards::OnStarted(HANDLE process) {
  starting_ = false;
  open_.reset(process);
  if (ended_) {
    open_.reset();
    return;
  }
  if (open_) SetTimer(port_->hwnd(), kWatchTimer, kWatchPeriodMs, nullptr);
  else StartNext();
}

void DropWizards::OnWatchTick() {
  if (open_ && WaitForSingleObject(open_.get(), 0) == WAIT_TIMEOUT) return;
  KillTimer(port_->hwnd(), kWatchTimer);
  open_.reset();
  StartNext();
}

}  // namespace sentrix
