// The selection's drag geometry: which corners each handle drag gives, the
// 2^-17 grid tests and the handle layout.
#include "canvas/selection_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

TQuad Rect10() { return TQuad{TFloatPoint{0, 0}, {10, 0}, {10, 10}, {0, 10}}; }

void ExpectQuad(const TQuad& actual, const TQuad& expected, const std::string& what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-9) << what << " corner " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-9) << what << " corner " << i;
  }
}

struct TDragCase {
  std::string Name;
  int32_t Mode, Handle;
  TQuad Start;
  TFloatPoint StartPen, Pen;
  bool Alt;
  TQuad Expected;
};

TEST(SelectionGeometry, HandleDragsGiveTheirCorners) {
  const TQuad r = Rect10();
  // A trapezoid: the top edge shorter than the bottom one.
  const TQuad trapezoid{TFloatPoint{2, 0}, {8, 0}, {10, 10}, {0, 10}};
  const double c15 = std::cos(std::numbers::pi / 12), s15 = std::sin(std::numbers::pi / 12);
  auto rotated = [&](double c, double s) {
    TQuad q;
    for (int i = 0; i < 4; ++i) {
      const double x = r[i].X - 5, y = r[i].Y - 5;
      q[i] = TFloatPoint{5 + x * c - y * s, 5 + x * s + y * c};
    }
    return q;
  };
  const std::vector<TDragCase> cases = {
      // Resize inside moves by whole pixels: the pen pixels moved by (3, -2).
      {"resize inside",
       1,
       0,
       r,
       {1.5, 1.5},
       {4.9, -0.1},
       false,
       {TFloatPoint{3, -2}, {13, -2}, {13, 8}, {3, 8}}},
      // The bottom-right corner without Alt keeps the aspect: (+4, +2) projects to (+3, +3).
      {"resize corner on the diagonal",
       1,
       4,
       r,
       {10, 10},
       {14, 12},
       false,
       {TFloatPoint{0, 0}, {13, 0}, {13, 13}, {0, 13}}},
      // With Alt the corner follows the pointer; the neighbours slide along their edges.
      {"resize corner free",
       1,
       4,
       r,
       {10, 10},
       {14, 12},
       true,
       {TFloatPoint{0, 0}, {14, 0}, {14, 12}, {0, 12}}},
      // The top-left corner: the bottom-right corner stays.
      {"resize top-left",
       1,
       -4,
       r,
       {0, 0},
       {-2, -2},
       false,
       {TFloatPoint{-2, -2}, {10, -2}, {10, 10}, {-2, 10}}},
      // The right edge of a rectangle moves straight.
      {"resize right edge",
       1,
       1,
       r,
       {10, 5},
       {13, 7},
       false,
       {TFloatPoint{0, 0}, {13, 0}, {13, 10}, {0, 10}}},
      // The top edge of the trapezoid slides down along the slanted sides.
      {"resize top edge in perspective",
       1,
       -3,
       trapezoid,
       {5, 0},
       {5, 5},
       false,
       {TFloatPoint{1, 5}, {9, 5}, {10, 10}, {0, 10}}},
      // Rotate: a quarter turn of the pointer about the centre turns the corners.
      {"rotate a quarter", 2, 4, r, {10, 5}, {5, 10}, false, rotated(0, 1)},
      // With Alt 22 degrees snap to 15, -29 to -15.
      {"rotate 22 snapped",
       2,
       4,
       r,
       {10, 5},
       {5 + 5 * std::cos(22 * std::numbers::pi / 180), 5 + 5 * std::sin(22 * std::numbers::pi / 180)},
       true,
       rotated(c15, s15)},
      {"rotate -29 snapped",
       2,
       4,
       r,
       {10, 5},
       {5 + 5 * std::cos(-29 * std::numbers::pi / 180), 5 + 5 * std::sin(-29 * std::numbers::pi / 180)},
       true,
       rotated(c15, -s15)},
      // Across the up direction (350 to 10 degrees) the turn is -20 degrees, snapped to -15.
      {"rotate across up, snapped",
       2,
       4,
       r,
       {5 - 5 * std::sin(10 * std::numbers::pi / 180), 5 - 5 * std::cos(10 * std::numbers::pi / 180)},
       {5 + 5 * std::sin(10 * std::numbers::pi / 180), 5 - 5 * std::cos(10 * std::numbers::pi / 180)},
       true,
       rotated(c15, s15)},
      // Rotate inside moves by sub-pixels.
      {"rotate inside",
       2,
       0,
       r,
       {1, 1},
       {1.5, 1.25},
       false,
       {TFloatPoint{0.5, 0.25}, {10.5, 0.25}, {10.5, 10.25}, {0.5, 10.25}}},
      // Skew: a corner alone, an edge's two corners.
      {"skew corner", 3, -2, r, {10, 0}, {12, 1}, false, {TFloatPoint{0, 0}, {12, 1}, {10, 10}, {0, 10}}},
      {"skew bottom edge", 3, 3, r, {5, 10}, {8, 10}, false, {TFloatPoint{0, 0}, {10, 0}, {13, 10}, {3, 10}}},
  };
  for (const TDragCase& c : cases) {
    TQuadDrag d;
    d.Mode = c.Mode;
    d.Handle = c.Handle;
    d.Start = c.Start;
    d.StartPen = c.StartPen;
    d.Pen = c.Pen;
    d.WholeDelta = {std::floor(c.Pen.X) - std::floor(c.StartPen.X),
                    std::floor(c.Pen.Y) - std::floor(c.StartPen.Y)};
    d.Alt = c.Alt;
    TQuad result;
    ASSERT_TRUE(DragQuad(d, result)) << c.Name;
    ExpectQuad(result, c.Expected, c.Name);
  }
}

TEST(SelectionGeometry, FoldingDragIsNoValidQuad) {
  // Dragging a corner across the opposite edge folds the quadrilateral.
  TQuadDrag d{3, 4, Rect10(), {10, 10}, {-5, 3}, {}, false};
  TQuad result;
  ASSERT_TRUE(DragQuad(d, result));
  EXPECT_FALSE(IsValidQuad(result));
}

TEST(SelectionGeometry, FloatCornersAndGridTests) {
  const TRect r{5, 5, 15, 15};
  const TQuad q = QuadFromRect(r);
  EXPECT_NEAR(q[0].X, 5.0000076, 1e-7);
  EXPECT_NEAR(q[2].Y, 14.9999923, 1e-7);
  TRect bounds;
  GetQuadBounds(q, bounds);
  EXPECT_EQ(bounds, r);

  EXPECT_TRUE(IsWholePixelMove(q, OffsetQuad(q, 3, -2)));
  EXPECT_FALSE(IsWholePixelMove(q, OffsetQuad(q, 0.5, 0)));
  TQuad stretched = q;
  stretched[1].X += 1;
  stretched[2].X += 1;
  EXPECT_FALSE(IsWholePixelMove(q, stretched));

  // Past 16384 pixels the grid value no longer fits 32 bits: one grid step
  // there must still tell the corners apart, and equal corners stay equal.
  const TQuad far = QuadFromRect(TRect{20000, 30000, 20010, 30010});
  TQuad nudged = far;
  nudged[0].X += 2.0 / 131072.0;
  EXPECT_TRUE(SameQuadOnGrid(far, far));
  EXPECT_FALSE(SameQuadOnGrid(far, nudged));
  EXPECT_EQ(GridValue(20000.5), int64_t(20000.5 * 131072));
}

TEST(SelectionGeometry, HandlesLieOutsideTheCorners) {
  std::array<std::array<TPoint, 3>, 3> points;
  std::array<std::array<TFloatPoint, 3>, 3> directions;
  GetHandleLayout(TQuad{TFloatPoint{100, 100}, {200, 100}, {200, 150}, {100, 150}}, points, directions);
  // 5 pixels out along the diagonal, less half a pixel, rounded.
  EXPECT_EQ(points[0][0], (TPoint{96, 96}));
  EXPECT_EQ(points[2][2], (TPoint{203, 153}));
  EXPECT_EQ(points[0][1], (TPoint{(96 + 203) / 2, 96}));
  EXPECT_NEAR(directions[0][1].Y, 1, 1e-12);  // the top edge's inward normal points down
  EXPECT_NEAR(directions[1][0].X, 1, 1e-12);  // the left edge's points right
  EXPECT_NEAR(directions[0][0].X, -std::sqrt(0.5), 1e-12);
}

}  // namespace
