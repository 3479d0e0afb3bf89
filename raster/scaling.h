#pragma once
// Exact integer arithmetic of the resampling kernels: the products and
// quotients they compute instead of reading tables or dividing per pixel.
// Each gives the same bytes as the table or the division it replaces.
#include <cstdint>

// a*b/255 rounded to nearest, for bytes a and b: MultiplyTable[a][b].
constexpr uint32_t MultiplyByte(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// floor(n / Divisor) for every n < 2^30 by one multiplication and a shift,
// with a reciprocal rounded up once per divisor (1 <= Divisor < 2^31).
struct TExactDivisor {
  uint64_t Magic = 1;
  uint32_t Shift = 0;

  static constexpr TExactDivisor For(uint32_t divisor) {
    uint32_t l = 0;
    while ((uint64_t(1) << l) < divisor) ++l;
    TExactDivisor r;
    r.Shift = 30 + l;
    r.Magic = ((uint64_t(1) << r.Shift) + divisor - 1) / divisor;
    return r;
  }
  constexpr uint32_t Divide(uint32_t n) const { return uint32_t((n * Magic) >> Shift); }
};

// Whether the smooth stretch may use its vector kernels where the processor
// has them (both give the same bytes; tests compare them).
extern bool StretchVectorKernels;

// floor(n / Total) for Total <= SmallQuotientLimit and n <= 255*Total, from
// a float reciprocal: the error of the two roundings stays far below the bias
// and the bias far below 1/Total, so truncation lands on the exact quotient.
constexpr uint32_t SmallQuotientLimit = 1024;
constexpr float SmallQuotientBias = 1.0f / 4096;
inline float SmallReciprocal(uint32_t total) { return total ? 1.0f / float(total) : 0.0f; }
inline uint32_t SmallQuotient(uint32_t n, float reciprocal) {
  return uint32_t(float(n) * reciprocal + SmallQuotientBias);
}

// x div 255 for 0 <= x <= 255*255, in 16-bit arithmetic (no sum passes 65280).
constexpr uint32_t DivideBy255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
