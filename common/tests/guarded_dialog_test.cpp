// A dialog whose procedure throws: the failure is shown to the user, owned
// by the dialog, and the dialog (and the program) goes on and ends as
// asked. The same for a plain window procedure and a form's modal loop.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/guarded_dialog.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kThrow = WM_APP + 1;
constexpr UINT kAnswer = WM_APP + 2;
constexpr const wchar_t* kWarning = L"Orvane Warning";

// A template in memory: a caption and nothing else.
std::vector<WORD> EmptyTemplate(const wchar_t* caption) {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
  t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t->cx = 160;
  t->cy = 80;
  words.push_back(0);  // no menu
  words.push_back(0);  // the standard class
  for (const wchar_t* c = caption; *c; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

class ThrowingDialog : public common::DialogBase {
 public:
  INT_PTR Run(HWND owner) {
    const std::vector<WORD> words = EmptyTemplate(L"guarded dialog");
    return RunModal(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(words.data()), owner);
  }
  bool throwOnInit = false;
  std::atomic<HWND> shown{nullptr};
  std::atomic<bool> destroyed{false};

 protected:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM) override {
    switch (msg) {
      case WM_INITDIALOG:
        shown = hwnd();
        if (throwOnInit) throw std::runtime_error("the dialog could not be filled");
        return TRUE;
      case kThrow:
        throw std::runtime_error("the button's work failed");
      case kAnswer:
        SetWindowLongPtrW(hwnd(), DWLP_MSGRESULT, 42);
        return TRUE;
      case WM_COMMAND:
        if (common::EndOnOkOrCancel(hwnd(), wp)) return TRUE;
        break;
      default:
        break;
    }
    return FALSE;
  }
  void OnDestroyed() noexcept override { destroyed = true; }
};

struct Seen {
  std::wstring text;
  HWND owner = nullptr;
};

// The next "Orvane Warning" of this process: its text and owner, dismissed.
Seen AnswerWarning() {
  HWND box = nullptr;
  harness::WaitFor(
      [&] { return (box = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", kWarning)) != nullptr; }, 20s);
  if (!box) return {};
  Seen seen;
  seen.owner = GetWindow(box, GW_OWNER);
  wchar_t text[1024] = {};
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 1024);
  seen.text = text;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(box); }, 5s);
  return seen;
}

TEST(GuardedDialog, AnExceptionInTheProcedureIsShownAndTheDialogGoesOn) {
  for (bool onInit : {false, true}) {
    SCOPED_TRACE(onInit ? "thrown in WM_INITDIALOG" : "thrown by a later message");
    ThrowingDialog dialog;
    dialog.throwOnInit = onInit;
    std::vector<Seen> warnings;
    LRESULT answer = 0;
    std::thread user([&] {
      harness::WaitFor([&] { return dialog.shown.load() != nullptr; }, 20s);
      HWND shown = dialog.shown;
      if (!shown) return;
      if (onInit) warnings.push_back(AnswerWarning());
      PostMessageW(shown, kThrow, 0, 0);
      warnings.push_back(AnswerWarning());
      // Still answering after the failure.
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(shown, kAnswer, 0, 0, SMTO_NORMAL, 10000, &result)) answer = static_cast<LRESULT>(result);
      PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    const INT_PTR ended = dialog.Run(nullptr);
    user.join();
    EXPECT_EQ(ended, IDOK) << "the dialog ended as asked";
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(dialog.destroyed);
    EXPECT_EQ(dialog.hwnd(), nullptr);
    std::vector<std::wstring> expected;
    if (onInit) expected.push_back(L"Orvane met an unexpected failure: the dialog could not be filled.");
    expected.push_back(L"Orvane met an unexpected failure: the button's work failed.");
    ASSERT_EQ(warnings.size(), expected.size());
    for (size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].text, expected[i]);
      EXPECT_EQ(warnings[i].owner, dialog.shown.load()) << "owned by the dialog";
    }
  }
}

LRESULT FailingMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kThrow) throw std::runtime_error("the frame could not be painted");
  if (msg == kAnswer) return 42;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A window class whose procedure is FailingMessage made guarded, for the
// life of the object.
class FailingClass {
 public:
  explicit FailingClass(const wchar_t* name) : name_(name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = common::GuardedProcedure<FailingMessage>;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name_;
    registered_ = RegisterClassExW(&wc) != 0;
  }
  ~FailingClass() {
    if (registered_) UnregisterClassW(name_, GetModuleHandleW(nullptr));
  }
  FailingClass(const FailingClass&) = delete;
  FailingClass& operator=(const FailingClass&) = delete;
  bool registered() const { return registered_; }
  const wchar_t* name() const { return name_; }

 private:
  const wchar_t* name_;
  bool registered_ = false;
};

// A plain window procedure wrapped this way (Kernel's frame, backdrop and
// tree classes): the failure is shown, owned by the top-level window also
// for a child, and the procedure goes on answering.
TEST(GuardedProcedure, AnExceptionIsShownAndStaysInsideTheProcedure) {
  const FailingClass failing(L"OrvaneGuardedProcedureTest");
  ASSERT_TRUE(failing.registered());
  const wchar_t* className = failing.name();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND top = CreateWindowExW(0, className, L"guarded", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                             instance, nullptr);
  ASSERT_NE(top, nullptr);
  HWND child = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, instance, nullptr);
  ASSERT_NE(child, nullptr);
  for (HWND target : {top, child}) {
    Seen warning;
    std::thread user([&] { warning = AnswerWarning(); });
    EXPECT_EQ(SendMessageW(target, kThrow, 0, 0), 0);
    user.join();
    EXPECT_EQ(warning.text, L"Orvane met an unexpected failure: the frame could not be painted.");
    EXPECT_EQ(warning.owner, top) << "owned by the top-level window";
    EXPECT_EQ(SendMessageW(target, kAnswer, 0, 0), 42) << "the procedure goes on answering";
  }
  DestroyWindow(top);
}

// A form run modally by ModalRun, its messages through GuardedProcedure:
// a failure inside the loop is shown, the loop goes on, and the owner is
// enabled again when the form goes.
TEST(GuardedDialog, AFormsModalLoopSurvivesAFailureAndGivesTheOwnerBack) {
  const FailingClass failing(L"OrvaneGuardedFormTest");
  ASSERT_TRUE(failing.registered());
  const wchar_t* className = failing.name();
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND owner = CreateWindowExW(0, className, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                               nullptr, instance, nullptr);
  HWND form = CreateWindowExW(0, className, L"form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 200, owner, nullptr,
                              instance, nullptr);
  ASSERT_NE(form, nullptr);
  std::atomic<int> keysSeen{0};
  static std::atomic<int>* counter = nullptr;
  counter = &keysSeen;
  common::ModalRun modal([](MSG& msg) {
    if (msg.message == kAnswer) ++*counter;
    return false;
  });
  Seen warning;
  bool ownerDisabled = false;
  std::thread user([&] {
    ownerDisabled = harness::WaitFor([&] { return !IsWindowEnabled(owner); }, 10s);
    PostMessageW(form, kThrow, 0, 0);
    warning = AnswerWarning();
    PostMessageW(form, kAnswer, 0, 0);
    harness::WaitFor([&] { return keysSeen.load() > 0; }, 10s);
    PostMessageW(form, WM_CLOSE, 0, 0);
  });
  modal.Run(form, owner);
  user.join();
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(warning.text, L"Orvane met an unexpected failure: the frame could not be painted.");
  EXPECT_EQ(warning.owner, form);
  EXPECT_EQ(keysSeen.load(), 1) << "the loop went on after the failure";
  EXPECT_FALSE(IsWindow(form));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_FALSE(modal.running());
  DestroyWindow(owner);
}

}  // namespace
