#include "sentrix/app/tray_icon.h"

#include <shellapi.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

void Notify(HWND window, HINSTANCE instance, DWORD message, int iconResource) {
  // The first version of the record: the fields below are all it has.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window;
  data.uID = 0;
  HICON icon = nullptr;
  if (message != NIM_DELETE) {
    icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, L"Orvane", 64);
  }
  Shell_NotifyIconW(message, &data);  // failures are not reported
  if (icon) DestroyIcon(icon);
}

}  // namespace

// Shared with the thread, which may outlive the icon object when the shell
// hangs past the shutdown deadline.
struct TrayIcon::Queue {
  struct Call {
    DWORD message;
    int icon;
  };
  HWND window;
  HINSTANCE instance;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Call> calls;
  unsigned long long queued = 0;
  unsigned long long done = 0;
  bool stop = false;

  void Serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [this] { return stop || !calls.empty(); });
      if (calls.empty()) return;  // stopping, nothing left
      const Call call = calls.front();
      calls.pop_front();
      held.unlock();
      Notify(window, instance, call.message, call.icon);
      held.lock();
      ++done;
      changed.notify_all();
    }
  }

  bool WaitDone(unsigned long long count, DWORD deadlineMs) {
    std::unique_lock<std::mutex> held(lock);
    return changed.wait_for(held, std::chrono::milliseconds(deadlineMs), [&] { return done >= count; });
  }
};

TrayIcon::TrayIcon(HWND window, HINSTANCE instance) : queue_(std::make_shared<Queue>()) {
  queue_->window = window;
  queue_->instance = instance;
  std::thread([queue = queue_] { queue->Serve(); }).detach();
}

TrayIcon::~TrayIcon() {
  unsigned long long queued;
  {
    std::lock_guard<std::mutex> held(queue_->lock);
    queue_->stop = true;
    queued = queue_->queued;
  }
  queue_->changed.notify_all();
  queue_->WaitDone(queued, 3000);
}

void TrayIcon::Add() { Request(NIM_ADD, IDI_IDLE); }
void TrayIcon::ShowIdle() { Request(NIM_MODIFY, IDI_IDLE); }
void TrayIcon::ShowBusy() { Request(NIM_MODIFY, IDI_BUSY); }

bool TrayIcon::Remove(DWORD deadlineMs) {
  Request(NIM_DELETE, 0);
  return Flush(deadlineMs);
}

bool TrayIcon::Flush(DWORD deadlineMs) {
  unsigned long long queued;
  {
    std::lock_guard<std::mutex> held(queue_->lock);
    queued = queue_->queued;
  }
  return queue_->WaitDone(queued, deadlineMs);
}

void TrayIcon::Request(DWORD message, int iconResource) {
  {
    std::lock_guard<std::mutex> held(queue_->lock);
    if (queue_->stop) return;
    queue_->calls.push_back({message, iconResource});
    ++queue_->queued;
  }
  queue_->changed.notify_all();
}

}  // namespace sentrix
