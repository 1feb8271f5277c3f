#include "sentrix/app/desktop_size.h"

namespace sentrix {

namespace {

SIZE DesktopClientSize() {
  RECT r{};
  GetClientRect(GetDesktopWindow(), &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

DesktopSize::DesktopSize() : state_(std::make_shared<State>()) {}

DesktopSize::~DesktopSize() { state_->stop = true; }

void DesktopSize::Record(int32_t width, int32_t height) {
  state_->width = width;
  state_->height = height;
}

void DesktopSize::RecordCurrent() {
  const SIZE size = DesktopClientSize();
  Record(size.cx, size.cy);
}

bool DesktopSize::StartWatcher(DWORD limitMs) {
  auto* job = new WatchJob{state_, limitMs};
  ++state_->watchers;
  HANDLE thread = CreateThread(nullptr, 0, &DesktopSize::Watch, job, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    --state_->watchers;
    delete job;
    return false;
  }
  ResumeThread(thread);
  CloseHandle(thread);
  return true;
}

DWORD WINAPI DesktopSize::Watch(void* param) {
  WatchJob* job = static_cast<WatchJob*>(param);
  State& state = *job->state;
  const ULONGLONG until = GetTickCount64() + job->limitMs;
  SIZE size = DesktopClientSize();
  while (!state.stop && size.cx == state.width && size.cy == state.height && GetTickCount64() < until) {
    Sleep(100);
    size = DesktopClientSize();
  }
  if (!state.stop) {
    state.width = size.cx;
    state.height = size.cy;
  }
  --state.watchers;
  delete job;
  return 0;
}

}  // namespace sentrix
