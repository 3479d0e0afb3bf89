/*
 * Checks the convolution and edge-tracing filters, which read a source picture and write into the
 * picture they are called on. Small pictures with known pixels are compared with results worked
 * out by hand. A further test for each filter passes a picture as its own source and expects the
 * same bytes as a run from a separate, equal copy. That comparison needs all the pictures involved
 * to start out identical.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/pixels.h"

namespace {

using TKernel = std::array<int32_t, 9>;

// The value holds alpha in its top byte, then red, green and blue, so 0xFF00001E is opaque with
// blue 30.
uint32_t Get(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->Value(); }
void Put(TPixels& p, int32_t x, int32_t y, uint32_t v) { *p.PixelAt(x, y) = TBGRA::FromValue(v); }
uint8_t AlphaAt(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->A; }

void FillRandom(TPixels& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      uint32_t v = rng();
      // About one pixel in four becomes transparent but keeps its colour bytes, which a filter
      // must not let through as visible colour.
      if (rng() % 4 == 0) v &= 0x00FFFFFFu;
      Put(p, x, y, v);
    }
}

void FillWith(TPixels& p, uint32_t v) {
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) Put(p, x, y, v);
}

// Both pictures must have the same size, because the byte count comes from a alone.
bool SamePixels(const TPixels& a, const TPixels& b) {
  return std::memcmp(a.Bits.Memory, b.Bits.Memory, size_t(a.Bits.Size)) == 0;
}

// ---- ConvolveFrom ----

TEST(ConvolveFrom, IdentityKernelCopiesVisiblePixelsAndClearsTransparentOnes) {
  TPixels src(9, 7), dst(9, 7);
  FillRandom(src, 1);
  dst.ConvolveFrom(0, 0, &src, TKernel{0, 0, 0, 0, 1, 0, 0, 0, 0});
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      uint32_t s = Get(src, x, y);
      ASSERT_EQ(Get(dst, x, y), (s >> 24) ? s : 0u) << x << "," << y;
    }
}

TEST(ConvolveFrom, WorkedCases) {
  // A 3 x 3 opaque picture with blue values 10..90.
  struct Case {
    const char* name;
    TKernel kernel;
    int32_t x, y;  // pixel looked at
    uint32_t expected;
  };
  const Case cases[] = {
      // All ones: the corner averages its four present pixels, the centre all nine.
      {"corner mean", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0, 0xFF00001E},  // (10+20+40+50)/4
      {"centre mean", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 1, 0xFF000032},
      {"edge mean", {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 0, 0xFF000023},  // (10+20+30+40+50+60)/6
      // Weights summing to 0: alpha T itself (clamped), colour by |T|.
      {"sum zero", {0, 0, 0, -1, 0, 1, 0, 0, 0}, 1, 1, 0},  // T = 0
      // Sharpening with negative weights: clamped to 0..255.
      {"sharpen centre", {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 1, 0xFF000032},
      {"sharpen corner", {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 0, 0, 0xFF000000},
      {"sharpen far corner", {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 2, 2, 0xFF000067},  // (810-190)/6
      // Weights big enough to overflow 32-bit sums.
      {"heavy weights",
       {100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000, 100000},
       1,
       1,
       0xFF000032},
  };
  TPixels src(3, 3);
  // Blue grows row by row, from 10 at (0, 0) through 50 at (1, 1) to 90 at (2, 2).
  for (int32_t i = 0; i < 9; ++i) Put(src, i % 3, i / 3, 0xFF000000u | uint32_t(10 * (i + 1)));
  for (const Case& c : cases) {
    TPixels dst(3, 3);
    // The sum is divided by the weights of the neighbours that exist. For the sharpened far corner
    // that is 9 - 3 = 6, so 620 / 6 gives 103, or 0x67. The near corner sums to 90 - 110 = -20 and
    // is clamped to 0.
    dst.ConvolveFrom(0, 0, &src, c.kernel);
    EXPECT_EQ(Get(dst, c.x, c.y), c.expected) << c.name << ": " << std::hex << Get(dst, c.x, c.y);
  }
}

TEST(ConvolveFrom, TransparentNeighboursDoNotDarken) {
  TPixels src(3, 3), dst(3, 3);
  FillWith(src, 0x00000000);
  Put(src, 1, 1, 0xFF406080);
  // The missing colour is not averaged in, only the alpha drops: 255 / 9 gives 28 (0x1C) in the
  // centre, and 255 / 4 gives 63 (0x3F) in the corner, both rounded down.
  dst.ConvolveFrom(0, 0, &src, TKernel{1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(Get(dst, 1, 1), 0x1C406080u);  // colour kept, alpha 255/9
  EXPECT_EQ(Get(dst, 0, 0), 0x3F406080u);  // alpha 255/4 at the corner
  TPixels clear(3, 3);
  FillWith(clear, 0x00FFFFFF);
  // dst still holds the previous result, so the 0 below also shows that transparent output is
  // written and not skipped.
  dst.ConvolveFrom(0, 0, &clear, TKernel{1, 1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(Get(dst, 1, 1), 0u);
}

TEST(ConvolveFrom, SelfSourceGivesWhatASeparateCopyGives) {
  // The offsets shift the output both ways over its own source, where a plain in-place pass could
  // read pixels it had already changed.
  const TPoint places[] = {{0, 0}, {1, 0}, {-2, 3}, {5, -1}};
  const TKernel blur{1, 2, 1, 2, 4, 2, 1, 2, 1};
  for (TPoint at : places) {
    TPixels self(16, 12), other(16, 12), copy(16, 12);
    FillRandom(self, 4);
    FillRandom(other, 4);
    FillRandom(copy, 4);
    // Both targets get the same clip, and since they started equal, the pixels outside it can be
    // compared as well.
    self.SetClipRect(TRect{1, 1, 14, 11});
    other.SetClipRect(TRect{1, 1, 14, 11});
    self.ConvolveFrom(at.X, at.Y, &self, blur);
    other.ConvolveFrom(at.X, at.Y, &copy, blur);
    ASSERT_TRUE(SamePixels(self, other)) << at.X << "," << at.Y;
  }
}

// ---- TraceEdgesFrom ----

// A W x H picture holding an opaque square at (L, T) of side N, colour C.
void Square(TPixels& p, int32_t l, int32_t t, int32_t n, uint32_t color) {
  // The square has to lie wholly inside p, as the loops do not clip it.
  FillWith(p, 0x00000000);
  for (int32_t y = t; y < t + n; ++y)
    for (int32_t x = l; x < l + n; ++x) Put(p, x, y, color);
}

TEST(TraceEdgesFrom, ModeZeroMarksTheOuterRing) {
  TPixels src(14, 14), dst(14, 14);
  Square(src, 2, 2, 10, 0xFF123456);
  dst.TraceEdgesFrom(0, 0, &src, 0);
  for (int32_t y = 0; y < 14; ++y)
    for (int32_t x = 0; x < 14; ++x) {
      bool in = x >= 2 && x < 12 && y >= 2 && y < 12;
      bool ring = in && (x == 2 || x == 11 || y == 2 || y == 11);
      // Colour is copied even where the alpha becomes 0, so only the alpha tells the ring from the
      // rest.
      ASSERT_EQ(Get(dst, x, y) & 0xFFFFFF, Get(src, x, y) & 0xFFFFFF) << x << "," << y;
      ASSERT_EQ(AlphaAt(dst, x, y), ring ? 255 : 0) << x << "," << y;
    }
}

TEST(TraceEdgesFrom, ModeOneFadesInsideTheRing) {
  TPixels src(10, 10), dst(10, 10);
  // The square fills the whole picture, so its ring exists only because positions beyond the
  // picture's edge count as missing. Inside it, the second ring fades from 63 at its corners to
  // 15, and everything deeper is 0.
  Square(src, 0, 0, 10, 0xFF808080);
  dst.TraceEdgesFrom(0, 0, &src, 1);
  // Expected alphas of the top-left quarter; the square is symmetric.
  const uint8_t quarter[5][5] = {{255, 255, 255, 255, 255},
                                 {255, 63, 31, 15, 15},
                                 {255, 31, 0, 0, 0},
                                 {255, 15, 0, 0, 0},
                                 {255, 15, 0, 0, 0}};
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      // Mirrors the right and bottom halves onto the table: (8, 1) reads quarter[1][1], which is
      // 63.
      int32_t qx = x < 5 ? x : 9 - x, qy = y < 5 ? y : 9 - y;
      ASSERT_EQ(AlphaAt(dst, x, y), quarter[qy][qx]) << x << "," << y;
    }
}

TEST(TraceEdgesFrom, InnerCornerOfAConcaveShapeGets128) {
  // An L: the square 0..7 without its top-right 4 x 4 block.
  TPixels src(8, 8), dst(8, 8);
  Square(src, 0, 0, 8, 0xFF00FF00);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 4; x < 8; ++x) Put(src, x, y, 0);
  dst.TraceEdgesFrom(0, 0, &src, 1);
  EXPECT_EQ(AlphaAt(dst, 3, 4), 128);  // only its diagonal neighbour (4, 3) is missing
  EXPECT_EQ(AlphaAt(dst, 3, 3), 255);
  EXPECT_EQ(AlphaAt(dst, 4, 4), 255);
  // Mode 0 ignores a gap that touches only diagonally, so the same corner gets nothing.
  TPixels hard(8, 8);
  hard.TraceEdgesFrom(0, 0, &src, 0);
  EXPECT_EQ(AlphaAt(hard, 3, 4), 0);
}

TEST(TraceEdgesFrom, SelfSourceGivesWhatASeparateCopyGives) {
  const TPoint places[] = {{0, 0}, {3, 1}, {-2, -4}};
  for (uint8_t mode : {0, 1})
    for (TPoint at : places) {
      TPixels self(20, 16), other(20, 16), copy(20, 16);
      for (TPixels* p : {&self, &other, &copy}) {
        Square(*p, 3, 2, 11, 0xFF112233);
        // The hole lies inside the square, which gives the filter an inner edge to trace as well.
        Put(*p, 8, 7, 0);  // a hole
      }
      self.TraceEdgesFrom(at.X, at.Y, &self, mode);
      other.TraceEdgesFrom(at.X, at.Y, &copy, mode);
      ASSERT_TRUE(SamePixels(self, other)) << int(mode) << " " << at.X << "," << at.Y;
    }
}

}  // namespace
