#include "sentrix/engine/hooks.h"

#include <atomic>

#include "sentrix/engine/engine_messages.h"

namespace sentrix {

namespace {

// What the callbacks touch: plain atomics, no locks, no allocation.
std::atomic<HWND> g_target{nullptr};
std::atomic<uint32_t> g_lastEvent{0};
std::atomic<LONG> g_cursorX{0};
std::atomic<LONG> g_cursorY{0};
std::atomic<bool> g_leftDown{false};

constexpr DWORD kPlausibleSkewMs = 10000;

// Notes when a callback ran, in the event's own time, which is the clock of
// the system's last-input time. An injected event may carry a time of its
// own choosing; far off the tick count, the tick count is taken instead.
void NoteEvent(DWORD eventTime) {
  const DWORD now = GetTickCount();
  const DWORD ahead = eventTime - now;
  const DWORD behind = now - eventTime;
  const bool plausible = ahead < kPlausibleSkewMs || behind < kPlausibleSkewMs;
  g_lastEvent.store(plausible ? eventTime : now, std::memory_order_relaxed);
}

}  // namespace

HookSet::HookSet(HWND target, HookFunctions functions) : target_(target), functions_(functions) {
  g_target.store(target);
}

HookSet::~HookSet() {
  Remove();
  g_target.store(nullptr);
}

bool HookSet::Install() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  if (!mouse_.load()) mouse_.store(functions_.install(WH_MOUSE_LL, &HookSet::MouseProc, module, 0));
  if (!keyboard_.load()) keyboard_.store(functions_.install(WH_KEYBOARD_LL, &HookSet::KeyboardProc, module, 0));
  g_lastEvent.store(GetTickCount());
  return keyboard_.load() != nullptr && mouse_.load() != nullptr;
}

void HookSet::Remove() {
  if (HHOOK keyboard = keyboard_.exchange(nullptr)) functions_.remove(keyboard);
  if (HHOOK mouse = mouse_.exchange(nullptr)) functions_.remove(mouse);
}

bool HookSet::Reinstall() {
  Remove();
  return Install();
}

uint32_t HookSet::LastEventTick() { return g_lastEvent.load(std::memory_order_relaxed); }

POINT HookSet::Cursor() {
  POINT p;
  p.x = g_cursorX.load(std::memory_order_relaxed);
  p.y = g_cursorY.load(std::memory_order_relaxed);
  return p;
}

bool HookSet::LeftButtonDown() { return g_leftDown.load(std::memory_order_relaxed); }

void HookSet::ForgetLeftButton() { g_leftDown.store(false, std::memory_order_relaxed); }

LRESULT CALLBACK HookSet::KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    NoteEvent(event->time);
    if (wParam == WM_KEYDOWN || wParam == WM_KEYUP) {
      PostMessageW(g_target.load(std::memory_order_relaxed), wParam == WM_KEYDOWN ? kMsgKeyDown : kMsgKeyUp,
                   event->vkCode & 0xFF, 0);
    }
  }
  return next;
}

LRESULT CALLBACK HookSet::MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
  if (code == HC_ACTION) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    NoteEvent(event->time);
    switch (wParam) {
      case WM_MOUSEMOVE:
        g_cursorX.store(event->pt.x, std::memory_order_relaxed);
        g_cursorY.store(event->pt.y, std::memory_order_relaxed);
        break;
      case WM_LBUTTONDOWN:
        g_leftDown.store(true, std::memory_order_relaxed);
        break;
      case WM_LBUTTONUP:
        g_leftDown.store(false, std::memory_order_relaxed);
        PostMessageW(g_target.load(std::memory_order_relaxed), kMsgLeftButtonUp, 0, 0);
        break;
      case WM_MOUSEWHEEL:
        PostMessageW(g_target.load(std::memory_order_relaxed), kMsgWheel, event->mouseData, 0);
        break;
      default:
        break;
    }
  }
  return next;
}

}  // namespace sentrix
