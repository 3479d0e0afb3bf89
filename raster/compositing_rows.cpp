#include "raster/compositing_rows.h"

#include <cstdint>
#include <cstring>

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
inline void DrawOverScalar(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const uint8_t* scale = MultiplyTable[opacity];
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    uint8_t a = scale[sp.A];
    if (a == 0) continue;
    TBGRA& dp = d[i];
    if (a == 255 || dp.A == 0) {
      dp = TBGRA{sp.B, sp.G, sp.R, a};
      continue;
    }
    OverPixel(dp, sp, a);
  }
}

#if defined(__SSE2__)

// D moved toward S by W/255 per 16-bit lane, as LerpTable does it:
// v + sign(t - v)*M(w, |t - v|) is round((v*(255 - w) + t*w)/255) (never a
// tie), and round(n/255) = ((n + 128)*257) >> 16 for every n <= 255*255.
inline __m128i LerpLanes(__m128i d, __m128i s, __m128i w) {
  const __m128i n =
      _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), w)), _mm_mullo_epi16(s, w));
  return _mm_mulhi_epu16(_mm_add_epi16(n, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Four pixels at a time. The union is computed as in the tables; the ratio
// R(a, n) = (a*255 + n div 127) div n is one float division, which is exact
// here: the numerator is below 2^16, and a quotient that is not whole lies at
// least 1/255 below the next integer, far more than the float error.
void DrawOverSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c128 = _mm_set1_epi32(128);
  const __m128i c126 = _mm_set1_epi32(126);
  const __m128i c253 = _mm_set1_epi32(253);
  const __m128i c255 = _mm_set1_epi32(255);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  const __m128i op = _mm_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i sa = _mm_srli_epi32(sv, 24);
    if (opacity != 255) {
      __m128i p = _mm_add_epi32(_mm_mullo_epi16(sa, op), c128);
      sa = _mm_srli_epi32(_mm_add_epi32(p, _mm_srli_epi32(p, 8)), 8);
    }
    int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero));
    if (transparent == 0xFFFF) continue;
    if (opacity == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(sa, c255)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
      continue;
    }
    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i da = _mm_srli_epi32(dv, 24);
    // n = a + dA - M(a, dA)
    __m128i p = _mm_add_epi32(_mm_mullo_epi16(sa, da), c128);
    __m128i m = _mm_srli_epi32(_mm_add_epi32(p, _mm_srli_epi32(p, 8)), 8);
    __m128i na = _mm_sub_epi32(_mm_add_epi32(sa, da), m);
    // w = (a*255 + n div 127) div n, 0 when n = 0 (then a = 0 too)
    __m128i bias = _mm_sub_epi32(zero, _mm_add_epi32(_mm_cmpgt_epi32(na, c126), _mm_cmpgt_epi32(na, c253)));
    __m128i num = _mm_add_epi32(_mm_mullo_epi16(sa, c255), bias);
    __m128i den = _mm_add_epi32(na, _mm_and_si128(_mm_cmpeq_epi32(na, zero), one));
    __m128i w = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
    __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    __m128i wLow = _mm_unpacklo_epi32(w16, w16);
    __m128i wHigh = _mm_unpackhi_epi32(w16, w16);
    __m128i low = LerpLanes(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), wLow);
    __m128i high = LerpLanes(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), wHigh);
    __m128i result =
        _mm_or_si128(_mm_and_si128(_mm_packus_epi16(low, high), colourMask), _mm_slli_epi32(na, 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), result);
  }
  DrawOverScalar(d + i, s + i, count - i, opacity);
}

__attribute__((target("avx2"))) inline __m256i LerpLanes8(__m256i d, __m256i s, __m256i w) {
  const __m256i n = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), w)),
                                     _mm256_mullo_epi16(s, w));
  return _mm256_mulhi_epu16(_mm256_add_epi16(n, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

void DrawOverMaskedSSE2(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count);
void DrawMaxAlphaSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity);

// What the eight-pixel loop computes: source-over; source-over with each
// source alpha scaled by the mask's alpha (M) instead of by Opacity; or the
// larger alpha winning (new alpha max(a, dA) in place of the union).
enum class TOverKind { Over, Masked, MaxAlpha };

// Eight pixels at a time. The 256-bit unpacks work within each 128-bit half,
// so pixels 0, 1, 4, 5 go to the low words and 2, 3, 6, 7 to the high ones;
// the broadcast weights follow the same order. The shortcuts hold for every
// kind: a zero alpha gives w = 0 (the pixel unchanged) and a full one w = 255
// with alpha 255 (the source pixel).
template <TOverKind Kind>
__attribute__((target("avx2"))) void DrawOverAVX2Impl(TBGRA* d, const TBGRA* s, const TBGRA* mask,
                                                      int32_t count, uint8_t opacity) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c128 = _mm256_set1_epi32(128);
  const __m256i c126 = _mm256_set1_epi32(126);
  const __m256i c253 = _mm256_set1_epi32(253);
  const __m256i c255 = _mm256_set1_epi32(255);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i op = _mm256_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(s + i) + 512, _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(d + i) + 512, _MM_HINT_T0);
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    __m256i sa = _mm256_srli_epi32(sv, 24);
    constexpr bool Masked = Kind == TOverKind::Masked;
    if (Masked) {
      const __m256i ma =
          _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i)), 24);
      __m256i p = _mm256_add_epi32(_mm256_mullo_epi16(sa, ma), c128);
      sa = _mm256_srli_epi32(_mm256_add_epi32(p, _mm256_srli_epi32(p, 8)), 8);
    } else if (opacity != 255) {
      __m256i p = _mm256_add_epi32(_mm256_mullo_epi16(sa, op), c128);
      sa = _mm256_srli_epi32(_mm256_add_epi32(p, _mm256_srli_epi32(p, 8)), 8);
    }
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    // Scaled alphas all 255: every source alpha (and mask alpha) was 255.
    if ((Masked || opacity == 255) && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, c255)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sv);
      continue;
    }
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i da = _mm256_srli_epi32(dv, 24);
    __m256i na;
    if (Kind == TOverKind::MaxAlpha) {
      na = _mm256_max_epi32(sa, da);
    } else {
      __m256i p = _mm256_add_epi32(_mm256_mullo_epi16(sa, da), c128);
      __m256i m = _mm256_srli_epi32(_mm256_add_epi32(p, _mm256_srli_epi32(p, 8)), 8);
      na = _mm256_sub_epi32(_mm256_add_epi32(sa, da), m);
    }
    __m256i bias =
        _mm256_sub_epi32(zero, _mm256_add_epi32(_mm256_cmpgt_epi32(na, c126), _mm256_cmpgt_epi32(na, c253)));
    __m256i num = _mm256_add_epi32(_mm256_mullo_epi16(sa, c255), bias);
    __m256i den = _mm256_add_epi32(na, _mm256_and_si256(_mm256_cmpeq_epi32(na, zero), one));
    __m256i w = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den)));
    __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    __m256i low = LerpLanes8(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(sv, zero),
                             _mm256_unpacklo_epi32(w16, w16));
    __m256i high = LerpLanes8(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(sv, zero),
                              _mm256_unpackhi_epi32(w16, w16));
    __m256i result = _mm256_or_si256(_mm256_and_si256(_mm256_packus_epi16(low, high), colourMask),
                                     _mm256_slli_epi32(na, 24));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), result);
  }
  if (Kind == TOverKind::Masked)
    DrawOverMaskedSSE2(d + i, s + i, mask + i, count - i);
  else if (Kind == TOverKind::MaxAlpha)
    DrawMaxAlphaSSE2(d + i, s + i, count - i, opacity);
  else
    DrawOverSSE2(d + i, s + i, count - i, opacity);
}

// M(a, b) on 32-bit lanes holding bytes: (x + (x >> 8)) >> 8 with x = a*b + 128.
inline __m128i MulLanes(__m128i a, __m128i b) {
  const __m128i p = _mm_add_epi32(_mm_mullo_epi16(a, b), _mm_set1_epi32(128));
  return _mm_srli_epi32(_mm_add_epi32(p, _mm_srli_epi32(p, 8)), 8);
}

// R(a, n) = (a*255 + n div 127) div n on 32-bit lanes (a <= n), 0 where n
// is 0; one float division, exact as in DrawOverSSE2.
inline __m128i RatioLanes(__m128i a, __m128i n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_sub_epi32(
      zero, _mm_add_epi32(_mm_cmpgt_epi32(n, _mm_set1_epi32(126)), _mm_cmpgt_epi32(n, _mm_set1_epi32(253))));
  const __m128i num = _mm_add_epi32(_mm_mullo_epi16(a, _mm_set1_epi32(255)), bias);
  const __m128i den = _mm_add_epi32(n, _mm_and_si128(_mm_cmpeq_epi32(n, zero), _mm_set1_epi32(1)));
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den)));
}

// Every colour byte of D moved toward S by the lane's weight W (0..255).
inline __m128i LerpPixels(__m128i dv, __m128i sv, __m128i w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i w16 = _mm_or_si128(w, _mm_slli_epi32(w, 16));
  const __m128i low =
      LerpLanes(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi32(w16, w16));
  const __m128i high =
      LerpLanes(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi32(w16, w16));
  return _mm_and_si128(_mm_packus_epi16(low, high), _mm_set1_epi32(0x00FFFFFF));
}

void BlendSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i op = _mm_set1_epi32(opacity), alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i w = MulLanes(_mm_srli_epi32(sv, 24), op);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF) continue;
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(LerpPixels(dv, sv, w), _mm_and_si128(dv, alphaMask)));
  }
  BlendTables(d + i, s + i, count - i, opacity);
}

// Source-over of four pixels whose source alphas are already scaled (SA).
inline void OverPixels4(TBGRA* d, __m128i sv, __m128i sa) {
  const __m128i zero = _mm_setzero_si128();
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) return;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_set1_epi32(255))) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);  // every source alpha 255 as it is
    return;
  }
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i da = _mm_srli_epi32(dv, 24);
  const __m128i na = _mm_sub_epi32(_mm_add_epi32(sa, da), MulLanes(sa, da));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_or_si128(LerpPixels(dv, sv, RatioLanes(sa, na)), _mm_slli_epi32(na, 24)));
}

void DrawOverMaskedSSE2(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i ma = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + i)), 24);
    OverPixels4(d + i, sv, MulLanes(ma, _mm_srli_epi32(sv, 24)));
  }
  DrawOverMaskedTables(d + i, s + i, m + i, count - i);
}

void DrawMaxAlphaSSE2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  const __m128i op = _mm_set1_epi32(opacity);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i sa = MulLanes(_mm_srli_epi32(sv, 24), op);
    // The lanes' high halves are zero, so the 16-bit maximum is the maximum.
    const __m128i na = _mm_max_epi16(sa, _mm_srli_epi32(dv, 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                     _mm_or_si128(LerpPixels(dv, sv, RatioLanes(sa, na)), _mm_slli_epi32(na, 24)));
  }
  DrawMaxAlphaTables(d + i, s + i, count - i, opacity);
}

#endif

}  // namespace

void Blend(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
#if defined(__SSE2__)
  BlendSSE2(d, s, count, opacity);
#else
  BlendTables(d, s, count, opacity);
#endif
}

void DrawOverMasked(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
#if defined(__SSE2__)
  if (HasAVX2())
    DrawOverAVX2Impl<TOverKind::Masked>(d, s, m, count, 255);
  else
    DrawOverMaskedSSE2(d, s, m, count);
#else
  DrawOverMaskedTables(d, s, m, count);
#endif
}

void DrawOverMaskedPortable(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
#if defined(__SSE2__)
  DrawOverMaskedSSE2(d, s, m, count);
#else
  DrawOverMaskedTables(d, s, m, count);
#endif
}

void DrawMaxAlphaPortable(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
#if defined(__SSE2__)
  DrawMaxAlphaSSE2(d, s, count, opacity);
#else
  DrawMaxAlphaTables(d, s, count, opacity);
#endif
}

void DrawMaxAlpha(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
#if defined(__SSE2__)
  if (HasAVX2()) {
    DrawOverAVX2Impl<TOverKind::MaxAlpha>(d, s, nullptr, count, opacity);
    return;
  }
#endif
  DrawMaxAlphaPortable(d, s, count, opacity);
}

void DrawOverTables(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    OverPixel(d[i], sp, M(opacity, sp.A));
  }
}

void DrawOverPortable(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
#if defined(__SSE2__)
  DrawOverSSE2(d, s, count, opacity);
#else
  DrawOverScalar(d, s, count, opacity);
#endif
}

bool HasAVX2() {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

void DrawOverAVX2(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
  if (HasAVX2()) {
    DrawOverAVX2Impl<TOverKind::Over>(d, s, nullptr, count, opacity);
    return;
  }
#endif
  DrawOverPortable(d, s, count, opacity);
}

void DrawOver(TBGRA* d, const TBGRA* s, int32_t count, uint8_t opacity) {
  if (HasAVX2())
    DrawOverAVX2(d, s, count, opacity);
  else
    DrawOverPortable(d, s, count, opacity);
}

void DrawOverMaskedTables(TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    TBGRA sp = s[i];
    uint8_t a = M(m[i].A, sp.A);
    if (a == 0) continue;
    TBGRA& dp = d[i];
    if (a == 255 || dp.A == 0) {
      dp = TBGRA{sp.B, sp.G, sp.R, a};
      continue;
    }
    OverPixel(dp, sp, a);
  }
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
