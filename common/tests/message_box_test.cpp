#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/message_box.h"
#include "common/win32/window_base.h"
#include "tests/harness/wine_harness.h"

using common::FitMessageText;
using common::MessageLimits;
using namespace std::chrono_literals;

namespace {

// One unit per character: the rules on their own, without a font.
int Characters(std::wstring_view s) { return static_cast<int>(s.size()); }

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// "c:\folder0\folder1\...\folder{n-1}\notes.exe".
std::wstring DeepPath(int folders) {
  std::wstring path = L"c:\\";
  for (int i = 0; i < folders; ++i) path += L"folder" + std::to_wstring(i) + L"\\";
  return path + L"notes.exe";
}

const MessageLimits kLimits{40, 30, 10};

}  // namespace

TEST(FitMessageText, TextsThatFitComeBackUnchanged) {
  const std::wstring texts[] = {
      L"",
      L"Command does not exist",
      L"Resource for command 'open notes' no longer available\r\n\r\nThe program c:\\x.exe cannot be found",
      L"a b  c   d",  // blanks kept as they are
      L"c:\\tools\\edit.exe",
  };
  for (const auto& text : texts) EXPECT_EQ(FitMessageText(text, kLimits, Characters), text);
}

TEST(FitMessageText, ALongPathIsShortenedInItsMiddleKeepingWholeFoldersAndTheFile) {
  const std::wstring path = DeepPath(100);
  ASSERT_GT(path.size(), 900u);
  const std::wstring text = L"Resource for command 'open notes' no longer available\n\nThe program " + path +
                            L" cannot be found";
  const std::wstring fitted = FitMessageText(text, kLimits, Characters);
  const auto lines = Lines(fitted);
  ASSERT_EQ(lines.size(), 3u) << std::string(fitted.begin(), fitted.end());
  // The lines themselves are left to the box to break at blanks; only the
  // path changed.
  EXPECT_EQ(lines[0], L"Resource for command 'open notes' no longer available");
  EXPECT_EQ(lines[1], L"");
  // One folder more from either end would make it 41 wide.
  const std::wstring shortened = L"c:\\folder0\\...\\folder99\\notes.exe";
  EXPECT_EQ(lines[2], L"The program " + shortened + L" cannot be found");
  EXPECT_LE(shortened.size(), 40u);
}

TEST(FitMessageText, APathWhoseEndsAloneAreTooWideKeepsCharactersFromBothEnds) {
  const std::wstring path = L"c:\\" + std::wstring(60, L'a') + L"\\" + std::wstring(60, L'b') + L".exe";
  const std::wstring fitted = FitMessageText(path, kLimits, Characters);
  EXPECT_EQ(fitted.size(), 39u);
  EXPECT_EQ(fitted.substr(0, 18), L"c:\\" + std::wstring(15, L'a'));  // 18 characters from each end
  EXPECT_EQ(fitted.substr(18, 3), L"...");
  EXPECT_EQ(fitted.substr(21), std::wstring(14, L'b') + L".exe");
}

TEST(FitMessageText, ALongWordIsBrokenIntoLinesAndLosesNothing) {
  const std::wstring word = std::wstring(100, L'x') + L"yz";
  const std::wstring fitted = FitMessageText(L"before " + word + L" after", kLimits, Characters);
  // The box breaks its lines at blanks: no word may be wider than a line.
  for (const auto& line : Lines(fitted)) {
    size_t start = 0;
    for (size_t end; (end = line.find(L' ', start)) != std::wstring::npos; start = end + 1)
      EXPECT_LE(end - start, 40u);
    EXPECT_LE(line.size() - start, 40u);
  }
  EXPECT_GT(Lines(fitted).size(), 2u);
  std::wstring rejoined;
  for (const auto& line : Lines(fitted)) rejoined += line;
  EXPECT_EQ(rejoined, L"before " + word + L" after");
}

TEST(FitMessageText, TooManyLinesGiveWayInTheMiddle) {
  struct Case {
    const char* label;
    std::wstring text;
  } cases[] = {
      {"many short lines", [] {
         std::wstring t = L"first";
         for (int i = 0; i < 50; ++i) t += L"\nline " + std::to_wstring(i);
         return t + L"\nlast";
       }()},
      {"one long paragraph of words", [] {
         std::wstring t = L"first";
         for (int i = 0; i < 200; ++i) t += L" word" + std::to_wstring(i);
         return t + L" last";
       }()},
  };
  for (const auto& c : cases) {
    const std::wstring fitted = FitMessageText(c.text, kLimits, Characters);
    const auto lines = Lines(fitted);
    EXPECT_EQ(lines.size(), 10u) << c.label;
    EXPECT_EQ(lines.front().rfind(L"first", 0), 0u) << c.label;
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), L"last") << c.label;
    EXPECT_EQ(lines[5], L"...") << c.label;
    for (const auto& line : lines) EXPECT_LE(line.size(), 30u) << c.label;
  }
}

namespace {

struct Box {
  RECT rect{};
  std::wstring text;
};

// Shows the box from this thread while another measures and closes it.
template <typename Show>
Box MeasureBox(const wchar_t* title, Show&& show) {
  Box box;
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    HWND w = nullptr;
    harness::WaitFor(
        [&] { return (w = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", title)) != nullptr; }, 20s);
    if (w) {
      GetWindowRect(w, &box.rect);
      wchar_t text[4096] = {};
      if (HWND label = GetDlgItem(w, 0xFFFF)) GetWindowTextW(label, text, 4096);
      box.text = text;
      PostMessageW(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    done = true;
  });
  show();
  watcher.join();
  EXPECT_TRUE(done);
  return box;
}

RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void ExpectInside(const Box& box, const RECT& work, const char* label) {
  EXPECT_GT(box.rect.right - box.rect.left, 0) << label << ": no box";
  EXPECT_LE(box.rect.right - box.rect.left, work.right - work.left) << label;
  EXPECT_LE(box.rect.bottom - box.rect.top, work.bottom - work.top) << label;
  EXPECT_GE(box.rect.left, work.left) << label;
  EXPECT_GE(box.rect.top, work.top) << label;
  EXPECT_LE(box.rect.right, work.right) << label;
  EXPECT_LE(box.rect.bottom, work.bottom) << label;
}

}  // namespace

TEST(MessageBox, ALongPathOrTextStaysInsideTheScreen) {
  const RECT work = WorkArea();
  std::wstring path = L"c:\\";
  while (path.size() + 7 + 11 <= 1023) path += L"folder\\";
  path += std::wstring(1023 - path.size() - 10, L'x') + L"\\notes.exe";
  ASSERT_EQ(path.size(), 1023u);
  const std::wstring failure = L"Resource for command 'open notes' no longer available\n\nThe program " + path +
                               L" cannot be found";
  std::wstring words, lines;
  for (int i = 0; i < 600; ++i) words += L"word" + std::to_wstring(i) + L" ";
  for (int i = 0; i < 300; ++i) lines += L"line " + std::to_wstring(i) + L"\n";
  struct Case {
    const char* label;
    std::wstring text;
  } cases[] = {
      {"a program path of 1,023 characters", failure},
      {"a word of 3,000 characters", std::wstring(3000, L'w')},
      {"3,000 characters of words", words},
      {"300 lines", lines},
  };
  for (const auto& c : cases) {
    // As the box shows it unfitted, it does not fit: the measure can fail.
    const Box raw = MeasureBox(L"Orvane Warning (unfitted)", [&] {
      MessageBoxW(nullptr, c.text.c_str(), L"Orvane Warning (unfitted)", MB_OK | MB_ICONWARNING);
    });
    EXPECT_TRUE(raw.rect.right - raw.rect.left > work.right - work.left ||
                raw.rect.bottom - raw.rect.top > work.bottom - work.top)
        << c.label << ": shown as it is, it fits already";
    const Box fitted = MeasureBox(L"Orvane Warning (fitted)", [&] {
      common::ShowMessageBox(nullptr, c.text, L"Orvane Warning (fitted)", MB_OK | MB_ICONWARNING);
    });
    ExpectInside(fitted, work, c.label);
  }
}

TEST(MessageBox, TheLongPathsFailureStillSaysWhatAndWhy) {
  const std::wstring path = DeepPath(120);
  const std::wstring failure = L"Resource for command 'open notes' no longer available\n\nThe program " + path +
                               L" cannot be found";
  const Box box = MeasureBox(L"Orvane Warning (fitted)", [&] {
    common::ShowMessageBox(nullptr, failure, L"Orvane Warning (fitted)", MB_OK | MB_ICONSTOP);
  });
  ExpectInside(box, WorkArea(), "the failure");
  EXPECT_EQ(box.text.rfind(L"Resource for command 'open notes' no longer available\n\nThe program c:\\folder0\\", 0),
            0u);
  EXPECT_NE(box.text.find(L"...\\folder119\\notes.exe cannot be found"), std::wstring::npos);
}

TEST(MessageBox, TheUnexpectedFailureReportStaysInsideTheScreen) {
  const std::string what = "the file " + std::string(2000, 'q') + " could not be read";
  const Box box = MeasureBox(L"Orvane Warning", [&] { common::ReportUnexpected(nullptr, what.c_str()); });
  ExpectInside(box, WorkArea(), "the report");
  EXPECT_EQ(box.text.rfind(L"Orvane met an unexpected failure: the file qqq", 0), 0u);
}
