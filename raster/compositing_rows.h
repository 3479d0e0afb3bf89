#pragma once
// Row functions of the compositing operations: Count destination pixels D
// combined with the source pixels S (and mask pixels M) at the same index.
// A source may be the destination row itself (the same pointer): every pixel
// is read whole before it is written.
#include <cstddef>
#include <cstdint>

#include "raster/blend_ops.h"
#include "raster/pixels.h"

namespace compositing_rows {

void Copy(TBGRA* d, const TBGRA* s, int32_t count);
void CopyAlpha(TBGRA* d, const TBGRA* s, int32_t count);
// Where the source is visible: colour = Back moved toward the source, alpha 255.
void CopyOverColor(TBGRA* d, const TBGRA* s, int32_t count, TBGRA back);
// Colour moved toward the source by M(Opacity, sA); alpha kept.
void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void BlendTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
// Source-over with the source alpha scaled by Opacity (255: as it is).
void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
// The same, written with table look-ups only: the reference of the tests.
void DrawOverTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
// Source-over at full opacity on Rows rows of Count pixels (row steps in
// bytes): rows of a few pixels, a small dab's, share one set-up.
void DrawOverBlock(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count, int32_t rows);
// Source-over with the source alpha scaled by the mask alpha.
void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count);
void DrawOverMaskedTables(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count);
// The larger alpha wins; colour moved by the source's share of it.
void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void DrawMaxAlphaTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
// (Each "Tables" form is the operation written with table look-ups only,
// the reference of the tests.)

// The forms the plain names choose from, by instruction set: four pixels a
// step (SSE2, which every x86-64 has, else plain code), eight (AVX2) or
// sixteen (AVX-512BW). The plain names take the widest form the processor
// has; the "As" names, for the tests, take the one asked for, or the widest
// the processor has if it lacks that one.
enum class TRowForm { Portable, AVX2, AVX512 };
TRowForm WidestRowForm();
// For the tests and the benchmarks: from now on the plain names (and
// WidestRowForm) take no form wider than Widest, as on a processor that
// lacks the wider ones. Returns the limit it replaces.
TRowForm LimitRowForms(TRowForm widest);
// The same limit for as long as the object lives.
class TRowFormLimit {
 public:
  explicit TRowFormLimit(TRowForm widest) : Previous(LimitRowForms(widest)) {}
  ~TRowFormLimit() { LimitRowForms(Previous); }
  TRowFormLimit(const TRowFormLimit&) = delete;
  TRowFormLimit& operator=(const TRowFormLimit&) = delete;

 private:
  TRowForm Previous;
};
void DrawOverAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void BlendAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);
void DrawOverMaskedAs(TRowForm form, TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count);
void DrawMaxAlphaAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);

// Linear mix of a pixel toward the source by Amount.
inline void MixPixel(TBGRA& d, TBGRA s, uint8_t amount) {
  using namespace blend_ops;
  uint8_t na = L(amount, d.A, s.A);
  uint8_t w = R(M(amount, s.A), na);
  d.A = na;
  d.B = L(w, d.B, s.B);
  d.G = L(w, d.G, s.G);
  d.R = L(w, d.R, s.R);
}

// Erase by a mask alpha: every non-zero mask alpha lowers a non-zero alpha by
// at least 1; 255 erases fully.
inline void ErasePixel(TBGRA& d, uint8_t m) {
  if (m == 0) return;
  uint8_t a = blend_ops::C(m - 1, d.A);
  d.A = a != 0 ? uint8_t(a - 1) : 0;
}

}  // namespace compositing_rows
