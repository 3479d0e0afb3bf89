#pragma once
// The byte tables that every per-pixel product, complement, union and ratio of
// alpha and colour reads instead of multiplying and dividing. They are built
// at compile time, so they are ready before any start-up code runs, and they
// are read-only. Each is a plain array: MultiplyTable[a] is a row pointer.
#include <cstdint>

#include "foundation/rgba_colors.h"

// [a][b] = (a*b + 127) div 255; [a][b] + [255-a][b] = b exactly.
extern const uint8_t (&MultiplyTable)[256][256];
// [a][b] = b - MultiplyTable[a][b]: b scaled by (255 - a)/255.
extern const uint8_t (&ComplementTable)[256][256];
// [a][b] = a + b - MultiplyTable[a][b]: one coverage laid over another.
extern const uint8_t (&UnionTable)[256][256];
// [numerator][denominator]: a*255/b capped at 255 (row 0 all 0; 255 where b < a),
// the inverse of MultiplyTable.
extern const uint8_t (&RatioTable)[256][256];
// The number of set bits of each byte.
extern const uint8_t (&PopCountTable)[256];

// The fully saturated colour of each hue of the wheel (alpha byte 0).
extern const TRGBA (&HueWheelTable)[256];

// The hue interval for each order of the three channels; see HueSectorIndex.
struct THueSector {
  int32_t HueFrom;
  int32_t HueTo;
};
extern const THueSector (&HueSectorTable)[64];

// 32*(R is max) + 16*(G is max) + 8*(B is max) + 4*(R not min) + 2*(G not min) + (B not min).
constexpr int32_t HueSectorIndex(int32_t r, int32_t g, int32_t b) {
  int32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  return 32 * (r == mx) + 16 * (g == mx) + 8 * (b == mx) + 4 * (r != mn) + 2 * (g != mn) + (b != mn);
}

// "0".."9", "A".."F".
extern const char (&HexDigitChars)[16];
// "0".."9" -> 0..9, "A".."F" and "a".."f" -> 10..15, every other character 0.
extern const uint8_t (&HexDigitValues)[256];
// "a".."z" -> "A".."Z", every other byte to itself (ASCII letters only).
extern const uint8_t (&CaseFoldTable)[256];
// Entry k: the smallest of 1, 2, 3, 4, 6, 8, 12, ..., 384, 512 greater than k.
extern const int32_t (&CapacitySteps)[512];
