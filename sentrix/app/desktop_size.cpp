#include "sentrix/app/desktop_size.h"

namespace sentrix {

namespace {

SIZE DesktopClientSize() {
  RECT r{};
  GetClientRect(GetDesktopWindow(), &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// A watch polls this often, so it ends within one poll of a stop and the
// stop can wait for it without a deadline.
constexpr DWORD kPollMs = 100;

}  // namespace

DesktopSize::~DesktopSize() { Stop(); }

void DesktopSize::Record(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void DesktopSize::RecordCurrent() {
  const SIZE size = DesktopClientSize();
  Record(size.cx, size.cy);
}

bool DesktopSize::StartWatcher(DWORD limitMs) {
  ++watchers_;
  if (worker_.Post([this, limitMs] { Watch(limitMs); })) return true;
  --watchers_;
  return false;
}

void DesktopSize::Watch(DWORD limitMs) {
  const ULONGLONG until = GetTickCount64() + limitMs;
  SIZE size = DesktopClientSize();
  while (!worker_.StopRequested() && size.cx == width_ && size.cy == height_ && GetTickCount64() < until) {
    Sleep(kPollMs);
    size = DesktopClientSize();
  }
  if (!worker_.StopRequested()) Record(size.cx, size.cy);
  --watchers_;
}

void DesktopSize::Stop() {
  const size_t dropped = worker_.DropQueued();
  watchers_ -= static_cast<int>(dropped);
  worker_.Stop(common::Worker::Queued::kDrop, ShutdownBudget::Left());
}

}  // namespace sentrix
