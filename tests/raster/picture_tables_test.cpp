// The lookup tables of the picture code: their defining formulas, identities
// and telling values.
#include "raster/picture_tables.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>

#include "tests/raster/picture_test_helpers.h"
#include "tests/support/table_checksums.h"

using namespace picture_test;

namespace {

// The steps are signed bytes, added to a byte modulo 256.
TEST(PictureTablesTest, LerpTableMovesTowardTheTarget) {
  for (int d = -255; d <= 255; ++d) {
    ASSERT_EQ(LerpTable[255][256 + d], int8_t(d));
    ASSERT_EQ(LerpTable[0][256 + d], 0);
  }
  for (int w = 0; w < 256; ++w)
    for (int v = 0; v < 256; ++v)
      for (int t = 0; t < 256; t += 3)
        ASSERT_EQ(uint8_t(v + LerpTable[w][256 + t - v]), Lf(w, v, t)) << w << " " << v << " " << t;
}

TEST(PictureTablesTest, SqrtTableRoundsToNearest) {
  EXPECT_EQ(SqrtTable[65025], 65280);  // luminance of white
  EXPECT_EQ(SqrtTable[2], 362);
  EXPECT_EQ(SqrtTable[0], 0);
  EXPECT_EQ(SqrtTable[65536], 65536);
  for (int i = 0; i <= 65536; ++i) ASSERT_EQ(SqrtTable[i], std::lround(std::sqrt(double(i)) * 256)) << i;
}

TEST(PictureTablesTest, SquareTablesAndLuminance) {
  for (int j = -255; j <= 255; ++j) {
    ASSERT_EQ(SquareTable9[j], 9 * j * j);
    ASSERT_EQ(SquareTable16[j], 16 * j * j);
    ASSERT_EQ(SquareTable4[j], 4 * j * j);
  }
  EXPECT_EQ(PixelLuminance(255, 255, 255), 65280);
  EXPECT_EQ(PixelLuminance(128, 128, 128), 32768);
  EXPECT_EQ(PixelLuminance(0, 0, 0), 0);
}

TEST(PictureTablesTest, GammaRamps) {
  for (int v = 0; v < 256; ++v) {
    ASSERT_EQ(DarkenRampTable[255][v], v);  // identity rows
    ASSERT_EQ(LightenRampTable[255][v], v);
    ASSERT_EQ(DarkenRampTable[0][v], 0);
    ASSERT_EQ(DarkenRampTable[v][0], 0);
    ASSERT_EQ(LightenRampTable[v][0], 0);
    if (v > 0) {
      ASSERT_EQ(LightenRampTable[0][v], 255);
    }
  }
  struct Case {
    const uint8_t (&Table)[256][256];
    int M, V, Expected;
  };
  const Case cases[] = {{DarkenRampTable, 128, 128, 65},   {DarkenRampTable, 1, 254, 94},
                        {DarkenRampTable, 64, 200, 97},    {DarkenRampTable, 200, 10, 4},
                        {LightenRampTable, 128, 128, 180}, {LightenRampTable, 1, 1, 250},
                        {LightenRampTable, 64, 10, 113},   {LightenRampTable, 200, 100, 122}};
  for (const Case& c : cases) EXPECT_EQ(c.Table[c.M][c.V], c.Expected) << c.M << " " << c.V;
  // Every entry is the rounded power; none lies near a half, so double precision decides them all.
  for (int m = 1; m < 256; ++m)
    for (int v = 1; v < 256; ++v) {
      ASSERT_EQ(DarkenRampTable[m][v], std::lround(255 * std::pow(v / 255.0, 255.0 / m))) << m << " " << v;
      ASSERT_EQ(LightenRampTable[m][v], std::lround(255 * std::pow(v / 255.0, m / 255.0))) << m << " " << v;
    }
}

// The ramps were first built with the long double exponential throughout;
// the faster build must give every byte as that one did.
TEST(PictureTablesTest, GammaRampsMatchTheLongDoubleComputation) {
  long double logs[256] = {};
  for (int v = 1; v < 256; ++v) logs[v] = std::log((long double)v / 255.0L);
  auto round = [](long double x) { return int(std::nearbyint(x)); };
  for (int m = 1; m < 256; ++m)
    for (int v = 1; v < 256; ++v) {
      ASSERT_EQ(DarkenRampTable[m][v], round(255.0L * std::exp(255.0L * logs[v] / m))) << m << " " << v;
      ASSERT_EQ(LightenRampTable[m][v], round(255.0L * std::exp(m * logs[v] / 255.0L))) << m << " " << v;
    }
}

TEST(PictureTablesTest, HalfSumTableDarkensBelowAndLightensAbove128) {
  for (int v = 0; v < 256; ++v) ASSERT_EQ(HalfSumTable[128][v], v);
  EXPECT_EQ(HalfSumTable[0][0], 0);
  EXPECT_EQ(HalfSumTable[0][255], 63);
  EXPECT_EQ(HalfSumTable[255][0], 63);
  EXPECT_EQ(HalfSumTable[255][1], 191);
  for (int b = 0; b < 256; ++b)
    for (int v = 0; v < 256; ++v) {
      int s = b < 128    ? std::max(0, (DarkenRampTable[2 * b][v] + b + v - 128) / 2)
              : b == 128 ? v
                         : std::min(255, (LightenRampTable[510 - 2 * b][v] + b + v - 128) / 2);
      ASSERT_EQ(HalfSumTable[b][v], s) << b << " " << v;
    }
}

TEST(PictureTablesTest, BumpRampCurves) {
  for (int a = 0; a < 256; ++a) {
    ASSERT_EQ(BumpRampTable[0][a], a < 128 ? 0 : 255 * (a - 128) / 128) << a;
    ASSERT_EQ(BumpRampTable[255][a], a <= 127 ? 255 * a / 128 : 255) << a;
  }
  EXPECT_EQ(BumpRampTable[0][255], 253);  // never 255
  // Each row rises monotonically from 0 to at most 255.
  for (int s = 0; s < 256; ++s)
    for (int a = 1; a < 256; ++a) ASSERT_GE(BumpRampTable[s][a], BumpRampTable[s][a - 1]) << s << " " << a;
}

TEST(PictureTablesTest, CoverageTable) {
  EXPECT_EQ(CoverageTable[64], 255);
  EXPECT_EQ(CoverageTable[32], 127);
  EXPECT_EQ(CoverageTable[0], 0);
}

// The tables are computed at build time: every byte as the start-up used to
// compute them (the CRC-32s of those tables, taken before the move).
TEST(PictureTablesTest, BuiltTablesHoldTheBytesOnceComputedAtStartUp) {
  ExpectTableChecksums({
      {"Lerp", LerpTable, sizeof LerpTable, 0x8b0d5758},
      {"Sqrt", SqrtTable, sizeof SqrtTable, 0xb2d89aa6},
      {"Square9", SquareTable9 - 255, 511 * 4, 0xeaf59a6d},
      {"Square16", SquareTable16 - 255, 511 * 4, 0x98f29ac7},
      {"Square4", SquareTable4 - 255, 511 * 4, 0xd8737ec7},
      {"DarkenRamp", DarkenRampTable, sizeof DarkenRampTable, 0xf5423cfd},
      {"LightenRamp", LightenRampTable, sizeof LightenRampTable, 0x5cde9c29},
      {"HalfSum", HalfSumTable, sizeof HalfSumTable, 0xafb603e6},
      {"BumpRamp", BumpRampTable, sizeof BumpRampTable, 0x5d8d160a},
      {"Coverage", CoverageTable, sizeof CoverageTable, 0xd2725d75},
  });
}

}  // namespace
