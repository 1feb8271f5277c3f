// Reload requests reach stand-ins of Kernel's commands tree and of the
// Maintenance windows, found by class and title as the programs lay them out.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/reload_requests.h"

namespace {

struct Received {
  HWND window;
  UINT message;
  WPARAM key;
  LPARAM lp;
};
std::vector<Received> received;

LRESULT CALLBACK RecordingProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
    received.push_back({window, msg, wp, lp});
    return 0;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

void RegisterStandInClass(const wchar_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

HWND Make(const wchar_t* cls, const wchar_t* title, HWND parent = nullptr) {
  return CreateWindowExW(0, cls, title, parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Lets the posted messages arrive, up to a sentinel posted last.
void Drain(HWND sentinelWindow) {
  PostMessageW(sentinelWindow, WM_KEYUP, 0xFF, 0x5E47);
  for (DWORD until = GetTickCount() + 10000; GetTickCount() < until;) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    if (!received.empty() && received.back().key == 0xFF) {
      received.pop_back();
      return;
    }
    Sleep(5);
  }
  FAIL() << "the sentinel never arrived";
}

class ReloadRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* cls : {L"ThunderRT6FormDC", L"ThunderRT6Frame", L"TreeView20WndClass", L"OtherClass"})
      RegisterStandInClass(cls);
    sentinel_ = Make(L"OtherClass", L"sentinel");
    received.clear();
  }
  void TearDown() override {
    for (HWND w : made_) DestroyWindow(w);
    DestroyWindow(sentinel_);
  }
  HWND Top(const wchar_t* cls, const wchar_t* title) { return made_.emplace_back(Make(cls, title)); }

  // Kernel's shape: two frames, two trees in the second one; a tree of the
  // first frame and the first tree of the second are not the commands tree.
  HWND BuildKernel() {
    HWND kernel = Top(L"ThunderRT6FormDC", L"Orvane Kernel");
    Make(L"OtherClass", L"", kernel);
    HWND firstFrame = Make(L"ThunderRT6Frame", L"", kernel);
    Make(L"TreeView20WndClass", L"", firstFrame);
    Make(L"TreeView20WndClass", L"", firstFrame);
    HWND secondFrame = Make(L"ThunderRT6Frame", L"", kernel);
    Make(L"TreeView20WndClass", L"", secondFrame);
    Make(L"OtherClass", L"", secondFrame);
    return Make(L"TreeView20WndClass", L"", secondFrame);
  }

  HWND sentinel_ = nullptr;
  std::vector<HWND> made_;
};

TEST_F(ReloadRequests, KernelsCommandsTreeGetsTheF5KeyDown) {
  HWND tree = BuildKernel();
  EXPECT_EQ(common::FindKernelCommandsTree(), tree);
  EXPECT_TRUE(common::AskKernelToReload());
  Drain(sentinel_);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].window, tree);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(received[0].key, static_cast<WPARAM>(VK_F5));
  EXPECT_EQ(received[0].lp, 0);
}

TEST_F(ReloadRequests, NoKernelOrAnotherShapeAsksNothing) {
  EXPECT_FALSE(common::AskKernelToReload());
  // A window of that title but of another class, and a Kernel with one frame.
  Top(L"OtherClass", L"Orvane Kernel");
  HWND kernel = Top(L"ThunderRT6FormDC", L"Orvane Kernel");
  HWND frame = Make(L"ThunderRT6Frame", L"", kernel);
  Make(L"TreeView20WndClass", L"", frame);
  Make(L"TreeView20WndClass", L"", frame);
  EXPECT_EQ(common::FindKernelCommandsTree(), nullptr);
  EXPECT_FALSE(common::AskKernelToReload());
  Drain(sentinel_);
  EXPECT_TRUE(received.empty());
}

TEST_F(ReloadRequests, MaintenanceAndItsBatchEditionGetTheF5KeyUp) {
  struct Case {
    bool maintenance, batch;
    int asked;
  } cases[] = {{true, true, 2}, {true, false, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    received.clear();
    std::vector<HWND> expected;
    HWND m = c.maintenance ? Top(L"ThunderRT6FormDC", L"Orvane Maintenance") : nullptr;
    HWND b = c.batch ? Top(L"ThunderRT6FormDC", L"Orvane Commands Batch Edition") : nullptr;
    HWND other = Top(L"OtherClass", L"Orvane Maintenance");  // not of the form class
    if (m) expected.push_back(m);
    if (b) expected.push_back(b);
    EXPECT_EQ(common::AskMaintenanceToReload(), c.asked);
    Drain(sentinel_);
    ASSERT_EQ(received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(received[i].window, expected[i]);
      EXPECT_EQ(received[i].message, static_cast<UINT>(WM_KEYUP));
      EXPECT_EQ(received[i].key, static_cast<WPARAM>(VK_F5));
      EXPECT_EQ(received[i].lp, 0);
    }
    for (HWND w : {m, b, other})
      if (w) DestroyWindow(w);
    made_.clear();
  }
}

}  // namespace
