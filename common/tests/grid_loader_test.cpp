// The grid programs' loader in this process: a job runs on its own thread
// while the window's thread goes on, only the newest request's rows are
// taken, an early answer comes before the last one, a failure is told, and
// the end frees what is left without taking the program's quit.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/win32/grid_loader.h"
#include "common/win32/handles.h"

namespace {

using namespace std::chrono_literals;
using common::GridLoader;
using common::GridRow;

constexpr UINT kMsgLoaded = WM_APP + 7;

std::vector<GridRow> Rows(std::initializer_list<int32_t> ids) {
  std::vector<GridRow> rows;
  for (int32_t id : ids) rows.push_back({id, {std::to_string(id)}});
  return rows;
}

std::vector<int32_t> Ids(const std::vector<GridRow>& rows) {
  std::vector<int32_t> ids;
  for (const GridRow& r : rows) ids.push_back(r.id);
  return ids;
}

// A message-only window whose loader's answers are kept as they are taken.
class LoaderWindow {
 public:
  LoaderWindow() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = &Procedure;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"OrvaneGridLoaderTest";
    RegisterClassW(&cls);
    window_ = CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, cls.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    loader.Attach(window_, kMsgLoaded);
  }
  ~LoaderWindow() {
    loader.Stop();
    DestroyWindow(window_);
  }
  HWND hwnd() const { return window_; }

  // Handles this thread's messages until `done` or the deadline.
  template <typename Done>
  bool PumpUntil(Done&& done, std::chrono::milliseconds deadline = 10s) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      MSG m;
      while (PeekMessageW(&m, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
  }

  GridLoader loader;
  std::vector<GridLoader::Result> taken;
  int passedOver = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<LoaderWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && msg == kMsgLoaded) {
      if (auto result = self->loader.Take(lp)) self->taken.push_back(std::move(*result));
      else ++self->passedOver;
      return 0;
    }
    return DefWindowProcW(window, msg, wp, lp);
  }
  HWND window_ = nullptr;
};

TEST(GridLoader, AJobThatWaitsNeverHoldsTheWindowAndANewerRequestWins) {
  LoaderWindow w;
  common::Handle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  common::Handle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE go = release.get(), running = started.get();
  ASSERT_TRUE(w.loader.Request([go, running](const GridLoader::Early&) {
    SetEvent(running);
    WaitForSingleObject(go, 10000);  // a long query, as of 100,000 rows
    return Rows({1, 2});
  }));
  ASSERT_EQ(WaitForSingleObject(running, 10000), WAIT_OBJECT_0);
  // The window's thread is free meanwhile: its messages are handled and it
  // asks again.
  EXPECT_TRUE(w.loader.Loading());
  const auto t0 = std::chrono::steady_clock::now();
  SendMessageW(w.hwnd(), WM_NULL, 0, 0);
  ASSERT_TRUE(w.loader.Request([](const GridLoader::Early&) { return Rows({3, 4, 5}); }));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s) << "nothing the window does waits for the loader";
  SetEvent(go);
  ASSERT_TRUE(w.PumpUntil([&] { return !w.loader.Loading(); }));
  ASSERT_EQ(w.taken.size(), 1u);
  EXPECT_EQ(Ids(w.taken[0].rows), (std::vector<int32_t>{3, 4, 5}));
  EXPECT_TRUE(w.taken[0].error.empty());
  EXPECT_TRUE(w.PumpUntil([&] { return w.passedOver == 1; }, 2s)) << "the older answer came and was passed over";
  EXPECT_EQ(w.taken.size(), 1u);
}

TEST(GridLoader, AnEarlyAnswerComesFirstAndAFailureIsTold) {
  LoaderWindow w;
  ASSERT_TRUE(w.loader.Request([](const GridLoader::Early& early) {
    early(Rows({7, 8}));
    return Rows({7, 8, 9});
  }));
  ASSERT_TRUE(w.PumpUntil([&] { return !w.loader.Loading(); }));
  ASSERT_EQ(w.taken.size(), 2u);
  EXPECT_TRUE(w.taken[0].early);
  EXPECT_EQ(Ids(w.taken[0].rows), (std::vector<int32_t>{7, 8}));
  EXPECT_FALSE(w.taken[1].early);
  EXPECT_EQ(Ids(w.taken[1].rows), (std::vector<int32_t>{7, 8, 9}));

  ASSERT_TRUE(w.loader.Request([](const GridLoader::Early&) -> std::vector<GridRow> {
    throw std::runtime_error("the store is busy");
  }));
  ASSERT_TRUE(w.PumpUntil([&] { return !w.loader.Loading(); }));
  ASSERT_EQ(w.taken.size(), 3u);
  EXPECT_EQ(w.taken[2].error, "the store is busy");
  EXPECT_TRUE(w.taken[2].rows.empty());
}

TEST(GridLoader, TheEndFreesWaitingAnswersAndLeavesTheProgramsQuit) {
  LoaderWindow w;
  ASSERT_TRUE(w.loader.Request([](const GridLoader::Early&) { return Rows({1}); }));
  // The answer waits in the queue, not taken.
  bool waiting = false;
  for (int i = 0; i < 2000 && !waiting; ++i) {
    MSG peek;
    waiting = PeekMessageW(&peek, w.hwnd(), kMsgLoaded, kMsgLoaded, PM_NOREMOVE) != FALSE;
    if (!waiting) Sleep(5);
  }
  ASSERT_TRUE(waiting);
  PostQuitMessage(3);
  w.loader.Stop();
  EXPECT_FALSE(w.loader.Loading());
  EXPECT_FALSE(w.loader.Request([](const GridLoader::Early&) { return Rows({2}); })) << "stopped";
  MSG m;
  EXPECT_FALSE(PeekMessageW(&m, w.hwnd(), kMsgLoaded, kMsgLoaded, PM_NOREMOVE) &&
               m.message == kMsgLoaded) << "the waiting answer was freed";
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is still there";
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
