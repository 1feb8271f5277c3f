#include "sentrix/engine/pending_lookups.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace sentrix {
namespace {

using Names = std::vector<std::string>;

// A store whose answer for each shortcut can be changed; notes each look-up.
struct FakeStore {
  std::map<std::string, StoreResult> answers;  // kDone when absent
  Names lookedUp;
  Names ran;
  PendingLookups::LookUp lookUp() {
    return [this](const std::string& characters) {
      lookedUp.push_back(characters);
      auto it = answers.find(characters);
      const StoreResult answer = it == answers.end() ? StoreResult::kDone : it->second;
      if (answer == StoreResult::kDone) ran.push_back(characters);
      return answer;
    };
  }
};

Names NamesOf(const std::vector<PendingLookups::GivenUp>& givenUp) {
  Names names;
  for (const auto& g : givenUp) names.push_back(g.characters);
  return names;
}

constexpr uint32_t kBound = 30000;

TEST(PendingLookups, FreeStoreRunsAtOnce) {
  PendingLookups pending(kBound);
  FakeStore store;
  store.answers["ZZ"] = StoreResult::kNone;
  ASSERT_TRUE(pending.Add("K2", 100));
  EXPECT_TRUE(pending.Retry(100, store.lookUp()).empty());
  ASSERT_TRUE(pending.Add("ZZ", 200));  // no command holds it: dropped without a word
  EXPECT_TRUE(pending.Retry(200, store.lookUp()).empty());
  EXPECT_EQ(store.ran, (Names{"K2"}));
  EXPECT_EQ(store.lookedUp, (Names{"K2", "ZZ"}));
  EXPECT_TRUE(pending.empty());
}

TEST(PendingLookups, RefusedChordsWaitAndRunInTheOrderTyped) {
  for (StoreResult refusal : {StoreResult::kBusy, StoreResult::kFailed}) {
    SCOPED_TRACE(static_cast<int>(refusal));
    PendingLookups pending(kBound);
    FakeStore store;
    store.answers = {{"K2", refusal}, {"B", refusal}};
    ASSERT_TRUE(pending.Add("K2", 1000));
    EXPECT_TRUE(pending.Retry(1000, store.lookUp()).empty());
    // B, typed later, waits behind K2 and is not looked up past it.
    ASSERT_TRUE(pending.Add("B", 1500));
    EXPECT_TRUE(pending.Retry(1500, store.lookUp()).empty());
    EXPECT_EQ(store.lookedUp, (Names{"K2", "K2"}));
    EXPECT_EQ(pending.size(), 2u);
    // The store comes back: both run, K2 first.
    store.answers.clear();
    EXPECT_TRUE(pending.Retry(2000, store.lookUp()).empty());
    EXPECT_EQ(store.ran, (Names{"K2", "B"}));
    EXPECT_TRUE(pending.empty());
  }
}

TEST(PendingLookups, ChordsPastTheBoundAreGivenUpAndReturned) {
  PendingLookups pending(kBound);
  FakeStore store;
  store.answers = {{"K2", StoreResult::kBusy}, {"B", StoreResult::kBusy}, {"C3", StoreResult::kBusy}};
  ASSERT_TRUE(pending.Add("K2", 0));
  ASSERT_TRUE(pending.Add("B", 10000));
  ASSERT_TRUE(pending.Add("C3", 20000));
  EXPECT_TRUE(pending.Retry(kBound - 1, store.lookUp()).empty());
  // At K2's bound the store still refuses: K2 goes, and is reported.
  auto givenUp = pending.Retry(kBound, store.lookUp());
  EXPECT_EQ(NamesOf(givenUp), (Names{"K2"}));
  ASSERT_EQ(givenUp.size(), 1u);
  EXPECT_EQ(givenUp[0].last, StoreResult::kBusy);
  // Long after: B, refused at the front, and C3 behind it, both past their bound.
  store.answers["B"] = StoreResult::kFailed;
  givenUp = pending.Retry(kBound + 60000, store.lookUp());
  EXPECT_EQ(NamesOf(givenUp), (Names{"B", "C3"}));
  // Both go on the store's answer of this pass.
  EXPECT_EQ(givenUp[0].last, StoreResult::kFailed);
  EXPECT_EQ(givenUp[1].last, StoreResult::kFailed);
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(store.ran.empty());
}

TEST(PendingLookups, SucceedingChordIsNeverGivenUpHoweverLate) {
  PendingLookups pending(kBound);
  FakeStore store;
  store.answers["K2"] = StoreResult::kBusy;
  ASSERT_TRUE(pending.Add("K2", 0));
  ASSERT_TRUE(pending.Retry(0, store.lookUp()).empty());
  store.answers.clear();
  EXPECT_TRUE(pending.Retry(kBound * 3, store.lookUp()).empty());
  EXPECT_EQ(store.ran, (Names{"K2"}));
}

TEST(PendingLookups, TickCountWrapIsNoAge) {
  PendingLookups pending(kBound);
  FakeStore store;
  store.answers["K2"] = StoreResult::kBusy;
  const uint32_t nearWrap = 0xFFFFFF00u;
  ASSERT_TRUE(pending.Add("K2", nearWrap));
  EXPECT_TRUE(pending.Retry(nearWrap + 1000, store.lookUp()).empty());  // wrapped: 1 s old
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_EQ(NamesOf(pending.Retry(nearWrap + kBound, store.lookUp())), (Names{"K2"}));
}

TEST(PendingLookups, RoomIsBounded) {
  PendingLookups pending(kBound);
  for (std::size_t i = 0; i < PendingLookups::kMaxPending; ++i) ASSERT_TRUE(pending.Add(std::to_string(i), 0));
  EXPECT_FALSE(pending.Add("B", 0));
  EXPECT_EQ(pending.size(), PendingLookups::kMaxPending);
  pending.Clear();
  EXPECT_TRUE(pending.empty());
  EXPECT_TRUE(pending.Add("B", 0));
}

TEST(PendingLookups, TextsNameTheShortcuts) {
  using G = PendingLookups::GivenUp;
  const StoreResult busy = StoreResult::kBusy, failed = StoreResult::kFailed;
  struct Case {
    std::vector<G> givenUp;
    uint32_t bound;
    const char* text;
  } cases[] = {
      {{{"K2", busy}}, 30000,
       "The shortcut <Ctrl-Shift K2> did not run: the command store was busy for 30 seconds. Type it again when "
       "the store is free."},
      {{{"K2", failed}}, 1000,
       "The shortcut <Ctrl-Shift K2> did not run: the command store could not be read for 1 second. Type it again "
       "later."},
      {{{"K2", busy}, {"B", busy}}, 30000,
       "The shortcuts <Ctrl-Shift K2> and <Ctrl-Shift B> did not run: the command store was busy for 30 seconds. "
       "Type them again when the store is free."},
      {{{"A", busy}, {"B", failed}, {"C", busy}}, 30000,
       "The shortcuts <Ctrl-Shift A>, <Ctrl-Shift B> and <Ctrl-Shift C> did not run: the command store could not "
       "be read for 30 seconds. Type them again later."},
      {{{"A", busy}, {"B", busy}, {"C", busy}, {"D", busy}, {"E", busy}, {"F", busy}}, 30000,
       "The shortcuts <Ctrl-Shift A>, <Ctrl-Shift B>, <Ctrl-Shift C>, <Ctrl-Shift D> and 2 more did not run: the "
       "command store was busy for 30 seconds. Type them again when the store is free."},
  };
  for (const Case& c : cases) EXPECT_EQ(GivenUpText(c.givenUp, c.bound), c.text);
  EXPECT_EQ(GivenUpText({}, 30000), "");
  EXPECT_EQ(RefusedText("K2"),
            "The shortcut <Ctrl-Shift K2> did not run: too many shortcuts are waiting for the command store. Type "
            "it again when the store is free.");
  // The longest report stays within a tray balloon's 255 characters.
  std::vector<G> many(PendingLookups::kMaxPending, G{std::string(15, 'W'), failed});
  EXPECT_LE(GivenUpText(many, 30000).size(), 255u);
}

}  // namespace
}  // namespace sentrix
