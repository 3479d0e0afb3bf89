/*
 * Draws triangles with a colour at each corner into pictures pre-filled with a marker value, then
 * reads the pixels back. Because every canvas starts as that marker, one drawing shows both which
 * pixels were written and what they received. Coverage is judged against a plain polygon fill,
 * colours against weights computed in floating point, and clipping against a second, shifted
 * drawing. The weight check is shared by the small ramp test and the one at the largest picture
 * size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "picture_test_helpers.h"
#include "raster/pixels.h"

using namespace picture_test;

namespace {

// Stands for "never written", so a test must not draw this exact value: such a pixel would be
// taken for background.
const TBGRA kSentinel{1, 2, 3, 4};

std::unique_ptr<TPixels> Filled(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *p->PixelAt(x, y) = kSentinel;
  return p;
}

// The polygon fill acts as the mask: where it left alpha, the gradient must have stored its
// colour, and elsewhere the marker must survive.
TEST(GradientTriangleTest, EqualColoursFillExactlyThePolygonsPixels) {
  struct Case {
    TPoint a, b, c;
  };
  // Including rows whose two ends meet (apexes and one-pixel rows) and
  // degenerate triangles.
  const Case cases[] = {
      {{0, 0}, {10, 5}, {0, 10}}, {{5, 0}, {12, 12}, {0, 9}}, {{3, 3}, {3, 3}, {3, 3}},
      {{0, 4}, {15, 4}, {7, 4}},  {{2, 0}, {2, 14}, {3, 7}},  {{14, 1}, {0, 13}, {9, 14}},
  };
  // Alpha 77 is deliberately partial: the exact comparison then also proves that the colour
  // replaces the marker instead of blending with it.
  const TRGBA color{200, 100, 50, 77};
  for (const Case& c : cases) {
    auto p = Filled(16, 16);
    p->FillGradientTriangle(c.a.X, c.a.Y, color, c.b.X, c.b.Y, color, c.c.X, c.c.Y, color, false);
    auto q = std::make_unique<TPixels>(16, 16);
    q->Clear();
    const TPoint points[] = {c.a, c.b, c.c};
    q->FillPolygon(3, points, TRGBA{0, 0, 0, 255}, false);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        EXPECT_EQ(*p->PixelAt(x, y), q->PixelAt(x, y)->A ? RGBAToPixel(color) : kSentinel)
            << "triangle " << c.a.X << "," << c.a.Y << " " << c.b.X << "," << c.b.Y << " " << c.c.X << ","
            << c.c.Y << " at " << x << "," << y;
  }
}

// The colours follow the plane through the three vertex colours, to within
// the truncation of the steps.
void ExpectPlanar(const TPixels& p, TPoint a, TPoint b, TPoint c, TRGBA ca, TRGBA cb, TRGBA cc, int32_t fromX,
                  int32_t toX, int32_t fromY, int32_t toY, double tolerance) {
  // Twice the signed area, and the divisor below, so the three points must not lie on one line.
  // The sign cancels in the weights, so either winding works.
  double det = double(b.X - a.X) * (c.Y - a.Y) - double(c.X - a.X) * (b.Y - a.Y);
  int32_t checked = 0;
  for (int32_t y = fromY; y < toY; ++y)
    for (int32_t x = fromX; x < toX; ++x) {
      TBGRA got = *p.PixelAt(x - p.Origin.X, y - p.Origin.Y);
      if (got == kSentinel) continue;
      // u, v and w are the shares of a, b and c. With corners (0,0), (40,0), (0,40), det is 1600
      // and the point (10,10) gives u = 800/1600 = 0.5, v = 400/1600 = 0.25 and w = 0.25.
      double u = ((b.X - x) * double(c.Y - y) - (c.X - x) * double(b.Y - y)) / det;
      double v = ((c.X - x) * double(a.Y - y) - (a.X - x) * double(c.Y - y)) / det;
      double w = 1 - u - v;
      // Pixels within two of an edge interpolate along that edge instead.
      auto near = [&](double weight, TPoint p1, TPoint p2) {
        // Weight times twice the area over the edge length is the distance to that edge in pixels:
        // 0.5 * 1600 / 56.6 is about 14. Outside points have a negative weight and are skipped
        // too.
        return weight * std::fabs(det) / std::hypot(p2.X - p1.X, p2.Y - p1.Y) < 2;
      };
      if (near(u, b, c) || near(v, c, a) || near(w, a, b)) continue;
      auto expect = [&](int ia, int ib, int ic) { return u * ia + v * ib + w * ic; };
      EXPECT_NEAR(got.R, expect(ca.R, cb.R, cc.R), tolerance) << x << "," << y;
      EXPECT_NEAR(got.G, expect(ca.G, cb.G, cc.G), tolerance) << x << "," << y;
      EXPECT_NEAR(got.B, expect(ca.B, cb.B, cc.B), tolerance) << x << "," << y;
      EXPECT_NEAR(got.A, expect(ca.A, cb.A, cc.A), tolerance) << x << "," << y;
      ++checked;
    }
  // Without this, a triangle that drew nothing would pass, since every pixel would be skipped.
  EXPECT_GT(checked, 0);
}

TEST(GradientTriangleTest, ColoursAndAlphaRampAcross) {
  const TPoint a{0, 0}, b{40, 0}, c{0, 40};
  const TRGBA ca{255, 0, 0, 0}, cb{0, 255, 0, 0}, cc{0, 0, 255, 255};
  auto p = Filled(48, 48);
  p->FillGradientTriangle(a.X, a.Y, ca, b.X, b.Y, cb, c.X, c.Y, cc, false);
  EXPECT_EQ(*p->PixelAt(0, 0), RGBAToPixel(ca));
  EXPECT_EQ(*p->PixelAt(40, 0), RGBAToPixel(cb));
  EXPECT_EQ(*p->PixelAt(0, 40), RGBAToPixel(cc));
  // Alpha climbs from 0 at a to 255 at c along the left edge, about 6.4 a row, and must not step
  // back.
  for (int32_t y = 1; y < 40; ++y) EXPECT_GE(p->PixelAt(0, y)->A, p->PixelAt(0, y - 1)->A);
  // Edge points sit up to half a pixel off the row centres: about 6 steps per pixel here.
  ExpectPlanar(*p, a, b, c, ca, cb, cc, 0, 48, 0, 48, 7.0);
}

TEST(GradientTriangleTest, ClipAndOriginBoundTheWriting) {
  const TRGBA c1{255, 255, 255, 255}, c2{0, 0, 0, 255}, c3{90, 90, 90, 90};
  auto p = Filled(32, 32);
  p->SetClipRect(TRect{4, 2, 20, 30});
  p->Origin = TPoint{3, -1};
  p->FillGradientTriangle(-2, 0, c1, 30, 10, c2, 5, 31, c3, false);  // crosses the right edge of the clip
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      if (x < 4 || x >= 20 || y < 2 || y >= 30) {
        EXPECT_EQ(*p->PixelAt(x, y), kSentinel) << x << "," << y;
      }
  // The part inside equals the same triangle drawn unclipped.
  auto whole = Filled(40, 40);
  // The corners are the ones above moved by the origin (3, -1), so (30, 10) becomes (33, 9) and
  // both pictures can be compared at equal stored positions.
  whole->FillGradientTriangle(1, -1, c1, 33, 9, c2, 8, 30, c3, false);
  int32_t drawn = 0;
  for (int32_t y = 2; y < 30; ++y)
    for (int32_t x = 4; x < 20; ++x) {
      EXPECT_EQ(*p->PixelAt(x, y), *whole->PixelAt(x, y)) << x << "," << y;
      drawn += !(*p->PixelAt(x, y) == kSentinel);
    }
  // Two untouched pictures would also match, so a good part of the 16 by 28 clip must really be
  // drawn.
  EXPECT_GT(drawn, 100);
}

TEST(GradientTriangleTest, SmoothEdgesFringeTheSameInterior) {
  const TRGBA color{10, 200, 30, 255};
  const TPoint a{2, 1}, b{28, 9}, c{7, 26};
  auto hard = Filled(32, 32), smooth = Filled(32, 32);
  hard->FillGradientTriangle(a.X, a.Y, color, b.X, b.Y, color, c.X, c.Y, color, false);
  smooth->FillGradientTriangle(a.X, a.Y, color, b.X, b.Y, color, c.X, c.Y, color, true);
  int32_t partial = 0, changed = 0;
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      TBGRA s = *smooth->PixelAt(x, y), h = *hard->PixelAt(x, y);
      if (s == kSentinel) continue;
      ++changed;
      // Coverage may show in alpha only. A fringe pixel that mixed in the marker's colour would
      // fail here, which is why alpha is zeroed on both sides.
      EXPECT_EQ((TBGRA{s.B, s.G, s.R, 0}), (TBGRA{30, 200, 10, 0})) << x << "," << y;
      if (s.A < 255) ++partial;
      // Inside the hard triangle, away from its outline, the same opaque colour.
      bool interior = !(h == kSentinel) && x > 0 && !(*hard->PixelAt(x - 1, y) == kSentinel) && x < 31 &&
                      !(*hard->PixelAt(x + 1, y) == kSentinel) && y > 0 &&
                      !(*hard->PixelAt(x, y - 1) == kSentinel) && y < 31 &&
                      !(*hard->PixelAt(x, y + 1) == kSentinel);
      // A pixel counts as interior when it and its four neighbours were filled by the hard
      // drawing, which keeps the softened outline out of the check.
      if (interior) {
        EXPECT_EQ(s.A, 255) << x << "," << y;
      }
    }
  EXPECT_GT(partial, 10);
  EXPECT_GT(changed, 150);
}

// A picture-width triangle seen through a narrow clip: the row steps must
// hold their 16.16 products in 64 bits.
TEST(GradientTriangleTest, PlanarAtThePictureSizeLimit) {
  constexpr int32_t kMax = MaxPixelsSize;
  TPixels p(kMax, kMax);
  const TPoint a{0, 0}, b{kMax - 1, 0}, c{0, kMax - 1};
  const TRGBA ca{0, 0, 0, 0}, cb{255, 255, 0, 255}, cc{0, 255, 255, 128};
  // Three 32 by 16 windows, all inside the triangle: one near the top, one towards b and one
  // towards c, so long distances from the corners occur both across and down.
  for (TRect clip : {TRect{8000, 100, 8032, 116}, TRect{kMax - 600, 0, kMax - 568, 16},
                     TRect{3000, kMax - 4000, 3032, kMax - 3984}}) {
    p.SetClipRect(clip);
    // Only the window is marked, as the drawing and the check both stay within it; the rest of
    // this very large picture is not read.
    for (int32_t y = clip.Top; y < clip.Bottom; ++y)
      for (int32_t x = clip.Left; x < clip.Right; ++x) *p.PixelAt(x, y) = kSentinel;
    p.FillGradientTriangle(a.X, a.Y, ca, b.X, b.Y, cb, c.X, c.Y, cc, false);
    // Colours change by a small fraction of a level per pixel at this size, so edge rounding
    // hardly counts and the tolerance can be far tighter than 7.
    ExpectPlanar(p, a, b, c, ca, cb, cc, clip.Left, clip.Right, clip.Top, clip.Bottom, 1.5);
  }
}

}  // namespace
