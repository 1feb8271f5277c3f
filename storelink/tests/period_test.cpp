#include "storelink/core/period.h"

#include <gtest/gtest.h>

#include <vector>

#include "storelink/tests/test_util.h"

namespace storelink {
namespace {

using testing::At;

TEST(ReadPeriodStringTest, AcceptedStringsGiveTheMomentWithSecondOne) {
  struct Case {
    const char* text;
    const char* moment;
  };
  for (const Case& c : std::vector<Case>{
           {"2026/03/07 08:05", "2026-03-07 08:05:01"},
           {"2026/03/07 00:05", "2026-03-07 00:05:01"},                  // "00" hour
           {"2026/03/07 08:00", "2026-03-07 08:00:01"},                  // "00" minute
           {"2026/03/07 00:00", "2026-03-07 00:00:01"},
           {"2026-03-07T08:05", "2026-03-07 08:05:01"},                  // separators are not examined
           {"2026x03y07z08w05", "2026-03-07 08:05:01"},
           {"2026/03/07\xE9" "08:05", "2026-03-07 08:05:01"},          // a code-page byte as separator
           {"2026\xB7" "03\xB7" "07 08\xA0" "05", "2026-03-07 08:05:01"},
           {"2026/03/07 08:05:59 and more", "2026-03-07 08:05:01"},      // past the 16th: ignored
           {"2026/ 3/ 7  8: 5", "2026-03-07 08:05:01"},                  // leading blanks of a field
           {"2026/3 /7  08:05", "2026-03-07 08:05:01"},                  // a field read up to a non-digit
           {"2026/+3/07 08:05", "2026-03-07 08:05:01"},                  // a sign, as atoi takes it
           {"  26/03/07 08:05", "0026-03-07 08:05:01"},
           {"2024/02/29 23:59", "2024-02-29 23:59:01"},
           {"9999/12/31 23:59", "9999-12-31 23:59:01"},
       }) {
    auto t = ReadPeriodString(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->Text(), c.moment) << c.text;
  }
}

TEST(ReadPeriodStringTest, RejectedStrings) {
  for (const char* text : {
           "2026/3/7 08:05",     // shorter than 16
           "2026/03/07 08:0",    // 15 characters
           "2026/03/07 08",
           "0000/03/07 08:05",   // year, month, day never 0
           "2026/00/07 08:05",
           "2026/03/00 08:05",
           "2026/xx/07 08:05",   // no digit reads as 0
           "2026/03/07   :05",   // hour of blanks
           "2026/03/07  0:05",   // 0 written other than "00"
           "2026/03/07 0 :05",
           "2026/03/07 x0:05",
           "2026/03/07 08:  ",   // minute of blanks
           "2026/03/07 08: 0",
           "2026/13/07 08:05",   // fields off the calendar
           "2026/04/31 08:05",
           "2023/02/29 08:05",
           "2026/03/07 24:00",
           "2026/03/07 08:60",
           "2026/-3/07 08:05",
           "2026/03/07 -1:05",
       })
    EXPECT_EQ(ReadPeriodString(text), std::nullopt) << text;
}

TEST(PeriodOfTest, EmptyStringsMeanTheLastThirtyDays) {
  const auto now = At("2026-03-07 10:20:30");
  auto p = PeriodOf("", "", now);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->from.Text(), "2026-02-05 10:20:30");
  EXPECT_EQ(p->to.Text(), "2026-03-07 10:20:30");

  auto fromOnly = PeriodOf("2026/03/01 08:00", "", now);
  ASSERT_TRUE(fromOnly);
  EXPECT_EQ(fromOnly->from.Text(), "2026-03-01 08:00:01");
  EXPECT_EQ(fromOnly->to.Text(), "2026-03-07 10:20:30");

  auto toOnly = PeriodOf("", "2026/03/01 08:00", now);
  ASSERT_TRUE(toOnly);
  EXPECT_EQ(toOnly->from.Text(), "2026-02-05 10:20:30");
  EXPECT_EQ(toOnly->to.Text(), "2026-03-01 08:00:01");
}

TEST(PeriodOfTest, EitherRejectedStringRejectsThePeriod) {
  const auto now = At("2026-03-07 10:20:30");
  EXPECT_EQ(PeriodOf("2026/3/7 08:05", "", now), std::nullopt);
  EXPECT_EQ(PeriodOf("", "2026/3/7 08:05", now), std::nullopt);
  EXPECT_EQ(PeriodOf("2026/03/07 08:05", "2026/03/07   :00", now), std::nullopt);
}

TEST(PeriodTest, BothEndsCarryTheSecondOneAndBelongToThePeriod) {
  auto p = PeriodOf("2026/03/07 08:05", "2026/03/07 09:00", At("2026-03-08 00:00:00"));
  ASSERT_TRUE(p);
  struct Case {
    const char* time;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-03-07 08:05:00", false},
           {"2026-03-07 08:05:01", true},
           {"2026-03-07 08:30:00", true},
           {"2026-03-07 09:00:00", true},
           {"2026-03-07 09:00:01", true},
           {"2026-03-07 09:00:02", false},
           {"2026-03-07 09:00:30", false},
       })
    EXPECT_EQ(p->Contains(At(c.time)), c.inside) << c.time;
}

}  // namespace
}  // namespace storelink
