// Figures for the drop bar, printed, never asserted:
//  1. from the release of a file dropped on the bar (by OLE's drag and
//     drop into the real sentrix.exe) to Kernel's wizard being ready for
//     typing (shown, the cursor in its command box), beside Kernel's own
//     empty start to its editor ready (shown, the focus in its tree), both
//     from the real kernel.exe of one install;
//  2. what a mouse move costs while a drag pushes against the bottom edge
//     with the bar open, beside the same moves at rest, in the same run:
//     each SendInput waits for every low-level hook, Sentrix's among them,
//     so its time is the hooks' cost as the session feels it; and the mouse
//     callback itself called directly in this process in both states.
// Run under Wine with ORVANE_BIN, ORVANE_TEST_BIN and ORVANE_STORE_PASSWORD
// set (scripts/bench does this).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/tests/app_drop_bar_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using droptest::DropSentrix;
using droptest::Mouse;

constexpr int kWizardRuns = 7;
constexpr int kRounds = 5;
constexpr int kBatch = 200;
constexpr int kBatches = 10;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Frequency() {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(f.QuadPart);
}

double MsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return (now.QuadPart - start.QuadPart) * 1000.0 / Frequency();
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Polls (about every millisecond) until a window of that class and title
// is shown with the focus on `focus(window)`; the window, or null.
HWND WaitReady(const wchar_t* title, HWND (*focusTarget)(HWND), std::chrono::milliseconds deadline = 30s) {
  HWND found = nullptr;
  harness::WaitFor([&] {
    found = FindWindowW(L"ThunderRT6FormDC", title);
    if (!found || !IsWindowVisible(found)) return false;
    HWND focus = FocusOf(found);
    return focus && focus == focusTarget(found);
  }, deadline, 1ms);
  return found;
}

HWND CommandBox(HWND wizard) { return GetDlgItem(wizard, IDC_WIZ_TXT_CMD_FINAL); }
// The editor's tree lies in its second frame: any child with the focus will do.
HWND AnyChild(HWND window) {
  HWND focus = FocusOf(window);
  return focus && IsChild(window, focus) ? focus : nullptr;
}

void CloseAndWait(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  const common::Handle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (process) WaitForSingleObject(process.get(), 20000);
}

void BenchWizard() {
  DropSentrix sentrix(true, true);
  if (!sentrix.Started()) {
    std::printf("drop to wizard: sentrix.exe did not start\n");
    return;
  }
  std::vector<double> wizard, editor;
  for (int run = 0; run < kWizardRuns; ++run) {
    // Kernel's own empty start, from the same install.
    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    auto kernel = sentrix.install().Run(L"kernel.exe", L"");
    HWND form = WaitReady(L"Orvane Kernel", &AnyChild);
    if (form) editor.push_back(MsSince(started));
    if (form) CloseAndWait(form);
    kernel.Wait(20s);

    const droptest::DragResult drag = droptest::DragFilesOntoTheBar({L"C:\\Docs\\bench.txt"});
    if (!drag.bar || drag.result != DRAGDROP_S_DROP) {
      std::printf("drop to wizard: run %d found no bar\n", run + 1);
      continue;
    }
    HWND ready = WaitReady(L"Hatchway", &CommandBox);
    if (ready) wizard.push_back(MsSince(drag.released));
    if (ready) CloseAndWait(ready);
    harness::WaitFor([] { return droptest::FindBar() == nullptr; }, 10s);
  }
  const double w = Median(wizard), e = Median(editor);
  std::printf("drop to wizard ready, median of %zu runs (real sentrix.exe and kernel.exe, Wine):\n", wizard.size());
  std::printf("  release over the bar -> wizard shown, cursor in its box: %8.1f ms\n", w);
  std::printf("  Kernel's own empty start -> editor shown, tree focused:  %8.1f ms\n", e);
  std::printf("  ratio (target <= 1.5):                                     %8.2f\n", e > 0 ? w / e : 0.0);
}

// The time of one SendInput of a relative move, per event, median over batches.
double MoveMicroseconds(LONG dx, LONG dy) {
  std::vector<double> perEvent;
  const double frequency = Frequency();
  for (int b = 0; b < kBatches; ++b) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kBatch; ++i) {
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = MOUSEEVENTF_MOVE;
      in.mi.dx = (i & 1) ? -dx : dx;
      in.mi.dy = dy;
      SendInput(1, &in, sizeof in);
    }
    QueryPerformanceCounter(&end);
    perEvent.push_back((end.QuadPart - start.QuadPart) * 1e6 / frequency / kBatch);
  }
  return Median(perEvent);
}

void BenchHooks() {
  DropSentrix sentrix(true);
  if (!sentrix.Started()) {
    std::printf("hook cost: sentrix.exe did not start\n");
    return;
  }
  std::vector<double> idle, drag;
  int barsOpen = 0;
  for (int round = 0; round < kRounds; ++round) {
    Mouse::MoveTo(POINT{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2});
    idle.push_back(MoveMicroseconds(1, 0));
    Mouse mouse;
    HWND bar = mouse.PushAgainstTheBottom();
    if (bar) ++barsOpen;
    // Pushing on against the edge, the bar open, the button held.
    drag.push_back(MoveMicroseconds(1, 3));
    mouse.Release();
    harness::WaitFor([] { return droptest::FindBar() == nullptr; }, 10s);
  }
  std::printf("mouse move through every low-level hook (SendInput), median us per event, %d rounds:\n", kRounds);
  std::printf("  at rest, mid-screen:                                   %8.1f\n", Median(idle));
  std::printf("  dragging against the bottom edge, bar open (%d of %d): %8.1f\n", barsOpen, kRounds, Median(drag));

  // The callback itself, in this process, in both states.
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  sentrix::HookSet hooks(window, sentrix::HookFunctions{});
  auto callbackNs = [&](bool dragging) {
    MSLLHOOKSTRUCT event{};
    if (dragging) sentrix::HookSet::MouseProc(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&event));
    std::vector<double> perEvent;
    const double frequency = Frequency();
    const LONG y = dragging ? GetSystemMetrics(SM_CYSCREEN) + 40 : 500;
    for (int b = 0; b < 100; ++b) {
      LARGE_INTEGER start, end;
      QueryPerformanceCounter(&start);
      for (int i = 0; i < 1000; ++i) {
        event.pt.x = 640 + (i & 1);
        event.pt.y = y + (i & 1);
        event.time = GetTickCount();
        sentrix::HookSet::MouseProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&event));
      }
      QueryPerformanceCounter(&end);
      perEvent.push_back((end.QuadPart - start.QuadPart) * 1e9 / frequency / 1000);
    }
    if (dragging) sentrix::HookSet::MouseProc(HC_ACTION, WM_LBUTTONUP, reinterpret_cast<LPARAM>(&event));
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    }
    return Median(perEvent);
  };
  const double restNs = callbackNs(false), dragNs = callbackNs(true);
  std::printf("Sentrix's mouse callback called directly, median ns per move (100 batches of 1,000):\n");
  std::printf("  at rest:                                               %8.0f\n", restNs);
  std::printf("  button down, past the bottom edge:                     %8.0f\n", dragNs);
  DestroyWindow(window);
}

}  // namespace

int wmain() {
  BenchHooks();
  BenchWizard();
  return 0;
}
