/*
 * Checks the rounding of list capacities to steps such as 4, 6, 8 and 512, 768, 1024: GrowCapacity
 * goes to the next step above the count, FitCapacity to the first step that holds it.
 */
#include "foundation/capacity.h"

#include <gtest/gtest.h>

namespace {

TEST(CapacityTest, GrowSteps) {
  const struct {
    // A count already on a step moves on, 4 to 6 and 512 to 768. Past 0x60000000 the next step
    // would overflow, so the result stops at INT32_MAX.
    int32_t count, expected;
  } cases[] = {{-1, 0},
               {0, 1},
               {3, 4},
               {4, 6},
               {5, 6},
               {6, 8},
               {511, 512},
               {512, 768},
               {1000, 1024},
               {0x1FFFF, 0x20000},
               {0x20000, 0x30000},
               {0x1FFFFFF, 0x2000000},
               {0x2000000, 0x3000000},
               {0x5FFFFFFF, 0x60000000},
               {0x60000000, INT32_MAX},
               {INT32_MAX, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(GrowCapacity(c.count), c.expected) << c.count;
}

TEST(CapacityTest, FitSteps) {
  const struct {
    // A count on a step stays there, 512 to 512, while 513 needs 768. Negative counts give 0.
    int32_t count, expected;
  } cases[] = {{-5, 0},
               {0, 0},
               {1, 1},
               {5, 6},
               {512, 512},
               {513, 768},
               {1024, 1024},
               {1025, 1536},
               {0x20000, 0x20000},
               {0x20001, 0x30000},
               {0x60000000, 0x60000000},
               {0x60000001, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(FitCapacity(c.count), c.expected) << c.count;
}

TEST(CapacityTest, GrowAlwaysMakesRoomForOneMore) {
  // Tries each count below 2048, then strides of 97, which do not keep in step with the powers of
  // two.
  for (int32_t count = 0; count < 0x30000; count += (count < 2048 ? 1 : 97)) {
    EXPECT_GT(GrowCapacity(count), count);
    EXPECT_GE(FitCapacity(count), count);
  }
}

}  // namespace
