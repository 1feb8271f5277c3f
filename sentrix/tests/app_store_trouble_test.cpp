// What the tray says while the command store cannot be opened.
#include <gtest/gtest.h>

#include "sentrix/app/core/store_trouble.h"

namespace sentrix {
namespace {

TEST(AppStoreTrouble, EachErrorHasItsShortReasonInTipAndBalloon) {
  struct Case {
    uint32_t error;
    const char* reason;
  };
  const Case cases[] = {
      {2, "kernel.mdb is missing"},
      {170, "another program has it locked"},
      {86, "its key is missing or wrong"},
      {126, "Storelink.dll is missing"},
      {21, "it is not ready"},
      {31, "it could not be read"},
      {0, "no reason given"},
      {5, "error 5"},
      {4294967295u, "error 4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(StoreTroubleReason(c.error), c.reason);
    const std::string tip = StoreTroubleTip(c.error);
    EXPECT_EQ(tip, std::string("Orvane: the command store cannot be opened (") + c.reason + ")");
    // Past the first record's 63 characters for most reasons, within the shell's 127.
    EXPECT_LE(tip.size(), kTipRoom);
    const std::string balloon = StoreTroubleBalloon(c.error);
    EXPECT_EQ(balloon.rfind(std::string("The command store cannot be opened (") + c.reason + ").", 0), 0u) << balloon;
    EXPECT_LT(balloon.size(), 256u) << "the balloon record holds 255 characters";
  }
}

TEST(AppStoreTrouble, LogViewerSaysWhyAValidPeriodWasNotListed) {
  struct Case {
    uint32_t error;
    const char* text;
  };
  const Case cases[] = {
      {2, "The log cannot be listed: kernel.mdb is missing."},
      {170, "The log cannot be listed: another program has the command store locked; try again in a moment."},
      {86, "The log cannot be listed: the command store's key is missing or wrong."},
      {126, "The log cannot be listed: Storelink.dll is missing."},
      {21, "The log cannot be listed: the command store is not open."},
      {31, "The log cannot be listed: the command store could not be read."},
      {0, "The log cannot be listed: the command store could not be read."},
  };
  for (const Case& c : cases) EXPECT_EQ(LogTroubleText(c.error), c.text) << c.error;
}

}  // namespace
}  // namespace sentrix
