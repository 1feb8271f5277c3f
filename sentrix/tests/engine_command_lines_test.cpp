#include "sentrix/engine/command_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sentrix/engine/due_list.h"

namespace sentrix {
namespace {

TEST(CommandLines, PromptorGetsTwelveBlanksAndTheIds) {
  EXPECT_EQ(PromptorCommandLine("-17"), L"            -17");
  EXPECT_EQ(PromptorCommandLine("-12-15"), std::wstring(12, L' ') + L"-12-15");
}

TEST(CommandLines, KernelWizardLineIsUnbounded) {
  EXPECT_EQ(KernelWizardCommandLine(L"C:\\Apps\\tool.exe", L"Untitled - Tool"),
            L"        C:\\Apps\\tool.exe;Untitled - Tool");
  // A 259-character path and a 259-character title do not fit 260 bytes;
  // nothing is cut.
  const std::wstring path = L"C:\\" + std::wstring(252, L'p') + L".exe";
  const std::wstring title(259, L't');
  const std::wstring line = KernelWizardCommandLine(path, title);
  EXPECT_EQ(line.size(), 8 + path.size() + 1 + title.size());
  EXPECT_EQ(line.substr(8, path.size()), path);
  EXPECT_EQ(line.substr(8 + path.size() + 1), title);
  EXPECT_EQ(KernelWizardCommandLine(L"C:\\a.exe", L""), L"        C:\\a.exe;");
}

TEST(CommandLines, ProgramModuleByThirdCharacterFromTheEnd) {
  struct Case {
    const wchar_t* name;
    bool program;
  } cases[] = {
      {L"C:\\Windows\\notepad.exe", true}, {L"C:\\Apps\\TOOL.EXE", true}, {L"C:\\Apps\\Tool.Exe", true},
      {L"C:\\Windows\\system32\\kernel32.dll", false}, {L"C:\\x\\a.ocx", false}, {L"exe", true},
      {L"ex", false}, {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsProgramModule(c.name), c.program) << c.name;
}

uint32_t WheelData(int delta) { return static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16; }

TEST(CommandLines, WheelDirection) {
  struct Case {
    int delta;
    unsigned key;
  } cases[] = {
      {120, 38}, {240, 38}, {-120, 40}, {-360, 40}, {1, 38}, {-1, 40}, {60, 38}, {-90, 40}, {0, 38},
      {32767, 38}, {-32768, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(WheelArrowKey(WheelData(c.delta)), c.key) << c.delta;
  // The low word of the mouse data does not matter.
  EXPECT_EQ(WheelArrowKey(WheelData(-120) | 0xFFFF), 40u);
  EXPECT_EQ(WheelArrowKey(WheelData(120) | 0x8000), 38u);
}

TEST(CommandLines, ParseIdList) {
  struct Case {
    const char* text;
    std::vector<int32_t> ids;
  } cases[] = {
      {"", {}},
      {"-17", {17}},
      {"-12-15", {12, 15}},
      {"-1-2-3", {1, 2, 3}},
      {"-2147483647", {2147483647}},
      {"-2147483648", {}},  // past the 32-bit range
      {"-0", {}},
      {"--5", {5}},
      {"-12x-15", {15}},
      {"12-15", {15}},
      {"-", {}},
      {"-99999999999999999999-3", {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIdList(c.text), c.ids) << c.text;
}

TEST(CommandLines, OnePromptorLineForAnOrdinaryDueList) {
  auto lines = PromptorCommandLines({12, 15});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::wstring(12, L' ') + L"-12-15");
  EXPECT_TRUE(PromptorCommandLines({}).empty());
}

TEST(CommandLines, HugeDueListIsSplitWithinTheCommandLineLimit) {
  std::vector<int32_t> ids;
  for (int32_t i = 100000; i < 106000; ++i) ids.push_back(i);  // 6,000 ids of 7 characters
  auto lines = PromptorCommandLines(ids);
  ASSERT_EQ(lines.size(), 2u);
  std::string joined;
  for (const auto& line : lines) {
    EXPECT_LE(line.size(), kMaxCommandLine);
    ASSERT_EQ(line.substr(0, 12), std::wstring(12, L' '));
    EXPECT_NE(line[12], L' ');
    for (wchar_t ch : line.substr(12)) joined.push_back(static_cast<char>(ch));
  }
  EXPECT_EQ(ParseIdList(joined), ids);
}

// "-" and the id (built by appending: GCC 12 warns falsely on "-" + text).
std::string Dash(int64_t id) {
  std::string text(1, '-');
  text += std::to_string(id);
  return text;
}

// A store that hands out its due ids a bufferful at a time, like Storelink.
struct FakeDue {
  std::vector<int32_t> due;
  size_t next = 0;
  int calls = 0;
  std::string operator()() {
    ++calls;
    std::string list;
    while (next < due.size()) {
      const std::string part = Dash(due[next]);
      if (list.size() + part.size() > 199) break;
      list += part;
      ++next;
    }
    return list;
  }
};

TEST(DueList, JoinsEveryCallUntilAnEmptyOne) {
  FakeDue store;
  for (int32_t i = 1000; i < 1100; ++i) store.due.push_back(i);  // 100 ids, 500 characters
  auto ids = GatherDueIds([&] { return store(); });
  EXPECT_EQ(ids, store.due);
  EXPECT_EQ(store.calls, 4);  // three bufferfuls and the empty answer
}

TEST(DueList, NothingDueIsOneCall) {
  FakeDue store;
  EXPECT_TRUE(GatherDueIds([&] { return store(); }).empty());
  EXPECT_EQ(store.calls, 1);
}

TEST(DueList, TwoDueInOneMinuteComeInOrder) {
  FakeDue store{{12, 15}};
  EXPECT_EQ(GatherDueIds([&] { return store(); }), (std::vector<int32_t>{12, 15}));
}

TEST(DueList, StopsWhenTheStoreDoesNotMoveRowsOn) {
  int calls = 0;
  auto ids = GatherDueIds([&] {
    ++calls;
    return std::string("-12-15");
  });
  EXPECT_EQ(ids, (std::vector<int32_t>{12, 15}));
  EXPECT_EQ(calls, 2);
}

TEST(DueList, RepeatedIdsAreStartedOnce) {
  const char* answers[] = {"-3-4", "-4-5", ""};
  int calls = 0;
  auto ids = GatherDueIds([&] { return std::string(answers[calls++]); });
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 5}));
}

TEST(DueList, CallsAreBounded) {
  int calls = 0;
  auto ids = GatherDueIds(
      [&] {
        ++calls;
        return Dash(calls);
      },
      50);
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(ids.size(), 50u);
}

}  // namespace
}  // namespace sentrix
