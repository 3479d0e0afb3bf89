#pragma once
// The sixteen-pixel forms of the vector row operators (AVX-512BW), which the
// row functions of compositing_rows.h choose where the processor has it. They
// give the bytes of the table forms, as the eight-pixel forms do.
#include <cstddef>
#include <cstdint>

#include "raster/pixels.h"

namespace compositing_rows::avx512 {

// The nudge of the vector forms' ratio (TLanes8::Ratio): any float from
// -0.4921192 to -0.4921041 gives the table's ratios (checked for every pair
// by the tests); this one is in the middle.
constexpr float RatioNudge = -0.4921115f;

// Whether the processor (and the system) can run these forms; only then may
// the functions below be called.
bool Available();

void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count);
void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
// Source-over on Rows rows of Count (1..16) pixels, one step per row; the
// steps from a row to the next are in bytes.
void DrawOverShortRows(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count, int32_t rows);

}  // namespace compositing_rows::avx512
