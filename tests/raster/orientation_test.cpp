/*
 * Checks copying a picture mirrored, turned or both, given by three flags: left-right, top-bottom
 * and transpose. A small numbered picture pins down what each of the eight flag combinations
 * means. The later tests use random pixels and rely on that meaning, comparing a clipped, shifted
 * or self-sourced copy with a plain one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/pixels.h"

namespace {

uint32_t Get(const TPixels& p, int32_t x, int32_t y) { return p.PixelAt(x, y)->Value(); }
void Put(TPixels& p, int32_t x, int32_t y, uint32_t v) { *p.PixelAt(x, y) = TBGRA::FromValue(v); }

// The same seed and size give the same pixels, which lets tests rebuild a picture's earlier
// contents instead of saving them.
void FillRandom(TPixels& p, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) Put(p, x, y, rng());
}

// The sizes are compared first, so memcmp runs only on buffers of equal dimensions; alpha counts
// as well.
bool SamePixels(const TPixels& a, const TPixels& b) {
  return a.Width == b.Width && a.Height == b.Height &&
         std::memcmp(a.Bits.Memory, b.Bits.Memory, size_t(a.Bits.Size)) == 0;
}

// The picture  1 2 3 / 4 5 6  (numbers in the blue byte).
void Number(TPixels& p) {
  // Needs a picture of at least 3 by 2. For i = 4 the number 5 lands at column 1, row 1.
  for (int32_t i = 0; i < 6; ++i) Put(p, i % 3, i / 3, 0xFF000000u | uint32_t(i + 1));
}

std::vector<std::vector<uint32_t>> Numbers(const TPixels& p) {
  std::vector<std::vector<uint32_t>> rows(size_t(p.Height));
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) rows[size_t(y)].push_back(Get(p, x, y) & 0xFF);
  return rows;
}

TEST(CopyOriented, EveryOrientationOfANumberedPicture) {
  struct Case {
    bool h, v, t;
    std::vector<std::vector<uint32_t>> expected;
  };
  // The mirrors act on the source first, then t turns the result a quarter counter-clockwise. With
  // h and t, 1 2 3 / 4 5 6 becomes 3 2 1 / 6 5 4, and its last column 1 4 becomes the top row.
  const Case cases[] = {
      {false, false, false, {{1, 2, 3}, {4, 5, 6}}},
      {true, false, false, {{3, 2, 1}, {6, 5, 4}}},    // mirrored left-right
      {false, true, false, {{4, 5, 6}, {1, 2, 3}}},    // mirrored top-bottom
      {true, true, false, {{6, 5, 4}, {3, 2, 1}}},     // half turn
      {false, false, true, {{3, 6}, {2, 5}, {1, 4}}},  // quarter turn counter-clockwise
      {true, false, true, {{1, 4}, {2, 5}, {3, 6}}},   // mirrored about the main diagonal
      {false, true, true, {{6, 3}, {5, 2}, {4, 1}}},   // mirrored about the other diagonal
      {true, true, true, {{4, 1}, {5, 2}, {6, 3}}},    // quarter turn clockwise
  };
  TPixels src(3, 2);
  Number(src);
  for (const Case& c : cases) {
    TPixels dst(c.t ? 2 : 3, c.t ? 3 : 2);
    dst.CopyOriented(0, 0, &src, c.h, c.v, c.t);
    EXPECT_EQ(Numbers(dst), c.expected) << c.h << c.v << c.t;
  }
}

// Left-right plus transpose swaps rows and columns about the main diagonal, which undoes itself
// when repeated.
TEST(CopyOriented, TransposeWithMirrorTwiceGivesBackThePicture) {
  TPixels src(7, 4), once(4, 7), twice(7, 4);
  FillRandom(src, 3);
  once.CopyOriented(0, 0, &src, true, false, true);
  twice.CopyOriented(0, 0, &once, true, false, true);
  EXPECT_TRUE(SamePixels(src, twice));
}

// Placed partly outside the clip with an origin: the oriented picture lands
// where a full copy would put it, and nothing outside the clip changes.
TEST(CopyOriented, PlacementHonoursOriginAndClip) {
  for (int flags = 0; flags < 8; ++flags) {
    const bool h = flags & 1, v = flags & 2, t = flags & 4;
    TPixels src(6, 4);
    FillRandom(src, 11);
    TPixels whole(t ? 4 : 6, t ? 6 : 4);
    whole.CopyOriented(0, 0, &src, h, v, t);
    TPixels dst(10, 10);
    FillRandom(dst, 12);
    TPixels before(10, 10);
    // Same seed as dst, so this holds what dst contained before the copy.
    FillRandom(before, 12);
    dst.SetClipRect(TRect{2, 3, 6, 8});
    dst.Origin = TPoint{1, 2};
    dst.CopyOriented(-1, 0, &src, h, v, t);  // placed corner at stored (0, 2)
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        // Inside means within both the clip and the placed picture. Untransposed, the 6 by 4 copy
        // starts at row 2 and ends at row 5, so rows 6 and 7 of the clip keep their old pixels.
        bool in = x >= 2 && x < 6 && y >= 3 && y < 8 && x < whole.Width && y - 2 < whole.Height;
        ASSERT_EQ(Get(dst, x, y), in ? Get(whole, x, y - 2) : Get(before, x, y))
            << flags << " " << x << "," << y;
      }
  }
}

TEST(CopyOriented, SelfSourceGivesWhatASeparateCopyGives) {
  const TPoint places[] = {{0, 0}, {3, 2}, {-2, 5}, {4, -3}};
  for (int flags = 0; flags < 8; ++flags)
    for (TPoint at : places) {
      // All three start identical; only self is read and written at once, so a source pixel
      // overwritten before it was read would show as a difference from other.
      TPixels self(12, 9), other(12, 9), copy(12, 9);
      FillRandom(self, 21);
      FillRandom(other, 21);
      FillRandom(copy, 21);
      self.CopyOriented(at.X, at.Y, &self, flags & 1, flags & 2, flags & 4);
      other.CopyOriented(at.X, at.Y, &copy, flags & 1, flags & 2, flags & 4);
      ASSERT_TRUE(SamePixels(self, other)) << flags << " at " << at.X << "," << at.Y;
    }
}

}  // namespace
