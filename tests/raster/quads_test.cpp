/*
 * Checks the quad geometry and the pixel blend on tables of literal cases. A quad is first judged
 * valid or not, then turned into a 3 by 3 matrix from the unit square and another back, through
 * which points are mapped. The remaining tests cover coordinate comparison, integer bounds and the
 * mix of four neighbouring pixels. The tests share no state, only the two small helpers that build
 * a quad and map a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "raster/pixels.h"

namespace {

// Corners are given in order around the outline, so consecutive indices are joined by an edge and
// 0 and 2 are opposite.
TQuad Q(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  return TQuad{TFloatPoint{x0, y0}, TFloatPoint{x1, y1}, TFloatPoint{x2, y2}, TFloatPoint{x3, y3}};
}

TFloatPoint Map(const TQuadMatrix& m, double x, double y) {
  TFloatPoint r;
  MapQuadPoint(m, TFloatPoint{x, y}, r);
  return r;
}

TEST(IsValidQuad, AcceptsConvexQuadsAndRejectsTheRest) {
  const double tiny = 1.0 / 262144;  // 2^-18, below the least corner distance
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    TQuad quad;
    bool valid;
  };
  // Convexity needs all four turns to have the same strict sign, either one, so the mirrored order
  // passes. In the dart the turn at (10, 0) is 10*3 - 0*(-7) = 30 but at (3, 3) it is -7*7 -
  // 3*(-3) = -40. With (5, 5) on the diagonal the turn there is 0, which also fails. Size limits
  // concern the extent: -8192 to 8192 is 16384 tall and is refused though each coordinate is in
  // range.
  const Case cases[] = {
      {"square", Q(0, 0, 10, 0, 10, 10, 0, 10), true},
      {"perspective trapezoid", Q(3, 0, 7, 0, 10, 10, 0, 10), true},
      {"rotated", Q(5, 0, 10, 5, 5, 10, 0, 5), true},
      {"16383 pixels wide", Q(0, 0, 16383.9, 0, 16383.9, 5, 0, 5), true},
      {"16384 pixels wide", Q(0, 0, 16384, 0, 16384, 5, 0, 5), false},
      {"16384 pixels tall", Q(0, -8192, 5, -8192, 5, 8192, 0, 8192), false},
      {"two coincident corners", Q(0, 0, 10, 0, 10, 0, 0, 10), false},
      {"corners 2^-18 apart", Q(0, 0, 10, 0, 10, 10, 10 - tiny, 10), false},
      {"bow tie", Q(0, 0, 10, 0, 0, 10, 10, 10), false},
      {"dart (concave)", Q(0, 0, 10, 0, 3, 3, 0, 10), false},
      {"corner on the other diagonal", Q(0, 0, 10, 0, 10, 10, 5, 5), false},
      {"mirrored order", Q(0, 0, 0, 10, 10, 10, 10, 0), true},
      {"corner at x = 32768", Q(32760, 0, 32768, 0, 32768, 10, 32760, 10), false},
      {"corner at y = -32768", Q(0, -32768, 10, -32768, 10, -32760, 0, -32760), false},
      {"just inside the coordinate range", Q(32760, 0, 32767.5, 0, 32767.5, 10, 32760, 10), true},
      {"not a number", Q(0, 0, nan, 0, 10, 10, 0, 10), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidQuad(c.quad), c.valid) << c.name;
}

TEST(SameQuad, ComparesAllEightCoordinates) {
  const TQuad a = Q(0, 0, 10, 0, 10, 10, 0, 10);
  EXPECT_TRUE(SameQuad(a, a));
  for (int k = 0; k < 8; ++k) {
    // A fresh copy each round leaves exactly one coordinate different: k = 5 changes Y of corner
    // 2.
    TQuad b = a;
    (k % 2 ? b[size_t(k / 2)].Y : b[size_t(k / 2)].X) += 1e-9;
    EXPECT_FALSE(SameQuad(a, b)) << k;
  }
}

// The map sends the unit square's corners to the quad's and the inverse
// brings them back, for squares, parallelograms and true perspective.
TEST(QuadMatrix, MapsTheUnitSquareOntoTheQuadAndBack) {
  const TQuad quads[] = {Q(0, 0, 10, 0, 10, 10, 0, 10), Q(2, 1, 12, 3, 9, 14, -1, 12),
                         Q(3, 0, 7, 0, 10, 10, 0, 10), Q(100.25, 50.5, 300, 60, 280, 400, 90, 380),
                         Q(16000, 16000, 16383, 16010, 16370, 16383, 16001, 16350)};
  // Same order as the quad's corners, so index k pairs a unit corner with its image.
  const double unit[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const TQuad& q : quads) {
    TQuadMatrix m, inv;
    GetQuadMatrix(q, m);
    GetInverseQuadMatrix(q, inv);
    // A projective matrix is defined only up to a factor; this entry fixes the scale, exactly.
    EXPECT_EQ(m[8], 1.0);
    for (int k = 0; k < 4; ++k) {
      TFloatPoint p = Map(m, unit[k][0], unit[k][1]);
      EXPECT_NEAR(p.X, q[size_t(k)].X, 1e-9) << k;
      EXPECT_NEAR(p.Y, q[size_t(k)].Y, 1e-9) << k;
      TFloatPoint u = Map(inv, q[size_t(k)].X, q[size_t(k)].Y);
      EXPECT_NEAR(u.X, unit[k][0], 1e-9) << k;
      EXPECT_NEAR(u.Y, unit[k][1], 1e-9) << k;
    }
    TFloatPoint inside = Map(m, 0.3, 0.7), back = Map(inv, inside.X, inside.Y);
    EXPECT_NEAR(back.X, 0.3, 1e-9);
    EXPECT_NEAR(back.Y, 0.7, 1e-9);
  }
}

TEST(QuadMatrix, DegenerateQuadGivesAllZeroAndMapsToTheOrigin) {
  const TQuad line = Q(0, 0, 5, 5, 10, 10, 2, 2);
  // Filled with 7 beforehand, so the zeros found below must have been written by the two calls.
  TQuadMatrix m, inv;
  m.fill(7);
  inv.fill(7);
  GetQuadMatrix(line, m);
  GetInverseQuadMatrix(line, inv);
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(m[size_t(k)], 0.0);
    EXPECT_EQ(inv[size_t(k)], 0.0);
  }
  // With an all-zero matrix the perspective divisor is 0 too; a plain 0 / 0 would give NaN, which
  // fails these comparisons.
  TFloatPoint p = Map(inv, 3, 4);
  EXPECT_EQ(p.X, 0.0);
  EXPECT_EQ(p.Y, 0.0);
}

TEST(GetQuadBounds, FloorsAndHoldsInsideTheIntegerRange) {
  struct Case {
    TQuad quad;
    TRect bounds;
  };
  // Right and bottom are exclusive, the floor of the maximum plus one: 10 gives 11, 9.99 gives 10.
  // Minima floor downwards, so -3.5 gives -4. Values beyond int32_t stop at its ends, since
  // converting them directly is undefined in C++.
  const Case cases[] = {
      {Q(0, 0, 10, 0, 10, 10, 0, 10), {0, 0, 11, 11}},
      {Q(0.5, 0.25, 9.75, 0, 9.99, 9.5, 0, 10), {0, 0, 10, 11}},
      {Q(-3.5, -0.1, 4, -2, 4, 2, -3, 2), {-4, -2, 5, 3}},
      {Q(0, 0, 1e12, 0, 1e12, 1e12, 0, 1e12), {0, 0, INT32_MAX, INT32_MAX}},
      {Q(-1e12, -1e12, 5, -1e12, 5, 5, -1e12, 5), {INT32_MIN, INT32_MIN, 6, 6}},
  };
  for (const Case& c : cases) {
    TRect r;
    GetQuadBounds(c.quad, r);
    EXPECT_EQ(r, c.bounds) << c.quad[0].X << "," << c.quad[0].Y;
  }
}

TEST(InterpolatePixel, MixesCornersWeightedByAlpha) {
  const TBGRA red{0, 0, 255, 255}, blue{255, 0, 0, 255}, clear{};
  const TBGRA faintGreen{0, 200, 0, 64};
  struct Case {
    uint8_t fx, fy;
    std::array<TBGRA, 4> corners;
    TBGRA expected;
  };
  // Fractions count in 256ths, and corners go row by row: fx leads from corner 0 to 1, and corner
  // 3 weighs fx * fy, unlike a quad's order around the outline. At (255, 255) the faint corner
  // adds about 63.5 alpha and the reds about 2, giving 65; red is then 255 * 2 / 65.5, about 8.
  const Case cases[] = {
      {0, 0, {red, blue, blue, blue}, red},
      {128, 0, {red, blue, red, blue}, TBGRA{128, 0, 128, 255}},     // halves round up
      {128, 128, {red, clear, clear, clear}, TBGRA{0, 0, 255, 64}},  // transparent corners do not tint
      {200, 100, {clear, clear, clear, clear}, TBGRA{}},
      // Nearly all the weight on a faint corner: the opaque ones still tint it.
      {255, 255, {red, red, red, faintGreen}, TBGRA{0, 194, 8, 65}},
      {64, 192, {faintGreen, faintGreen, faintGreen, faintGreen}, faintGreen},
  };
  for (const Case& c : cases) {
    TBGRA r = InterpolatePixel(c.fx, c.fy, c.corners);
    // The fractions are cast to int because a uint8_t would print as a character.
    EXPECT_EQ(r, c.expected) << int(c.fx) << "," << int(c.fy) << ": " << std::hex << r.Value();
  }
}

}  // namespace
