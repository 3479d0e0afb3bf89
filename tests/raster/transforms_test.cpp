#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "raster/pixels.h"
#include "raster/transform_rectangle.h"

namespace {

uint32_t Get(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->Value(); }
void Put(TPixels& p, int32_t x, int32_t y, uint32_t v) { *p.PixelAt(x, y) = TBGRA::FromValue(v); }

void FillRandom(TPixels& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) Put(p, x, y, rng());
}

void FillWith(TPixels& p, uint32_t v) {
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) Put(p, x, y, v);
}

TQuad Rect(double l, double t, double r, double b) {
  return TQuad{TFloatPoint{l, t}, TFloatPoint{r, t}, TFloatPoint{r, b}, TFloatPoint{l, b}};
}

TQuad Moved(TQuad q, double dx, double dy) {
  for (TFloatPoint& p : q) p = TFloatPoint{p.X + dx, p.Y + dy};
  return q;
}

// A quad that hugs the pixel edges of a rectangle of the source's size is an
// exact copy; everything else in the clip becomes transparent.
TEST(DrawTransformed, QuadOnThePixelEdgesCopiesExactly) {
  const double e = 1.0 / 131072;
  for (bool smooth : {false, true}) {
    TPixels src(5, 4), dst(12, 10);
    FillRandom(src, 1);
    FillRandom(dst, 2);
    dst.DrawTransformed(&src, Rect(3, 2, 8 - e, 6 - e), smooth);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        bool in = x >= 3 && x < 8 && y >= 2 && y < 6;
        ASSERT_EQ(Get(dst, x, y), in ? Get(src, x - 3, y - 2) : 0u) << smooth << " " << x << "," << y;
      }
  }
}

TEST(DrawTransformed, ClearsTheClipOutsideTheQuadAndNothingElse) {
  for (bool smooth : {false, true}) {
    TPixels src(6, 6), dst(20, 20), before(20, 20);
    FillWith(src, 0xFF204080);
    FillRandom(dst, 3);
    FillRandom(before, 3);
    dst.SetClipRect(TRect{2, 2, 18, 16});
    dst.DrawTransformed(
        &src, TQuad{TFloatPoint{8, 4}, TFloatPoint{14, 9}, TFloatPoint{9, 14}, TFloatPoint{4, 8}}, smooth);
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        bool clip = x >= 2 && x < 18 && y >= 2 && y < 16;
        bool nearQuad = x >= 3 && x <= 15 && y >= 3 && y <= 15;
        if (!clip) {
          ASSERT_EQ(Get(dst, x, y), Get(before, x, y)) << x << "," << y;
        } else if (!nearQuad) {
          ASSERT_EQ(Get(dst, x, y), 0u) << x << "," << y;
        }
      }
    // Deep inside: the source's colour, opaque.
    EXPECT_EQ(Get(dst, 9, 9), 0xFF204080u);
    // Smooth edges are anti-aliased: some pixel is partly covered.
    bool partial = false;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 20; ++x) {
        uint32_t a = Get(dst, x, y) >> 24;
        if (x >= 2 && x < 18 && y >= 2 && y < 16 && a > 0 && a < 255) partial = true;
      }
    EXPECT_EQ(partial, smooth);
  }
}

// Twice the source's size, not on the pixel edges of the source's size:
// every pixel centre samples source pixel (x/2, y/2).
TEST(DrawTransformed, NearestScalesByTheMap) {
  TPixels src(6, 5), dst(12, 10);
  FillRandom(src, 4);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) Put(src, x, y, Get(src, x, y) | 0xFF000000u);
  dst.DrawTransformed(&src, Rect(0, 0, 12, 10), false);
  for (int32_t y = 1; y < 9; ++y)
    for (int32_t x = 1; x < 11; ++x) ASSERT_EQ(Get(dst, x, y), Get(src, x / 2, y / 2)) << x << "," << y;
}

// A trapezoid in perspective: the pixels near each corner of the quad sample
// the matching quarter of the source.
TEST(DrawTransformed, PerspectiveKeepsCornersInPlace) {
  TPixels src(8, 8);
  const uint32_t quarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};  // TL, TR, BL, BR
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) Put(src, x, y, quarters[(y / 4) * 2 + x / 4]);
  const TQuad q{TFloatPoint{12, 2}, TFloatPoint{28, 2}, TFloatPoint{38, 30}, TFloatPoint{2, 30}};
  for (bool smooth : {false, true}) {
    TPixels dst(40, 32);
    dst.DrawTransformed(&src, q, smooth);
    EXPECT_EQ(Get(dst, 15, 6), quarters[0]) << smooth;
    EXPECT_EQ(Get(dst, 25, 6), quarters[1]) << smooth;
    EXPECT_EQ(Get(dst, 8, 24), quarters[2]) << smooth;
    EXPECT_EQ(Get(dst, 32, 24), quarters[3]) << smooth;
    // Projective, not affine: the source's middle row maps to y = 10.6, far
    // above the quad's middle (16), so (17, 14) is already in the bottom half.
    EXPECT_EQ(Get(dst, 17, 14), quarters[2]) << smooth;
  }
}

TEST(DrawTransformed, OriginMovesTheQuadLikeItsCoordinates) {
  for (bool smooth : {false, true}) {
    TPixels src(7, 5), a(30, 24), b(30, 24);
    FillRandom(src, 5);
    const TQuad q{TFloatPoint{3.3, 2.1}, TFloatPoint{17.5, 4}, TFloatPoint{15.2, 16.8},
                  TFloatPoint{1.7, 13.4}};
    a.Origin = TPoint{6, 4};
    a.DrawTransformed(&src, q, smooth);
    b.DrawTransformed(&src, Moved(q, 6, 4), smooth);
    ASSERT_EQ(std::memcmp(a.Bits.Memory, b.Bits.Memory, size_t(a.Bits.Size)), 0) << smooth;
  }
}

// A quad far smaller than the source samples a smoothly shrunk copy: a
// uniform source stays uniform inside.
TEST(DrawTransformed, SmallQuadOfALargeSource) {
  TPixels src(300, 200), dst(40, 40);
  FillWith(src, 0xFF336699);
  dst.DrawTransformed(&src, Rect(5.5, 5.5, 35.5, 25.5), true);
  for (int32_t y = 7; y < 24; ++y)
    for (int32_t x = 7; x < 34; ++x) ASSERT_EQ(Get(dst, x, y), 0xFF336699u) << x << "," << y;
  EXPECT_EQ(Get(dst, 2, 2), 0u);
}

TEST(CreateTransformed, EmptyQuadGivesNothing) {
  TPixels src(4, 4);
  // Bounds are empty only beyond the Integer range.
  for (double far : {1e12, -1e12}) {
    TPixels* out = &src;
    TRect bounds{1, 2, 3, 4};
    TPixels::CreateTransformed(Rect(far, far, far + 5, far + 5), &src, out, bounds, true);
    EXPECT_EQ(out, nullptr) << far;
    EXPECT_EQ(bounds, TRect{}) << far;
  }
}

TEST(CreateTransformed, HoldsTheQuadMovedToItsBounds) {
  TPixels src(9, 6);
  FillRandom(src, 6);
  const TQuad q{TFloatPoint{-3.5, 10.2}, TFloatPoint{12, 8}, TFloatPoint{14.5, 20.7}, TFloatPoint{-1, 18}};
  TPixels* out = nullptr;
  TRect bounds;
  TPixels::CreateTransformed(q, &src, out, bounds, true);
  std::unique_ptr<TPixels> owned(out);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(bounds, (TRect{-4, 8, 15, 21}));
  EXPECT_EQ(out->Width, 19);
  EXPECT_EQ(out->Height, 13);
  TPixels direct(19, 13);
  direct.DrawTransformed(&src, Moved(q, 4, -8), true);
  EXPECT_EQ(std::memcmp(out->Bits.Memory, direct.Bits.Memory, size_t(direct.Bits.Size)), 0);
}

// Coordinates at the picture size limit: a narrow clip keeps the test fast.
TEST(DrawTransformed, PicturesAtTheSizeLimitDoNotOverflow) {
  TPixels src(8192, 1), dst(16384, 3);
  for (int32_t x = 0; x < 8192; ++x) Put(src, x, 0, 0xFF000000u | uint32_t(x));
  for (bool smooth : {false, true}) {
    dst.SetClipRect(TRect{16300, 0, 16384, 3});
    dst.DrawTransformed(&src, Rect(0, 0, 16384, 3), smooth);
    for (int32_t x = 16300; x < 16383; ++x) {
      if (!smooth) {
        ASSERT_EQ(Get(dst, x, 1), 0xFF000000u | uint32_t(x / 2)) << x;
      } else {
        // Half-way between source pixels x/2 - 1 and x/2 or x/2 and x/2 + 1.
        uint32_t v = Get(dst, x, 1) & 0xFFFFFF, lo = uint32_t(x / 2 - 1), hi = uint32_t(x / 2 + 1);
        ASSERT_TRUE(v >= lo && v <= hi) << x << " " << v;
        ASSERT_EQ(Get(dst, x, 1) >> 24, 255u) << x;
      }
    }
  }
  // The same through StretchDraw's pre-shrink: a quad a third of a 16384
  // wide source.
  TPixels wide(16384, 1), out(16384, 3);
  for (int32_t x = 0; x < 16384; ++x) Put(wide, x, 0, 0xFF000000u | uint32_t(x / 64));
  out.SetClipRect(TRect{5400, 0, 5461, 3});
  out.DrawTransformed(&wide, Rect(0, 0, 5461, 3), true);
  for (int32_t x = 5400; x < 5459; ++x) {
    uint32_t v = Get(out, x, 1) & 0xFFFFFF, want = uint32_t(x * 3 / 64);
    ASSERT_TRUE(v + 1 >= want && v <= want + 1) << x << " " << v;
  }
}

// A picture of every kind of pixel: clear (alpha 0, with and without colour
// bytes), opaque, translucent, at random, and an opaque border, so that the
// edge pixels of a rescale read the source's edge.
void FillMixed(TPixels& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      const uint32_t colour = rng() & 0xFFFFFF;
      const uint32_t kinds[4] = {colour, 0, 0xFF000000u | colour, (uint32_t(rng()) & 0xFF000000u) | colour};
      const bool edge = x == 0 || y == 0 || x == p.Width - 1 || y == p.Height - 1;
      Put(p, x, y, edge ? 0xFF000000u | colour : kinds[rng() % 4]);
    }
}

// Upright rectangles (plain rescales, mirrored ones, fractional corners,
// pictures cut by the clip or placed through an origin) take a road without
// the coverage mask; its bytes are those of the mask's, everywhere in the
// picture, for both samplings.
TEST(DrawTransformed, UprightRectanglesGiveTheMaskedBytes) {
  const double e = 1.0 / 131072;
  struct TCase {
    int32_t SourceW, SourceH;
    double L, T, R, B;  // the quad's corners 0 and 2; corner 1 is (R, T)
    TRect Clip;         // empty: the whole picture
    TPoint Origin;
  };
  const TCase cases[] = {
      {40, 30, e, e, 20 - e, 15 - e, {}, {}},              // 50 %
      {41, 31, e, e, 20 - e, 15 - e, {}, {}},              // 50 % of odd sizes
      {13, 9, e, e, 4 - e, 3 - e, {}, {}},                 // 30 %
      {7, 5, e, e, 1 - e, 1 - e, {}, {}},                  // down to one pixel
      {7, 5, e, e, 14 - e, 10 - e, {}, {}},                // 200 %
      {9, 11, e, e, 31 - e, 17 - e, {}, {}},               // unequal enlargement
      {10, 10, e, e, 9 - e, 9 - e, {}, {}},                // 90 %: sampled, not shrunk first
      {23, 17, 20 - e, e, e, 15 - e, {}, {}},              // mirrored, left to right
      {23, 17, e, 15 - e, 20 - e, e, {}, {}},              // mirrored, top to bottom
      {12, 8, 2.7, 1.8, 19.4, 9.3, {}, {}},                // fractional corners
      {30, 20, -5.5, -3.25, 14.75, 9.5, {}, {}},           // partly off the picture
      {40, 30, e, e, 20 - e, 15 - e, {3, 2, 17, 11}, {}},  // clipped
      {16, 12, 1 + e, 2 + e, 9 - e, 8 - e, {0, 0, 9, 7}, {}},
      {40, 30, e, e, 20 - e, 15 - e, {}, {3, -2}},  // through an origin
  };
  for (bool smooth : {false, true})
    for (size_t c = 0; c < std::size(cases); ++c) {
      const TCase& k = cases[c];
      TPixels src(k.SourceW, k.SourceH);
      FillMixed(src, uint32_t(c + 1));
      TPixels fast(24, 18), masked(24, 18);
      FillRandom(fast, 99);
      FillRandom(masked, 99);
      for (TPixels* d : {&fast, &masked}) {
        if (k.Clip.Right > k.Clip.Left) d->SetClipRect(k.Clip);
        d->Origin = k.Origin;
      }
      const TQuad q{TFloatPoint{k.L, k.T}, TFloatPoint{k.R, k.T}, TFloatPoint{k.R, k.B},
                    TFloatPoint{k.L, k.B}};
      fast.DrawTransformed(&src, q, smooth);
      DrawTransformedThroughMask(masked, &src, q, smooth);
      for (int32_t y = 0; y < 18; ++y)
        for (int32_t x = 0; x < 24; ++x)
          ASSERT_EQ(Get(fast, x, y), Get(masked, x, y))
              << "case " << c << " smooth " << smooth << " at " << x << "," << y;
    }
}

}  // namespace
