// The picture a widget painted last: held from a paint of the whole client
// on, updated by partial repaints (their own buffers, origins and clips),
// shown back at the client places inside a buffer's clip, and dropped by a
// new client size.
#include "widgets/last_paint.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TBGRA Shade(int32_t x, int32_t y, uint8_t pass) {
  return TBGRA{uint8_t(x), uint8_t(y), pass, uint8_t(x + y)};
}

// A buffer for the client part Part (client coordinates through its origin),
// each pixel the shade of its client place in that pass.
std::unique_ptr<TPixels> PaintedPart(const TRect& part, uint8_t pass) {
  auto p = std::make_unique<TPixels>(part.Width(), part.Height());
  p->Origin = TPoint{-part.Left, -part.Top};
  for (int32_t y = part.Top; y < part.Bottom; ++y)
    for (int32_t x = part.Left; x < part.Right; ++x)
      *p->PixelAt(x - part.Left, y - part.Top) = Shade(x, y, pass);
  return p;
}

TEST(LastPaintTest, HeldFromAWholePaintAndUpdatedByPartialOnes) {
  TLastPaint last;
  TPixels shown(20, 10);
  EXPECT_FALSE(last.Show(shown));
  // A part before any whole paint is not enough to show.
  last.Keep(*PaintedPart({0, 0, 20, 20}, 1), 40, 20);
  EXPECT_FALSE(last.Show(shown));
  last.Keep(*PaintedPart({0, 0, 40, 20}, 2), 40, 20);
  last.Keep(*PaintedPart({25, 3, 39, 17}, 3), 40, 20);
  // A repaint of (10, 2)-(30, 12), clipped to its lower half.
  shown.Fill(TRGBA{1, 2, 3, 4});
  const TBGRA before = *shown.PixelAt(0, 0);
  shown.Origin = TPoint{-10, -2};
  shown.SetClipRect(TRect{0, 5, 20, 10});
  ASSERT_TRUE(last.Show(shown));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      const int32_t cx = x + 10, cy = y + 2;
      const uint8_t pass = cx >= 25 && cy >= 3 && cy < 17 ? 3 : 2;
      const TBGRA expected = y < 5 ? before : Shade(cx, cy, pass);
      ASSERT_EQ(*shown.PixelAt(x, y), expected) << cx << ", " << cy;
    }
  // A new client size: nothing until the next whole paint.
  last.Keep(*PaintedPart({0, 0, 20, 20}, 4), 41, 20);
  EXPECT_FALSE(last.Show(shown));
  last.Keep(*PaintedPart({-5, -5, 50, 30}, 5), 41, 20);
  EXPECT_TRUE(last.IsHeld());
}

}  // namespace
