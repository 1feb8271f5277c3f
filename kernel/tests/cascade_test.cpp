#include <gtest/gtest.h>

#include "kernel/core/cascade.h"

using kernel::CascadeFrom;
using kernel::WindowBox;

TEST(CascadeFrom, EachEditorOneStepFromTheLastAndBackToTheCornerAtTheEdge) {
  const WindowBox work{0, 40, 1000, 700};
  struct Case {
    const char* what;
    WindowBox last;
    WindowBox expected;
  } cases[] = {
      {"down and right", {200, 100, 500, 400}, {230, 130, 500, 400}},
      {"just fits", {470, 310, 500, 400}, {500, 340, 500, 400}},
      {"would pass the right edge", {471, 100, 500, 400}, {0, 40, 500, 400}},
      {"would pass the bottom", {100, 311, 500, 400}, {0, 40, 500, 400}},
      {"the last lay outside, above", {100, -200, 500, 400}, {0, 40, 500, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(CascadeFrom(c.last, 500, 400, work, 30), c.expected) << c.what;
  EXPECT_EQ(CascadeFrom({0, 40, 900, 600}, 900, 600, work, 30), (WindowBox{30, 70, 900, 600})) << "a size of its own";
}
