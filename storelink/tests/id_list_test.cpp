#include "storelink/core/id_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace storelink {
namespace {

TEST(IdListTest, EachIdIsADashAndItsDecimal) {
  struct Case {
    int32_t id;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{12, "-12"},
                                         {7, "-7"},
                                         {32767, "-32767"},
                                         {32768, "-32768"},
                                         {std::numeric_limits<int32_t>::max(), "-2147483647"}}) {
    IdList list(200);
    ASSERT_TRUE(list.Append(c.id)) << c.id;
    EXPECT_EQ(list.text(), c.text) << c.id;
  }
}

TEST(CommandIdTest, OnlyValuesOf32Bits) {
  EXPECT_EQ(CommandId(17), 17);
  EXPECT_EQ(CommandId(40000), 40000);  // past the 16-bit limit of the other programs
  EXPECT_EQ(CommandId(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(CommandId(int64_t{std::numeric_limits<int32_t>::max()} + 1), std::nullopt);
  EXPECT_EQ(CommandId(int64_t{1} << 40), std::nullopt);
}

TEST(IdListTest, JoinsIdsInOrder) {
  IdList list(200);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.Append(12));
  EXPECT_TRUE(list.Append(15));
  EXPECT_EQ(list.text(), "-12-15");
  EXPECT_FALSE(list.empty());
}

TEST(IdListTest, TakesOnlyWholeIdsThatFitWithTheZero) {
  // Seven bytes: "-12-15" and its zero exactly.
  IdList list(7);
  EXPECT_TRUE(list.Append(12));
  EXPECT_TRUE(list.Append(15));
  EXPECT_FALSE(list.Append(3));
  EXPECT_EQ(list.text(), "-12-15");

  // Six bytes: the second id would need the place of the zero.
  IdList tight(6);
  EXPECT_TRUE(tight.Append(12));
  EXPECT_FALSE(tight.Append(15));
  EXPECT_TRUE(tight.Append(4));  // a shorter id still fits after a refusal
  EXPECT_EQ(tight.text(), "-12-4");
}

TEST(IdListTest, NothingFitsInTooSmallABuffer) {
  for (size_t capacity : {0u, 1u, 2u}) {
    IdList list(capacity);
    EXPECT_FALSE(list.Append(1)) << capacity;
    EXPECT_TRUE(list.empty());
  }
  IdList three(3);
  EXPECT_TRUE(three.Append(1));
}

TEST(IdListTest, CopyWritesTextAndZeroOnly) {
  IdList list(8);
  ASSERT_TRUE(list.Append(123));
  ASSERT_TRUE(list.Append(45));
  char buffer[12];
  std::memset(buffer, 'x', sizeof buffer);
  list.CopyTo(buffer);
  EXPECT_STREQ(buffer, "-123-45");
  EXPECT_EQ(buffer[8], 'x');

  IdList none(8);
  std::memset(buffer, 'x', sizeof buffer);
  none.CopyTo(buffer);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'x');
}

}  // namespace
}  // namespace storelink
