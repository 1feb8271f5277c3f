#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/tip_marquee.h"

using promptor::prompt::TipMarquee;

TEST(TipMarquee, AWantedTipShowsAtTheNextTick) {
  TipMarquee m("Tips");
  EXPECT_EQ(m.text(), "Tips");
  EXPECT_FALSE(m.Tick());  // short and unchanged: nothing moves
  m.Want("Press <Enter> to run it");
  EXPECT_EQ(m.text(), "Tips");
  auto shown = m.Tick();
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, "Press <Enter> to run it");
  EXPECT_EQ(m.shown(), "Press <Enter> to run it");
}

TEST(TipMarquee, ShortTipsStandStill) {
  for (size_t length : {size_t{1}, size_t{23}, TipMarquee::kStillLength}) {
    TipMarquee m("Tips");
    const std::string tip(length, 'x');
    m.Want(tip);
    ASSERT_TRUE(m.Tick());
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(m.Tick()) << length;
    EXPECT_EQ(m.text(), tip);
  }
}

TEST(TipMarquee, LongTipRunsLeftAndRepeatsWithoutLosingCharacters) {
  const std::string tip = promptor::prompt::texts::kTypingTip;
  ASSERT_GT(tip.size(), TipMarquee::kStillLength);
  TipMarquee m("Tips");
  m.Want(tip);
  ASSERT_EQ(*m.Tick(), tip);
  // After k ticks the text is the tip rotated left by k: every character is
  // still there, in order, and after a full turn it is the tip again.
  for (size_t k = 1; k <= 2 * tip.size(); ++k) {
    auto shown = m.Tick();
    ASSERT_TRUE(shown) << k;
    const size_t r = k % tip.size();
    EXPECT_EQ(*shown, tip.substr(r) + tip.substr(0, r)) << k;
    std::string a = *shown, b = tip;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(m.text(), tip);
}

TEST(TipMarquee, JustOverTheLimitScrolls) {
  const std::string tip(TipMarquee::kStillLength + 1, 'a');
  std::string marked = tip;
  marked[0] = 'B';
  TipMarquee m("Tips");
  m.Want(marked);
  m.Tick();
  EXPECT_EQ(*m.Tick(), marked.substr(1) + "B");
}

TEST(TipMarquee, ANewTipStartsFromItsBeginning) {
  const std::string tip = promptor::prompt::texts::kTypingTip;
  const std::string other = promptor::prompt::texts::kListTip;
  TipMarquee m("Tips");
  m.Want(tip);
  for (int i = 0; i < 10; ++i) m.Tick();
  m.Want(other);
  EXPECT_EQ(*m.Tick(), other);
  EXPECT_EQ(*m.Tick(), other.substr(1) + other[0]);
}
