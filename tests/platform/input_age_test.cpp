// The age of input events: the window system's event times turned into how
// long each event waited on the program's clock.
#include "platform/input_age.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct TEvent {
  uint32_t Now;        // program's clock when handled
  uint32_t EventTime;  // window system's clock when it happened
  uint32_t Age;        // expected
};

struct TClockCase {
  const char* Name;
  std::vector<TEvent> Events;
};

TEST(InputClockTest, AgesAreTheWaitBeyondTheSmallestRecentDifference) {
  constexpr uint32_t w = TInputClock::WindowMs;
  const TClockCase cases[] = {
      {"handled as they came", {{1000, 50000, 0}, {1010, 50010, 0}, {1500, 50500, 0}}},
      {"one waited behind busy work", {{1000, 50000, 0}, {1400, 50020, 380}, {1405, 50400, 5}}},
      // The first event waited already: a quicker one later lowers the base.
      {"the first waited", {{1000, 49700, 0}, {1300, 50290, 0}, {1310, 50300, 0}, {1500, 50300, 190}}},
      {"the window system's clock wraps",
       {{1000, 0xFFFFFF00u, 0}, {1300, 0x0000002Cu, 0}, {1600, 0x0000002Cu, 300}}},
      {"the program's clock wraps", {{0xFFFFFFF0u, 7000, 0}, {0x00000100u, 7200, 72}}},
      // The base of the window before still holds; older ones are
      // forgotten, so a clock drifting apart by 100 ms a window is followed.
      {"the window before holds", {{1000, 50000, 0}, {1000 + w + 5, 50000 + w - 100, 105}}},
      {"a drifting clock is followed",
       {{1000, 50000, 0},
        {1000 + w, 50000 + w - 100, 100},
        {1000 + 2 * w + 10, 50000 + 2 * w - 100, 10},
        {1000 + 3 * w + 20, 50000 + 3 * w - 90, 0}}},
      {"no events for two windows",
       {{1000, 50000, 0}, {1000 + 2 * w, 50000 + w, 0}, {1010 + 2 * w, 50010 + w, 0}}},
  };
  for (const TClockCase& c : cases) {
    TInputClock clock;
    for (size_t i = 0; i < c.Events.size(); ++i)
      EXPECT_EQ(clock.Age(c.Events[i].Now, c.Events[i].EventTime), c.Events[i].Age)
          << c.Name << ", event " << i;
  }
}

TEST(InputClockTest, TheAgeHoldsOnlyWhileItsScopeLives) {
  EXPECT_EQ(InputMessageAge(), 0u);
  {
    const TInputAgeScope outer(250);
    EXPECT_EQ(InputMessageAge(), 250u);
    {
      const TInputAgeScope inner(0);
      EXPECT_EQ(InputMessageAge(), 0u);
    }
    EXPECT_EQ(InputMessageAge(), 250u);
  }
  EXPECT_EQ(InputMessageAge(), 0u);
}

}  // namespace
