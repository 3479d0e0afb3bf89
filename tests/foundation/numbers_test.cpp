/*
 * Checks the integer and 16.16 fixed-point helpers with cases picked at the edges: halves,
 * negative values, zero steps and products wider than 32 bits. The helpers round differently, some
 * to nearest, some toward zero and some downward, so the expected values for negative input are
 * what tells them apart.
 */
#include "foundation/numbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(Numbers, MulDivRoundRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t A, B, C, Expected;
  };
  // A half moves away from zero whatever the signs: 3 / -2 = -1.5 gives -2, while 7 * 3 / 4 = 5.25
  // gives 5. The last row needs a product wider than 32 bits.
  const Case cases[] = {{1, 1, 3, 0},
                        {1, 1, 2, 1},
                        {-1, 1, 2, -1},
                        {5, 1, 1, 5},
                        {3, 1, -2, -2},
                        {-3, 1, -2, 2},
                        {2, 1, 3, 1},
                        {-2, 1, 3, -1},
                        {7, 3, 4, 5},
                        {-7, 3, 4, -5},
                        {1, 0, 7, 0},
                        {65536, 65536, 131072, 32768},
                        {INT_MAX, 2, 4, 1073741824}};
  for (const Case& c : cases)
    EXPECT_EQ(MulDivRound(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Numbers, WideProductsDoNotOverflow) {
  EXPECT_EQ(MulDiv64(1 << 30, 1 << 20, 1 << 25), 1 << 25);
  EXPECT_EQ(MulDiv64(-7, 1, 2), -3);  // truncated toward zero
  // The third argument is added before dividing: (2^32 - 1) / 65536 is just under 65536 and
  // truncates to 65535.
  EXPECT_EQ(MulAddDiv(1 << 30, 4, -1, 1 << 16), (int32_t)(((int64_t(1) << 32) - 1) / 65536));
  EXPECT_EQ(MulAddDiv(-3, 1, -2, 2), -2);
  // The product, 1.2e19, exceeds a signed 64-bit integer but fits an unsigned one.
  EXPECT_EQ(MulDivUnsigned(4000000000u, 3000000000u, 4000000000u), 3000000000u);
}

TEST(Numbers, IndexAndRoundingHelpers) {
  EXPECT_EQ(PrevIndex(0, 5), 4);
  EXPECT_EQ(PrevIndex(3, 5), 2);
  EXPECT_EQ(NextIndex(4, 5), 0);
  EXPECT_EQ(NextIndex(1, 5), 2);
  struct Case {
    int32_t Value, Step, Down, Up;
  };
  // Negative values round by direction and not toward zero: -5 goes down to -8 and up to -4. A
  // step of 1 or less returns the value unchanged.
  const Case cases[] = {{-5, 4, -8, -4}, {5, 4, 4, 8}, {8, 4, 8, 8},  {-8, 4, -8, -8},
                        {5, 1, 5, 5},    {5, 0, 5, 5}, {5, -3, 5, 5}, {0, 7, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundDownTo(c.Value, c.Step), c.Down) << c.Value << " step " << c.Step;
    EXPECT_EQ(RoundUpTo(c.Value, c.Step), c.Up) << c.Value << " step " << c.Step;
  }
  EXPECT_EQ(ClampInt(5, 10, 3), 3);  // Max wins
  EXPECT_EQ(ClampInt(-1, 0, 9), 0);
  EXPECT_EQ(ClampByte(300), 255);
  EXPECT_EQ(ClampByte(-3), 0);
  // 33 mod 32 is 1, and -8 shifted by one is -4.
  EXPECT_EQ(ShiftRightSigned(-8, 33), -4);  // shift count mod 32
  EXPECT_EQ(ShiftRightSigned(-1, 31), -1);
  int32_t a = 9, b = 2;
  OrderPair(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 9);
}

TEST(Numbers, FloorToIntAndFixedConversion) {
  EXPECT_EQ(FloorToInt(-0.5), -1);
  EXPECT_EQ(FloorToInt(2.5), 2);
  EXPECT_EQ(FloorToInt(-2.5), -3);
  EXPECT_EQ(FloorToInt(2.9999), 2);
  EXPECT_EQ(FloorToInt(-3.0), -3);
  EXPECT_EQ(FloatToFixed(1.0), 65536);
  EXPECT_EQ(FloatToFixed(0.5 / 65536), 0);  // ties to even
  EXPECT_EQ(FloatToFixed(1.5 / 65536), 2);
  EXPECT_EQ(FloatToFixed(-2.25), -147456);
  // The fraction is added upward from the whole part: -65536 + 32768 = -32768, which is -0.5.
  EXPECT_EQ(MakeFixed(-1, 0x8000), -32768);
  EXPECT_EQ(MakeFixed(3, 0x8000), 3 * 65536 + 32768);
}

TEST(Numbers, FixedArithmetic) {
  EXPECT_EQ(MultiplyFixed(3 * 65536, 65536 / 2), 3 * 32768);
  // The product -1 shifted right by 16 stays -1; a division would give 0.
  EXPECT_EQ(MultiplyFixed(-1, 1), -1);  // arithmetic shift of the product
  EXPECT_EQ(DivideFixed(65536, 3 * 65536), 21845);
  // The dividend is widened before it is scaled, as 16000 * 2^32 needs 64 bits.
  EXPECT_EQ(DivideFixed(16000 * 65536, 65536 * 2), 8000 * 65536);
  EXPECT_EQ(SubtractFixed(5, 7), -2);
}

TEST(Numbers, SmoothFixedStaysInTheCellOfCur) {
  const int32_t cell = 10 * 65536;
  EXPECT_EQ(SmoothFixed(cell, cell + 0x8000, cell + 0x10000), cell + 0x8000);
  EXPECT_EQ(SmoothFixed(cell - 0x40000, cell, cell - 0x40000), cell);  // pulled below: clamped to the start
  // 0xFFFF is the largest fraction that keeps the whole part at 10, so a point pulled above its
  // cell stops there.
  EXPECT_EQ(SmoothFixed(cell + 0x40000, cell, cell + 0x40000), cell + 0xFFFF);
  // Near the 16384-pixel limit the sum passes 2^31; it must still average.
  const int32_t far = 16383 * 65536 + 0x8000;
  EXPECT_EQ(SmoothFixed(far, far, far), far);
  const int32_t neg = -16383 * 65536;
  EXPECT_EQ(SmoothFixed(neg, neg, neg), neg);
}

}  // namespace
