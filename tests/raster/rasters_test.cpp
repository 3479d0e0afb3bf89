/*
 * Checks the outlines built by the raster functions (lines, rectangles, ellipses, polygons, curves
 * and splines) and the helpers that clip, append, smooth, mirror and measure them. A raster is a
 * list of 16.16 fixed-point positions of which the first Count are in use; the upper 16 bits give
 * the pixel and the lower 16 the place inside it. Shape calls take whole pixel numbers, although
 * their arrays use the same TPoint type as the fixed-point results. Small shapes are compared
 * point by point, larger ones through properties such as connectedness, symmetry and bounds. One
 * raster is often passed to several calls in a row, so these tests also rely on each shape call
 * replacing the earlier contents.
 */
#include "raster/rasters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"

namespace {

// Rounds to the nearest 1/65536, halves away from zero. The cast truncates toward zero, so the
// half must carry the sign of v: F(5.0 / 6) is 54613.33 + 0.5, cut to 54613.
constexpr int32_t F(double v) { return static_cast<int32_t>(v * 65536.0 + (v >= 0 ? 0.5 : -0.5)); }
// Centre of a whole pixel: the added 0x8000 is half a pixel, also for negative numbers, so column
// -1 becomes -0x8000, that is -0.5.
TPoint C(int32_t x, int32_t y) { return TPoint{x * 65536 + 0x8000, y * 65536 + 0x8000}; }
// The shift rounds down, which keeps negative pixels right: -0x8000 >> 16 is -1, where a division
// by 65536 would give 0.
int32_t Hi(int32_t v) { return v >> 16; }

// Count, not the size of the vector, ends the list, so only that many entries are copied for
// comparison.
std::vector<TPoint> Points(const TRaster& r) {
  return std::vector<TPoint>(r.Points.begin(), r.Points.begin() + r.Count);
}

std::vector<std::pair<int32_t, int32_t>> Pixels(const TRaster& r) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < r.Count; ++i) out.emplace_back(Hi(r.Points[i].X), Hi(r.Points[i].Y));
  return out;
}

// Consecutive points are pixel neighbours (8-connected), also across the
// closing edge when Closed.
::testing::AssertionResult IsChain(const TRaster& r, bool closed) {
  auto px = Pixels(r);
  size_t n = px.size();
  // An open list stops one pair early; a closed one also compares the last point with point 0
  // through the modulo. Adding to i instead of subtracting from n keeps the unsigned bound from
  // wrapping on an empty list, which passes. Two equal neighbours pass as well, so repeats need
  // EachPixelOnce.
  for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
    auto a = px[i], b = px[(i + 1) % n];
    if (std::abs(a.first - b.first) > 1 || std::abs(a.second - b.second) > 1)
      return ::testing::AssertionFailure() << "gap after point " << i << " (" << a.first << "," << a.second
                                           << ") -> (" << b.first << "," << b.second << ")";
  }
  return ::testing::AssertionSuccess();
}

// No pixel visited twice.
bool EachPixelOnce(const TRaster& r) {
  auto px = Pixels(r);
  return std::set<std::pair<int32_t, int32_t>>(px.begin(), px.end()).size() == px.size();
}

// No staircase corner: no point whose two neighbours are its horizontal and
// vertical neighbours at once (the corner of an L).
bool NoLCorners(const TRaster& r) {
  auto px = Pixels(r);
  // End points have one neighbour and are skipped, so a corner across a closing edge goes
  // unnoticed. For (0,0), (1,0), (1,1) the middle point shares its row with the first and its
  // column with the last, and the result is false.
  for (size_t i = 1; i + 1 < px.size(); ++i) {
    auto a = px[i - 1], b = px[i], c = px[i + 1];
    if ((a.second == b.second && b.first == c.first) || (a.first == b.first && b.second == c.second))
      return false;
  }
  return true;
}

TEST(RasterLineTest, PointListsOfTheWorkedExamples) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<TPoint> expected;
  };
  // The longer axis advances by whole pixels on pixel centres and the other keeps its fraction.
  // From (0,0) to (3,1), Y grows by 1/3 per column: 0.5, 5/6, 7/6, 1.5. From (2,0) to (0,4) the
  // roles swap and X falls by 1/2 per row.
  const Case cases[] = {
      {0, 0, 3, 1, {{0x8000, F(0.5)}, {F(1.5), F(5.0 / 6)}, {F(2.5), F(7.0 / 6)}, {F(3.5), F(1.5)}}},
      {5, 7, 5, 7, {C(5, 7)}},
      {0, 0, 0, -2, {C(0, 0), C(0, -1), C(0, -2)}},
      {2, 0, 0, 4, {C(2, 0), {F(2.0), F(1.5)}, C(1, 2), {F(1.0), F(3.5)}, C(0, 4)}},
      {-3, -1, -1, -1, {C(-3, -1), C(-2, -1), C(-1, -1)}},
  };
  for (const Case& c : cases) {
    TRaster r;
    RasterLine(c.x1, c.y1, c.x2, c.y2, r);
    EXPECT_EQ(Points(r), c.expected) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST(RasterRectangleTest, ClosedOutlineWithoutRepeatedCorners) {
  TRaster r;
  RasterRectangle(0, 0, 2, 2, r);
  // Both corners are inclusive, so the box is 3 by 3 pixels and its outline has 2 * (2 + 2) = 8
  // points. The last one, (0,1), is next to the first, which is not repeated.
  std::vector<TPoint> expected = {C(0, 0), C(1, 0), C(2, 0), C(2, 1), C(2, 2), C(1, 2), C(0, 2), C(0, 1)};
  EXPECT_EQ(Points(r), expected);

  RasterRectangle(4, 1, 4, 3, r);  // no width: a line
  expected = {C(4, 1), C(4, 2), C(4, 3)};
  EXPECT_EQ(Points(r), expected);
}

TEST(ClipLineTest, CasesAgainstTheInclusivePixelRange) {
  const TRect rect{0, 0, 10, 10};
  struct Case {
    int32_t x1, y1, x2, y2;
    TRect clip;
    bool inside;
    int32_t ex1, ey1, ex2, ey2;
  };
  const Case cases[] = {
      {-5, 2, -1, 8, rect, false, 0, 0, 0, 0},             // entirely left
      {-5, 5, 20, 5, rect, true, 0, 5, 9, 5},              // crosses: ends on Left and Right - 1
      {2, 3, 7, 8, rect, true, 2, 3, 7, 8},                // inside: unchanged
      {5, -10, 5, 30, rect, true, 5, 0, 5, 9},             // vertical crossing
      {-10, -10, 20, 20, rect, true, 0, 0, 9, 9},          // diagonal
      {3, 3, 4, 4, TRect{5, 5, 5, 9}, false, 0, 0, 0, 0},  // empty rect
      {0, 12, 9, 12, rect, false, 0, 0, 0, 0},             // parallel, below
  };
  for (const Case& c : cases) {
    // ClipLine writes the clipped ends back through its arguments, so it gets copies and the case
    // stays intact for the failure message.
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    bool inside = ClipLine(x1, y1, x2, y2, c.clip);
    EXPECT_EQ(inside, c.inside) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    // The expected ends of the rejected cases are fillers, so coordinates are compared only when a
    // visible part is both expected and reported.
    if (inside && c.inside) {
      EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}), (std::vector<int32_t>{c.ex1, c.ey1, c.ex2, c.ey2}));
    }
  }
}

TEST(ClipLineTest, ClippedLineRasterIsEmptyOutside) {
  TRaster r;
  // Leaves four points in the raster first, so that the Count of 0 below proves that a line
  // outside the rectangle empties it.
  RasterLine(0, 0, 3, 3, r);
  RasterClippedLine(-5, 2, -1, 8, TRect{0, 0, 10, 10}, r);
  EXPECT_EQ(r.Count, 0);
  RasterClippedLine(-5, 5, 20, 5, TRect{0, 0, 10, 10}, r);
  ASSERT_EQ(r.Count, 10);
  EXPECT_EQ(r.Points[0], C(0, 5));
  EXPECT_EQ(r.Points[9], C(9, 5));
}

TEST(RasterEllipseTest, ZeroWidthBoxIsAVerticalRun) {
  TRaster r;
  RasterEllipse(0, 0, 0, 4, r);
  // Down the right half, back up the left half: both halves in column 0.
  EXPECT_EQ(Pixels(r), (std::vector<std::pair<int32_t, int32_t>>{
                           {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}));
}

TEST(RasterEllipseTest, OutlineIsClosedSymmetricAndStartsAtTheTop) {
  TRaster r;
  RasterEllipse(10, 10, 0, 0, r);  // corners in any order
  ASSERT_GT(r.Count, 20);
  EXPECT_EQ(Pixels(r)[0], std::make_pair(5, 0));
  EXPECT_GT(Hi(r.Points[1].X), 5);  // clockwise: to the right first
  EXPECT_TRUE(IsChain(r, true));
  EXPECT_TRUE(EachPixelOnce(r));
  auto px = Pixels(r);
  // The box covers columns and rows 0 to 10, so the mirror image of pixel x is 10 - x and the
  // centre pixel is (5,5).
  std::set<std::pair<int32_t, int32_t>> set(px.begin(), px.end());
  for (auto [x, y] : px) {
    EXPECT_TRUE(set.count({10 - x, y})) << x << "," << y;
    EXPECT_TRUE(set.count({x, 10 - y})) << x << "," << y;
    EXPECT_TRUE(set.count({y, x})) << x << "," << y;  // a circle: symmetric in the diagonal too
    double d = std::hypot(x - 5.0, y - 5.0);
    EXPECT_NEAR(d, 5.0, 0.75) << x << "," << y;
  }
  EXPECT_TRUE(set.count({0, 5}) && set.count({10, 5}) && set.count({5, 10}));
  // The smoothed sub-pixel positions mirror too, to within the rounding of the average.
  TRaster mirrored;
  MirrorRaster(r, true, true, 10, 10, mirrored);
  for (int32_t i = 0; i < r.Count; ++i) {
    bool found = false;
    // Mirroring both ways turns the outline half round, so it starts at the bottom and equal
    // indices no longer match; each point is searched for in the whole list.
    for (int32_t j = 0; j < mirrored.Count && !found; ++j)
      found = std::abs(mirrored.Points[j].X - r.Points[i].X) <= 1 &&
              std::abs(mirrored.Points[j].Y - r.Points[i].Y) <= 1;
    EXPECT_TRUE(found) << i;
  }
}

TEST(RasterEllipseTest, OddSizesAndFlatBoxesStayOnTheOutline) {
  struct Case {
    int32_t x1, y1, x2, y2;
  };
  const Case cases[] = {{0, 0, 200, 4}, {3, 2, 8, 5}, {0, 0, 1, 1}, {-7, -3, 6, 30}, {0, 0, 6, 0}};
  for (const Case& c : cases) {
    TRaster r;
    RasterEllipse(c.x1, c.y1, c.x2, c.y2, r);
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    EXPECT_TRUE(IsChain(r, true));
    TRect bounds;
    GetRasterBounds(r, false, bounds);
    // The top and bottom rows are always reached; a flat box may leave its
    // end columns out (its flat part stops at the 45-degree point).
    EXPECT_EQ(bounds.Top, c.y1);
    EXPECT_EQ(bounds.Bottom, c.y2 + 1);
    EXPECT_GE(bounds.Left, c.x1);
    EXPECT_LE(bounds.Right, c.x2 + 1);
    // A pixel n covers n to n + 1, hence the extra 1 in centre and half-axes. For the box 3,2 to
    // 8,5 the centre is (6,4) and the half-axes are 3 and 2.
    double cx = (c.x1 + c.x2 + 1) / 2.0, cy = (c.y1 + c.y2 + 1) / 2.0;
    double ax = (c.x2 - c.x1 + 1) / 2.0, ay = (c.y2 - c.y1 + 1) / 2.0;
    for (int32_t i = 0; i < r.Count; ++i) {
      double x = r.Points[i].X / 65536.0, y = r.Points[i].Y / 65536.0;
      // This is 1 on the ideal ellipse and 0 at its centre. The 0.5 limit applies only to boxes
      // more than three pixels wide and high, since in thinner ones an outline pixel can lie close
      // to the centre.
      double e = std::pow((x - cx) / ax, 2) + std::pow((y - cy) / ay, 2);
      EXPECT_GT(e, ax > 1.5 && ay > 1.5 ? 0.5 : 0.0) << "point " << i << " near the centre";
    }
  }
}

TEST(RasterPolygonTest, PolylinesAndPolygons) {
  TRaster r;
  const TPoint same[] = {{2, 2}, {2, 2}, {2, 2}};
  // Edges of no length add nothing: three equal points give one pixel, even when closed.
  RasterPolygon(3, same, true, r);
  EXPECT_EQ(Points(r), std::vector<TPoint>{C(2, 2)});

  RasterPolygon(0, same, true, r);
  EXPECT_EQ(r.Count, 0);
  RasterPolygon(1, same, false, r);
  EXPECT_EQ(Points(r), std::vector<TPoint>{C(2, 2)});

  const TPoint path[] = {{0, 0}, {2, 0}, {2, 2}};
  RasterPolygon(3, path, false, r);  // ends exactly at the last point
  EXPECT_EQ(Points(r), (std::vector<TPoint>{C(0, 0), C(1, 0), C(2, 0), C(2, 1), C(2, 2)}));
  RasterPolygon(3, path, true, r);  // closed: back to the start, nothing repeated
  // The closing edge from (2,2) to (0,0) adds only (1,1), as both its ends are already in the
  // list.
  EXPECT_EQ(Points(r), (std::vector<TPoint>{C(0, 0), C(1, 0), C(2, 0), C(2, 1), C(2, 2), C(1, 1)}));
  // The way back is left out for two points; drawing it would visit (1,0) a second time.
  RasterPolygon(2, path, true, r);  // two points: the line with both ends
  EXPECT_EQ(Points(r), (std::vector<TPoint>{C(0, 0), C(1, 0), C(2, 0)}));
}

TEST(AppendRasterTest, CutsToThePointsAvailable) {
  TRaster source, dest;
  RasterLine(0, 0, 4, 0, source);
  // Only points 3 and 4 exist from index 3 on, so the count of 10 is cut to 2. The reversed call
  // then adds points 1 and 0, while a count of 0 and a start at the end of the list add nothing.
  AppendRaster(source, 3, 10, dest);
  AppendRasterReversed(source, 0, 2, dest);
  AppendRaster(source, 1, 0, dest);
  AppendRaster(source, 5, 1, dest);
  EXPECT_EQ(Points(dest), (std::vector<TPoint>{C(3, 0), C(4, 0), C(1, 0), C(0, 0)}));
  // Source and destination are the same object here, so its growth must not disturb the points
  // still to be copied. Points 4 to 7 repeat 0 to 3.
  AppendRaster(dest, 0, dest.Count, dest);  // onto itself
  EXPECT_EQ(dest.Count, 8);
  EXPECT_EQ(dest.Points[7], C(0, 0));
  ClearRaster(dest);
  EXPECT_EQ(dest.Count, 0);
}

// Data points to the parameter value of the jump. The positions on its two sides stay 50 pixels
// apart however finely the interval is halved.
void JumpingFunction(void* data, TFloatPoint& p, double t) {
  p = TFloatPoint{t < *static_cast<double*>(data) ? 0.0 : 50.0, 0.0};
}
void DiagonalFunction(void*, TFloatPoint& p, double t) { p = TFloatPoint{0.5 + 10 * t, 0.5 + 4 * t}; }
void ArcFunction(void*, TFloatPoint& p, double t) {
  p = TFloatPoint{20 + 15 * std::cos(t * 3.14159), 20 + 15 * std::sin(t * 3.14159)};
}

TEST(RasterCurveTest, AThinChainFromStartToEnd) {
  TRaster r;
  RasterCurve(DiagonalFunction, nullptr, r);
  // Corner pixels are dropped: at t = 0.125 the curve is at (1.75, 1.0) and so enters pixel (1,1),
  // yet the list goes straight from (1,0) to (2,1).
  EXPECT_EQ(Pixels(r),
            (std::vector<std::pair<int32_t, int32_t>>{
                {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}}));
  EXPECT_EQ(r.Points[0], C(0, 0));
  EXPECT_EQ(r.Points[r.Count - 1], C(10, 4));

  RasterCurve(ArcFunction, nullptr, r);
  EXPECT_TRUE(IsChain(r, false));
  EXPECT_TRUE(EachPixelOnce(r));
  EXPECT_TRUE(NoLCorners(r));
  EXPECT_EQ(Pixels(r).front(), std::make_pair(35, 20));
  EXPECT_EQ(Pixels(r).back(), std::make_pair(5, 20));
}

TEST(RasterCurveTest, AFunctionThatNeverFlattensRaises) {
  // An earlier test in the same process may have filled the tables already; the check avoids doing
  // it twice.
  if (ErrorTemplate.empty()) InitializeTextTables();
  TRaster r;
  // A jump at 0.3 is halved in place until the interval cannot shrink; one
  // at 0.7 piles up pending intervals: both must end in the error.
  for (double jump : {0.3, 0.7, 1.0 / 3}) {
    try {
      RasterCurve(JumpingFunction, &jump, r);
      ADD_FAILURE() << "no error for a jump at " << jump;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("Invalid raster function."), std::string::npos) << e.Message;
    }
  }
}

TEST(RasterSplineTest, TwoPointsAndCollinearPointsStayOnTheLine) {
  TRaster r;
  const TPoint two[] = {{0, 0}, {9, 3}};
  for (bool closed : {false, true}) {
    RasterSpline(2, two, closed, r);
    // Stops the test on an empty raster, where front and back below would be undefined.
    ASSERT_GT(r.Count, 0);
    EXPECT_EQ(Pixels(r).front(), std::make_pair(0, 0));
    // Closing two points does not lead back to the start, so both runs end at (9,3) and are
    // checked as open chains.
    EXPECT_EQ(Pixels(r).back(), std::make_pair(9, 3));
    for (int32_t i = 0; i < r.Count; ++i) {
      // Distance from the centre line through the two pixel centres.
      double x = r.Points[i].X / 65536.0 - 0.5, y = r.Points[i].Y / 65536.0 - 0.5;
      EXPECT_LT(std::fabs(3 * x - 9 * y) / std::hypot(9, 3), 0.75) << i;
    }
    EXPECT_TRUE(IsChain(r, false));
  }

  const TPoint line[] = {{0, 5}, {6, 5}, {14, 5}};
  RasterSpline(3, line, false, r);
  // Columns 0 to 14 make 15 pixels. The middle point at column 6, where two pieces meet, must
  // appear once, or there would be 16.
  EXPECT_EQ(Pixels(r).size(), 15u);
  for (int32_t i = 0; i < r.Count; ++i) {
    EXPECT_EQ(r.Points[i].Y, C(0, 5).Y) << i;
    EXPECT_EQ(Hi(r.Points[i].X), i);
  }
}

TEST(RasterSplineTest, ClosedAndOpenCurvesThroughManyPoints) {
  const TPoint square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {-4, 10}};
  TRaster r;
  // Each count takes that many points from the front of the array: a corner, the full square, then
  // the square with an extra point bulging out to column -4.
  for (int32_t count : {3, 4, 5}) {
    for (bool closed : {false, true}) {
      RasterSpline(count, square, closed, r);
      SCOPED_TRACE(testing::Message() << count << (closed ? " closed" : " open"));
      EXPECT_TRUE(IsChain(r, closed));
      EXPECT_EQ(Pixels(r).front(), std::make_pair(0, 0));
      auto px = Pixels(r);
      std::set<std::pair<int32_t, int32_t>> set(px.begin(), px.end());
      // The curve has to pass through the pixel of each given point, not merely be drawn toward
      // it.
      for (int32_t i = 0; i < count; ++i) EXPECT_TRUE(set.count({square[i].X, square[i].Y})) << i;
      if (!closed) {
        EXPECT_EQ(px.back(), std::make_pair(square[count - 1].X, square[count - 1].Y));
      }
    }
  }
  RasterSpline(1, square, true, r);
  EXPECT_EQ(Points(r), std::vector<TPoint>{C(0, 0)});
  RasterSpline(0, square, true, r);
  EXPECT_EQ(r.Count, 0);
}

TEST(SmoothRasterTest, AveragesInsideEachPixel) {
  TRaster r;
  // For the second point X is (0x18000 + 2 * 0x2F000 + 0x38000) / 4 = 0x2B800. For the third, Y
  // averages to 0x19FFF, which lies in row 1, and is held at 0x20000, the start of its own row 2.
  r.Points = {{0x18000, 0x8000}, {0x2F000, 0x8000}, {0x38000, 0x20000}, {0x48000, 0x1FFFF}};
  r.Count = 4;
  TRaster open, closed;
  SmoothRaster(r, false, open);
  // (prev + 2*cur + next) div 4, clamped into the pixel of cur; open ends kept.
  EXPECT_EQ(Points(open), (std::vector<TPoint>{
                              {0x18000, 0x8000}, {0x2B800, 0xE000}, {0x39C00, 0x20000}, {0x48000, 0x1FFFF}}));
  SmoothRaster(r, true, closed);
  // Closed: the ends are averaged across the closing edge, each kept in its own pixel.
  EXPECT_EQ(
      Points(closed),
      (std::vector<TPoint>{{0x1FFFF, 0xDFFF}, {0x2B800, 0xE000}, {0x39C00, 0x20000}, {0x40000, 0x19FFF}}));
  // The averages must use the neighbours' old values. Taking the already smoothed 0x2B800 for the
  // third point would give X 0x38E00 instead of 0x39C00.
  SmoothRaster(r, false, r);  // in place
  EXPECT_EQ(Points(r), Points(open));
}

TEST(MirrorRasterTest, ColumnAndRowSums) {
  TRaster r, m;
  r.Points = {C(0, 0), {0x30000, 0x51234}};
  r.Count = 2;
  MirrorRaster(r, false, true, 9, 0, m);
  // X becomes (9 + 1) * 65536 - 1 - X. The 1 keeps pixel borders in the right column: 0x30000, the
  // left edge of column 3, goes to 0x6FFFF in column 6, where 0x70000 would already be column 7.
  EXPECT_EQ(Points(m), (std::vector<TPoint>{{9 * 65536 + 0x7FFF, C(0, 0).Y}, {0x6FFFF, 0x51234}}));
  MirrorRaster(r, true, false, 0, 20, m);
  EXPECT_EQ(Points(m),
            (std::vector<TPoint>{{C(0, 0).X, 20 * 65536 + 0x7FFF}, {0x30000, 15 * 65536 + 0xEDCB}}));
  MirrorRaster(r, false, false, 9, 20, m);
  EXPECT_EQ(Points(m), Points(r));
}

TEST(GetRasterBoundsTest, WholePixelAndHalfPixelBounds) {
  struct Case {
    std::vector<TPoint> points;
    bool halfPixel;
    TRect expected;
  };
  // Right and Bottom are exclusive. With halfPixel, half a pixel is taken off and added before
  // rounding down: position 5.0 reaches from 4.5 to 5.5, giving Left 4 and Right 5 + 1 = 6.
  const Case cases[] = {
      {{C(3, 4)}, false, {3, 4, 4, 5}},
      {{C(3, 4)}, true, {3, 4, 5, 6}},
      {{}, true, {0, 0, 0, 0}},
      {{C(-2, 7), {0x50000, 0x10000}, C(1, -3)}, false, {-2, -3, 6, 8}},
      {{{0x50000, 0x10000}}, true, {4, 0, 6, 2}},
  };
  for (const Case& c : cases) {
    TRaster r;
    r.Points = c.points;
    r.Count = static_cast<int32_t>(c.points.size());
    // Starts with values other than zero, so the empty raster shows that the bounds are written
    // even without points.
    TRect rect{1, 1, 1, 1};
    GetRasterBounds(r, c.halfPixel, rect);
    EXPECT_EQ(rect, c.expected);
  }
}

TEST(RasterLimitsTest, ShapesAtThePictureSizeLimitKeepExactEnds) {
  TRaster r;
  RasterLine(0, 16383, 16383, 0, r);
  ASSERT_EQ(r.Count, 16384);
  EXPECT_EQ(r.Points[16383], C(16383, 0));
  // An interior point is checked too, as an error building up along the 16384 steps could be
  // hidden by an end point that is set directly.
  EXPECT_EQ(r.Points[8192], C(8192, 16383 - 8192));
  RasterEllipse(0, 0, 16383, 16383, r);
  TRect bounds;
  GetRasterBounds(r, false, bounds);
  EXPECT_EQ(bounds, (TRect{0, 0, 16384, 16384}));
  EXPECT_TRUE(IsChain(r, true));
  // Near the end of the coordinate range the smoothing sums pass 2^31.
  const TPoint far[] = {{32760, 32760}, {32767, 32767}, {32700, 32767}};
  RasterSpline(3, far, true, r);
  GetRasterBounds(r, false, bounds);
  // The centre of pixel 32767 is 0x7FFF8000, which still fits 32 bits, but the weighted sum of
  // four such values is 0x1FFFE0000. A wrapped sum would throw points far outside these bounds or
  // break the chain.
  EXPECT_EQ(bounds, (TRect{32700, 32760, 32768, 32768}));
  EXPECT_TRUE(IsChain(r, true));
}

}  // namespace
