#include <gtest/gtest.h>

#include "store/datetime.h"

using store::DateTime;
using store::ParseDateTime;

TEST(DateTime, AcceptedForms) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"2004/3/7 08:05", "2004-03-07 08:05:00"},
      {"2004/03/07 08:05", "2004-03-07 08:05:00"},
      {"2004-03-07 08:05:09", "2004-03-07 08:05:09"},
      {"2004/3/7 8:5", "2004-03-07 08:05:00"},
      {"2004/3/7", "2004-03-07 00:00:00"},
      {"2000/2/29 23:59", "2000-02-29 23:59:00"},
  };
  for (const auto& c : cases) {
    auto d = ParseDateTime(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->Text(), c.stored) << c.text;
  }
}

TEST(DateTime, RejectedForms) {
  for (const char* text : {"", "2004", "2004/13/1", "2004/2/30", "1900/2/29", "2004/3/7 24:00", "2004/3/7 10:60",
                           "2004-3/7", "2004/3/7 10", "2004/3/7x", "abc"})
    EXPECT_FALSE(ParseDateTime(text)) << text;
  EXPECT_EQ(store::NormalizeDateText("not a date"), "not a date");
}

TEST(DateTime, MinuteArithmeticCrossesDaysMonthsAndYears) {
  DateTime d = *ParseDateTime("2004/12/31 23:30");
  EXPECT_EQ(d.AddMinutes(30).Text(), "2005-01-01 00:00:00");
  EXPECT_EQ(d.AddMinutes(1440).Text(), "2005-01-01 23:30:00");
  EXPECT_EQ(ParseDateTime("2004/2/28 12:00")->AddMinutes(1440).Text(), "2004-02-29 12:00:00");
  EXPECT_EQ(ParseDateTime("2004/3/1 00:10")->AddMinutes(-20).Text(), "2004-02-29 23:50:00");
  EXPECT_EQ(ParseDateTime("1969/12/31 23:59")->AddMinutes(2).Text(), "1970-01-01 00:01:00");
  EXPECT_LT(*ParseDateTime("2004/3/7 08:04"), *ParseDateTime("2004/3/7 08:05"));
}
