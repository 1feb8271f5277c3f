#include "storelink/core/log_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storelink/core/queries.h"
#include "storelink/tests/test_util.h"
#include "tests/support/temp_store.h"

namespace storelink {
namespace {

using testing::At;

class LogListingTest : public ::testing::Test {
 protected:
  void Run(const std::string& command, const std::string& time) {
    store_.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", command, time);
  }
  std::vector<std::string> List(const char* from, const char* to, const char* now = "2026-03-08 12:00:00") {
    auto period = PeriodOf(from, to, At(now));
    EXPECT_TRUE(period) << from << " / " << to;
    std::vector<std::string> lines;
    if (period) ListLog(store_.db(), *period, [&](const std::string& line) { lines.push_back(line); });
    return lines;
  }
  testsupport::TempStore store_;
};

TEST(FormatLogLineTest, DateTimeDashCommand) {
  EXPECT_EQ(FormatLogLine(At("2026-03-07 08:05:12"), "open mail"), "2026/03/07 08:05:12 - open mail");
  EXPECT_EQ(FormatLogLine(At("0026-01-02 03:04:05"), "x"), "0026/01/02 03:04:05 - x");
  EXPECT_EQ(FormatLogLine(At("2026-12-31 23:59:59"), ""), "2026/12/31 23:59:59 - ");
}

TEST_F(LogListingTest, ListsThePeriodInclusiveInTimeOrder) {
  Run("at nine", "2026-03-07 09:00:00");
  Run("just before", "2026-03-07 08:05:00");
  Run("first second", "2026-03-07 08:05:01");
  Run("late second", "2026-03-07 09:00:01");
  Run("too late", "2026-03-07 09:00:30");
  Run("between", "2026-03-07 08:30:15");
  Run("between too", "2026-03-07 08:30:15");
  Run("next day", "2026-03-08 08:30:00");
  EXPECT_EQ(List("2026/03/07 08:05", "2026/03/07 09:00"),
            (std::vector<std::string>{"2026/03/07 08:05:01 - first second", "2026/03/07 08:30:15 - between",
                                      "2026/03/07 08:30:15 - between too", "2026/03/07 09:00:00 - at nine",
                                      "2026/03/07 09:00:01 - late second"}));
}

TEST_F(LogListingTest, EmptyStringsListTheLastThirtyDays) {
  Run("too old", "2026-02-06 11:59:59");
  Run("oldest kept", "2026-02-06 12:00:00");
  Run("yesterday", "2026-03-07 12:00:00");
  Run("now", "2026-03-08 12:00:00");
  Run("future", "2026-03-08 12:00:01");
  EXPECT_EQ(List("", ""), (std::vector<std::string>{"2026/02/06 12:00:00 - oldest kept",
                                                    "2026/03/07 12:00:00 - yesterday", "2026/03/08 12:00:00 - now"}));
}

TEST_F(LogListingTest, AnEmptyOrReversedPeriodListsNothing) {
  Run("a", "2026-03-07 08:30:00");
  EXPECT_TRUE(List("2026/03/07 09:00", "2026/03/07 08:00").empty());
  EXPECT_TRUE(List("2026/03/06 08:00", "2026/03/06 09:00").empty());
}

TEST_F(LogListingTest, TimesInAnyOtherFormArePassedOver) {
  // Only a store made before the date checks can hold these.
  testing::DropDateChecks(store_.db());
  Run("minute only", "2026-03-07 08:30");
  Run("slashes", "2026/03/07 08:30:00");
  Run("not a time", "yesterday");
  Run("empty", "");
  Run("kept", "2026-03-07 08:30:00");
  EXPECT_EQ(List("2026/03/07 08:05", "2026/03/07 09:00"), (std::vector<std::string>{"2026/03/07 08:30:00 - kept"}));
}

TEST_F(LogListingTest, CommandTextsPassUnchanged) {
  Run("Café 'crème' ouvrir", "2026-03-07 08:30:00");
  EXPECT_EQ(List("2026/03/07 08:00", "2026/03/07 09:00"),
            (std::vector<std::string>{"2026/03/07 08:30:00 - Café 'crème' ouvrir"}));
}

TEST_F(LogListingTest, UsesTheTimeIndex) {
  const std::string plan = testing::QueryPlan(store_.db(), sql::kLogRange);
  EXPECT_NE(plan.find("INDEX ITime"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

}  // namespace
}  // namespace storelink
