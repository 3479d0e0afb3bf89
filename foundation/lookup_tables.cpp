/*
 * Computes all the tables in one constexpr function into a single constant object, then exposes
 * its members through references. Within BuildTables the order matters: Multiply is filled first
 * because Complement and Union are derived from its entries.
 */
#include "foundation/lookup_tables.h"

namespace {

struct TLookupTables {
  uint8_t Multiply[256][256] = {};
  uint8_t Complement[256][256] = {};
  uint8_t Union[256][256] = {};
  uint8_t Ratio[256][256] = {};
  uint8_t PopCount[256] = {};
  THueSector HueSector[64] = {};
  TRGBA HueWheel[256] = {};
  char HexChars[16] = {};
  uint8_t HexValues[256] = {};
  uint8_t CaseFold[256] = {};
  int32_t Capacity[512] = {};
};

constexpr int32_t Truncate(int64_t a, int64_t b, int64_t c) { return static_cast<int32_t>(a * b / c); }

constexpr void BuildHueWheel(TLookupTables& t) {
  for (int32_t j = 0; j < 256; ++j) {
    int32_t r, g, b;
    // The six ramps are 43, 42, 43, 43, 42 and 43 steps long, 256 in all. Each ramp starts on a
    // pure corner colour and stops short of the next one: j = 42 gives green 42*255/43 = 249, and
    // j = 43 opens the next ramp with green 255.
    if (j <= 42) {
      r = 255, g = Truncate(j, 255, 43), b = 0;
    } else if (j <= 84) {
      r = 255 - Truncate(j - 43, 255, 42), g = 255, b = 0;
    } else if (j <= 127) {
      r = 0, g = 255, b = Truncate(j - 85, 255, 43);
    } else if (j <= 170) {
      r = 0, g = 255 - Truncate(j - 128, 255, 43), b = 255;
    } else if (j <= 212) {
      r = Truncate(j - 171, 255, 42), g = 0, b = 255;
    } else {
      r = 255, g = 0, b = 255 - Truncate(j - 213, 255, 43);
    }
    t.HueWheel[j] = TRGBA{uint8_t(r), uint8_t(g), uint8_t(b), 0};
  }
}

// The last order (red max, blue mid) runs from 256, the wheel's end, which
// wraps to red: its sector is then 43 steps long like the wheel's, and every
// hue of the wheel converts back to itself.
constexpr void BuildHueSectors(TLookupTables& t) {
  struct Row {
    int32_t Index, From, To;
  };
  // Index is a HueSectorIndex value: 38 = 32 + 4 + 2 is red max, green in the middle, blue min,
  // running from 0 to 43. Indices without a row, such as 56 for grey, keep the interval 0, 0.
  constexpr Row rows[] = {{36, 0, 0},    {38, 0, 43},    {54, 43, 43},   {22, 85, 43},
                          {18, 85, 85},  {19, 85, 128},  {27, 128, 128}, {11, 171, 128},
                          {9, 171, 171}, {13, 171, 213}, {45, 213, 213}, {37, 256, 213}};
  for (const Row& row : rows) t.HueSector[row.Index] = THueSector{row.From, row.To};
}

constexpr TLookupTables BuildTables() {
  TLookupTables t;
  // Rows 0..127 by the formula, rows 128..255 as their mirror b - [a][b].
  for (int32_t a = 0; a < 128; ++a)
    for (int32_t b = 0; b < 256; ++b) {
      // Adding 127 rounds to nearest: 100*200 gives 20127 div 255 = 78, and the mirrored row 155
      // gets 200 - 78 = 122.
      int32_t m = (a * b + 127) / 255;
      t.Multiply[a][b] = uint8_t(m);
      t.Multiply[255 - a][b] = uint8_t(b - m);
    }
  for (int32_t a = 0; a < 256; ++a)
    for (int32_t b = 0; b < 256; ++b) {
      int32_t m = t.Multiply[a][b];
      t.Complement[a][b] = uint8_t(b - m);
      t.Union[a][b] = uint8_t(a + b - m);
    }
  // Starting at 1 leaves row 0 zero, and testing b < a first keeps b = 0 away from the division.
  // For a = 100, b = 200 the entry is 25501 div 200 = 127, and MultiplyTable[127][200] leads back
  // to 100.
  for (int32_t a = 1; a < 256; ++a)
    for (int32_t b = 0; b < 256; ++b) t.Ratio[a][b] = b < a ? 255 : uint8_t((a * 255 + b / 127) / b);
  for (int32_t v = 0; v < 256; ++v) {
    int32_t n = 0;
    for (int32_t k = v; k != 0; k >>= 1) n += k & 1;
    t.PopCount[v] = uint8_t(n);
  }
  BuildHueSectors(t);
  BuildHueWheel(t);
  for (int32_t i = 0; i < 16; ++i) t.HexChars[i] = "0123456789ABCDEF"[i];
  for (int32_t c = 0; c < 256; ++c) {
    // Other characters keep the 0 from the initializer, so a result of 0 does not tell "0" from a
    // character that is no hex digit.
    if (c >= '0' && c <= '9') t.HexValues[c] = uint8_t(c - '0');
    if (c >= 'A' && c <= 'F') t.HexValues[c] = uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') t.HexValues[c] = uint8_t(c - 'a' + 10);
    t.CaseFold[c] = (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : uint8_t(c);
  }
  constexpr int32_t steps[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512};
  // The index only moves forward because k rises; the last step, 512, exceeds every k and so ends
  // the search inside the array. Entry 4 is 6, entry 511 is 512.
  int32_t s = 0;
  for (int32_t k = 0; k < 512; ++k) {
    while (steps[s] <= k) ++s;
    t.Capacity[k] = steps[s];
  }
  return t;
}

// With constinit the build fails if the tables cannot be computed at compile time.
alignas(64) constinit const TLookupTables Tables = BuildTables();

}  // namespace

constinit const uint8_t (&MultiplyTable)[256][256] = Tables.Multiply;
constinit const uint8_t (&ComplementTable)[256][256] = Tables.Complement;
constinit const uint8_t (&UnionTable)[256][256] = Tables.Union;
constinit const uint8_t (&RatioTable)[256][256] = Tables.Ratio;
constinit const uint8_t (&PopCountTable)[256] = Tables.PopCount;
constinit const TRGBA (&HueWheelTable)[256] = Tables.HueWheel;
constinit const THueSector (&HueSectorTable)[64] = Tables.HueSector;
constinit const char (&HexDigitChars)[16] = Tables.HexChars;
constinit const uint8_t (&HexDigitValues)[256] = Tables.HexValues;
constinit const uint8_t (&CaseFoldTable)[256] = Tables.CaseFold;
constinit const int32_t (&CapacitySteps)[512] = Tables.Capacity;
