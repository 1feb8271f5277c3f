// Figures for the engine, printed, never asserted:
//  1. what a hook callback costs per event (median over batches), keyboard
//     and mouse;
//  2. the dispatch latency from a chord's end (the last modifier's key-up
//     leaving SendInput) to Promptor's creation, with the 200 ms pause of a
//     run without sound and with the sound path.
// Run under Wine: tests/harness/wine-run STATE engine_bench.exe
// The program also serves as the Promptor of the latency runs: started with
// twelve blanks, it appends its own creation time to ENGINE_BENCH_LOG.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/tests/engine_test_host.h"

namespace {

using enginetest::EngineHost;

int64_t Ticks(const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

int64_t NowTicks() {
  FILETIME t;
  GetSystemTimePreciseAsFileTime(&t);
  return Ticks(t);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::wstring LogPath() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"engine-bench-" + std::to_wstring(GetCurrentProcessId()) + L".log";
}

// The Promptor stand-in: notes when this process was created.
int RecordCreation() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  wchar_t path[MAX_PATH];
  if (!GetEnvironmentVariableW(L"ENGINE_BENCH_LOG", path, MAX_PATH)) return 1;
  std::ofstream out{std::filesystem::path(path), std::ios::app};
  out << Ticks(created) << "\n";
  return 0;
}

std::vector<int64_t> ReadLog(const std::wstring& path) {
  std::vector<int64_t> values;
  std::ifstream in{std::filesystem::path(path)};
  long long v;
  while (in >> v) values.push_back(v);
  return values;
}

// Calls a callback directly, batch after batch, draining the posted
// messages between batches (outside the timing).
template <typename Call>
double CallbackNanoseconds(HWND window, Call call) {
  constexpr int kBatch = 1000;
  constexpr int kBatches = 200;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> perEvent;
  for (int b = 0; b < kBatches; ++b) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kBatch; ++i) call(i);
    QueryPerformanceCounter(&end);
    perEvent.push_back((end.QuadPart - start.QuadPart) * 1e9 / frequency.QuadPart / kBatch);
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
    }
  }
  return Median(perEvent);
}

void BenchCallbacks() {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  sentrix::HookSet hooks(window, sentrix::HookFunctions{});  // not installed: the callbacks are called directly
  KBDLLHOOKSTRUCT key{};
  key.vkCode = 'K';
  const double keyNs = CallbackNanoseconds(window, [&](int i) {
    key.time = GetTickCount();
    sentrix::HookSet::KeyboardProc(HC_ACTION, (i & 1) ? WM_KEYUP : WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
  });
  MSLLHOOKSTRUCT mouse{};
  const double moveNs = CallbackNanoseconds(window, [&](int i) {
    mouse.pt.x = i;
    mouse.time = GetTickCount();
    sentrix::HookSet::MouseProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
  });
  mouse.mouseData = static_cast<DWORD>(120) << 16;
  const double wheelNs = CallbackNanoseconds(window, [&](int) {
    mouse.time = GetTickCount();
    sentrix::HookSet::MouseProc(HC_ACTION, WM_MOUSEWHEEL, reinterpret_cast<LPARAM>(&mouse));
  });
  // The floor every hook pays: passing the event on, and one post.
  const double nextNs = CallbackNanoseconds(window, [&](int) {
    CallNextHookEx(nullptr, HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
  });
  const double nextPostNs = CallbackNanoseconds(window, [&](int) {
    CallNextHookEx(nullptr, HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    PostMessageW(window, sentrix::kMsgKeyDown, 'K', 0);
  });
  const double nextMouseNs = CallbackNanoseconds(window, [&](int) {
    CallNextHookEx(nullptr, HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&mouse));
  });
  std::printf("hook callback, median ns per event (200 batches of 1,000):\n");
  std::printf("  floor: CallNextHookEx, mouse:  %8.0f\n", nextMouseNs);
  std::printf("  floor: CallNextHookEx, keys:   %8.0f\n", nextNs);
  std::printf("  floor: CallNextHookEx + post:  %8.0f\n", nextPostNs);
  std::printf("  keyboard key-down/up (posts):  %8.0f\n", keyNs);
  std::printf("  mouse move (stores only):      %8.0f\n", moveNs);
  std::printf("  mouse wheel (posts):           %8.0f\n", wheelNs);
  DestroyWindow(window);
}

void BenchLatency(bool beepOn) {
  constexpr int kRuns = 15;
  const std::wstring log = LogPath();
  DeleteFileW(log.c_str());
  SetEnvironmentVariableW(L"ENGINE_BENCH_LOG", log.c_str());
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EngineHost engine;
  sentrix::ProgramPaths paths;
  paths.promptor = self;
  paths.kernel = self;
  engine.host().SetPaths(paths);
  sentrix::EngineOptions options;
  options.beepOn = beepOn;
  engine.host().SetOptions(options);
  engine.host().store.SetShortcut("K2", "-17");
  std::vector<double> millis;
  for (int run = 0; run < kRuns; ++run) {
    enginetest::KeyDown(VK_LCONTROL);
    enginetest::KeyDown(VK_LSHIFT);
    enginetest::Press('K');
    enginetest::Press('2');
    const int64_t chordEnd = NowTicks();
    enginetest::KeyUp(VK_LSHIFT);
    enginetest::KeyUp(VK_LCONTROL);
    const DWORD until = GetTickCount() + 20000;
    std::vector<int64_t> created;
    while ((created = ReadLog(log)).size() < static_cast<size_t>(run + 1) &&
           static_cast<int32_t>(GetTickCount() - until) < 0)
      Sleep(5);
    if (created.size() < static_cast<size_t>(run + 1)) {
      std::printf("  run %d: Promptor did not start\n", run);
      break;
    }
    millis.push_back((created.back() - chordEnd) / 10000.0);
  }
  DeleteFileW(log.c_str());
  if (millis.empty()) return;
  std::printf("dispatch latency, chord end to Promptor's creation, %s (%zu runs):\n",
              beepOn ? "sound on (chimes.wav played to its end)" : "sound off (200 ms pause by design)",
              millis.size());
  std::printf("  median %.1f ms, min %.1f ms, max %.1f ms\n", Median(millis),
              *std::min_element(millis.begin(), millis.end()), *std::max_element(millis.begin(), millis.end()));
}

}  // namespace

int wmain() {
  const wchar_t* line = GetCommandLineW();
  if (std::wstring(line).rfind(std::wstring(12, L' '), 0) == 0) return RecordCreation();
  BenchCallbacks();
  BenchLatency(false);
  BenchLatency(true);
  return 0;
}
