/*
 * Checks the rectangle, point and floating-point vector helpers against values worked out by hand.
 * Rectangles are half-open: the right and bottom edges lie outside, and a rectangle whose right or
 * bottom does not exceed its left or top is empty. Many cases probe that rule, together with
 * inverted input, zero vectors and sums too large for 32 bits. The helpers return new values or
 * write to output arguments, so the tests share no state.
 */
#include "foundation/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

TEST(Geometry, RectTests) {
  const TRect r = MakeRect(0, 0, 10, 10);
  EXPECT_TRUE(IsXYInRect(r, 0, 9));
  EXPECT_FALSE(IsXYInRect(r, 10, 5));  // right edge excluded
  EXPECT_FALSE(IsPointInRect(r, MakePoint(5, 10)));
  EXPECT_TRUE(IsEmptyRect(MakeRect(5, 0, 5, 10)));
  EXPECT_TRUE(IsEmptyRect(MakeRect(0, 3, 10, 2)));
  EXPECT_EQ(GetRectArea(MakeRect(0, 0, 20000, 20000)), int64_t(400000000));
  // The area is 9,800,000,000, beyond 32 bits, so the multiplication itself has to be done in 64
  // bits.
  EXPECT_EQ(GetRectArea(MakeRect(-70000, 0, 70000, 70000)), int64_t(140000) * 70000);
  // The width is -5 and the height 5; an inverted rectangle counts as area 0, not -25.
  EXPECT_EQ(GetRectArea(MakeRect(5, 5, 0, 10)), 0);
  EXPECT_TRUE(SameRect(MakeRect(1, 1, 0, 0), MakeRect(9, 9, 9, 0)));  // both empty
  EXPECT_FALSE(SameRect(MakeRect(0, 0, 1, 1), MakeRect(0, 0, 1, 2)));
  EXPECT_TRUE(SameRectSize(MakeRect(0, 0, 3, 4), MakeRect(10, 10, 13, 14)));
  EXPECT_FALSE(SameRectSize(MakeRect(0, 0, 3, 4), MakeRect(0, 0, 0, 4)));
  EXPECT_TRUE(IsRectInRect(r, MakeRect(0, 0, 10, 10)));
  EXPECT_FALSE(IsRectInRect(r, MakeRect(0, 0, 11, 10)));
  EXPECT_TRUE(RectsOverlap(r, MakeRect(9, 9, 20, 20)));
  EXPECT_FALSE(RectsOverlap(r, MakeRect(10, 0, 20, 10)));  // touching edges share no pixel
  // This rectangle lies within r but has no width, so it holds no pixel to share.
  EXPECT_FALSE(RectsOverlap(r, MakeRect(5, 5, 5, 6)));
}

TEST(Geometry, SetOperations) {
  TRect i = IntersectRects(MakeRect(0, 0, 10, 10), MakeRect(20, 20, 30, 30));
  // Takes the larger left and top and the smaller right and bottom: max(0, 20) = 20 and min(10,
  // 30) = 10. Rectangles that do not meet therefore give an inverted result, not a zero one, and
  // callers must test it with IsEmptyRect.
  EXPECT_EQ(i, MakeRect(20, 20, 10, 10));
  EXPECT_TRUE(IsEmptyRect(i));
  EXPECT_EQ(IntersectRects(MakeRect(0, 0, 10, 10), MakeRect(5, -5, 15, 5)), MakeRect(5, 0, 10, 5));
  // An empty operand is ignored; otherwise its corner at 5, 5 would stretch the union.
  EXPECT_EQ(UnionRects(MakeRect(5, 5, 5, 5), MakeRect(1, 1, 2, 2)), MakeRect(1, 1, 2, 2));
  EXPECT_EQ(UnionRects(MakeRect(1, 1, 2, 2), MakeRect(9, 9, 0, 0)), MakeRect(1, 1, 2, 2));
  EXPECT_EQ(UnionRects(MakeRect(5, 5, 5, 5), MakeRect(9, 9, 0, 0)), MakeRect(9, 9, 0, 0));  // B as given
  EXPECT_EQ(UnionRects(MakeRect(0, 0, 2, 2), MakeRect(5, -1, 6, 1)), MakeRect(0, -1, 6, 2));
  // A point counts as a whole pixel, so 3, 4 becomes the rectangle from 3, 4 to 4, 5. The empty
  // start rectangle does not pull the origin in.
  EXPECT_EQ(IncludePointInRect(TRect{}, MakePoint(3, 4)), MakeRect(3, 4, 4, 5));
  EXPECT_EQ(IncludePointInRect(MakeRect(0, 0, 2, 2), MakePoint(5, -1)), MakeRect(0, -1, 6, 2));
}

TEST(Geometry, MovingRects) {
  const TRect r = MakeRect(1, 2, 3, 4);
  EXPECT_EQ(OffsetRectXY(r, 10, 20), MakeRect(11, 22, 13, 24));
  EXPECT_EQ(MoveRect(r, -1, -2), MakeRect(0, 0, 2, 2));
  EXPECT_EQ(OffsetRectByPoint(r, MakePoint(1, 1)), MakeRect(2, 3, 4, 5));
  EXPECT_EQ(SubtractXYFromRect(r, 1, 2), MakeRect(0, 0, 2, 2));
  EXPECT_EQ(SubtractPointFromRect(r, MakePoint(1, 2)), MakeRect(0, 0, 2, 2));
  EXPECT_EQ(InflateRectXY(r, 1, 2), MakeRect(0, 0, 4, 6));
  EXPECT_EQ(AddRects(r, r), MakeRect(2, 4, 6, 8));
  EXPECT_EQ(SubtractRects(r, r), MakeRect(0, 0, 0, 0));
  EXPECT_EQ(MakeBounds(5, 6, 10, 20), MakeRect(5, 6, 15, 26));
  EXPECT_EQ(MakeBoundsAt(MakePoint(5, 6), 10, 20), MakeRect(5, 6, 15, 26));
  EXPECT_EQ(MakeSizeRect(7, 8), MakeRect(0, 0, 7, 8));
  // The 9 is the last coordinate, not the width: pixel x moves to 9 - x. Pixel 0 lands on 9, whose
  // half-open rectangle runs from 9 to 10.
  EXPECT_EQ(MirrorRect(MakeRect(0, 0, 1, 1), 9, 9, true, false), MakeRect(9, 0, 10, 1));
  // Columns 2 to 4 land on 7 to 5, giving edges 5 and 8; rows 3 to 6 land on 6 to 3, so the
  // vertical edges stay at 3 and 7.
  EXPECT_EQ(MirrorRect(MakeRect(2, 3, 5, 7), 9, 9, true, true), MakeRect(5, 3, 8, 7));
  EXPECT_EQ(MirrorRect(r, 9, 9, false, false), r);
}

TEST(Geometry, MoveRectInside) {
  const TRect bounds = MakeRect(0, 0, 100, 100);
  struct Case {
    TRect In, Out;
  };
  // The size is kept and only the position changes: 95 to 105 moves left by 5 to end at 100.
  // Inverted input gives the zero rectangle.
  const Case cases[] = {
      {MakeRect(-5, 0, 5, 10), MakeRect(0, 0, 10, 10)},
      {MakeRect(95, 95, 105, 110), MakeRect(90, 85, 100, 100)},
      {MakeRect(10, 10, 20, 20), MakeRect(10, 10, 20, 20)},
      {MakeRect(50, 0, 250, 10), MakeRect(0, 0, 200, 10)},      // wider than the bounds: starts there
      {MakeRect(-150, 0, 50, 10), MakeRect(-100, 0, 100, 10)},  // ends there, covering them
      {MakeRect(-50, 0, 150, 10), MakeRect(-50, 0, 150, 10)},   // already covering
      {MakeRect(5, 0, 4, 10), MakeRect(0, 0, 0, 0)},            // inverted
  };
  for (const Case& c : cases) EXPECT_EQ(MoveRectInside(c.In, bounds), c.Out);
  EXPECT_EQ(MoveRectInside(MakeRect(0, 0, 5, 5), MakeRect(0, 10, 10, 0)), MakeRect(0, 0, 0, 0));
}

TEST(Geometry, ClampRectInside) {
  const TRect bounds = MakeRect(0, 0, 100, 50);
  EXPECT_EQ(ClampRectInside(MakeRect(-10, -10, 200, 200), bounds), bounds);
  // A rectangle wholly outside is cut down to the nearest pixel inside the bounds, so the result
  // never becomes empty here: 150 to 200 turns into 99 to 100.
  EXPECT_EQ(ClampRectInside(MakeRect(150, 60, 200, 90), bounds), MakeRect(99, 49, 100, 50));
  EXPECT_EQ(ClampRectInside(MakeRect(-20, -20, -10, -10), bounds), MakeRect(0, 0, 1, 1));
}

TEST(Geometry, FitAndShrinkSize) {
  struct Case {
    int32_t W, H, BoxW, BoxH, FitW, FitH, ShrinkW, ShrinkH;
  };
  // FitSize scales up or down to fill the box, ShrinkSize only down: 10x10 in 40x20 gives 20x20
  // and 10x10. For 3x1 in 2x2 the height 2/3 rounds to 1. An empty picture or box gives 0x0.
  const Case cases[] = {
      {100, 50, 40, 40, 40, 20, 40, 20},
      {10, 10, 40, 20, 20, 20, 10, 10},
      {50, 100, 40, 40, 20, 40, 20, 40},
      {30, 10, 60, 40, 60, 20, 30, 10},
      {16384, 16383, 16384, 16384, 16384, 16383, 16384, 16383},
      {3, 1, 2, 2, 2, 1, 2, 1},
      {0, 10, 40, 40, 0, 0, 0, 0},
      {10, 10, 40, -1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the outputs are really written, also in the cases that expect 0.
    int32_t w = -1, h = -1;
    FitSize(c.W, c.H, c.BoxW, c.BoxH, w, h);
    EXPECT_EQ(w, c.FitW) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
    EXPECT_EQ(h, c.FitH) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
    ShrinkSize(c.W, c.H, c.BoxW, c.BoxH, w, h);
    EXPECT_EQ(w, c.ShrinkW) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
    EXPECT_EQ(h, c.ShrinkH) << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
  }
}

TEST(Geometry, Points) {
  EXPECT_EQ(GetMidPoint(MakePoint(-3, 3), MakePoint(0, 0)), MakePoint(-1, 1));  // toward zero
  // The two X values add up to more than 32 bits hold, so the midpoint needs a wider sum.
  EXPECT_EQ(GetMidPoint(MakePoint(INT32_MAX, 0), MakePoint(INT32_MAX - 2, 0)), MakePoint(INT32_MAX - 1, 0));
  EXPECT_EQ(RoundFloatPoint(MakeFloatPoint(2.5, -1.5)), MakePoint(2, -2));  // ties to even
  EXPECT_EQ(AddPoints(MakePoint(1, 2), MakePoint(3, 4)), MakePoint(4, 6));
  EXPECT_EQ(SubtractPoints(MakePoint(1, 2), MakePoint(3, 4)), MakePoint(-2, -2));
  EXPECT_EQ(OffsetPointXY(MakePoint(1, 2), 3, 4), MakePoint(4, 6));
  EXPECT_EQ(SubtractXYFromPoint(MakePoint(1, 2), 3, 4), MakePoint(-2, -2));
  EXPECT_EQ(MakeSize(3, 4), MakePoint(3, 4));
}

TEST(Geometry, FloatPoints) {
  // The inputs are 16.16 fixed point: 0x18000 is 98304, and 98304 / 65536 = 1.5.
  EXPECT_EQ(FixedToFloatPoint(0x18000, -0x8000), MakeFloatPoint(1.5, -0.5));
  // The X distance is 2^32 - 1, which would overflow if subtracted in 32 bits; divided by 65536 it
  // is just under 65536.
  EXPECT_EQ(FixedDelta(INT32_MIN, 0, INT32_MAX, 0x10000), MakeFloatPoint(65536.0 - 1.0 / 65536, 1));
  EXPECT_EQ(PointDelta(MakePoint(1, 1), MakePoint(4, -3)), MakeFloatPoint(3, -4));
  EXPECT_EQ(GetFloatPointLength(MakeFloatPoint(3, -4)), 5);
  // A zero vector has no direction and comes back as zero instead of being divided by its length.
  EXPECT_EQ(NormalizeFloatPoint(MakeFloatPoint(0, 0)), MakeFloatPoint(0, 0));
  EXPECT_EQ(NormalizeFloatPoint(MakeFloatPoint(0, -2)), MakeFloatPoint(0, -1));
  EXPECT_EQ(GetFloatMidPoint(MakeFloatPoint(1, 2), MakeFloatPoint(2, 4)), MakeFloatPoint(1.5, 3));
  EXPECT_EQ(ScaleFloatPoint(MakeFloatPoint(1, 2), 2), MakeFloatPoint(2, 4));
  EXPECT_EQ(DivideFloatPoint(MakeFloatPoint(1, 2), 2), MakeFloatPoint(0.5, 1));
  // Turning by a positive angle takes 1, 0 to 0, -1. By GetFloatPointAngle that is from pi / 2 to
  // 0, so the two functions count in opposite directions.
  TFloatPoint r = RotateFloatPoint(MakeFloatPoint(1, 0), pi / 2);
  EXPECT_NEAR(r.X, 0, 1e-12);
  EXPECT_NEAR(r.Y, -1, 1e-12);
}

TEST(Geometry, FloatPointAngle) {
  struct Case {
    double X, Y, Angle;
  };
  // Angle 0 points to negative Y and grows through positive X, staying from 0 up to 2 pi; the zero
  // vector is given 0.
  const Case cases[] = {{0, 0, 0},          {0, -1, 0},          {1, 0, pi / 2},
                        {0, 1, pi},         {-1, 0, 3 * pi / 2}, {1, -1, pi / 4},
                        {1, 1, 3 * pi / 4}, {-1, 1, 5 * pi / 4}, {-1, -1, 7 * pi / 4}};
  for (const Case& c : cases) EXPECT_NEAR(GetFloatPointAngle(MakeFloatPoint(c.X, c.Y)), c.Angle, 1e-12);
}

TEST(Geometry, ProjectionAndBasis) {
  double along = -1, across = -1;
  // The first result is a fraction of the axis, (3 * 2 + 4 * 0) / (2 * 2) = 1.5, while the second
  // is a plain distance from it.
  ProjectFloatPoint(MakeFloatPoint(3, 4), MakeFloatPoint(2, 0), along, across);
  EXPECT_DOUBLE_EQ(along, 1.5);
  EXPECT_DOUBLE_EQ(across, 4);
  ProjectFloatPoint(MakeFloatPoint(3, -4), MakeFloatPoint(2, 0), along, across);
  EXPECT_DOUBLE_EQ(across, 4);  // magnitude, either side
  ProjectFloatPoint(MakeFloatPoint(3, 4), MakeFloatPoint(0, 0), along, across);
  // The earlier calls left nonzero values, so these zeros must have been written for the axis
  // without length.
  EXPECT_EQ(along, 0);
  EXPECT_EQ(across, 0);

  const TFloatPoint a = MakeFloatPoint(2, 1), b = MakeFloatPoint(-1, 3), c = MakeFloatPoint(0.5, -2);
  TFloatPoint p = CombineBasis(c, a, b);
  // Solving has to undo combining, so c comes back. This needs a and b not to be parallel; here 2
  // * 3 - 1 * (-1) = 7.
  TFloatPoint back = SolveInBasis(p, a, b);
  EXPECT_NEAR(back.X, c.X, 1e-12);
  EXPECT_NEAR(back.Y, c.Y, 1e-12);
  EXPECT_EQ(SolveInBasis(p, a, ScaleFloatPoint(a, -3)), MakeFloatPoint(0, 0));  // parallel
}

}  // namespace
