// The log viewer of sentrix.exe, driven and read from this process as a
// user's tools would: runs across a year boundary listed oldest first with
// their exact lines, a second listing that replaces the first, a rejected
// date, a missing Storelink.dll told apart from a bad date, one viewer
// for two requests, and Remover's shutdown while it is open.
#include <gtest/gtest.h>

#include <windows.h>

#include <list>

#include "sentrix/app/resource.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

class LogViewerE2E : public apptest::SentrixRunFixture {
 protected:
  void AddRun(const char* command, const char* time) {
    install_.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", std::string(command),
                      std::string(time));
  }
  // Asks for the viewer (tray menu item) and waits for it to show.
  HWND OpenViewer(HWND window, UINT id = 32794) { return OpenDialog(window, id, L"Orvane Log"); }
  static void SetPeriod(HWND viewer, const wchar_t* from, const wchar_t* to) {
    SendMessageW(GetDlgItem(viewer, IDC_LOG_FROM), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(from));
    SendMessageW(GetDlgItem(viewer, IDC_LOG_TO), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(to));
  }
  // Clicks the list button as the mouse would; true when the click was
  // handled in time (a box it opens keeps it from returning).
  static bool ClickList(HWND viewer) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON), BM_CLICK, 0, 0, SMTO_NORMAL, 15000,
                               &result) != 0;
  }
  // The list box's lines, read with LB_GETTEXT from this process.
  static std::vector<std::wstring> Lines(HWND viewer) {
    HWND list = GetDlgItem(viewer, IDC_LOG_LIST);
    std::vector<std::wstring> lines;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t line[512] = {};
      const LRESULT n = SendMessageW(list, LB_GETTEXTLEN, i, 0);
      if (n < 0 || n >= 512) break;
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
      lines.emplace_back(line);
    }
    return lines;
  }
};

TEST_F(LogViewerE2E, RunsAcrossTheYearAreListedOldestFirstAndAgainWithoutDoubling) {
  // Stored out of time order; two just outside the period at either end.
  AddRun("new year", "2026-01-01 00:00:10");
  AddRun("before the period", "2025-12-31 07:59:59");
  AddRun("morning", "2025-12-31 08:00:01");
  AddRun("last of the year", "2025-12-31 23:59:59");
  AddRun("after the period", "2026-01-01 00:30:02");
  AddRun("open mail", "2026-01-01 00:30:01");
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  HWND viewer = OpenViewer(window);
  ASSERT_NE(viewer, nullptr);
  SetPeriod(viewer, L"2025/12/31 08:00", L"2026/01/01 00:30");
  const std::vector<std::wstring> expected = {
      L"2025/12/31 08:00:01 - morning",
      L"2025/12/31 23:59:59 - last of the year",
      L"2026/01/01 00:00:10 - new year",
      L"2026/01/01 00:30:01 - open mail",
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ClickList(viewer));
    EXPECT_EQ(Lines(viewer), expected);
  }
  // A run added meanwhile shows in the next listing, in its place.
  AddRun("noon", "2025-12-31 12:00:00");
  DWORD_PTR result = 0;
  SendMessageTimeoutW(viewer, WM_COMMAND, MAKEWPARAM(IDC_LOG_LIST_BUTTON, BN_CLICKED), 0, SMTO_NORMAL, 15000, &result);
  std::vector<std::wstring> withNoon = expected;
  withNoon.insert(withNoon.begin() + 1, L"2025/12/31 12:00:00 - noon");
  EXPECT_EQ(Lines(viewer), withNoon);
  EXPECT_TRUE(run_.Running());
}

TEST_F(LogViewerE2E, LettersGiveTheMessageAndTheViewerStays) {
  AddRun("open mail", "2026-03-07 08:05:12");
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  HWND viewer = OpenViewer(window, 32771);
  ASSERT_NE(viewer, nullptr);
  SetPeriod(viewer, L"2026/03/07 08:00", L"2026/03/07 09:00");
  ASSERT_TRUE(ClickList(viewer));
  ASSERT_EQ(Lines(viewer).size(), 1u);
  SetPeriod(viewer, L"abc", L"2026/03/07 09:00");
  PostMessageW(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(AnswerBox(viewer).rfind(L"You typed an invalid date: the initial date \u201cabc\u201d cannot be read. "
                                    L"Write it as YYYY/MM/DD HH:MM, for example ",
                                    0),
            0u);
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_TRUE(Lines(viewer).empty()) << "the list is emptied first";
  // And the next try lists again.
  SetPeriod(viewer, L"2026/03/07 08:00", L"2026/03/07 09:00");
  ASSERT_TRUE(ClickList(viewer));
  EXPECT_EQ(Lines(viewer), std::vector<std::wstring>{L"2026/03/07 08:05:12 - open mail"});
}

TEST_F(LogViewerE2E, MissingStorelinkIsNotReportedAsAnInvalidDate) {
  const std::wstring there = install_.Path(L"Storelink.dll"), away = there + L".away";
  ASSERT_TRUE(MoveFileW(there.c_str(), away.c_str())) << GetLastError();
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  HWND viewer = OpenViewer(window);
  ASSERT_NE(viewer, nullptr);
  PostMessageW(GetDlgItem(viewer, IDC_LOG_LIST_BUTTON), BM_CLICK, 0, 0);
  EXPECT_EQ(AnswerBox(viewer), L"The log cannot be listed: Storelink.dll is missing.");
  EXPECT_TRUE(IsWindow(viewer));
  // Once the library is back the same period lists.
  ASSERT_TRUE(MoveFileW(away.c_str(), there.c_str())) << GetLastError();
  AddRun("open mail", "2026-03-07 08:05:12");
  SetPeriod(viewer, L"2026/03/07 08:00", L"2026/03/07 09:00");
  ASSERT_TRUE(ClickList(viewer));
  EXPECT_EQ(Lines(viewer), std::vector<std::wstring>{L"2026/03/07 08:05:12 - open mail"});
}

TEST_F(LogViewerE2E, SecondRequestLeavesOneViewerAndRemoverStillEndsSentrix) {
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  HWND viewer = OpenViewer(window);
  ASSERT_NE(viewer, nullptr);
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(32771, 0), 0);
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(32794, 0), 0);
  // Handled in order: once the console shows, both requests were.
  PostMessageW(window, 0xFFFB, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(harness::WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
  EXPECT_EQ(apptest::CountThreadDialogs(window, L"Orvane Log"), 1);
  EXPECT_TRUE(IsWindow(viewer));
  // Remover's way to end Sentrix, with the viewer open.
  DWORD code = 99;
  ASSERT_TRUE(apptest::EndAsRemoverDoes(run_, &code));
  EXPECT_EQ(code, 0u);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
