#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"

namespace {

constexpr UINT kThrow = WM_APP + 1;
constexpr UINT kAnswer = WM_APP + 2;
constexpr wchar_t kClass[] = L"OrvaneWindowBaseTest";

class TestWindow : public common::WindowBase {
 public:
  bool Open() {
    WNDCLASSEXW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    if (!RegisterClassOnce(wc)) return false;
    return Create(0, kClass, L"window base test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                  GetModuleHandleW(nullptr)) != nullptr;
  }
  std::string failure;
  bool sawCreate = false;
  bool destroyed = false;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CREATE:
        sawCreate = hwnd() != nullptr;
        return 0;
      case kThrow:
        throw std::runtime_error("the handler failed");
      case kAnswer:
        return 42;
    }
    return DefaultProcedure(msg, wp, lp);
  }
  void OnException(const char* what) noexcept override { failure = what ? what : "?"; }
  void OnDestroyed() noexcept override { destroyed = true; }
};

}  // namespace

TEST(WindowBase, MessagesReachTheObjectAndExceptionsStayInside) {
  TestWindow window;
  ASSERT_TRUE(window.Open());
  EXPECT_TRUE(window.sawCreate);  // the object knew its window already in WM_CREATE
  EXPECT_EQ(common::WindowBase::FromHandle(window.hwnd()), &window);
  EXPECT_EQ(SendMessageW(window.hwnd(), kAnswer, 0, 0), 42);
  EXPECT_EQ(SendMessageW(window.hwnd(), kThrow, 0, 0), 0);
  EXPECT_EQ(window.failure, "the handler failed");
  // The window goes on working after the failure.
  EXPECT_EQ(SendMessageW(window.hwnd(), kAnswer, 0, 0), 42);
}

TEST(WindowBase, DestroyingTheWindowDetachesTheObject) {
  TestWindow window;
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.hwnd();
  DestroyWindow(hwnd);
  EXPECT_TRUE(window.destroyed);
  EXPECT_EQ(window.hwnd(), nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowBase, TheObjectsEndDestroysItsWindow) {
  HWND hwnd = nullptr;
  {
    TestWindow window;
    ASSERT_TRUE(window.Open());
    hwnd = window.hwnd();
  }
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Handles, CloseOnceAndMoveOwnership) {
  common::Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  const HANDLE raw = event.get();
  DWORD flags = 0;
  EXPECT_TRUE(GetHandleInformation(raw, &flags));
  common::Handle moved(std::move(event));
  EXPECT_FALSE(event);
  EXPECT_EQ(moved.get(), raw);
  moved.reset();
  EXPECT_FALSE(GetHandleInformation(raw, &flags));  // closed

  common::FileHandle none;
  EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(none);

  common::RegKey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
}
