#include "raster/compositing_rows_avx512.h"

#include "raster/compositing_rows.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "foundation/avx512_warnings.h"

namespace compositing_rows::avx512 {

#if defined(__SSE2__)

namespace {

// The arithmetic of the eight-pixel forms (compositing_rows.cpp) on sixteen
// pixels, one per 32-bit lane:
//   M(a, b)    ((a*b + 128)*257) >> 16
//   R(a, n)    (a*255 + n div 127) div n as the float quotient a/n times 255
//              plus a nudge, rounded to nearest (exact for every a <= n,
//              see TLanes8::Ratio)
//   L(w, v, t) ((v - 128)*(255 - w) + (t - 128)*w + 32768)*257 >> 16, the
//              byte pairs meeting the weight pairs in one multiply-add.
// The byte unpacks and shuffles work within each 128-bit quarter, as the
// eight-pixel ones work within each half.

#define PICTAVO_AVX512 __attribute__((target("avx512f,avx512bw")))

constexpr uint64_t kAlphaBytes = 0x8888888888888888ull;

struct TLanes16 {
  __m512i Round8, By257, Times255, Flip, LowWeights, HighWeights, WeightFlip, RoundLerp, Alphas;
  __m512 Float255, Nudge;

  // A constant made once per row and held in a register through the loop
  // (left alone, the compiler rebuilds some of them on every step).
  PICTAVO_AVX512 static __m512i Pinned(__m512i v) {
    __asm__("" : "+v"(v));
    return v;
  }

  PICTAVO_AVX512 TLanes16()
      : Round8(Pinned(_mm512_set1_epi32(128))),
        By257(Pinned(_mm512_set1_epi16(257))),
        Times255(Pinned(_mm512_set1_epi32(255))),
        Flip(Pinned(_mm512_set1_epi32(int32_t(0x80808080u)))),
        // The weight byte (byte 0 of each pixel) twice in each word of the
        // four channels of the first and second pixel of each quarter, and
        // of the third and fourth; then the low one flipped to 255 - w.
        LowWeights(Pinned(_mm512_broadcast_i32x4(_mm_setr_epi32(0, 0, 0x04040404, 0x04040404)))),
        HighWeights(Pinned(_mm512_broadcast_i32x4(_mm_setr_epi32(0x08080808, 0x08080808, 0x0C0C0C0C, 0x0C0C0C0C)))),
        WeightFlip(Pinned(_mm512_set1_epi16(0x00FF))),
        RoundLerp(Pinned(_mm512_set1_epi16(int16_t(0x8000)))),
        Alphas(Pinned(_mm512_set1_epi32(int32_t(0xFF000000u)))),
        Float255(_mm512_castsi512_ps(Pinned(_mm512_castps_si512(_mm512_set1_ps(255.0f))))),
        Nudge(_mm512_castsi512_ps(Pinned(_mm512_castps_si512(_mm512_set1_ps(RatioNudge))))) {}

  // M(a, b) on lanes whose high halves are zero.
  PICTAVO_AVX512 __m512i Mul(__m512i a, __m512i b) const {
    return _mm512_mulhi_epu16(_mm512_add_epi32(_mm512_mullo_epi16(a, b), Round8), By257);
  }

  // R(a, n) for a <= n in the low byte of each lane, 0 where n is 0 (the
  // NaN of 0/0 converts to 0x80000000).
  PICTAVO_AVX512 __m512i Ratio(__m512i a, __m512i n) const {
    return RatioOfFloats(_mm512_cvtepi32_ps(a), _mm512_cvtepi32_ps(n));
  }
  PICTAVO_AVX512 __m512i RatioOfFloats(__m512 a, __m512 n) const {
    return _mm512_cvtps_epi32(_mm512_fmadd_ps(_mm512_div_ps(a, n), Float255, Nudge));
  }

  // Every colour byte of D moved toward S by the weight W (0..255) in the
  // low byte of each lane, the alpha bytes taken from A's.
  PICTAVO_AVX512 __m512i Lerp(__m512i dv, __m512i sv, __m512i w, __m512i a) const {
    const __m512i ds = _mm512_xor_si512(dv, Flip), ss = _mm512_xor_si512(sv, Flip);
    const __m512i lowWeights = _mm512_xor_si512(_mm512_shuffle_epi8(w, LowWeights), WeightFlip);
    const __m512i highWeights = _mm512_xor_si512(_mm512_shuffle_epi8(w, HighWeights), WeightFlip);
    const __m512i low = _mm512_mulhi_epu16(
        _mm512_add_epi16(_mm512_maddubs_epi16(lowWeights, _mm512_unpacklo_epi8(ds, ss)), RoundLerp), By257);
    const __m512i high = _mm512_mulhi_epu16(
        _mm512_add_epi16(_mm512_maddubs_epi16(highWeights, _mm512_unpackhi_epi8(ds, ss)), RoundLerp), By257);
    return _mm512_mask_blend_epi8(kAlphaBytes, _mm512_packus_epi16(low, high), a);
  }
};

// Sixteen pixels, or with a lane mask (Partial) the first few: the lanes
// left out read as zero and are not written.
template <bool Partial>
PICTAVO_AVX512 inline __m512i Load16(const TBGRA* p, __mmask16 lanes) {
  if (Partial) return _mm512_maskz_loadu_epi32(lanes, p);
  return _mm512_loadu_si512(p);
}
template <bool Partial>
PICTAVO_AVX512 inline void Store16(TBGRA* p, __mmask16 lanes, __m512i v) {
  if (Partial)
    _mm512_mask_storeu_epi32(p, lanes, v);
  else
    _mm512_storeu_si512(p, v);
}

enum class TOverKind { Over, Masked, MaxAlpha };

// What a step of sixteen source pixels asks for.
enum class TStepCase { Unchanged, Source, Work };

// The case of a step of source-over, of source-over with the source alphas
// scaled by the mask's, or of the larger alpha winning, as the eight-pixel
// step: transparent sources change nothing, all-opaque ones are the result.
// SA: the source alphas it works with (scaled where the kind scales them).
template <TOverKind Kind, bool Scaled, bool Partial>
PICTAVO_AVX512 inline TStepCase StepCase(__m512i sv, const TBGRA* mask, const TLanes16& lanes, __m512i op,
                                         __mmask16 part, __m512i& sa) {
  constexpr bool Masked = Kind == TOverKind::Masked;
  sa = _mm512_srli_epi32(sv, 24);
  if (Masked || Scaled) {
    sa = lanes.Mul(sa, Masked ? _mm512_srli_epi32(Load16<Partial>(mask, part), 24) : op);
    if (_mm512_test_epi32_mask(sa, sa) == 0) return TStepCase::Unchanged;
    if (Masked && !Partial && _mm512_cmpeq_epi32_mask(sa, lanes.Times255) == 0xFFFF) return TStepCase::Source;
  } else {
    if (_mm512_test_epi32_mask(sv, lanes.Alphas) == 0) return TStepCase::Unchanged;
    if (!Partial && _mm512_cmpge_epu32_mask(sv, lanes.Alphas) == 0xFFFF) return TStepCase::Source;
  }
  return TStepCase::Work;
}

template <TOverKind Kind>
PICTAVO_AVX512 inline __m512i NewAlphas(__m512i sa, __m512i dv, const TLanes16& lanes) {
  const __m512i da = _mm512_srli_epi32(dv, 24);
  return Kind == TOverKind::MaxAlpha ? _mm512_max_epi32(sa, da)
                                     : _mm512_sub_epi32(_mm512_add_epi32(sa, da), lanes.Mul(sa, da));
}

template <TOverKind Kind, bool Scaled, bool Partial>
PICTAVO_AVX512 inline void OverStep16(TBGRA* d, const TBGRA* s, const TBGRA* mask, const TLanes16& lanes,
                                      __m512i op, __mmask16 part) {
  const __m512i sv = Load16<Partial>(s, part);
  __m512i sa;
  const TStepCase c = StepCase<Kind, Scaled, Partial>(sv, mask, lanes, op, part, sa);
  if (c == TStepCase::Unchanged) return;
  if (c == TStepCase::Source) return Store16<Partial>(d, part, sv);
  const __m512i dv = Load16<Partial>(d, part);
  const __m512i na = NewAlphas<Kind>(sa, dv, lanes);
  Store16<Partial>(d, part, lanes.Lerp(dv, sv, lanes.Ratio(sa, na), _mm512_slli_epi32(na, 24)));
}

// The full steps in three stages a step apart, as the eight-pixel rows: the
// new alphas, the ratio of the previous step that needs the arithmetic, the
// lerp of the one before it (its pixels read again). Not the masked row: with
// its third row to read, the stages made large pictures slower.
template <TOverKind Kind, bool Scaled>
PICTAVO_AVX512 void OverRow(TBGRA* d, const TBGRA* s, const TBGRA* mask, int32_t count, uint8_t opacity) {
  const TLanes16 lanes;
  const __m512i op = _mm512_set1_epi32(opacity);
  if constexpr (Kind == TOverKind::Masked) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) OverStep16<Kind, Scaled, false>(d + i, s + i, mask + i, lanes, op, 0xFFFF);
    if (i < count)
      OverStep16<Kind, Scaled, true>(d + i, s + i, mask + i, lanes, op, __mmask16((1u << (count - i)) - 1));
    return;
  }
  TBGRA* ready = nullptr;
  const TBGRA* readySource = nullptr;
  __m512 readyA = _mm512_setzero_ps(), readyN = _mm512_setzero_ps();
  __m512i readyAlphas = _mm512_setzero_si512();
  TBGRA* weighed = nullptr;
  const TBGRA* weighedSource = nullptr;
  __m512i weighedW = _mm512_setzero_si512(), weighedAlphas = _mm512_setzero_si512();
  auto lerp = [&lanes](TBGRA* p, const TBGRA* source, __m512i w, __m512i alphas) PICTAVO_AVX512 {
    Store16<false>(p, 0xFFFF, lanes.Lerp(Load16<false>(p, 0xFFFF), Load16<false>(source, 0xFFFF), w, alphas));
  };
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m512i sv = Load16<false>(s + i, 0xFFFF);
    __m512i sa;
    const TStepCase c = StepCase<Kind, Scaled, false>(sv, mask + (mask ? i : 0), lanes, op, 0xFFFF, sa);
    if (c == TStepCase::Unchanged) continue;
    if (c == TStepCase::Source) {
      Store16<false>(d + i, 0xFFFF, sv);
      continue;
    }
    const __m512i na = NewAlphas<Kind>(sa, Load16<false>(d + i, 0xFFFF), lanes);
    if (weighed) lerp(weighed, weighedSource, weighedW, weighedAlphas);
    weighed = ready;
    weighedSource = readySource;
    if (ready) weighedW = lanes.RatioOfFloats(readyA, readyN);
    weighedAlphas = readyAlphas;
    ready = d + i;
    readySource = s + i;
    readyA = _mm512_cvtepi32_ps(sa);
    readyN = _mm512_cvtepi32_ps(na);
    readyAlphas = _mm512_slli_epi32(na, 24);
  }
  if (weighed) lerp(weighed, weighedSource, weighedW, weighedAlphas);
  if (ready) lerp(ready, readySource, lanes.RatioOfFloats(readyA, readyN), readyAlphas);
  if (i < count)
    OverStep16<Kind, Scaled, true>(d + i, s + i, mask + (mask ? i : 0), lanes, op,
                                   __mmask16((1u << (count - i)) - 1));
}

template <bool Partial>
PICTAVO_AVX512 inline void BlendStep16(TBGRA* d, const TBGRA* s, const TLanes16& lanes, __m512i op,
                                       __mmask16 part) {
  const __m512i sv = Load16<Partial>(s, part);
  const __m512i w = lanes.Mul(_mm512_srli_epi32(sv, 24), op);
  if (_mm512_test_epi32_mask(w, w) == 0) return;
  const __m512i dv = Load16<Partial>(d, part);
  Store16<Partial>(d, part, lanes.Lerp(dv, sv, w, dv));
}

}  // namespace

bool Available() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  opacity == 255 ? OverRow<TOverKind::Over, false>(d, s, nullptr, count, opacity)
                 : OverRow<TOverKind::Over, true>(d, s, nullptr, count, opacity);
}

void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  OverRow<TOverKind::Masked, false>(d, s, m, count, 255);
}

void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  opacity == 255 ? OverRow<TOverKind::MaxAlpha, false>(d, s, nullptr, count, opacity)
                 : OverRow<TOverKind::MaxAlpha, true>(d, s, nullptr, count, opacity);
}

PICTAVO_AVX512 void DrawOverShortRows(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count,
                                     int32_t rows) {
  // The constants once for the whole block: a small dab's rows are one
  // partial step each.
  const TLanes16 lanes;
  const __m512i op = _mm512_set1_epi32(255);
  const __mmask16 part = __mmask16((1u << count) - 1);
  auto* dRow = reinterpret_cast<uint8_t*>(d);
  auto* sRow = reinterpret_cast<const uint8_t*>(s);
  for (int32_t row = 0; row < rows; ++row, dRow += dStep, sRow += sStep)
    OverStep16<TOverKind::Over, false, true>(reinterpret_cast<TBGRA*>(dRow), reinterpret_cast<const TBGRA*>(sRow),
                                             nullptr, lanes, op, part);
}

PICTAVO_AVX512 void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const TLanes16 lanes;
  const __m512i op = _mm512_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) BlendStep16<false>(d + i, s + i, lanes, op, 0xFFFF);
  if (i < count) BlendStep16<true>(d + i, s + i, lanes, op, __mmask16((1u << (count - i)) - 1));
}

#else

// Not an x86 processor: never available, the table forms stand in.
bool Available() { return false; }
void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) { DrawOverTables(d, s, count, opacity); }
void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  DrawOverMaskedTables(d, s, m, count);
}
void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawMaxAlphaTables(d, s, count, opacity);
}
void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) { BlendTables(d, s, count, opacity); }
void DrawOverShortRows(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count, int32_t rows) {
  for (int32_t row = 0; row < rows; ++row)
    DrawOverTables(reinterpret_cast<TBGRA*>(reinterpret_cast<uint8_t*>(d) + row * dStep),
                   reinterpret_cast<const TBGRA*>(reinterpret_cast<const uint8_t*>(s) + row * sStep), count, 255);
}

#endif

}  // namespace compositing_rows::avx512
