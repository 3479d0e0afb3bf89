// The keyboard's context menu opens over the middle of the box a task shows,
// and never outside the client area.
#include "canvas/popup_point.h"

#include <gtest/gtest.h>

namespace {

TEST(PopupPointTest, MiddleOfTheBoxKeptInsideTheClient) {
  const TRect client{0, 0, 100, 80};
  const struct {
    TRect shown;
    TPoint expected;
  } cases[] = {
      {{10, 10, 20, 21}, {14, 15}},      // inside: the middle pixel, towards the top left
      {{150, -40, 170, -20}, {99, 0}},   // beyond the right and above: the nearest pixel
      {{-30, 70, -10, 200}, {0, 79}},    // beyond the left and below
      {{-50, -50, 150, 130}, {49, 39}},  // larger than the client: its middle is inside
  };
  for (const auto& c : cases) {
    const TPoint p = PopupPointOver(c.shown, client);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

}  // namespace
