// The drop bar in this process under Wine, with the engine's part played by
// the test: when a watch tick asks for the bar, one bar and never two, its
// look and place, dropped files handed on as wizard command lines with the
// drop event signalled, and its closing by the release, the close command
// and shutdown.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "sentrix/app/drop_bar.h"
#include "sentrix/app/sentrix_app.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

// Handles every message waiting for this thread.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 10s) {
  return harness::WaitFor([&] {
    Pump();
    return cond();
  }, deadline, 5ms);
}

// The service window's part: notes the commands posted to it.
class Owner {
 public:
  Owner() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvaneDropBarTestOwner";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                              nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Owner() { DestroyWindow(window_); }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  HWND hwnd() const { return window_; }
  std::vector<UINT> commands;

 private:
  static LRESULT CALLBACK Procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND)
      if (auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(w, GWLP_USERDATA))) self->commands.push_back(LOWORD(wp));
    return DefWindowProcW(w, m, wp, lp);
  }
  HWND window_ = nullptr;
};

// An HDROP of this process, as the shell makes one.
HDROP MakeDrop(const std::vector<std::wstring>& files) {
  size_t chars = 1;
  for (const auto& f : files) chars += f.size() + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<BYTE*>(header) + sizeof(DROPFILES));
  for (const auto& f : files) {
    std::memcpy(text, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
    text += f.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class DropBarTest : public ::testing::Test {
 protected:
  DropBarTest() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    cursor_ = POINT{width / 2, height + 40};  // pushed past the bottom
    sentrix::DropBar::Services services;
    services.cursor = [this] { return cursor_; };
    services.leftButtonDown = [this] { return leftDown_; };
    services.forgetLeftButton = [this] { leftDown_ = false; };
    // The probe stands in for Kernel: its records are the wizards' starts.
    services.kernel = [] { return harness::Probe::ProgramPath(); };
    bar_ = std::make_unique<sentrix::DropBar>(GetModuleHandleW(nullptr), owner_.hwnd(), std::move(services));
  }
  ~DropBarTest() override { bar_.reset(); }

  size_t OpenCommands() {
    Pump();
    size_t n = 0;
    for (UINT c : owner_.commands) n += c == sentrix::kOpenDropBarCommand;
    return n;
  }

  Owner owner_;
  POINT cursor_{};
  bool leftDown_ = true;
  harness::Probe probe_;
  std::unique_ptr<sentrix::DropBar> bar_;
};

}  // namespace

TEST_F(DropBarTest, AWatchTickAsksForTheBarOnlyWhenEverythingHolds) {
  const int height = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* what;
    bool dragDrop, left;
    int y;
    bool asks;
  } cases[] = {
      {"all hold", true, true, height + 40, true},
      {"at the edge", true, true, height, true},
      {"DragDrop off", false, true, height + 40, false},
      {"no button", true, false, height + 40, false},
      {"above the edge", true, true, height - 1, false},
  };
  for (const Case& c : cases) {
    leftDown_ = c.left;
    cursor_.y = c.y;
    const size_t before = OpenCommands();
    bar_->OnWatchTick(c.dragDrop);
    EXPECT_EQ(OpenCommands() - before, c.asks ? 1u : 0u) << c.what;
    EXPECT_EQ(bar_->ready(), !c.asks) << c.what;
    if (c.asks) {
      // Asked once: ticks until the bar has come and gone ask no more.
      bar_->OnWatchTick(true);
      EXPECT_EQ(OpenCommands() - before, 1u) << c.what;
      bar_->Open();
      ASSERT_NE(bar_->bar(), nullptr);
      bar_->OnWatchTick(true);
      EXPECT_EQ(OpenCommands() - before, 1u) << c.what << ", bar open";
      SendMessageW(bar_->bar(), WM_COMMAND, MAKEWPARAM(sentrix::kCloseDropBarCommand, 0), 0);
      EXPECT_TRUE(bar_->ready()) << c.what;
    }
  }
}

TEST_F(DropBarTest, OneBarOnTopBesideThePointerThatNeverTakesTheForeground) {
  HWND before = GetForegroundWindow();
  bar_->Open();
  HWND bar = bar_->bar();
  ASSERT_NE(bar, nullptr);
  bar_->Open();
  EXPECT_EQ(bar_->bar(), bar) << "never a second bar";
  EXPECT_EQ(FindWindowExW(nullptr, bar, sentrix::kDropBarClass, nullptr), nullptr);
  EXPECT_FALSE(bar_->ready());
  EXPECT_EQ(FindWindowW(sentrix::kDropBarClass, sentrix::kDropBarTitle), bar) << "found by its title";
  const LONG ex = GetWindowLongW(bar, GWL_EXSTYLE);
  for (LONG flag : {WS_EX_TOPMOST, WS_EX_NOACTIVATE, WS_EX_TOOLWINDOW, WS_EX_ACCEPTFILES})
    EXPECT_NE(ex & flag, 0) << std::hex << flag;
  EXPECT_EQ(GetWindowLongW(bar, GWL_STYLE) & WS_CAPTION, 0) << "no caption";
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(GetForegroundWindow(), before);
  // A click on it leaves the activation where it was.
  EXPECT_EQ(SendMessageW(bar, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(bar), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  RECT r{};
  GetWindowRect(bar, &r);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(cursor_, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_EQ(r.right, cursor_.x);
  EXPECT_LE(r.bottom, mi.rcWork.bottom);
  EXPECT_GE(r.top, mi.rcWork.top);
  EXPECT_GT(r.top, mi.rcWork.bottom - 100);
  // Near the left edge it stays on the screen.
  SendMessageW(bar, WM_COMMAND, MAKEWPARAM(sentrix::kCloseDropBarCommand, 0), 0);
  cursor_.x = 5;
  bar_->Open();
  ASSERT_NE(bar_->bar(), nullptr);
  GetWindowRect(bar_->bar(), &r);
  EXPECT_EQ(r.left, mi.rcWork.left);
}

TEST_F(DropBarTest, DroppedFilesGoOnAsWizardLinesAndTheDropIsSignalled) {
  const common::Handle dropped(CreateEventW(nullptr, FALSE, FALSE, sentrix::kDropEventName));
  ASSERT_TRUE(dropped);
  bar_->Open();
  HWND bar = bar_->bar();
  ASSERT_NE(bar, nullptr);
  const std::wstring longPath = L"C:\\" + std::wstring(400, L'x') + L"\\a.txt";
  SendMessageW(bar, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\Tools\\calc.exe", longPath,
                                                                       L"C:\\Setup\\Setup.Exe"})),
               0);
  EXPECT_EQ(WaitForSingleObject(dropped.get(), 0), WAIT_OBJECT_0) << "the drop event is signalled";
  // The wizards start one after the other (each Kernel ends at once here).
  ASSERT_TRUE(PumpUntil([&] { return probe_.Records().size() >= 3; }, 30s));
  std::vector<std::wstring> lines;
  for (const auto& record : probe_.Records()) lines.push_back(record.commandLine);
  const std::wstring twelve(12, L' ');
  EXPECT_EQ(lines, (std::vector<std::wstring>{twelve + L"C:\\Tools\\calc.exe", twelve + L"\"" + longPath + L"\"",
                                              twelve + L"\"C:\\Setup\\Setup.Exe\""}));
  EXPECT_TRUE(IsWindow(bar)) << "a drop alone does not close the bar";
  const std::vector<std::wstring> paths = sentrix::DroppedPaths(nullptr);
  EXPECT_TRUE(paths.empty());
}

TEST_F(DropBarTest, TheReleaseClosesTheBarOnceTheDropIsHandled) {
  const common::Handle dropped(CreateEventW(nullptr, FALSE, FALSE, sentrix::kDropEventName));
  bar_->Open();
  HWND bar = bar_->bar();
  ASSERT_NE(bar, nullptr);
  // The drop arrives first, as a release over the bar brings it.
  SendMessageW(bar, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.txt"})), 0);
  leftDown_ = false;
  bar_->OnLeftButtonUp();
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(bar); })) << "closed by the closer's 65530";
  EXPECT_TRUE(bar_->ready());
  EXPECT_TRUE(PumpUntil([&] { return probe_.Records().size() == 1; })) << "the dropped file's wizard";
  // A release with no bar open does nothing; a new bar opens.
  bar_->OnLeftButtonUp();
  bar_->Open();
  EXPECT_NE(bar_->bar(), nullptr);
}

TEST_F(DropBarTest, ShutdownEndsTheBarAndNothingOpensAfterIt) {
  bar_->Open();
  HWND bar = bar_->bar();
  ASSERT_NE(bar, nullptr);
  bar_->OnLeftButtonUp();  // a closer on its way
  bar_->End();
  EXPECT_FALSE(IsWindow(bar));
  bar_->Open();
  EXPECT_EQ(bar_->bar(), nullptr);
  const size_t before = OpenCommands();
  bar_->OnWatchTick(true);
  EXPECT_EQ(OpenCommands(), before);
  bar_.reset();  // its closer's post finds nobody
  Pump();
}
