// The desktop drop bar in the real sentrix.exe: a left-button drag pushed
// against the bottom edge (relative moves, which the hook sees past the
// edge; absolute ones stop at it) opens the bar, wholly on the screen and
// without taking the foreground; files dropped on it by the shell's drag
// and drop, or by a WM_DROPFILES, start one wizard each in order (the probe
// stands in for kernel.exe); the bar closes after the release, after four
// seconds held, and never opens with DragDrop off.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <tlhelp32.h>

#include <atomic>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/handles.h"
#include "kernel/resource.h"
#include "sentrix/app/drop_bar.h"
#include "sentrix/tests/app_drop_bar_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using droptest::DropSentrix;
using droptest::Mouse;

const std::wstring kTwelve(12, L' ');

std::vector<std::wstring> WizardLines(const harness::Probe& probe) {
  std::vector<std::wstring> lines;
  for (const auto& r : probe.Records())
    if (r.commandLine.rfind(kTwelve, 0) == 0) lines.push_back(r.commandLine);
  return lines;
}

// Running processes whose image is `program`.
int KernelsRunning(const std::wstring& program) {
  auto lower = [](std::wstring t) {
    for (auto& c : t) c = static_cast<wchar_t>(std::towlower(c));
    return t;
  };
  const std::wstring wanted = lower(program);
  const common::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  int count = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap.get(), &entry); more; more = Process32NextW(snap.get(), &entry)) {
    const common::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (process && QueryFullProcessImageNameW(process.get(), 0, path, &size) && lower(path) == wanted) ++count;
  }
  return count;
}

// Sentrix with the drop bar on, and the bar opened by the held button
// pushed against the bottom.
struct OpenedBar {
  OpenedBar() {
    if (sentrix.Started()) bar = mouse.PushAgainstTheBottom();
  }
  harness::Probe probe;
  DropSentrix sentrix{true};
  Mouse mouse;
  HWND bar = nullptr;
};

}  // namespace

TEST(DropBar, ADragPushedAgainstTheBottomOpensTheBarWhichTakesThreeFilesInOrder) {
  harness::Probe probe;
  DropSentrix sentrix(true);
  ASSERT_TRUE(sentrix.Started());
  const std::vector<std::wstring> files = {L"C:\\Docs\\plan.doc", L"C:\\Tools\\calc.exe", L"C:\\Setup\\Setup.Exe"};

  droptest::DragResult drag = droptest::DragFilesOntoTheBar(files);
  ASSERT_NE(drag.bar, nullptr) << "no bar opened";
  // Wholly on the monitor's work area, at the bottom, beside the pointer.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromRect(&drag.barRect, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_GE(drag.barRect.left, mi.rcWork.left);
  EXPECT_GE(drag.barRect.top, mi.rcWork.top);
  EXPECT_LE(drag.barRect.right, mi.rcWork.right);
  EXPECT_LE(drag.barRect.bottom, mi.rcWork.bottom);
  EXPECT_GT(drag.barRect.top, (mi.rcWork.top + mi.rcWork.bottom) / 2) << "at the bottom";
  EXPECT_EQ(drag.barRect.right, drag.pressedAt.x) << "its right edge at the pointer";
  EXPECT_TRUE(drag.barTopmost);
  EXPECT_FALSE(drag.barHadForeground) << "the bar never takes the foreground";
  EXPECT_EQ(drag.barProcess, sentrix.process().id());
  EXPECT_EQ(drag.result, DRAGDROP_S_DROP);
  EXPECT_NE(drag.effect & (DROPEFFECT_LINK | DROPEFFECT_COPY), 0u);
  EXPECT_EQ(drag.effect & DROPEFFECT_MOVE, 0u) << "nothing dropped may be moved away";

  ASSERT_TRUE(harness::WaitFor([&] { return WizardLines(probe).size() >= 3; }));
  EXPECT_EQ(WizardLines(probe), (std::vector<std::wstring>{kTwelve + L"\"C:\\Docs\\plan.doc\"",
                                                           kTwelve + L"C:\\Tools\\calc.exe",
                                                           kTwelve + L"\"C:\\Setup\\Setup.Exe\""}));
  for (const auto& r : probe.Records()) EXPECT_EQ(r.show, SW_SHOW) << "Kernel is started shown";
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(drag.bar); }, 10s)) << "the bar closes after the drop";
}

TEST(DropBar, ABlockOfDroppedFilesPostedToTheBarStartsItsWizardsToo) {
  OpenedBar opened;
  ASSERT_TRUE(opened.sentrix.Started());
  ASSERT_NE(opened.bar, nullptr);
  // A path longer than 260 characters arrives whole.
  const std::wstring longPath = L"C:\\" + std::wstring(300, L'x') + L"\\notes.txt";
  ASSERT_TRUE(droptest::PostDropFiles(opened.bar, {L"C:\\My Files\\a.txt", longPath}));
  ASSERT_TRUE(harness::WaitFor([&] { return WizardLines(opened.probe).size() >= 2; }));
  EXPECT_EQ(WizardLines(opened.probe),
            (std::vector<std::wstring>{kTwelve + L"\"C:\\My Files\\a.txt\"", kTwelve + L"\"" + longPath + L"\""}));
  // A release away from the bar closes it; a new push opens it again.
  opened.mouse.Release();
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(opened.bar); }, 10s));
  HWND again = opened.mouse.PushAgainstTheBottom();
  EXPECT_NE(again, nullptr) << "ready again once the bar is gone";
  opened.mouse.Release();
  EXPECT_TRUE(harness::WaitFor([&] { return !again || !IsWindow(again); }, 10s));
}

TEST(DropBar, HeldOnForFourSecondsTheBarClosesAndOpensOnlyWithTheNextPress) {
  OpenedBar opened;
  ASSERT_TRUE(opened.sentrix.Started());
  ASSERT_NE(opened.bar, nullptr);
  // Still held, still pushing: the bar goes by itself.
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(opened.bar); }, 15s));
  opened.mouse.Push();
  // A tick of the watch, handled at once, then a sentinel behind it.
  opened.sentrix.Tick();
  ASSERT_TRUE(opened.sentrix.Sentinel(opened.probe));
  EXPECT_EQ(droptest::FindBar(), nullptr) << "the held button was forgotten";
  opened.mouse.Release();
  EXPECT_NE(opened.mouse.PushAgainstTheBottom(), nullptr) << "a new press opens it";
  opened.mouse.Release();
}

TEST(DropBar, NoBarWithDragDropOff) {
  harness::Probe probe;
  DropSentrix sentrix(false);
  ASSERT_TRUE(sentrix.Started());
  Mouse mouse;
  mouse.Press();
  mouse.Push();
  // Two ticks of the watch handled while the drag pushes, then a sentinel:
  // whatever they posted has been handled before it.
  sentrix.Tick();
  sentrix.Tick();
  ASSERT_TRUE(sentrix.Sentinel(probe));
  EXPECT_EQ(droptest::FindBar(), nullptr);
  mouse.Release();
  EXPECT_TRUE(WizardLines(probe).empty());
}

TEST(DropBar, TwoFilesOpenTheRealWizardOneAfterTheOther) {
  DropSentrix sentrix(true, true);
  ASSERT_TRUE(sentrix.Started());
  droptest::DragResult drag = droptest::DragFilesOntoTheBar({L"C:\\Docs\\first.txt", L"C:\\Tools\\second.exe"});
  ASSERT_EQ(drag.result, DRAGDROP_S_DROP);
  auto reference = [](HWND wizard) {
    wchar_t text[MAX_PATH] = {};
    SendMessageW(GetDlgItem(wizard, IDC_WIZ_TXT_REFERENCE), WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
    return std::wstring(text);
  };
  auto wizards = [] {
    std::vector<HWND> found;
    for (HWND w = FindWindowW(L"ThunderRT6FormDC", L"Hatchway"); w;
         w = FindWindowExW(nullptr, w, L"ThunderRT6FormDC", L"Hatchway"))
      if (IsWindowVisible(w)) found.push_back(w);
    return found;
  };
  HWND first = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] { return wizards().size() == 1 && (first = wizards()[0]); }, 30s));
  EXPECT_EQ(reference(first), L"\"C:\\Docs\\first.txt\"");
  // The second waits for the first: had it been started with it, its
  // Kernel would be running long before the first wizard shows.
  EXPECT_EQ(KernelsRunning(sentrix.install().Path(L"kernel.exe")), 1) << "one wizard at a time";
  PostMessageW(first, WM_CLOSE, 0, 0);
  HWND second = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] {
    auto open = wizards();
    return open.size() == 1 && open[0] != first && (second = open[0]);
  }, 30s)) << "the second wizard comes once the first Kernel has ended";
  EXPECT_EQ(reference(second), L"C:\\Tools\\second.exe");
  PostMessageW(second, WM_CLOSE, 0, 0);
}
