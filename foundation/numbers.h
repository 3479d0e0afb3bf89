#pragma once
// Integer and 16.16 fixed-point arithmetic shared by every layer. Products that
// can pass 2^31 go through 64-bit intermediates; the divisions require a
// non-zero divisor and a quotient that fits in 32 bits (the caller's limit).
#include <cstdint>

#include "platform/method.h"

// The larger / the smaller of two integers.
constexpr int32_t IntMax(int32_t a, int32_t b) { return a > b ? a : b; }
constexpr int32_t IntMin(int32_t a, int32_t b) { return a < b ? a : b; }

// Swaps A and B when B < A, so that A <= B afterwards.
inline void OrderPair(int32_t& a, int32_t& b) {
  if (b < a) {
    int32_t t = a;
    a = b;
    b = t;
  }
}

// Arithmetic shift right by Bits mod 32.
constexpr int32_t ShiftRightSigned(int32_t value, uint8_t bits) { return value >> (bits & 31); }

// A*B div C with a 64-bit unsigned product.
constexpr uint32_t MulDivUnsigned(uint32_t a, uint32_t b, uint32_t c) {
  return static_cast<uint32_t>(static_cast<uint64_t>(a) * b / c);
}

// A*B div C with a 64-bit signed product, truncated toward zero.
constexpr int32_t MulDiv64(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
}

// (A*B + C) div D with a 64-bit intermediate, truncated toward zero.
constexpr int32_t MulAddDiv(int32_t a, int32_t b, int32_t c, int32_t d) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b + c) / d);
}

// A*B / C rounded to the nearest integer, halves away from zero.
constexpr int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c;
  int64_t r = p % c;
  int64_t ar = r < 0 ? -r : r;
  int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
  if (2 * ar >= ac && r != 0) q += ((p < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int32_t>(q);
}

// Value raised to Min, then lowered to Max (Max wins when Min > Max).
constexpr int32_t ClampInt(int32_t value, int32_t min, int32_t max) {
  if (value < min) value = min;
  if (value > max) value = max;
  return value;
}

// Value clamped to 0..255.
constexpr int32_t ClampByte(int32_t value) { return value < 0 ? 0 : (value > 255 ? 255 : value); }

// Cyclic neighbours of an index in 0..Count-1.
constexpr int32_t PrevIndex(int32_t index, int32_t count) {
  --index;
  if (index < 0) index += count;
  return index;
}
constexpr int32_t NextIndex(int32_t index, int32_t count) {
  ++index;
  if (index >= count) index -= count;
  return index;
}

// The largest multiple of Step <= Value, the smallest multiple >= Value
// (negative values too); Step <= 1 returns Value.
constexpr int32_t RoundDownTo(int32_t value, int32_t step) {
  if (step <= 1) return value;
  int64_t r = value % step;
  if (r < 0) r += step;
  return static_cast<int32_t>(value - r);
}
constexpr int32_t RoundUpTo(int32_t value, int32_t step) {
  if (step <= 1) return value;
  int64_t r = value % step;
  if (r < 0) r += step;
  return r == 0 ? value : static_cast<int32_t>(value - r + step);
}

// True when both method pointers name the same object and the same function.
template <typename Signature>
bool SameMethod(const TMethodPointer<Signature>& a, const TMethodPointer<Signature>& b) {
  return a == b;
}

// A div B, truncated toward zero.
constexpr int32_t DivInt(int32_t a, int32_t b) { return a / b; }

// The largest integer <= X.
int32_t FloorToInt(double x);

// 16.16 fixed point: high 16 bits whole part, low 16 bits fraction; a pixel
// centre has the fraction $8000.
constexpr int32_t FixedOne = 0x10000;
constexpr int32_t FixedHalf = 0x8000;

// X*65536 rounded to nearest, ties to even.
int32_t FloatToFixed(double x);

// IntPart shl 16 or Fraction.
constexpr int32_t MakeFixed(int32_t intPart, uint16_t fraction) {
  return static_cast<int32_t>((static_cast<uint32_t>(intPart) << 16) | fraction);
}

// A - B (wrapping, never undefined).
constexpr int32_t SubtractFixed(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// (A*B) shr 16 of the 64-bit signed product.
constexpr int32_t MultiplyFixed(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

// (A*65536) div B with a 64-bit intermediate.
constexpr int32_t DivideFixed(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<int64_t>(a) * 65536 / b);
}

// The weighted average (Prev + 2*Cur + Next) / 4, kept inside the pixel cell
// of Cur. The sum is taken in 64 bits: coordinates near the picture size limit
// would overflow 32.
constexpr int32_t SmoothFixed(int32_t prev, int32_t cur, int32_t next) {
  int64_t s = (static_cast<int64_t>(prev) + 2 * static_cast<int64_t>(cur) + next) >> 2;
  int64_t low = cur & ~int32_t(0xFFFF);
  int64_t high = cur | int32_t(0xFFFF);
  if (s < low) s = low;
  if (s > high) s = high;
  return static_cast<int32_t>(s);
}
