// Figures for the engine, printed, never asserted:
//  1. what a hook callback costs per event (median over batches), keyboard
//     and mouse;
//  2. the dispatch latency from a chord's end (the last modifier's key-up
//     leaving SendInput) to Promptor's creation and to the program Promptor
//     starts, with the 200 ms pause of a run without sound and with the
//     sound path, beside the floor of two bare process starts in a chain;
//  3. the working set of the real sentrix.exe after start, after a
//     thousand chords and after its log viewer, Feedback and About were
//     each opened and closed twenty times, beside a bare program with one
//     window and one hook measured at the same moments; and the libraries
//     sentrix.exe has loaded after start and after each window's first
//     opening (those that came with it named);
//  4. how long a typed key takes to reach another window of the process, with
//     the engine's window thread idle and with it waiting inside a store
//     call (the hooks have a thread of their own, so the two should match).
// Run under Wine with ORVANE_BIN and ORVANE_STORE_PASSWORD set (scripts/bench
// does this): tests/harness/wine-run STATE engine_bench.exe [--memory]
// (--memory: only the working set and the libraries loaded).
// The program also serves as the Promptor of the latency runs: started with
// twelve blanks, it appends its own creation time to ENGINE_BENCH_LOG and
// starts itself as "the command's program", which appends its creation time
// to ENGINE_BENCH_FINAL_LOG. Started with kBareLine it is the bare program.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <psapi.h>

#include "common/win32/process.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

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

constexpr const wchar_t* kFinalLine = L"  bench-final";
constexpr const wchar_t* kBareLine = L"  bench-bare";

std::wstring LogPath(const wchar_t* what) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"engine-bench-" + what + L"-" + std::to_wstring(GetCurrentProcessId()) + L".log";
}

std::wstring SelfPath() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::wstring(self, n);
}

// Appends this process's creation time to the log named by `variable`.
int RecordCreation(const wchar_t* variable) {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  wchar_t path[MAX_PATH];
  if (!GetEnvironmentVariableW(variable, path, MAX_PATH)) return 1;
  std::ofstream out{std::filesystem::path(path), std::ios::app};
  out << Ticks(created) << "\n";
  return 0;
}

// The Promptor stand-in: notes its creation, then starts "the command's
// program" as Promptor would.
int StandInPromptor() {
  RecordCreation(L"ENGINE_BENCH_LOG");
  common::StartProgram(SelfPath(), kFinalLine);
  return 0;
}

LRESULT CALLBACK BareHook(int code, WPARAM wParam, LPARAM lParam) {
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The yardstick for the working set: one window, one low-level keyboard
// hook, a message loop; it ends when its window is closed (or after a minute).
int BareProgram() {
  HWND window = CreateWindowExW(0, L"STATIC", L"engine bench bare program", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &BareHook, GetModuleHandleW(nullptr), 0);
  SetTimer(nullptr, 0, 60000, nullptr);
  MSG msg;
  while (IsWindow(window) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
  }
  if (hook) UnhookWindowsHookEx(hook);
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

// Waits until `log` holds `count` values; false after 20 s.
bool WaitForLog(const std::wstring& log, size_t count, std::vector<int64_t>& values) {
  const DWORD until = GetTickCount() + 20000;
  while ((values = ReadLog(log)).size() < count && static_cast<int32_t>(GetTickCount() - until) < 0) Sleep(5);
  return values.size() >= count;
}

struct LogFiles {
  std::wstring promptor = LogPath(L"promptor");
  std::wstring final = LogPath(L"final");
  LogFiles() {
    Clear();
    SetEnvironmentVariableW(L"ENGINE_BENCH_LOG", promptor.c_str());
    SetEnvironmentVariableW(L"ENGINE_BENCH_FINAL_LOG", final.c_str());
  }
  ~LogFiles() { Clear(); }
  void Clear() const {
    DeleteFileW(promptor.c_str());
    DeleteFileW(final.c_str());
  }
};

void PrintSpread(const char* what, const std::vector<double>& millis) {
  if (millis.empty()) return;
  std::printf("  %s: median %.1f ms, min %.1f ms, max %.1f ms\n", what, Median(millis),
              *std::min_element(millis.begin(), millis.end()), *std::max_element(millis.begin(), millis.end()));
}

constexpr int kLatencyRuns = 15;

// Two bare process starts in a chain, as Sentrix -> Promptor -> program,
// without the hook, the look-up or the pause.
double BenchFloor() {
  LogFiles logs;
  std::vector<double> millis;
  for (int run = 0; run < kLatencyRuns; ++run) {
    const int64_t start = NowTicks();
    if (!common::StartProgram(SelfPath(), std::wstring(12, L' ') + L"-17")) break;
    std::vector<int64_t> created;
    if (!WaitForLog(logs.final, static_cast<size_t>(run + 1), created)) break;
    millis.push_back((created.back() - start) / 10000.0);
  }
  std::printf("floor, two bare process starts in a chain (%zu runs):\n", millis.size());
  PrintSpread("to the second program", millis);
  return Median(millis);
}

void BenchLatency(bool beepOn, double floorMs) {
  LogFiles logs;
  EngineHost engine;
  sentrix::ProgramPaths paths;
  paths.promptor = SelfPath();
  paths.kernel = SelfPath();
  engine.host().SetPaths(paths);
  sentrix::EngineOptions options;
  options.beepOn = beepOn;
  engine.host().SetOptions(options);
  engine.host().store.SetShortcut("K2", "-17");
  std::vector<double> toPromptor, toProgram;
  for (int run = 0; run < kLatencyRuns; ++run) {
    enginetest::KeyDown(VK_LCONTROL);
    enginetest::KeyDown(VK_LSHIFT);
    enginetest::Press('K');
    enginetest::Press('2');
    const int64_t chordEnd = NowTicks();
    enginetest::KeyUp(VK_LSHIFT);
    enginetest::KeyUp(VK_LCONTROL);
    std::vector<int64_t> promptor, program;
    if (!WaitForLog(logs.promptor, static_cast<size_t>(run + 1), promptor) ||
        !WaitForLog(logs.final, static_cast<size_t>(run + 1), program)) {
      std::printf("  run %d: Promptor or its program did not start\n", run);
      break;
    }
    toPromptor.push_back((promptor.back() - chordEnd) / 10000.0);
    toProgram.push_back((program.back() - chordEnd) / 10000.0);
  }
  if (toProgram.empty()) return;
  std::printf("dispatch latency from the chord's end, %s (%zu runs):\n",
              beepOn ? "sound on (chimes.wav played to its end)" : "sound off (200 ms pause by design)",
              toProgram.size());
  PrintSpread("to Promptor's creation", toPromptor);
  PrintSpread("to the started program", toProgram);
  if (floorMs > 0) {
    const double pause = beepOn ? 0.0 : 200.0;
    std::printf("  started program vs floor%s: %.2fx\n", beepOn ? "" : " + 200 ms pause",
                Median(toProgram) / (floorMs + pause));
  }
}

double WorkingSetMb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize / (1024.0 * 1024.0);
}

void TypeChords(const std::string& keys, int count) {
  for (int i = 0; i < count; ++i) enginetest::TypeChord(keys);
}

// The file names of the modules a process has loaded, in lower case.
std::set<std::wstring> LoadedModules(HANDLE process) {
  std::set<std::wstring> names;
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
    return names;
  modules.resize(std::min<size_t>(needed / sizeof(HMODULE), modules.size()));
  for (HMODULE module : modules) {
    wchar_t name[MAX_PATH];
    const DWORD n = GetModuleBaseNameW(process, module, name, MAX_PATH);
    if (n == 0) continue;
    std::wstring lowered(name, n);
    CharLowerBuffW(lowered.data(), n);
    names.insert(lowered);
  }
  return names;
}

std::string Joined(const std::set<std::wstring>& names) {
  std::string text;
  for (const std::wstring& name : names) {
    if (!text.empty()) text += ' ';
    for (wchar_t c : name) text += static_cast<char>(c < 128 ? c : '?');
  }
  return text.empty() ? "(none)" : text;
}

std::set<std::wstring> Added(const std::set<std::wstring>& before, const std::set<std::wstring>& after) {
  std::set<std::wstring> added;
  for (const std::wstring& name : after)
    if (!before.count(name)) added.insert(name);
  return added;
}

// Past the idle time of Sentrix's workers, whose threads end by then: the
// figure is the resident one, not the one of the moment after a window.
void Settle() { Sleep(2500); }

// One of Sentrix's windows, opened from its menu command and closed with
// Cancel, as a user would.
struct SentrixWindow {
  const char* name;
  UINT command;
  const wchar_t* title;
};

// Opens and closes the window once; false when it did not come or go.
bool OpenAndClose(HWND sentrix, DWORD processId, const SentrixWindow& w) {
  PostMessageW(sentrix, WM_COMMAND, MAKEWPARAM(w.command, 0), 0);
  HWND dialog = nullptr;
  if (!harness::WaitFor([&] {
        dialog = harness::FindProcessWindow(processId, L"#32770", w.title);
        return dialog && IsWindowVisible(dialog);
      }, std::chrono::seconds(20)))
    return false;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return harness::WaitFor([&] { return !IsWindow(dialog); }, std::chrono::seconds(20));
}

// The real sentrix.exe in an install of its own, beside the bare program.
void BenchMemory() {
  try {
    harness::Probe probe;
    harness::TestInstall install({L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"});
    install.Copy(L"probe.exe");
    MoveFileExW(install.Path(L"probe.exe").c_str(), install.Path(L"promptor.exe").c_str(), MOVEFILE_REPLACE_EXISTING);
    const int64_t id = install.AddCommand("bench mark", 0, "C:\\none.exe");
    install.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", id);
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                    &key, nullptr);
    const DWORD one = 1, zero = 0;
    RegSetValueExW(key, L"hasRegSuccess", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegSetValueExW(key, L"BeepOn", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegCloseKey(key);

    harness::Process bare = harness::Start(SelfPath(), kBareLine);
    harness::Process sentrix = install.Run(L"sentrix.exe", L"");
    HWND window = harness::WaitForWindow(L"sentrix", L"Orvane Console");
    // A chord that runs the stand-in shows the hooks are in place (they come
    // after the tray icon, which Wine's shell is slow to take).
    const bool up = window && harness::WaitFor([&] {
      TypeChords("K2", 1);
      return probe.WaitForRecords(1, std::chrono::seconds(1));
    }, std::chrono::seconds(30));
    if (!up) {
      std::printf("working set: sentrix.exe did not come up\n");
      return;
    }
    Settle();
    const size_t seen = probe.Records().size();
    const double bareMb = WorkingSetMb(bare.handle());
    const double startMb = WorkingSetMb(sentrix.handle());
    const std::set<std::wstring> atStart = LoadedModules(sentrix.handle());
    // A thousand chords that no command holds (look-ups only), then one that
    // runs: its start means every chord before it was handled.
    TypeChords("ZZ", 1000);
    TypeChords("K2", 1);
    const bool handled = probe.WaitForRecords(seen + 1, std::chrono::seconds(120));
    Settle();
    const double afterMb = WorkingSetMb(sentrix.handle());
    std::printf("working set (MB):\n");
    std::printf("  bare program, one window and one hook: %6.1f\n", bareMb);
    std::printf("  sentrix.exe after start:               %6.1f  (%.2fx the bare program)\n", startMb,
                bareMb > 0 ? startMb / bareMb : 0);
    std::printf("  sentrix.exe after 1,000 chords:        %6.1f  (%+.1f MB)%s\n", afterMb, afterMb - startMb,
                handled ? "" : "  [the last chord was not seen]");

    // Each window opened and closed twenty times; what its first opening
    // loaded stays loaded, so growth after that is what the windows keep.
    const SentrixWindow windows[] = {{"log viewer", 32771, L"Orvane Log"},
                                     {"Feedback", 32811, L"Send feedback to Corvel"},
                                     {"About", 104, L"About Orvane Professional"}};
    constexpr int kOpenings = 20;
    std::set<std::wstring> loaded = atStart;
    std::printf("libraries sentrix.exe has loaded (%zu):\n  after start: %s\n", atStart.size(),
                Joined(atStart).c_str());
    std::vector<std::string> rows;
    for (const SentrixWindow& w : windows) {
      if (!OpenAndClose(window, sentrix.id(), w)) {
        std::printf("  %s: did not open and close\n", w.name);
        continue;
      }
      Settle();
      const std::set<std::wstring> now = LoadedModules(sentrix.handle());
      std::printf("  after the %s opened and closed: +%s\n", w.name, Joined(Added(loaded, now)).c_str());
      loaded = now;
      // Once, half way and at the end: what the first openings warm up
      // (fonts, the dialog manager's caches) shows between the first two,
      // what each opening would keep between the last two.
      const double firstMb = WorkingSetMb(sentrix.handle());
      int done = 1;
      while (done < kOpenings / 2 && OpenAndClose(window, sentrix.id(), w)) ++done;
      Settle();
      const double halfMb = WorkingSetMb(sentrix.handle());
      const int half = done;
      while (done < kOpenings && OpenAndClose(window, sentrix.id(), w)) ++done;
      Settle();
      const double lastMb = WorkingSetMb(sentrix.handle());
      char row[240];
      std::snprintf(row, sizeof row,
                    "  sentrix.exe, %-10s once: %6.1f, after %2d: %6.1f, after %2d: %6.1f  (%+.1f MB over the last %d);"
                    " bare %6.1f",
                    w.name, firstMb, half, halfMb, done, lastMb, lastMb - halfMb, done - half,
                    WorkingSetMb(bare.handle()));
      rows.push_back(row);
    }
    std::printf("working set (MB) with the windows:\n");
    for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    std::printf("  all loaded since start: +%s\n", Joined(Added(atStart, loaded)).c_str());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
    sentrix.Wait(std::chrono::seconds(20));
    PostMessageW(harness::FindProcessWindow(bare.id(), nullptr, L"engine bench bare program"), WM_CLOSE, 0, 0);
    if (!bare.Wait(std::chrono::seconds(5))) bare.Kill();
  } catch (const std::exception& e) {
    std::printf("working set: skipped (%s)\n", e.what());
  }
}

// A key pressed and received by a window of this thread, in milliseconds.
std::vector<double> KeyTrips(enginetest::InputMark& mark, int runs) {
  std::vector<double> millis;
  for (int run = 0; run < runs; ++run) {
    const int64_t start = NowTicks();
    if (!mark.Pass(std::chrono::seconds(20))) break;
    millis.push_back((NowTicks() - start) / 10000.0);
  }
  return millis;
}

void BenchInputWhileTheStoreWaits() {
  try {
    EngineHost engine;
    enginetest::InputMark mark;
    constexpr int kRuns = 50;
    const std::vector<double> idle = KeyTrips(mark, kRuns);
    enginetest::FakeStore& store = engine.host().store;
    store.Stall(enginetest::FakeStore::Call::kGather);
    engine.PostToHostThread([](sentrix::Engine& e) { e.OnSchedulerTick(); });
    if (!harness::WaitFor([&] { return store.Stalled(); })) {
      store.Release();
      std::printf("key trips: the store call did not start\n");
      return;
    }
    const std::vector<double> waiting = KeyTrips(mark, kRuns);
    store.Release();
    std::printf("a typed key until another window has it (%d keys each):\n", kRuns);
    PrintSpread("engine's window thread idle", idle);
    PrintSpread("engine's window thread inside a store call", waiting);
  } catch (const std::exception& e) {
    std::printf("key trips: skipped (%s)\n", e.what());
  }
}

}  // namespace

int wmain() {
  const std::wstring line = GetCommandLineW();
  if (line.rfind(std::wstring(12, L' '), 0) == 0) return StandInPromptor();
  if (line == kFinalLine) return RecordCreation(L"ENGINE_BENCH_FINAL_LOG");
  if (line == kBareLine) return BareProgram();
  // "--memory": the working set and the libraries only.
  if (line.size() >= 9 && line.compare(line.size() - 9, 9, L" --memory") == 0) {
    BenchMemory();
    return 0;
  }
  BenchCallbacks();
  const double floorMs = BenchFloor();
  BenchLatency(false, floorMs);
  BenchLatency(true, floorMs);
  BenchInputWhileTheStoreWaits();
  BenchMemory();
  return 0;
}
