/*
 * Compares the precomputed byte tables with the formulas they stand for, mostly over their whole
 * index range. The multiply table comes first because complement, union and the check of the ratio
 * table are expressed through it. The hue tables are tested by sample rows at sector borders and
 * by rules that must hold across the wheel.
 */
#include "foundation/lookup_tables.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

TEST(LookupTables, MultiplyMatchesFormulaAndMirrorsExactly) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      // Adding 127 before the division rounds to nearest: 128 * 128 = 16384, and (16384 + 127) /
      // 255 gives 64.
      ASSERT_EQ(MultiplyTable[a][b], (a * b + 127) / 255) << a << "," << b;
      // The two weights a and 255 - a split b without losing a level. This works because 255 is
      // odd: a product over 255 never ends in exactly one half, so one part rounds up by what the
      // other rounds down.
      ASSERT_EQ(MultiplyTable[a][b] + MultiplyTable[255 - a][b], b) << a << "," << b;
      ASSERT_EQ(MultiplyTable[a][b], MultiplyTable[b][a]);
    }
  EXPECT_EQ(MultiplyTable[128][255], 128);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(MultiplyTable[255][b], b);
    EXPECT_EQ(MultiplyTable[0][b], 0);
  }
}

TEST(LookupTables, ComplementAndUnion) {
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      ASSERT_EQ(ComplementTable[a][b], b - MultiplyTable[a][b]);
      ASSERT_EQ(ComplementTable[a][b], MultiplyTable[255 - a][b]);
      // Coverage of two overlapping shapes: 128 and 128 give 256 - 64 = 192.
      ASSERT_EQ(UnionTable[a][b], a + b - MultiplyTable[a][b]);
      ASSERT_GE(UnionTable[a][b], a > b ? a : b);  // never less than either coverage
    }
  EXPECT_EQ(UnionTable[255][0], 255);
  EXPECT_EQ(UnionTable[128][128], 192);
}

TEST(LookupTables, RatioIsCappedInverseOfMultiply) {
  EXPECT_EQ(RatioTable[0][0], 0);
  EXPECT_EQ(RatioTable[1][0], 255);
  EXPECT_EQ(RatioTable[1][2], 127);
  EXPECT_EQ(RatioTable[200][255], 200);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      // The order of the cases matters: a == 0 is taken first, and b < a then catches b == 0, so
      // the division never sees a zero. b / 127 adds 0, 1 or 2 as a small rounding aid: 1 over 2
      // gives 255 / 2 = 127, and 200 over 255 gives 51002 / 255 = 200.
      int expected = a == 0 ? 0 : (b < a ? 255 : (a * 255 + b / 127) / b);
      ASSERT_EQ(RatioTable[a][b], expected) << a << "," << b;
      if (a >= 1 && a <= b) {
        // Scaling the ratio back by the denominator gives the numerator again, within one.
        ASSERT_NEAR(MultiplyTable[RatioTable[a][b]][b], a, 1) << a << "," << b;
      }
    }
  for (int a = 1; a < 256; ++a) EXPECT_EQ(RatioTable[a][a], 255);
}

TEST(LookupTables, SmallTables) {
  for (int v = 0; v < 256; ++v) ASSERT_EQ(PopCountTable[v], std::popcount(unsigned(v)));
  EXPECT_EQ(std::string(HexDigitChars, 16), "0123456789ABCDEF");
  for (int c = 0; c < 256; ++c) {
    // Characters that are not hex digits also give 0, so the table alone cannot tell them from
    // '0'.
    int value = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : 0;
    ASSERT_EQ(HexDigitValues[c], value) << c;
    int fold = (c >= 'a' && c <= 'z') ? c - 32 : c;
    ASSERT_EQ(CaseFoldTable[c], fold) << c;
  }
  EXPECT_EQ(CaseFoldTable['y'], 'Y');
  EXPECT_EQ(CaseFoldTable['z'], 'Z');
  EXPECT_EQ(CaseFoldTable[0xE9], 0xE9);  // accented code-page letters are left alone
}

TEST(LookupTables, CapacitySteps) {
  // Each row is first index, last index and next capacity; -1 stands for k + 1. A capacity of 12
  // to 15 thus grows to 16, and 16 to 23 grows to 24.
  const int32_t expected[][3] = {{0, 3, -1},      {4, 5, 6},       {6, 7, 8},      {8, 11, 12},
                                 {12, 15, 16},    {16, 23, 24},    {24, 31, 32},   {32, 47, 48},
                                 {48, 63, 64},    {64, 95, 96},    {96, 127, 128}, {128, 191, 192},
                                 {192, 255, 256}, {256, 383, 384}, {384, 511, 512}};
  for (const auto& range : expected)
    for (int k = range[0]; k <= range[1]; ++k)
      ASSERT_EQ(CapacitySteps[k], range[2] < 0 ? k + 1 : range[2]) << k;
}

TEST(LookupTables, HueWheelTellingRows) {
  struct Row {
    int Hue, R, G, B;
  };
  // Rows in pairs on both sides of a sector border: green climbs from 249 at hue 42 to 255 at 43,
  // where red starts to fall. Hue 255 is one step short of wrapping to red.
  const Row rows[] = {{0, 255, 0, 0},   {42, 255, 249, 0},  {43, 255, 255, 0},
                      {84, 7, 255, 0},  {85, 0, 255, 0},    {170, 0, 6, 255},
                      {171, 0, 0, 255}, {213, 255, 0, 255}, {255, 255, 0, 6}};
  for (const Row& row : rows) {
    EXPECT_EQ(HueWheelTable[row.Hue], MakeRGBA(uint8_t(row.R), uint8_t(row.G), uint8_t(row.B), 0)) << row.Hue;
  }
  // Every entry is a fully saturated colour: one channel 255, one 0.
  for (int h = 0; h < 256; ++h) {
    TRGBA c = HueWheelTable[h];
    int mx = std::max({c.R, c.G, c.B}), mn = std::min({c.R, c.G, c.B});
    ASSERT_EQ(mx, 255) << h;
    ASSERT_EQ(mn, 0) << h;
    ASSERT_EQ(c.A, 0);
  }
}

TEST(LookupTables, HueSectorsCoverEveryChannelOrder) {
  // Three channels that are not all equal can be ordered in twelve ways: six strict orders and six
  // with one equal pair. The other indices must hold zeros.
  const int valid[] = {36, 38, 54, 22, 18, 19, 27, 11, 9, 13, 45, 37};
  int listed = 0;
  for (int i = 0; i < 64; ++i) {
    bool isValid = std::find(std::begin(valid), std::end(valid), i) != std::end(valid);
    if (!isValid) {
      EXPECT_EQ(HueSectorTable[i].HueFrom, 0) << i;
      EXPECT_EQ(HueSectorTable[i].HueTo, 0) << i;
    }
    listed += isValid;
  }
  EXPECT_EQ(listed, 12);
  // Every non-grey colour lands on a listed order.
  for (int r = 0; r < 256; r += 51)
    for (int g = 0; g < 256; g += 51)
      for (int b = 0; b < 256; b += 51) {
        // Grey has no hue, so it has no sector.
        if (r == g && g == b) continue;
        int index = HueSectorIndex(r, g, b);
        EXPECT_NE(std::find(std::begin(valid), std::end(valid), index), std::end(valid)) << r << g << b;
      }
  EXPECT_EQ(HueSectorTable[38].HueFrom, 0);
  EXPECT_EQ(HueSectorTable[38].HueTo, 43);
  // Red is 256 here and not 0, which keeps the span to 213 at 43 steps along the short side of the
  // wheel.
  EXPECT_EQ(HueSectorTable[37].HueFrom, 256);  // wraps to red
  EXPECT_EQ(HueSectorTable[37].HueTo, 213);
}

}  // namespace
