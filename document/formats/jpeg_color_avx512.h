#pragma once
// The YCbCr writers of the JPEG decoder in 512-bit vectors, for the row
// conversions of jpeg_color.cpp where the processor has them, and the exact
// 16-bit forms of the chroma terms both vector forms compute.
#include <cstdint>

struct TBGRA;

// The terms in 16-bit multiplies, with d = sample - 128 (-128..127): the
// red term is exactly d + ((13172 d + 16356) >> 15), the blue term
// d + ((25297 d + 16397) >> 15), and the green term, the rounded sum of two
// 16.16 table entries, (-748830 dcr - 360857 dcb + 524298) >> 20; the
// constants were searched for and a test checks the terms of every pair of
// samples against the tables. The green constants do not fit in 16 bits:
// each is High * 256 + Low.
namespace jpeg_chroma_terms {
constexpr int16_t RedK = 13172, RedC = 16356, BlueK = 25297, BlueC = 16397;
constexpr int16_t GreenCrHigh = -2925, GreenCrLow = -30, GreenCbHigh = -1410, GreenCbLow = 103;
constexpr int32_t GreenC = 524298;
}  // namespace jpeg_chroma_terms

// The first pixels of a row, a whole number of 32 (64 for chroma factor 2)
// at a time; each returns how many it wrote, and the caller does the rest.
// Bypass: streaming stores where Out is 16-byte aligned (else plain ones).
// YCbCr with chroma samples each serving Factor (1 or 2) pixels of the row:
int32_t JPegYCbCrPixelsAVX512(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t factor,
                              int32_t width, TBGRA* out, bool bypass);
// Luma plus the red, green and blue terms of each pixel:
int32_t JPegLumaPixelsAVX512(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b,
                             int32_t width, TBGRA* out, bool bypass);
