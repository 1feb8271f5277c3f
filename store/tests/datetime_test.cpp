#include <gtest/gtest.h>

#include "store/datetime.h"

using store::DateTime;
using store::ParseDateTime;
using store::ParseWrittenDateTime;

TEST(DateTime, TheReaderTakesOnlyTheStoresForm) {
  ASSERT_TRUE(ParseDateTime("2004-03-07 08:05:09"));
  EXPECT_EQ(ParseDateTime("2004-03-07 08:05:09")->Text(), "2004-03-07 08:05:09");
  EXPECT_EQ(ParseDateTime("2000-02-29 23:59:59")->Text(), "2000-02-29 23:59:59");
  EXPECT_EQ(ParseDateTime("0001-01-01 00:00:00")->Text(), "0001-01-01 00:00:00");
  EXPECT_EQ(ParseDateTime("9999-12-31 23:59:59")->Text(), "9999-12-31 23:59:59");
  for (const char* text : {
           "2004/3/7 08:05", "2004/03/07 08:05", "2004/03/07 08:05:00",  // the written forms are converted first
           "2004-03-07 08:05", "2004-03-07", "2004-3-7 08:05:09", "2004-03-07 8:05:09",
           " 2004-03-07 08:05:09", "2004-03-07 08:05:09 ", "2004-03-07T08:05:09", "2004-03-07  08:05:09",
           "2004-03-07 08:05:09.5", "+004-03-07 08:05:09",
           // the shape, but not a moment
           "2004-13-01 00:00:00", "2004-00-01 00:00:00", "2004-02-30 00:00:00", "1900-02-29 00:00:00",
           "2004-04-31 00:00:00", "2004-03-00 00:00:00", "2004-03-07 24:00:00", "2004-03-07 10:60:00",
           "2004-03-07 10:00:60", "0000-01-01 00:00:00", "", "abc"})
    EXPECT_FALSE(ParseDateTime(text)) << text;
}

TEST(DateTime, WrittenFormsConvertToTheStoresForm) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"2004/3/7 08:05", "2004-03-07 08:05:00"},     // the schedule editor's form
      {"2004/03/07 08:05", "2004-03-07 08:05:00"},   // "%Y/%m/%d %H:%M"
      {"2004/3/7 8:5", "2004-03-07 08:05:00"},
      {"2004/12/31 23:59:58", "2004-12-31 23:59:58"},
      {"2000/2/29 23:59", "2000-02-29 23:59:00"},
      {" 2004/3/7 08:05\t", "2004-03-07 08:05:00"},  // blanks around it
      {"2004-03-07 08:05:09", "2004-03-07 08:05:09"},  // the store's own form stays
  };
  for (const auto& c : cases) {
    auto d = ParseWrittenDateTime(c.text);
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->Text(), c.stored) << c.text;
    EXPECT_EQ(store::StoreDateText(c.text), c.stored) << c.text;
  }
  for (const char* text : {"", "2004", "2004/3/7", "2004/13/1 10:00", "2004/2/30 10:00", "1900/2/29 10:00",
                           "2004/3/7 24:00", "2004/3/7 10:60", "2004/3/7 10:00:60", "2004-3/7 10:00", "2004/3/7 10",
                           "2004/3/7x10:00", "2004/3/7 10:00x", "2004/3/7  10:00", "04/3/7 10:00", "2004/003/7 10:00",
                           "2004/3/7 10:00:", "0000/1/1 00:00", "abc"}) {
    EXPECT_FALSE(ParseWrittenDateTime(text)) << text;
    EXPECT_EQ(store::StoreDateText(text), std::nullopt) << text;
  }
}

TEST(DateTime, MinuteArithmeticCrossesDaysMonthsAndYears) {
  DateTime d = *ParseDateTime("2004-12-31 23:30:00");
  EXPECT_EQ(d.AddMinutes(30).Text(), "2005-01-01 00:00:00");
  EXPECT_EQ(d.AddMinutes(1440).Text(), "2005-01-01 23:30:00");
  EXPECT_EQ(ParseDateTime("2004-02-28 12:00:00")->AddMinutes(1440).Text(), "2004-02-29 12:00:00");
  EXPECT_EQ(ParseDateTime("2004-03-01 00:10:00")->AddMinutes(-20).Text(), "2004-02-29 23:50:00");
  EXPECT_EQ(ParseDateTime("1969-12-31 23:59:00")->AddMinutes(2).Text(), "1970-01-01 00:01:00");
  EXPECT_LT(*ParseDateTime("2004-03-07 08:04:00"), *ParseDateTime("2004-03-07 08:05:00"));
}
