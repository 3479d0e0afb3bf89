// Pictures at the 16384-pixel limit: addresses, sums and placements stay
// exact. The work is kept small by narrow clips; the storage is allocated but
// mostly never touched.
#include <gtest/gtest.h>

#include "raster/pixels.h"
#include "tests/raster/picture_test_helpers.h"

using namespace picture_test;

namespace {

constexpr int32_t kMax = MaxPixelsSize;

TEST(PixelsLimitTest, AddressesOfTheLargestPicture) {
  TPixels p(kMax, kMax);
  EXPECT_EQ(p.Bits.Size, 1 << 30);
  EXPECT_EQ(p.ScanLine0, p.Bits.Memory + (1 << 30) - kMax * 4);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.PixelPtr(kMax - 1, kMax - 1)), p.Bits.Memory + (kMax - 1) * 4);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(p.PixelPtr(kMax - 1, 0)), p.Bits.Memory + (1 << 30) - 4);
  // A narrow clip at the far corner: placed sources and fills land there.
  p.SetClipRect(TRect{kMax - 40, kMax - 40, kMax, kMax});
  p.Clear();
  *p.PixelAt(kMax - 41, kMax - 41) = TBGRA{9, 9, 9, 9};
  auto src = RandomPicture(64, 64);
  p.Origin = TPoint{kMax - 100, kMax - 100};
  p.CopyFrom(50, 50, src.get());  // stored kMax - 50: its last 40 columns and rows inside
  p.Origin = TPoint{};
  EXPECT_EQ(p.GetPixel(kMax - 1, kMax - 1), *src->PixelAt(49, 49));
  EXPECT_EQ(p.GetPixel(kMax - 40, kMax - 40), *src->PixelAt(10, 10));
  EXPECT_EQ(p.GetPixel(kMax - 41, kMax - 41), (TBGRA{9, 9, 9, 9}));  // outside the clip
  p.CopyTiled(kMax - 3, kMax - 5, src.get());
  for (int32_t y = kMax - 40; y < kMax; ++y)
    for (int32_t x = kMax - 40; x < kMax; ++x)
      ASSERT_EQ(*p.PixelAt(x, y), *src->PixelAt((x - kMax + 3 + 64) % 64, (y - kMax + 5 + 64) % 64));
  p.FillRect(TRect{0, 0, kMax, kMax}, TRGBA{1, 2, 3, 255});
  EXPECT_EQ(p.SumAlpha(), int64_t(40) * 40 * 255);
  EXPECT_EQ(p.MaxAlpha(), 255);
}

TEST(PixelsLimitTest, SumAlphaPassesThe32BitRange) {
  // A full-width band of 16384 x 520 opaque pixels sums to more than 2^31.
  TPixels p(kMax, 520);
  p.Fill(TRGBA{0, 0, 0, 255});
  EXPECT_EQ(p.SumAlpha(), int64_t(kMax) * 520 * 255);
  EXPECT_GT(p.SumAlpha(), int64_t(INT32_MAX));
}

TEST(PixelsLimitTest, AverageColorOfMoreThan2To24Pixels) {
  // Alpha sums past 2^32 and colour sums past 2^40: 16384 x 1040 pixels.
  TPixels p(kMax, 1040);
  p.Fill(TRGBA{200, 100, 50, 255});
  p.FillRect(TRect{0, 0, kMax, 520}, TRGBA{0, 0, 0, 0});
  EXPECT_EQ(p.AverageColor(), (TRGBA{200, 100, 50, 128}));
}

}  // namespace
