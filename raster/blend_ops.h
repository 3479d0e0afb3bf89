#pragma once
// Per-channel blend arithmetic of the picture code, as table reads:
//   M(a, b)    a*b/255 rounded            C(a, b)  b*(255 - a)/255
//   U(a, b)    a + b - M(a, b)            R(a, b)  a*255/b capped at 255
//   L(w, v, t) the byte v moved toward t by w/255 (LerpTable)
// and computed forms that give the same bytes (checked against the tables by
// the tests) for loops where arithmetic is faster than a look-up.
#include <cstdint>

#include "foundation/lookup_tables.h"
#include "raster/picture_tables.h"

namespace blend_ops {

inline uint8_t M(uint32_t a, uint32_t b) { return MultiplyTable[a][b]; }
inline uint8_t C(uint32_t a, uint32_t b) { return ComplementTable[a][b]; }
inline uint8_t U(uint32_t a, uint32_t b) { return UnionTable[a][b]; }
inline uint8_t R(uint32_t a, uint32_t b) { return RatioTable[a][b]; }
inline uint8_t L(uint32_t w, int32_t v, int32_t t) { return uint8_t(v + LerpTable[w][256 + t - v]); }

// (a*b + 127) div 255 for a, b in 0..255 without a division: with
// x = a*b + 128, (x + (x >> 8)) >> 8 rounds a*b/255 to nearest, and a*b/255
// is never exactly half-way, so both round alike.
constexpr uint32_t MulDiv255(uint32_t a, uint32_t b) {
  uint32_t x = a * b + 128;
  return (x + (x >> 8)) >> 8;
}

// L(w, v, t) computed: v + sign(t - v) * M(w, |t - v|).
constexpr uint8_t LerpComputed(uint32_t w, int32_t v, int32_t t) {
  int32_t d = t - v;
  int32_t m = int32_t(MulDiv255(w, uint32_t(d < 0 ? -d : d)));
  return uint8_t(d < 0 ? v - m : v + m);
}

}  // namespace blend_ops
