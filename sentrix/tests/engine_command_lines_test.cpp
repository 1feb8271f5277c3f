#include "sentrix/engine/command_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/id_list.h"
#include "common/program_path.h"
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
  for (const Case& c : cases) EXPECT_EQ(common::IsProgramModule(c.name), c.program) << c.name;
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
  EXPECT_EQ(common::ParseIdList(joined), ids);
}

// "-" and the id (built by appending: GCC 12 warns falsely on "-" + text).
std::string Dash(int64_t id) {
  std::string text(1, '-');
  text += std::to_string(id);
  return text;
}

// A store that hands out its due ids a bufferful at a time, like Storelink;
// the calls listed in `refused` fail with that answer and move nothing on.
struct FakeDue {
  std::vector<int32_t> due;
  size_t next = 0;
  int calls = 0;
  std::vector<std::pair<int, StoreResult>> refused;
  StoreResult operator()(std::string& list) {
    ++calls;
    list.clear();
    for (const auto& [call, answer] : refused)
      if (call == calls) return answer;
    while (next < due.size()) {
      const std::string part = Dash(due[next]);
      if (list.size() + part.size() > 199) break;
      list += part;
      ++next;
    }
    return StoreResult::kDone;
  }
};

// Answers in turn: kDone with the text.
GatherOnce Answers(std::vector<std::string> texts, int& calls) {
  return [texts = std::move(texts), &calls](std::string& list) {
    list = static_cast<size_t>(calls) < texts.size() ? texts[calls] : std::string();
    ++calls;
    return StoreResult::kDone;
  };
}

TEST(DueList, JoinsEveryCallUntilAnEmptyOne) {
  FakeDue store;
  for (int32_t i = 1000; i < 1100; ++i) store.due.push_back(i);  // 100 ids, 500 characters
  auto ids = GatherDueIds([&](std::string& list) { return store(list); });
  EXPECT_EQ(ids, store.due);
  EXPECT_EQ(store.calls, 4);  // three bufferfuls and the empty answer
}

TEST(DueList, NothingDueIsOneCall) {
  FakeDue store;
  EXPECT_TRUE(GatherDueIds([&](std::string& list) { return store(list); }).empty());
  EXPECT_EQ(store.calls, 1);
}

TEST(DueList, TwoDueInOneMinuteComeInOrder) {
  FakeDue store;
  store.due = {12, 15};
  EXPECT_EQ(GatherDueIds([&](std::string& list) { return store(list); }), (std::vector<int32_t>{12, 15}));
}

TEST(DueList, StopsWhenTheStoreDoesNotMoveRowsOn) {
  int calls = 0;
  auto ids = GatherDueIds([&](std::string& list) {
    ++calls;
    list = "-12-15";
    return StoreResult::kDone;
  });
  EXPECT_EQ(ids, (std::vector<int32_t>{12, 15}));
  EXPECT_EQ(calls, 2);
}

TEST(DueList, RepeatedIdsAreStartedOnce) {
  int calls = 0;
  auto ids = GatherDueIds(Answers({"-3-4", "-4-5", ""}, calls));
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 4, 5}));
}

TEST(DueList, CallsAreBounded) {
  int calls = 0;
  auto ids = GatherDueIds(
      [&](std::string& list) {
        ++calls;
        list = Dash(calls);
        return StoreResult::kDone;
      },
      50);
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(ids.size(), 50u);
}

TEST(DueList, RefusedCallEndsTheGatheringAndKeepsWhatCameBefore) {
  for (StoreResult refusal : {StoreResult::kBusy, StoreResult::kFailed}) {
    SCOPED_TRACE(static_cast<int>(refusal));
    // Refused at once: nothing to start, and the store's rows stay due.
    FakeDue first;
    first.due = {12, 15};
    first.refused = {{1, refusal}};
    EXPECT_TRUE(GatherDueIds([&](std::string& list) { return first(list); }).empty());
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.next, 0u);
    // The next tick gathers them.
    EXPECT_EQ(GatherDueIds([&](std::string& list) { return first(list); }), (std::vector<int32_t>{12, 15}));

    // Refused after a bufferful: the ids already moved on are still started;
    // the rest come with the next tick, none twice.
    FakeDue later;
    for (int32_t i = 1000; i < 1100; ++i) later.due.push_back(i);
    later.refused = {{2, refusal}};
    auto firstIds = GatherDueIds([&](std::string& list) { return later(list); });
    EXPECT_EQ(later.calls, 2);
    ASSERT_FALSE(firstIds.empty());
    auto restIds = GatherDueIds([&](std::string& list) { return later(list); });
    firstIds.insert(firstIds.end(), restIds.begin(), restIds.end());
    EXPECT_EQ(firstIds, later.due);
  }
}

TEST(DueList, RefusedTextIsNotTaken) {
  // A failing store may leave text behind; it is not an id list.
  int calls = 0;
  auto ids = GatherDueIds([&](std::string& list) {
    ++calls;
    list = "-7";
    return StoreResult::kBusy;
  });
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sentrix
