#include "raster/compositing_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "raster/compositing_rows_avx512.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

using namespace blend_ops;

namespace compositing_rows {

void Copy(TBGRA* d, const TBGRA* s, int32_t count) {
  if (d == s || count <= 0) return;
  // Rows of two pictures never overlap; memcpy is also far cheaper than
  // memmove under the address sanitizer, which copies a moved range bytewise.
  const auto dv = reinterpret_cast<uintptr_t>(d), sv = reinterpret_cast<uintptr_t>(s);
  const uintptr_t bytes = uintptr_t(count) * 4;
  if (dv + bytes <= sv || sv + bytes <= dv)
    std::memcpy(d, s, bytes);
  else
    std::memmove(d, s, bytes);
}

void CopyAlpha(TBGRA* d, const TBGRA* s, int32_t count) {
  for (int32_t i = 0; i < count; ++i) d[i].A = s[i].A;
}

void CopyOverColor(TBGRA* d, const TBGRA* s, int32_t count, TBGRA back) {
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    if (sp.A == 0) continue;
    d[i] = TBGRA{L(sp.A, back.B, sp.B), L(sp.A, back.G, sp.G), L(sp.A, back.R, sp.R), 255};
  }
}

void BlendTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const uint8_t* scale = MultiplyTable[opacity];
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    uint8_t w = scale[sp.A];
    if (w == 0) continue;
    TBGRA& dp = d[i];
    dp.B = L(w, dp.B, sp.B);
    dp.G = L(w, dp.G, sp.G);
    dp.R = L(w, dp.R, sp.R);
  }
}

namespace {

// Source-over of one pixel with source alpha A.
inline void OverPixel(TBGRA& dp, TBGRA sp, uint8_t a) {
  uint8_t na = U(a, dp.A);
  uint8_t w = R(a, na);
  dp.A = na;
  dp.B = L(w, dp.B, sp.B);
  dp.G = L(w, dp.G, sp.G);
  dp.R = L(w, dp.R, sp.R);
}

// The scalar loop, with the exact shortcuts: a transparent source changes
// nothing (U(0, dA) = dA, R(0, n) = 0), and an opaque source, or any source
// over a transparent pixel, gives the source pixel (R(a, a) = 255).
inline void OverPixelShortcut(TBGRA& dp, TBGRA sp, uint8_t a) {
  if (a == 0) return;
  if (a == 255 || dp.A == 0)
    dp = TBGRA{sp.B, sp.G, sp.R, a};
  else
    OverPixel(dp, sp, a);
}

inline void DrawOverScalar(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const uint8_t* scale = MultiplyTable[opacity];
  for (int32_t i = 0; i < count; ++i) OverPixelShortcut(d[i], s[i], scale[s[i].A]);
}

#if defined(__SSE2__)

// ---- Four pixels at a time (SSE2, every x86-64 has it) ----
//
// The arithmetic on 32-bit lanes holding one pixel each:
//   M(a, b)    (x + (x >> 8)) >> 8 with x = a*b + 128
//   R(a, n)    (a*255 + n div 127) div n, one float division, exact: the
//              numerator is below 2^16, and a quotient that is not whole lies
//              at least 1/255 below the next integer, far more than the error
//   L(w, v, t) round((v*(255 - w) + t*w)/255) on 16-bit lanes, which is
//              v + sign(t - v)*M(w, |t - v|) (never a tie), with
//              round(n/255) = ((n + 128)*257) >> 16 for every n <= 255*255.

inline __m128i MulLanes(__m128i a, __m128i b) {
  const __m128i p = _mm_add_epi32(_mm_mullo_epi16(a, b), _mm_set1_epi32(128));
  return _mm_srli_epi32(_mm_add_epi32(p, _mm_srli_epi32(p, 8)), 8);
}

// R(a, n) for a <= n, 0 where n is 0 (then a is 0 too).
inline __m128i RatioLanes(__m128i a, __m128i n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_sub_epi32(
      zero, _mm_add_epi32(_mm_cmpgt_epi32(n, _mm_set1_epi32(126)), _mm_cmpgt_epi32(n, _mm_set1_epi32(253))));
  const __m128i num = _mm_add_epi32(_mm_mullo_epi16(a, _mm_set1_epi32(255)), bias);
  const __m128i den = _mm_add_epi32(n, _mm_and_si128(_mm_cmpeq_epi32(n, zero), _mm_set1_epi32(1)));
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
}

inline __m128i LerpLanes(__m128i d, __m128i s, __m128i w) {
  const __m128i n =
      _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), w)), _mm_mullo_epi16(s, w));
  return _mm_mulhi_epu16(_mm_add_epi16(n, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Every colour byte of D moved toward S by the lane's weight W (0..255);
// the alpha bytes come out 0.
inline __m128i LerpPixels(__m128i dv, __m128i sv, __m128i w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  const __m128i low =
      LerpLanes(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi32(w16, w16));
  const __m128i high =
      LerpLanes(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi32(w16, w16));
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

inline bool AllLanesEqual(__m128i v, __m128i value) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(v, value)) == 0xFFFF;
}

// Source-over of four pixels whose source alphas are already scaled (SA):
// none visible changes nothing; all opaque (only possible when nothing
// scaled them down) gives the source pixels.
inline void OverPixels4(TBGRA* d, __m128i sv, __m128i sa) {
  if (AllLanesEqual(sa, _mm_setzero_si128())) return;
  if (AllLanesEqual(sa, _mm_set1_epi32(255))) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
    return;
  }
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i da = _mm_srli_epi32(dv, 24);
  const __m128i na = _mm_sub_epi32(_mm_add_epi32(sa, da), MulLanes(sa, da));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_or_si128(LerpPixels(dv, sv, RatioLanes(sa, na)), _mm_slli_epi32(na, 24)));
}

inline __m128i LoadPixels4(const TBGRA* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

void DrawOverSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i op = _mm_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = LoadPixels4(s + i);
    const __m128i sa = _mm_srli_epi32(sv, 24);
    OverPixels4(d + i, sv, opacity == 255 ? sa : MulLanes(sa, op));
  }
  DrawOverScalar(d + i, s + i, count - i, opacity);
}

void DrawOverMaskedSSE2(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = LoadPixels4(s + i);
    OverPixels4(d + i, sv, MulLanes(_mm_srli_epi32(LoadPixels4(m + i), 24), _mm_srli_epi32(sv, 24)));
  }
  DrawOverMaskedTables(d + i, s + i, m + i, count - i);
}

void DrawMaxAlphaSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i op = _mm_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = LoadPixels4(s + i), dv = LoadPixels4(d + i);
    const __m128i sa = MulLanes(_mm_srli_epi32(sv, 24), op);
    // The lanes' high halves are zero, so the 16-bit maximum is the maximum.
    const __m128i na = _mm_max_epi16(sa, _mm_srli_epi32(dv, 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(LerpPixels(dv, sv, RatioLanes(sa, na)), _mm_slli_epi32(na, 24)));
  }
  DrawMaxAlphaTables(d + i, s + i, count - i, opacity);
}

void BlendSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i op = _mm_set1_epi32(opacity), alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = LoadPixels4(s + i);
    const __m128i w = MulLanes(_mm_srli_epi32(sv, 24), op);
    if (AllLanesEqual(w, _mm_setzero_si128())) continue;
    const __m128i dv = LoadPixels4(d + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(LerpPixels(dv, sv, w), _mm_and_si128(dv, alphaMask)));
  }
  BlendTables(d + i, s + i, count - i, opacity);
}

// ---- Eight pixels at a time (AVX2 with FMA, chosen at run time) ----
//
// The arithmetic of the four-pixel forms, but for the ratio (see Ratio).
// The 256-bit unpacks work within each 128-bit half, so pixels 0, 1, 4, 5 go
// to the low words and 2, 3, 6, 7 to the high ones; the broadcast weights
// follow the same order. The last pixels of a row go through one step with
// masked loads and stores.

#define PICTAVO_AVX2 __attribute__((target("avx2,fma")))

// The constants of the eight-pixel arithmetic, as 32-bit lanes, by row: the
// rounding of M, 257 in both words, 255, the byte flip to signed, the
// lerp's rounding, the alpha bytes, the weight flip, the two weight spreads,
// 255.0f, the ratio's nudge, source-over's two weight spreads.
struct alignas(32) TLaneConstants {
  uint32_t Lanes[13][8];
};
constexpr TLaneConstants MakeLaneConstants() {
  TLaneConstants c{};
  const uint32_t words[13] = {128,
                              257u * 0x10001u,
                              255,
                              0x80808080u,
                              0x80008000u,
                              0xFF000000u,
                              0x00FF00FFu,
                              0,
                              0,
                              0x437F0000u /* 255.0f */,
                              std::bit_cast<uint32_t>(avx512::RatioNudge),
                              0,
                              0};
  for (int k = 0; k < 13; ++k)
    for (int j = 0; j < 8; ++j) c.Lanes[k][j] = words[k];
  // The weight byte (byte 0 of each pixel) twice in each word of the four
  // channels of the first and of the second pixel of a 64-bit half; the
  // same for the third and fourth.
  for (int j = 0; j < 8; ++j) {
    c.Lanes[7][j] = (j % 4) < 2 ? 0x00000000u : 0x04040404u;
    c.Lanes[8][j] = (j % 4) < 2 ? 0x08080808u : 0x0C0C0C0Cu;
  }
  // The same for source-over's lerp, whose alpha words take byte 3 instead.
  for (int j = 0; j < 8; ++j) {
    const uint32_t first = (j % 4) < 2 ? 0u : 4u, own = first * 0x01010101u;
    c.Lanes[11][j] = j % 2 == 0 ? own : (own & 0xFFFFu) | (first + 3) * 0x01010000u;
    c.Lanes[12][j] = c.Lanes[11][j] + 0x08080808u;
  }
  return c;
}
constexpr TLaneConstants LaneConstants = MakeLaneConstants();

// The eight-pixel arithmetic with its constants, read once per row and held
// in registers through the loop (left alone, the compiler rebuilds some of
// them on every step).
struct TLanes8 {
  __m256i Round8, By257, Times255, Flip, RoundLerp, Alphas, WeightFlip, LowWeights, HighWeights,
      LowUnionWeights, HighUnionWeights;
  __m256 Float255, Nudge;

  PICTAVO_AVX2 static __m256i Pinned(int k) {
    __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(LaneConstants.Lanes[k]));
    __asm__("" : "+x"(v));
    return v;
  }

  PICTAVO_AVX2 TLanes8()
      : Round8(Pinned(0)),
        By257(Pinned(1)),
        Times255(Pinned(2)),
        Flip(Pinned(3)),
        RoundLerp(Pinned(4)),
        Alphas(Pinned(5)),
        WeightFlip(Pinned(6)),
        LowWeights(Pinned(7)),
        HighWeights(Pinned(8)),
        LowUnionWeights(Pinned(11)),
        HighUnionWeights(Pinned(12)),
        Float255(_mm256_castsi256_ps(Pinned(9))),
        Nudge(_mm256_castsi256_ps(Pinned(10))) {}

  // M(a, b) on lanes whose high halves are zero: round(a*b/255) as
  // ((a*b + 128)*257) >> 16.
  PICTAVO_AVX2 __m256i Mul(__m256i a, __m256i b) const {
    return _mm256_mulhi_epu16(_mm256_add_epi32(_mm256_mullo_epi16(a, b), Round8), By257);
  }

  // R(a, n) = (255*a + n div 127) div n for a <= n in the low byte of each
  // lane (the bytes above are not used), 0 where n is 0. That is
  // floor(255*a/n + (n div 127)/n), and a constant 0.0078740 to 0.0079051
  // in place of the second term gives the same floor for every a <= n <= 255
  // (the fraction of 255*a/n is a multiple of 1/n). It is taken as the float
  // quotient a/n times 255 plus the nudge (that constant less 1/2) in one
  // fused step, rounded to nearest (the default rounding of the floating
  // point control), so no integer numerator is needed; 0/0
  // gives the integer form 0x80000000 of a NaN, whose low byte is 0, R(0, 0).
  PICTAVO_AVX2 __m256i Ratio(__m256i a, __m256i n) const {
    return RatioOfFloats(_mm256_cvtepi32_ps(a), _mm256_cvtepi32_ps(n));
  }
  PICTAVO_AVX2 __m256i RatioOfFloats(__m256 a, __m256 n) const {
    return _mm256_cvtps_epi32(_mm256_fmadd_ps(_mm256_div_ps(a, n), Float255, Nudge));
  }

  // Source-over's colours and alpha in one lerp: byte 0 of each lane of W
  // the colour weight, byte 3 the source alpha a. The alpha bytes are
  // lerped by a from dA toward 255, which is the union:
  // round((dA*(255 - a) + 255*a)/255) = a + dA - M(a, dA).
  PICTAVO_AVX2 __m256i LerpUnion(__m256i dv, __m256i sv, __m256i w) const {
    return LerpBytes(_mm256_xor_si256(dv, Flip), _mm256_xor_si256(_mm256_or_si256(sv, Alphas), Flip), w,
                     LowUnionWeights, HighUnionWeights);
  }

  // Every colour byte of D moved toward S by the weight W (0..255) in the low
  // byte of each lane, the alpha bytes taken from A's.
  PICTAVO_AVX2 __m256i Lerp(__m256i dv, __m256i sv, __m256i w, __m256i a) const {
    return _mm256_blendv_epi8(
        LerpBytes(_mm256_xor_si256(dv, Flip), _mm256_xor_si256(sv, Flip), w, LowWeights, HighWeights), a,
        Alphas);
  }

  // The lerp of the bytes of DS toward SS, both taken as v - 128. Each byte
  // pair (v, t) meets the weight pair (255 - w, w) in one multiply-add:
  // (v - 128)*(255 - w) + (t - 128)*w, within +-32640, so it never
  // saturates; adding 128*255 + 128 = 32768 gives v*(255 - w) + t*w + 128,
  // and the high multiply by 257 rounds it divided by 255, as LerpLanes does.
  // The shuffles Low and High put a weight byte of W twice in each word (the
  // low one then flipped to 255 - w).
  PICTAVO_AVX2 __m256i LerpBytes(__m256i ds, __m256i ss, __m256i w, __m256i low, __m256i high) const {
    const __m256i lowPairs = _mm256_xor_si256(_mm256_shuffle_epi8(w, low), WeightFlip);
    const __m256i highPairs = _mm256_xor_si256(_mm256_shuffle_epi8(w, high), WeightFlip);
    const __m256i l = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(lowPairs, _mm256_unpacklo_epi8(ds, ss)), RoundLerp), By257);
    const __m256i h = _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_maddubs_epi16(highPairs, _mm256_unpackhi_epi8(ds, ss)), RoundLerp), By257);
    return _mm256_packus_epi16(l, h);
  }
};

PICTAVO_AVX2 inline __m256i Load8(const TBGRA* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
PICTAVO_AVX2 inline void Store8(TBGRA* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight pixels, or with a lane mask (Partial) the first few: the lanes left
// out read as zero and are not written.
template <bool Partial>
PICTAVO_AVX2 inline __m256i LoadPixels8(const TBGRA* p, __m256i lanes) {
  if (Partial) return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
template <bool Partial>
PICTAVO_AVX2 inline void StorePixels8(TBGRA* p, __m256i lanes, __m256i v) {
  if (Partial)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The mask of the first Count (below 8) lanes.
PICTAVO_AVX2 inline __m256i FirstLanes(int32_t count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Both rows a few steps ahead: the loops are quick enough to wait on memory.
inline void PrefetchAhead(const TBGRA* s, const TBGRA* d) {
  _mm_prefetch(reinterpret_cast<const char*>(s) + 2048, _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(d) + 2048, _MM_HINT_T0);
}

// What the eight-pixel loop computes: source-over; source-over with each
// source alpha scaled by the mask's alpha (M) instead of by Opacity; or the
// larger alpha winning (new alpha max(a, dA) in place of the union).
enum class TOverKind { Over, Masked, MaxAlpha };

// One step of the loop below. The shortcuts hold for every kind: a zero
// alpha gives w = 0 (the pixel unchanged) and a full one w = 255 with alpha
// 255 (the source pixel). Scaled: the source alphas are scaled by Opacity
// (below 255). Lanes left out of a partial step have alpha 0.
// What a step of eight source pixels asks for.
enum class TStepCase { Unchanged, Source, Work };

// The case of a step, and the source alphas it works with (scaled where
// the kind scales them). Only a full step is ever the source.
template <TOverKind Kind, bool Scaled, bool Partial>
PICTAVO_AVX2 inline TStepCase StepCase(__m256i sv, const TBGRA* mask, const TLanes8& lanes, __m256i op,
                                       __m256i part, __m256i& sa) {
  constexpr bool Masked = Kind == TOverKind::Masked;
  sa = _mm256_srli_epi32(sv, 24);
  if (Masked || Scaled) {
    sa = lanes.Mul(sa, Masked ? _mm256_srli_epi32(LoadPixels8<Partial>(mask, part), 24) : op);
    if (_mm256_testz_si256(sa, sa)) return TStepCase::Unchanged;
    // Scaled alphas all 255: every source alpha and mask alpha was 255.
    if (Masked && !Partial && _mm256_testc_si256(sa, lanes.Times255)) return TStepCase::Source;
  } else {
    if (_mm256_testz_si256(sv, lanes.Alphas)) return TStepCase::Unchanged;
    if (!Partial && _mm256_testc_si256(sv, lanes.Alphas)) return TStepCase::Source;
  }
  return TStepCase::Work;
}

// The new alphas of a step: the union, or the larger alpha.
template <TOverKind Kind>
PICTAVO_AVX2 inline __m256i NewAlphas(__m256i sa, __m256i dv, const TLanes8& lanes) {
  const __m256i da = _mm256_srli_epi32(dv, 24);
  return Kind == TOverKind::MaxAlpha ? _mm256_max_epi32(sa, da)
                                     : _mm256_sub_epi32(_mm256_add_epi32(sa, da), lanes.Mul(sa, da));
}

template <TOverKind Kind, bool Scaled, bool Partial>
PICTAVO_AVX2 inline void OverStep8(TBGRA* d, const TBGRA* s, const TBGRA* mask, const TLanes8& lanes,
                                   __m256i op, __m256i part) {
  const __m256i sv = LoadPixels8<Partial>(s, part);
  __m256i sa;
  const TStepCase c = StepCase<Kind, Scaled, Partial>(sv, mask, lanes, op, part, sa);
  if (c == TStepCase::Unchanged) return;
  if (c == TStepCase::Source) return StorePixels8<Partial>(d, part, sv);
  const __m256i dv = LoadPixels8<Partial>(d, part);
  const __m256i na = NewAlphas<Kind>(sa, dv, lanes);
  StorePixels8<Partial>(d, part, lanes.Lerp(dv, sv, lanes.Ratio(sa, na), _mm256_slli_epi32(na, 24)));
}

// The full steps are pipelined in three stages a step apart: each step that
// needs the arithmetic works out its new alphas, then the ratio of the
// previous such step, then the lerp of the one before it (its pixels read
// again: nothing has written them since). One step's chain (the alphas, the
// division, the lerp) is long, and the processor holds too few operations
// waiting to overlap it with the next steps by itself.
// Ahead: the rows are long enough to prefetch (not a dab's).
// Steps full steps, step T at DAt(T) over SAt(T) (mask at MaskAt(T)): the
// steps of a row, or the rows of an eight-pixel block.
template <TOverKind Kind, bool Scaled, bool Ahead, typename TDAt, typename TSAt, typename TMaskAt>
PICTAVO_AVX2 inline void OverSteps8(int32_t steps, TDAt dAt, TSAt sAt, TMaskAt maskAt, const TLanes8& lanes,
                                    __m256i op) {
  const __m256i all = _mm256_set1_epi32(-1);
  // Plain source-over lerps its alphas with its colours (LerpUnion), its
  // weights carrying the source alphas, so that the new alphas need not wait
  // through the stages.
  constexpr bool Union = Kind == TOverKind::Over && !Scaled;
  auto Weigh = [&lanes](const TBGRA* source, __m256 a, __m256 n) PICTAVO_AVX2 {
    const __m256i w = lanes.RatioOfFloats(a, n);
    return Union ? _mm256_blend_epi16(w, Load8(source), 0xAA) : w;
  };
  auto Finish = [&lanes](const TBGRA* p, const TBGRA* source, __m256i w, __m256i alphas) PICTAVO_AVX2 {
    return Union ? lanes.LerpUnion(Load8(p), Load8(source), w)
                 : lanes.Lerp(Load8(p), Load8(source), w, alphas);
  };
  // Ready: a step between the first two stages (its alphas as floats);
  // Weighed: one between the last two.
  TBGRA* ready = nullptr;
  const TBGRA* readySource = nullptr;
  __m256 readyA = _mm256_setzero_ps(), readyN = _mm256_setzero_ps();
  __m256i readyAlphas = _mm256_setzero_si256();
  TBGRA* weighed = nullptr;
  const TBGRA* weighedSource = nullptr;
  __m256i weighedW = _mm256_setzero_si256(), weighedAlphas = _mm256_setzero_si256();
  for (int32_t t = 0; t < steps; ++t) {
    TBGRA* const d = dAt(t);
    const TBGRA* const s = sAt(t);
    if (Ahead) PrefetchAhead(s, d);
    const __m256i sv = Load8(s);
    __m256i sa;
    const TStepCase c = StepCase<Kind, Scaled, false>(sv, maskAt(t), lanes, op, all, sa);
    if (c == TStepCase::Unchanged) continue;
    if (c == TStepCase::Source) {
      Store8(d, sv);
      continue;
    }
    const __m256i na = NewAlphas<Kind>(sa, Load8(d), lanes);
    if (weighed) Store8(weighed, Finish(weighed, weighedSource, weighedW, weighedAlphas));
    weighed = ready;
    weighedSource = readySource;
    if (ready) weighedW = Weigh(readySource, readyA, readyN);
    weighedAlphas = readyAlphas;
    ready = d;
    readySource = s;
    readyA = _mm256_cvtepi32_ps(sa);
    readyN = _mm256_cvtepi32_ps(na);
    if (!Union) readyAlphas = _mm256_slli_epi32(na, 24);
  }
  if (weighed) Store8(weighed, Finish(weighed, weighedSource, weighedW, weighedAlphas));
  if (ready) Store8(ready, Finish(ready, readySource, Weigh(readySource, readyA, readyN), readyAlphas));
}

// A row of Count pixels: its full steps through OverSteps8, then its tail.
template <TOverKind Kind, bool Scaled, bool Ahead = true>
PICTAVO_AVX2 inline void OverRow8(TBGRA* d, const TBGRA* s, const TBGRA* mask, int32_t count,
                                  const TLanes8& lanes, __m256i op) {
  const int32_t steps = count / 8;
  OverSteps8<Kind, Scaled, Ahead>(
      steps, [d](int32_t t) { return d + 8 * t; }, [s](int32_t t) { return s + 8 * t; },
      [mask](int32_t t) { return mask ? mask + 8 * t : mask; }, lanes, op);
  const int32_t i = 8 * steps;
  if (i < count)
    OverStep8<Kind, Scaled, true>(d + i, s + i, mask + (mask ? i : 0), lanes, op, FirstLanes(count - i));
}

template <TOverKind Kind, bool Scaled>
PICTAVO_AVX2 void DrawOverAVX2Impl(TBGRA* d, const TBGRA* s, const TBGRA* mask, int32_t count,
                                   uint8_t opacity) {
  OverRow8<Kind, Scaled>(d, s, mask, count, TLanes8(), _mm256_set1_epi32(opacity));
}

// Source-over on Rows rows of Count pixels with one set of constants: a
// small dab's rows are a step or two each.
PICTAVO_AVX2 void DrawOverBlockAVX2(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count,
                                    int32_t rows) {
  const TLanes8 lanes;
  const __m256i op = _mm256_set1_epi32(255);
  auto* dRow = reinterpret_cast<uint8_t*>(d);
  auto* sRow = reinterpret_cast<const uint8_t*>(s);
  if (count < 8) {
    // One masked step a row, the mask made once.
    const __m256i part = FirstLanes(count);
    for (int32_t row = 0; row < rows; ++row, dRow += dStep, sRow += sStep)
      OverStep8<TOverKind::Over, false, true>(reinterpret_cast<TBGRA*>(dRow),
                                              reinterpret_cast<const TBGRA*>(sRow), nullptr, lanes, op, part);
    return;
  }
  if (count == 8) {
    // One step a row (the narrow dabs, laid as rows of eight): the rows
    // pipelined as a row's steps are.
    return OverSteps8<TOverKind::Over, false, false>(
        rows, [dRow, dStep](int32_t t) { return reinterpret_cast<TBGRA*>(dRow + t * dStep); },
        [sRow, sStep](int32_t t) { return reinterpret_cast<const TBGRA*>(sRow + t * sStep); },
        [](int32_t) { return static_cast<const TBGRA*>(nullptr); }, lanes, op);
  }
  for (int32_t row = 0; row < rows; ++row, dRow += dStep, sRow += sStep)
    OverRow8<TOverKind::Over, false, false>(reinterpret_cast<TBGRA*>(dRow),
                                            reinterpret_cast<const TBGRA*>(sRow), nullptr, count, lanes, op);
}

template <TOverKind Kind>
void DrawOverAVX2Opacity(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  opacity == 255 ? DrawOverAVX2Impl<Kind, false>(d, s, nullptr, count, opacity)
                 : DrawOverAVX2Impl<Kind, true>(d, s, nullptr, count, opacity);
}

template <bool Partial>
PICTAVO_AVX2 inline void BlendStep8(TBGRA* d, const TBGRA* s, const TLanes8& lanes, __m256i op,
                                    __m256i part) {
  const __m256i sv = LoadPixels8<Partial>(s, part);
  const __m256i w = lanes.Mul(_mm256_srli_epi32(sv, 24), op);
  if (_mm256_testz_si256(w, w)) return;
  const __m256i dv = LoadPixels8<Partial>(d, part);
  StorePixels8<Partial>(d, part, lanes.Lerp(dv, sv, w, dv));
}

PICTAVO_AVX2 void BlendAVX2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const TLanes8 lanes;
  const __m256i op = _mm256_set1_epi32(opacity), all = _mm256_set1_epi32(-1);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    PrefetchAhead(s + i, d + i);
    BlendStep8<false>(d + i, s + i, lanes, op, all);
  }
  if (i < count) BlendStep8<true>(d + i, s + i, lanes, op, FirstLanes(count - i));
}

#define PICTAVO_ROWS_AVX2 1

#else

// Without SSE2 the four-pixel forms are the scalar ones.
inline void DrawOverSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawOverScalar(d, s, count, opacity);
}
inline void DrawOverMaskedSSE2(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  DrawOverMaskedTables(d, s, m, count);
}
inline void DrawMaxAlphaSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawMaxAlphaTables(d, s, count, opacity);
}
inline void BlendSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  BlendTables(d, s, count, opacity);
}

// Never chosen (HasAVX2 is false): the eight-pixel names for the dispatch.
enum class TOverKind { Over, Masked, MaxAlpha };
template <TOverKind Kind, bool Scaled>
void DrawOverAVX2Impl(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count, uint8_t opacity) {
  if (Kind == TOverKind::Masked)
    DrawOverMaskedSSE2(d, s, m, count);
  else if (Kind == TOverKind::MaxAlpha)
    DrawMaxAlphaSSE2(d, s, count, opacity);
  else
    DrawOverSSE2(d, s, count, opacity);
}
template <TOverKind Kind>
void DrawOverAVX2Opacity(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawOverAVX2Impl<Kind, false>(d, s, nullptr, count, opacity);
}
inline void BlendAVX2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  BlendSSE2(d, s, count, opacity);
}
inline void DrawOverBlockAVX2(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count,
                              int32_t rows) {
  for (int32_t row = 0; row < rows; ++row)
    DrawOverSSE2(reinterpret_cast<TBGRA*>(reinterpret_cast<uint8_t*>(d) + row * dStep),
                 reinterpret_cast<const TBGRA*>(reinterpret_cast<const uint8_t*>(s) + row * sStep), count,
                 255);
}

#endif

}  // namespace

namespace {

bool HasAVX2() {
#if defined(PICTAVO_ROWS_AVX2)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
#else
  return false;
#endif
}

TRowForm ProcessorRowForm() {
  static const TRowForm widest = !HasAVX2()            ? TRowForm::Portable
                                 : avx512::Available() ? TRowForm::AVX512
                                                       : TRowForm::AVX2;
  return widest;
}

TRowForm RowFormLimit = TRowForm::AVX512;

}  // namespace

TRowForm WidestRowForm() { return std::min(ProcessorRowForm(), RowFormLimit); }

TRowForm LimitRowForms(TRowForm widest) { return std::exchange(RowFormLimit, widest); }

void DrawOverAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  switch (std::min(form, WidestRowForm())) {
    case TRowForm::AVX512:
      return avx512::DrawOver(d, s, count, opacity);
    case TRowForm::AVX2:
      return DrawOverAVX2Opacity<TOverKind::Over>(d, s, count, opacity);
    case TRowForm::Portable:
      return DrawOverSSE2(d, s, count, opacity);
  }
}
void BlendAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  switch (std::min(form, WidestRowForm())) {
    case TRowForm::AVX512:
      return avx512::Blend(d, s, count, opacity);
    case TRowForm::AVX2:
      return BlendAVX2(d, s, count, opacity);
    case TRowForm::Portable:
      return BlendSSE2(d, s, count, opacity);
  }
}
void DrawOverMaskedAs(TRowForm form, TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  switch (std::min(form, WidestRowForm())) {
    case TRowForm::AVX512:
      return avx512::DrawOverMasked(d, s, m, count);
    case TRowForm::AVX2:
      return DrawOverAVX2Impl<TOverKind::Masked, false>(d, s, m, count, 255);
    case TRowForm::Portable:
      return DrawOverMaskedSSE2(d, s, m, count);
  }
}
void DrawMaxAlphaAs(TRowForm form, TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  switch (std::min(form, WidestRowForm())) {
    case TRowForm::AVX512:
      return avx512::DrawMaxAlpha(d, s, count, opacity);
    case TRowForm::AVX2:
      return DrawOverAVX2Opacity<TOverKind::MaxAlpha>(d, s, count, opacity);
    case TRowForm::Portable:
      return DrawMaxAlphaSSE2(d, s, count, opacity);
  }
}

void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  BlendAs(WidestRowForm(), d, s, count, opacity);
}
void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawOverAs(WidestRowForm(), d, s, count, opacity);
}
void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  DrawOverMaskedAs(WidestRowForm(), d, s, m, count);
}
void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  DrawMaxAlphaAs(WidestRowForm(), d, s, count, opacity);
}

void DrawOverBlock(TBGRA* d, ptrdiff_t dStep, const TBGRA* s, ptrdiff_t sStep, int32_t count, int32_t rows) {
  const TRowForm form = WidestRowForm();
  if (count <= 16 && form == TRowForm::AVX512)
    return avx512::DrawOverShortRows(d, dStep, s, sStep, count, rows);
  if (form == TRowForm::AVX2) return DrawOverBlockAVX2(d, dStep, s, sStep, count, rows);
  for (int32_t row = 0; row < rows; ++row)
    DrawOver(reinterpret_cast<TBGRA*>(reinterpret_cast<uint8_t*>(d) + row * dStep),
             reinterpret_cast<const TBGRA*>(reinterpret_cast<const uint8_t*>(s) + row * sStep), count, 255);
}

void DrawOverTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    OverPixel(d[i], sp, M(opacity, sp.A));
  }
}

void DrawOverMaskedTables(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  for (int32_t i = 0; i < count; ++i) OverPixelShortcut(d[i], s[i], M(m[i].A, s[i].A));
}

void DrawMaxAlphaTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const uint8_t* scale = MultiplyTable[opacity];
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    uint8_t a = scale[sp.A];
    TBGRA& dp = d[i];
    uint8_t na = a > dp.A ? a : dp.A;
    uint8_t w = R(a, na);
    dp.A = na;
    dp.B = L(w, dp.B, sp.B);
    dp.G = L(w, dp.G, sp.G);
    dp.R = L(w, dp.R, sp.R);
  }
}

}  // namespace compositing_rows
