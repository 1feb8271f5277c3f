// The log viewer in this process, on the service window with a stand-in
// for the store: the period is checked before the store is asked, each
// failure has its own message owned by the dialog, the list fills with its
// redraw off from the edits' first 19 characters in the system code page,
// a second request brings the open viewer forward, and shutdown ends the
// viewer before the store closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

#include <algorithm>
#include <functional>

#include "common/win32/text.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using apptest::TextOf;
using namespace std::chrono_literals;

class LogViewerTest : public apptest::ServiceWindowFixture {
 protected:
  void SetUp() override { Create(); }

  // Opens the viewer from `id` and runs `work` on another thread with the
  // viewer's window while this thread serves the modal loop; `work` must
  // end the viewer.
  void WithViewer(UINT id, const std::function<void(HWND viewer)>& work) { WithDialog(id, L"Orvane Log", work); }
};

std::vector<std::wstring> Lines(HWND list) {
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring line(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), L'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

// Clicks the list button and, when a box comes up, returns its text, its
// owner and the list's lines as they stood while it was up.
struct Answer {
  std::wstring text;
  HWND owner = nullptr;
  std::vector<std::wstring> lines;
};
Answer ListAndAnswer(HWND viewer, bool expectBox) {
  Answer answer;
  const WPARAM click = MAKEWPARAM(IDC_LOG_LIST_BUTTON, BN_CLICKED);
  const LPARAM button = reinterpret_cast<LPARAM>(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON));
  if (!expectBox) {
    // Sent: the listing has run when the send returns.
    SendMessageTimeoutW(viewer, WM_COMMAND, click, button, SMTO_NORMAL, 10000, nullptr);
  } else {
    PostMessageW(viewer, WM_COMMAND, click, button);
    HWND box = nullptr;
    harness::WaitFor([&] {
      box = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", L"Orvane");
      return box && IsWindowVisible(box);
    }, 10s);
    if (!box) return answer;
    answer.owner = GetWindow(box, GW_OWNER);
    answer.lines = Lines(GetDlgItem(viewer, IDC_LOG_LIST));
    answer.text = harness::DismissMessageBox(L"Orvane", 10s, GetCurrentProcessId());
  }
  return answer;
}

TEST_F(LogViewerTest, OpensFromBothMenusWithItsControlsAndTheTimeInBothEdits) {
  for (UINT id : {32771u, 32794u}) {
    SCOPED_TRACE(id);
    WithViewer(id, [&](HWND viewer) {
      EXPECT_EQ(GetWindow(viewer, GW_OWNER), hwnd());
      EXPECT_EQ(window_->logViewer(), viewer);
      EXPECT_EQ(TextOf(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON)), L"&List events of this period ");
      EXPECT_NE(GetWindowLongW(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
      EXPECT_EQ(TextOf(GetDlgItem(viewer, IDC_LOG_FROM_LABEL)), L"&Initial Date :");
      EXPECT_EQ(TextOf(GetDlgItem(viewer, IDC_LOG_TO_LABEL)), L"&Final Date :");
      EXPECT_EQ(TextOf(GetDlgItem(viewer, IDC_LOG_FROM_HINT)), L"YYYY/MM/DD HH:MM");
      EXPECT_EQ(TextOf(GetDlgItem(viewer, IDC_LOG_TO_HINT)), L"YYYY/MM/DD HH:MM");
      HWND list = GetDlgItem(viewer, IDC_LOG_LIST);
      const LONG listStyle = GetWindowLongW(list, GWL_STYLE);
      for (LONG bit : {LBS_NOTIFY, LBS_NOINTEGRALHEIGHT}) EXPECT_EQ(listStyle & bit, bit) << bit;
      // The lines keep CListLog's order, oldest first; sorting them again
      // would only cost time.
      EXPECT_EQ(listStyle & LBS_SORT, 0);
      // A themed list box draws its border as a client edge.
      EXPECT_TRUE((listStyle & WS_BORDER) || (GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
      // The scroll bar shows once the lines need it.
      for (int i = 0; i < 200; ++i) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"line"));
      EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL, 0);
      const std::wstring from = TextOf(GetDlgItem(viewer, IDC_LOG_FROM));
      EXPECT_EQ(from, TextOf(GetDlgItem(viewer, IDC_LOG_TO)));
      SYSTEMTIME now{};
      GetLocalTime(&now);
      wchar_t expected[32];
      swprintf(expected, 32, L"%04u/%02u/%02u", now.wYear, now.wMonth, now.wDay);
      EXPECT_EQ(from.size(), 16u) << from;
      EXPECT_EQ(from.substr(0, 10), expected) << from;
      EXPECT_TRUE(apptest::CancelDialog(viewer));
    });
    EXPECT_EQ(window_->logViewer(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hwnd())) << "the owner is enabled again";
  }
}

TEST_F(LogViewerTest, PeriodIsCheckedFirstAndEachFailureHasItsOwnMessage) {
  uint32_t nextError = 170;
  process_.listLog = [&](HWND list, const std::string&, const std::string&, uint32_t& error) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"2026/03/07 08:05:12 - partial"));
    error = nextError;
    return false;
  };
  WithViewer(32794, [&](HWND viewer) {
    HWND list = GetDlgItem(viewer, IDC_LOG_LIST);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"left from before"));
    struct Case {
      const wchar_t* from;
      const wchar_t* to;
      uint32_t error;
      std::wstring text;  // a wrong date's message up to its example, which is now
      std::vector<std::wstring> lines;
    };
    const std::wstring form = L" cannot be read. Write it as YYYY/MM/DD HH:MM, for example ";
    const std::vector<Case> cases = {
        {L"abc", L"2026/03/08 09:00", 0, L"You typed an invalid date: the initial date \u201cabc\u201d" + form, {}},
        {L"2026/3/7 08:05", L"2026/03/08 09:00", 0,
         L"You typed an invalid date: the initial date \u201c2026/3/7 08:05\u201d" + form, {}},
        {L"2026/02/30 08:05", L"2026/03/08 09:00", 0,
         L"You typed an invalid date: the initial date \u201c2026/02/30 08:05\u201d" + form, {}},
        {L"2026/03/07 08:05", L"tomorrow", 0, L"You typed an invalid date: the final date \u201ctomorrow\u201d" + form,
         {}},
        {L"x", L"y", 0,
         L"You typed an invalid date: the initial date \u201cx\u201d and the final date \u201cy\u201d cannot be read. "
         L"Write each as YYYY/MM/DD HH:MM, for example ",
         {}},
        {L"2026/03/07 08:05", L"2026/03/08 09:00", 170,
         L"The log cannot be listed: another program has the command store locked; try again in a moment.",
         {L"2026/03/07 08:05:12 - partial"}},
        {L"2026/03/07 08:05", L"2026/03/08 09:00", 126, L"The log cannot be listed: Storelink.dll is missing.",
         {L"2026/03/07 08:05:12 - partial"}},
        {L"", L"2026/03/08 09:00", 21, L"The log cannot be listed: the command store is not open.",
         {L"2026/03/07 08:05:12 - partial"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(common::Narrow(c.from) + " - " + common::Narrow(c.to));
      nextError = c.error;
      SetDlgItemTextW(viewer, IDC_LOG_FROM, c.from);
      SetDlgItemTextW(viewer, IDC_LOG_TO, c.to);
      const size_t callsBefore = process_.Calls().size();
      const Answer answer = ListAndAnswer(viewer, true);
      if (c.error) {
        EXPECT_EQ(answer.text, c.text);
      } else {
        // Ends with an example date of the form asked for, and a period.
        EXPECT_EQ(answer.text.rfind(c.text, 0), 0u) << common::Narrow(answer.text);
        EXPECT_EQ(answer.text.size(), c.text.size() + 17) << common::Narrow(answer.text);
        EXPECT_EQ(answer.text.back(), L'.');
      }
      EXPECT_EQ(answer.owner, viewer) << "the box is owned by the dialog";
      EXPECT_EQ(answer.lines, c.lines) << "the list is emptied first";
      // A rejected date never reaches the store.
      EXPECT_EQ(process_.Calls().size(), callsBefore + (c.error ? 1 : 0));
      EXPECT_TRUE(IsWindow(viewer)) << "the viewer stays for another try";
    }
    apptest::CancelDialog(viewer);
  });
}

// A failure inside the viewer's work (here the listing itself throws) is
// shown to the user as "Orvane Warning", owned by the viewer, and the
// viewer and Sentrix go on: the next listing works.
TEST_F(LogViewerTest, AFailureInsideTheViewerIsShownAndTheViewerGoesOn) {
  bool fail = true;
  process_.listLog = [&](HWND list, const std::string&, const std::string&, uint32_t&) {
    if (fail) throw std::runtime_error("the log could not be read");
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"2026/03/07 08:05:12 - after"));
    return true;
  };
  WithViewer(32794, [&](HWND viewer) {
    SetDlgItemTextW(viewer, IDC_LOG_FROM, L"2026/03/07 08:00");
    SetDlgItemTextW(viewer, IDC_LOG_TO, L"2026/03/08 09:00");
    PostMessageW(viewer, WM_COMMAND, MAKEWPARAM(IDC_LOG_LIST_BUTTON, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON)));
    HWND box = nullptr;
    harness::WaitFor([&] { return (box = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", L"Orvane Warning")) != nullptr; }, 10s);
    ASSERT_NE(box, nullptr) << "the failure is shown";
    EXPECT_EQ(GetWindow(box, GW_OWNER), viewer);
    EXPECT_EQ(harness::DismissMessageBox(L"Orvane Warning", 10s, GetCurrentProcessId()),
              L"Orvane met an unexpected failure: the log could not be read.");
    EXPECT_TRUE(IsWindow(viewer)) << "the viewer goes on";
    fail = false;
    ListAndAnswer(viewer, false);
    EXPECT_EQ(Lines(GetDlgItem(viewer, IDC_LOG_LIST)), std::vector<std::wstring>{L"2026/03/07 08:05:12 - after"});
    apptest::CancelDialog(viewer);
  });
  EXPECT_EQ(window_->logViewer(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(hwnd()));
}

// What the list box was told, in order: "redraw 0", "reset", "add", "redraw 1".
std::vector<std::string> g_listMessages;
WNDPROC g_listProcedure = nullptr;
LRESULT CALLBACK RecordingListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETREDRAW) g_listMessages.push_back(wParam ? "redraw 1" : "redraw 0");
  if (message == LB_RESETCONTENT) g_listMessages.push_back("reset");
  if (message == LB_ADDSTRING) g_listMessages.push_back("add");
  return CallWindowProcW(g_listProcedure, list, message, wParam, lParam);
}

TEST_F(LogViewerTest, ListsTheFirst19CharactersInTheSystemCodePageWithRedrawOff) {
  std::string from, to;
  process_.listLog = [&](HWND list, const std::string& f, const std::string& t, uint32_t&) {
    from = f;
    to = t;
    for (const wchar_t* line : {L"2026/03/07 09:00:01 - b", L"2026/03/07 08:05:12 - a"})
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    return true;
  };
  const std::wstring typedFrom = L"2026/03/07 08:05 \u00e9\u00fcxyz";  // 19 characters and 3 more
  const std::wstring typedTo = L"2026/03/07 09:00:00";
  std::vector<std::wstring> lines;
  g_listMessages.clear();
  WithViewer(32794, [&](HWND viewer) {
    SetDlgItemTextW(viewer, IDC_LOG_FROM, typedFrom.c_str());
    SetDlgItemTextW(viewer, IDC_LOG_TO, typedTo.c_str());
    HWND list = GetDlgItem(viewer, IDC_LOG_LIST);
    g_listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingListProc)));
    for (int round = 0; round < 2; ++round) ListAndAnswer(viewer, false);
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProcedure));
    lines = Lines(list);
    apptest::CancelDialog(viewer);
  });
  auto ansi = [](const std::wstring& text) {
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                                            nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
  };
  EXPECT_EQ(from, ansi(typedFrom.substr(0, 19)));
  EXPECT_EQ(to, ansi(typedTo));
  const std::vector<std::string> once = {"reset", "redraw 0", "add", "add", "redraw 1"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(g_listMessages, twice);
  // Twice listed, once shown, in the order they were handed over.
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"2026/03/07 09:00:01 - b", L"2026/03/07 08:05:12 - a"}));
}

TEST_F(LogViewerTest, SecondRequestBringsTheOpenViewerForward) {
  ExpectASecondRequestLeavesOne(32794, 32771, L"Orvane Log");
}

TEST_F(LogViewerTest, ShutdownEndsTheOpenViewerBeforeTheStoreCloses) {
  EXPECT_TRUE(ShutDownWithTheDialogOpen(32794, L"Orvane Log"));
  const auto calls = process_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "close store"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "close store with a dialog open"), calls.end());
  EXPECT_TRUE(window_->shutDown());
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
