// StretchDraw: a picture resampled into a rectangle of another size, by
// nearest pixel or smoothly (linear taps when enlarging, a box average when
// shrinking) in two separable passes. Colour is weighted by alpha so that
// transparent pixels do not darken the edges.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PICTAVO_STRETCH_AVX2 1
#endif

#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/scaling.h"

using namespace pixel_rects;

bool StretchVectorKernels = true;

namespace {

// A block of rows: pixel (x, y) at Row0 + y*Step + x*4.
struct TRows {
  uint8_t* Row0;
  ptrdiff_t Step;
  uint8_t* Row(int32_t y) const { return Row0 + ptrdiff_t(y) * Step; }
};

inline uint32_t Load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The source pixels one destination pixel reads along an axis: Count pixels
// from First with the weights W0 (first), 255 (inside) and WL (last); a
// single pixel has the weight W0. Total is the sum of the weights.
struct TTap {
  int32_t First = 0;
  int32_t Count = 0;
  uint32_t W0 = 0;
  uint32_t WL = 0;
  uint32_t Total = 0;
  TExactDivisor ByTotal;
};

// One axis of a stretch: the taps of the destination indexes in the clipped
// range and the source pixels they need ([SourceFirst, SourceEnd)).
struct TAxis {
  bool Plain = false;  // same length: source index = destination index
  bool Enlarge = false;
  int32_t SourceFirst = 0;
  int32_t SourceEnd = 0;
  std::vector<TTap> Taps;
};

// Destination indexes j0..j1-1 of a destination of length d over a source of
// length s. Positions are in 1/256 source pixels; the products pass 2^31 from
// about 8192 pixels, so they are taken in 64 bits.
TAxis PlanAxis(int64_t s, int64_t d, int64_t j0, int64_t j1) {
  TAxis axis;
  if (s == d) {
    axis.Plain = true;
    axis.SourceFirst = int32_t(j0);
    axis.SourceEnd = int32_t(j1);
    return axis;
  }
  axis.Enlarge = s < d;
  axis.Taps.resize(size_t(j1 - j0));
  int64_t lo = s, hi = 0;
  const int64_t bias = s * 128 / d - 128;
  int64_t boxEnd = j0 * s * 256 / d;  // shrinking: where the last box ended
  for (int64_t j = j0; j < j1; ++j) {
    TTap& t = axis.Taps[size_t(j - j0)];
    if (axis.Enlarge) {
      // Two taps, centres on centres; taps outside the source weigh 0.
      int64_t p = j * s * 256 / d + bias;
      int64_t i = p >> 8;
      uint32_t f = uint32_t(p & 255);
      if (i < 0) {
        t.First = 0;
        t.Count = 1;
        t.W0 = f;
      } else if (i >= s - 1) {
        t.First = int32_t(i);
        t.Count = 1;
        t.W0 = 255 - f;
      } else {
        t.First = int32_t(i);
        t.Count = 2;
        t.W0 = 255 - f;
        t.WL = f;
      }
    } else {
      // The span [start, end) of the box; the boundary pixels are shared with
      // complementary weights.
      const int64_t start = boxEnd, end = (j + 1) * s * 256 / d;
      boxEnd = end;
      t.First = int32_t(start >> 8);
      int64_t last = (end & 255) ? (end >> 8) : (end >> 8) - 1;
      t.Count = int32_t(last - t.First + 1);
      t.W0 = 255 - uint32_t(start & 255);
      t.WL = (end & 255) ? uint32_t(end & 255) : 255;
    }
    t.Total = t.Count == 1 ? t.W0 : t.W0 + t.WL + 255 * uint32_t(t.Count - 2);
    // Neighbouring taps mostly share their total: its divisor is worked out once.
    const TTap* previous = j > j0 ? &axis.Taps[size_t(j - j0 - 1)] : nullptr;
    if (previous && previous->Total == t.Total)
      t.ByTotal = previous->ByTotal;
    else if (t.Total)
      t.ByTotal = TExactDivisor::For(t.Total);
    lo = std::min<int64_t>(lo, t.First);
    hi = std::max<int64_t>(hi, t.First + t.Count);
  }
  axis.SourceFirst = int32_t(lo);
  axis.SourceEnd = int32_t(std::max(lo, hi));
  return axis;
}

// One destination pixel from the taps at P, P + Stride, ...: alpha-weighted
// colour; alpha the weighted sum (enlarging) or the weighted mean (shrinking).
// The sums stay below 255*255*16385 < 2^30.
template <bool Enlarge>
inline uint32_t Combine(const uint8_t* p, ptrdiff_t stride, const TTap& t) {
  uint32_t sa = 0, sb = 0, sg = 0, sr = 0;
  auto add = [&](const uint8_t* q, uint32_t aw) {
    sa += aw;
    sb += aw * q[0];
    sg += aw * q[1];
    sr += aw * q[2];
  };
  add(p, MultiplyByte(p[3], t.W0));
  if (t.Count > 1) {
    const uint8_t* q = p + stride;
    for (int32_t k = 2; k < t.Count; ++k, q += stride) add(q, q[3]);
    add(q, MultiplyByte(q[3], t.WL));
  }
  if (sa == 0) return 0;
  uint32_t a, b, g, r;
  if (sa == t.Total) {
    // Every tap counted fully: the divisor is the tap's own total.
    b = t.ByTotal.Divide(sb);
    g = t.ByTotal.Divide(sg);
    r = t.ByTotal.Divide(sr);
    a = Enlarge ? sa : 255;
  } else {
    b = sb / sa;
    g = sg / sa;
    r = sr / sa;
    a = Enlarge ? sa : t.ByTotal.Divide(sa * 255 + t.Total / 2);
  }
  return b | (g << 8) | (r << 16) | (a << 24);
}

// Horizontal pass: Lines rows of In (column 0 = source column InLeft) to Out.
template <bool Enlarge>
void HorizontalPass(const TRows& in, int32_t inLeft, int32_t lines, const TAxis& axis, const TRows& out) {
  const size_t n = axis.Taps.size();
  for (int32_t y = 0; y < lines; ++y) {
    const uint8_t* src = in.Row(y);
    uint8_t* dst = out.Row(y);
    for (size_t o = 0; o < n; ++o, dst += 4) {
      const TTap& t = axis.Taps[o];
      Store(dst, Combine<Enlarge>(src + ptrdiff_t(t.First - inLeft) * 4, 4, t));
    }
  }
}

// Vertical pass: Columns columns of In (row 0 = source row InTop) to Out.
template <bool Enlarge>
void VerticalPass(const TRows& in, int32_t inTop, int32_t columns, const TAxis& axis, size_t j0, size_t j1,
                  const TRows& out) {
  for (size_t j = j0; j < j1; ++j) {
    const TTap& t = axis.Taps[j];
    const uint8_t* src = in.Row(t.First - inTop);
    uint8_t* dst = out.Row(int32_t(j - j0));
    for (int32_t x = 0; x < columns; ++x, src += 4, dst += 4) Store(dst, Combine<Enlarge>(src, in.Step, t));
  }
}

#if defined(PICTAVO_STRETCH_AVX2)
// ---- The same passes eight pixels at a time (AVX2, chosen at run time) ----
//
// Every lane computes exactly what Combine computes: M(a, w) by the same
// formula, the same 32-bit sums, the same quotients (by the tap's reciprocal
// when every lane has the full total, else by a double division, which is
// exact for numerators below 2^53).

#define PICTAVO_AVX2 __attribute__((target("avx2")))

PICTAVO_AVX2 inline __m256i MulByteV(__m256i a, __m256i w) {
  const __m256i t = _mm256_add_epi32(_mm256_mullo_epi16(a, w), _mm256_set1_epi32(128));
  return _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
}

struct TSums {
  __m256i A, B, G, R;
};

PICTAVO_AVX2 inline void AddWeighted(TSums& s, __m256i v, __m256i aw) {
  const __m256i low = _mm256_set1_epi32(255);
  s.A = _mm256_add_epi32(s.A, aw);
  s.B = _mm256_add_epi32(s.B, _mm256_mullo_epi16(aw, _mm256_and_si256(v, low)));
  s.G = _mm256_add_epi32(s.G, _mm256_mullo_epi16(aw, _mm256_and_si256(_mm256_srli_epi32(v, 8), low)));
  s.R = _mm256_add_epi32(s.R, _mm256_mullo_epi16(aw, _mm256_and_si256(_mm256_srli_epi32(v, 16), low)));
}

PICTAVO_AVX2 inline void AddTapV(TSums& s, __m256i v, __m256i w) {
  AddWeighted(s, v, MulByteV(_mm256_srli_epi32(v, 24), w));
}
PICTAVO_AVX2 inline void AddFullTapV(TSums& s, __m256i v) { AddWeighted(s, v, _mm256_srli_epi32(v, 24)); }

// (n * Magic) >> Shift per lane; the shifts of lanes 0, 2, 4, 6 and of 1, 3, 5, 7.
PICTAVO_AVX2 inline __m256i DivideMagicV(__m256i n, __m256i magic, __m256i shiftEven, __m256i shiftOdd) {
  const __m256i even = _mm256_srlv_epi64(_mm256_mul_epu32(n, magic), shiftEven);
  const __m256i odd =
      _mm256_srlv_epi64(_mm256_mul_epu32(_mm256_srli_epi64(n, 32), _mm256_srli_epi64(magic, 32)), shiftOdd);
  return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

PICTAVO_AVX2 inline __m256i DivideV(__m256i n, __m256i d) {
  const __m128i q0 = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n)),
                                                       _mm256_cvtepi32_pd(_mm256_castsi256_si128(d))));
  const __m128i q1 = _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(n, 1)),
                                                       _mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1))));
  return _mm256_set_m128i(q1, q0);
}

// Opaque pixels: every alpha byte of A and B is 255.
PICTAVO_AVX2 inline bool AllOpaque(__m256i a, __m256i b) {
  const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(_mm256_and_si256(a, b), alpha), alpha)) ==
         -1;
}

// Two taps of opaque pixels whose weights sum to 255: then M(255, w) = w, the
// divisor is 255 and every byte is (w0*c0 + w1*c1) div 255, which fits 16-bit
// lanes (alpha comes out as 255 by itself).
// DivideBy255 in every 16-bit lane.
PICTAVO_AVX2 inline __m256i DivideBy255V(__m256i x) {
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}
// W0 and W1 hold each pixel's weights for its four bytes, pixels 0..3 in Lo
// and 4..7 in Hi.
PICTAVO_AVX2 inline __m256i MixOpaque255V(__m256i v0, __m256i v1, __m256i w0Lo, __m256i w0Hi, __m256i w1Lo,
                                          __m256i w1Hi) {
  const __m256i lo =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(v0)), w0Lo),
                       _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(v1)), w1Lo));
  const __m256i hi =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(v0, 1)), w0Hi),
                       _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(v1, 1)), w1Hi));
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(DivideBy255V(lo), DivideBy255V(hi)), 0xD8);
}

// Raw byte sums of opaque full-weight taps: M(255, 255) = 255, so every
// byte is (255*sum) div (255*Count) = sum div Count. Lo holds pixels 0..3 and
// Hi 4..7 as 16-bit lanes (sums of at most 257 bytes).
struct TBoxSums {
  __m256i Lo, Hi, Alpha;
};

PICTAVO_AVX2 inline void AddBoxTap(TBoxSums& s, __m256i v) {
  s.Lo = _mm256_add_epi16(s.Lo, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
  s.Hi = _mm256_add_epi16(s.Hi, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
  s.Alpha = _mm256_and_si256(s.Alpha, v);
}

PICTAVO_AVX2 inline bool BoxOpaque(const TBoxSums& s) {
  const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s.Alpha, alpha), alpha)) == -1;
}

PICTAVO_AVX2 inline __m256i BoxFinish(const TBoxSums& s, __m256 reciprocal) {
  auto quotient = [reciprocal](__m128i sums) PICTAVO_AVX2 {
    return _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(sums)), reciprocal),
                      _mm256_set1_ps(SmallQuotientBias)));
  };
  const __m256i q0 = quotient(_mm256_castsi256_si128(s.Lo)), q1 = quotient(_mm256_extracti128_si256(s.Lo, 1));
  const __m256i q2 = quotient(_mm256_castsi256_si128(s.Hi)), q3 = quotient(_mm256_extracti128_si256(s.Hi, 1));
  // Packing leaves the pixels in the order 0 2 4 6 1 3 5 7.
  const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q0, q1), _mm256_packus_epi32(q2, q3));
  return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Count (1..4) consecutive blocks of 8 pixels from Base; those past Count
// are zero.
struct TPixelBlocks {
  __m256i V[4];
};
PICTAVO_AVX2 inline TPixelBlocks LoadPixelBlocks(const uint8_t* base, int32_t count) {
  // Loaded one by one: a loop here would be turned into a call of memcpy.
  const __m256i zero = _mm256_setzero_si256();
  auto load = [base](int32_t i) PICTAVO_AVX2 {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i * 32));
  };
  return {{load(0), count > 1 ? load(1) : zero, count > 2 ? load(2) : zero, count > 3 ? load(3) : zero}};
}

// Every alpha byte of the blocks 0 (those past the count are zero).
PICTAVO_AVX2 inline bool NoAlphaV(const TPixelBlocks& b) {
  const __m256i any = _mm256_or_si256(_mm256_or_si256(b.V[0], b.V[1]), _mm256_or_si256(b.V[2], b.V[3]));
  return _mm256_testz_si256(any, _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Pixel At[i] (below 8 * Count) of the Count consecutive blocks of 8, for
// each lane: the permutes take bits 0..2 of At, bit 3 picks between the
// blocks of a pair and bit 4 between the pairs (a blend of floats looks at
// each lane's sign bit only).
PICTAVO_AVX2 inline __m256i PickBySign(__m256i a, __m256i b, __m256i sign) {
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(sign)));
}
PICTAVO_AVX2 inline __m256i PickV(const __m256i* block, int32_t count, __m256i at) {
  const __m256i v0 = _mm256_permutevar8x32_epi32(block[0], at);
  if (count == 1) return v0;
  const __m256i bit3 = _mm256_slli_epi32(at, 28);
  const __m256i v01 = PickBySign(v0, _mm256_permutevar8x32_epi32(block[1], at), bit3);
  if (count == 2) return v01;
  const __m256i bit4 = _mm256_slli_epi32(at, 27);
  const __m256i v2 = _mm256_permutevar8x32_epi32(block[2], at);
  if (count == 3) return PickBySign(v01, v2, bit4);
  return PickBySign(v01, PickBySign(v2, _mm256_permutevar8x32_epi32(block[3], at), bit3), bit4);
}

struct TLaneDivisors {
  __m256i Total, Magic, ShiftEven, ShiftOdd;
  __m256 Reciprocal;  // 1/Total as a float, used when Small
  bool Small;         // every Total at most SmallQuotientLimit
};

PICTAVO_AVX2 inline __m256i SmallQuotientV(__m256i n, __m256 reciprocal) {
  return _mm256_cvttps_epi32(
      _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(n), reciprocal), _mm256_set1_ps(SmallQuotientBias)));
}

template <bool Enlarge>
PICTAVO_AVX2 inline __m256i FinishV(const TSums& s, const TLaneDivisors& d) {
  __m256i b, g, r, a;
  const bool full = _mm256_movemask_epi8(_mm256_cmpeq_epi32(s.A, d.Total)) == -1;
  if (full && d.Small) {
    b = SmallQuotientV(s.B, d.Reciprocal);
    g = SmallQuotientV(s.G, d.Reciprocal);
    r = SmallQuotientV(s.R, d.Reciprocal);
    a = Enlarge ? s.A : _mm256_set1_epi32(255);
  } else if (full) {
    b = DivideMagicV(s.B, d.Magic, d.ShiftEven, d.ShiftOdd);
    g = DivideMagicV(s.G, d.Magic, d.ShiftEven, d.ShiftOdd);
    r = DivideMagicV(s.R, d.Magic, d.ShiftEven, d.ShiftOdd);
    a = Enlarge ? s.A : _mm256_set1_epi32(255);
  } else {
    // Lanes with no weight have zero sums and give 0 by any divisor.
    const __m256i divisor = _mm256_max_epi32(s.A, _mm256_set1_epi32(1));
    if (d.Small) {
      // The alpha sum is at most the total and each colour sum at most 255
      // times it, so the float reciprocal's quotient is exact here too (one
      // division of eight floats instead of six of four doubles).
      const __m256 reciprocal = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(divisor));
      b = SmallQuotientV(s.B, reciprocal);
      g = SmallQuotientV(s.G, reciprocal);
      r = SmallQuotientV(s.R, reciprocal);
    } else {
      b = DivideV(s.B, divisor);
      g = DivideV(s.G, divisor);
      r = DivideV(s.R, divisor);
    }
    a = Enlarge ? s.A
                : DivideMagicV(_mm256_add_epi32(_mm256_mullo_epi32(s.A, _mm256_set1_epi32(255)),
                                                _mm256_srli_epi32(d.Total, 1)),
                               d.Magic, d.ShiftEven, d.ShiftOdd);
  }
  return _mm256_or_si256(_mm256_or_si256(b, _mm256_slli_epi32(g, 8)),
                         _mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(a, 24)));
}

template <bool Enlarge>
PICTAVO_AVX2 void VerticalPassAvx2(const TRows& in, int32_t inTop, int32_t columns, const TAxis& axis,
                                   size_t j0, size_t j1, const TRows& out) {
  for (size_t j = j0; j < j1; ++j) {
    const TTap& t = axis.Taps[j];
    const uint8_t* src = in.Row(t.First - inTop);
    uint8_t* dst = out.Row(int32_t(j - j0));
    const TLaneDivisors d{
        _mm256_set1_epi32(int32_t(t.Total)),      _mm256_set1_epi32(int32_t(t.ByTotal.Magic)),
        _mm256_set1_epi64x(t.ByTotal.Shift),      _mm256_set1_epi64x(t.ByTotal.Shift),
        _mm256_set1_ps(SmallReciprocal(t.Total)), t.Total <= SmallQuotientLimit};
    const __m256i w0 = _mm256_set1_epi32(int32_t(t.W0)), wl = _mm256_set1_epi32(int32_t(t.WL));
    const __m256i w0h = _mm256_set1_epi16(int16_t(t.W0)), wlh = _mm256_set1_epi16(int16_t(t.WL));
    const bool mix255 = Enlarge && t.Count == 2;
    const bool box = !Enlarge && t.W0 == 255 && (t.Count == 1 || t.WL == 255) && t.Count <= 257;
    const __m256 boxReciprocal = _mm256_set1_ps(SmallReciprocal(uint32_t(t.Count)));
    // Eight destination pixels from column X on.
    auto group = [&](int32_t x) PICTAVO_AVX2 {
      const uint8_t* p = src + ptrdiff_t(x) * 4;
      // Shrinking, nothing but alpha 0 in the taps: the pixels are 0. (An
      // enlargement's two taps cost too little for the test to pay.)
      if constexpr (!Enlarge) {
        __m256i any = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        for (int32_t k = 1; k < t.Count; ++k)
          any = _mm256_or_si256(any, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k * in.Step)));
        if (_mm256_testz_si256(any, _mm256_set1_epi32(int32_t(0xFF000000u)))) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + ptrdiff_t(x) * 4), _mm256_setzero_si256());
          return;
        }
      }
      if (mix255) {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + in.Step));
        if (AllOpaque(v0, v1)) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + ptrdiff_t(x) * 4),
                              MixOpaque255V(v0, v1, w0h, w0h, wlh, wlh));
          return;
        }
      }
      if (box) {
        TBoxSums b{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_set1_epi32(-1)};
        for (int32_t k = 0; k < t.Count; ++k)
          AddBoxTap(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k * in.Step)));
        if (BoxOpaque(b)) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + ptrdiff_t(x) * 4),
                              BoxFinish(b, boxReciprocal));
          return;
        }
      }
      TSums s{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
      AddTapV(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), w0);
      if (t.Count > 1) {
        for (int32_t k = 1; k < t.Count - 1; ++k)
          AddFullTapV(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k * in.Step)));
        AddTapV(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + (t.Count - 1) * in.Step)), wl);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + ptrdiff_t(x) * 4), FinishV<Enlarge>(s, d));
    };
    int32_t x = 0;
    for (; x + 8 <= columns; x += 8) group(x);
    // A tail of columns is the last eight again, overlapping the group before
    // (each pixel depends on its source only, so those it repeats come out
    // the same); only a row narrower than eight goes pixel by pixel.
    if (x < columns && columns >= 8) {
      group(columns - 8);
    } else {
      for (; x < columns; ++x)
        Store(dst + ptrdiff_t(x) * 4, Combine<Enlarge>(src + ptrdiff_t(x) * 4, in.Step, t));
    }
  }
}

// Eight consecutive destination pixels of a horizontal pass: for tap k of
// lane i, Index[k*8 + i] (relative to the row) and Weight[k*8 + i], 0 past
// the lane's own taps.
struct TLaneGroup {
  size_t First = 0;  // the group's first destination pixel
  int32_t MaxCount = 0;
  size_t Offset = 0;
  alignas(32) uint32_t Total[8];
  alignas(32) uint32_t Magic[8];
  alignas(32) float Reciprocal[8];
  bool Small = true;
  // Lanes whose taps all lie within 8 pixels from Base read that block and
  // permute it instead of gathering (enlarging and mild shrinking).
  bool Near = false;
  int32_t Base = 0;
  // The blocks of 8 from Base that hold every tap (0 when more than 4).
  int32_t Blocks = 0;
  // Bit k: every lane weighs tap k fully (255).
  uint32_t FullTaps = 0;
  // Every lane has two taps whose weights sum to 255 (enlarging, inside the
  // source); then their weights per byte, pixels 0..3 and 4..7.
  bool Mix255 = false;
  // Shrinking with every lane's taps all full and equally many (at most 257).
  bool Box = false;
  float BoxReciprocal = 0;
  alignas(32) uint16_t W0Lo[16], W0Hi[16], W1Lo[16], W1Hi[16];
  alignas(32) uint64_t ShiftEven[4];
  alignas(32) uint64_t ShiftOdd[4];
};

template <bool Enlarge>
PICTAVO_AVX2 void HorizontalPassAvx2(const TRows& in, int32_t inLeft, int32_t width, int32_t lines,
                                     const TAxis& axis, const TRows& out) {
  // Groups of eight destination pixels; a tail is the last eight again,
  // overlapping the group before (each pixel depends on its source only, so
  // those it repeats come out the same). Only a row narrower than eight goes
  // pixel by pixel.
  const size_t n = axis.Taps.size(), whole = n / 8, groups = whole + (n % 8 && n >= 8 ? 1 : 0);
  const size_t scalarFrom = groups ? n : 0;
  std::vector<TLaneGroup> plan(groups);
  std::vector<int32_t> index, weight;
  for (size_t g = 0; g < groups; ++g) {
    TLaneGroup& lg = plan[g];
    lg.First = g < whole ? g * 8 : n - 8;
    const TTap* taps = axis.Taps.data() + lg.First;
    lg.Offset = index.size();
    for (size_t i = 0; i < 8; ++i) lg.MaxCount = std::max(lg.MaxCount, taps[i].Count);
    for (int32_t k = 0; k < lg.MaxCount; ++k)
      for (size_t i = 0; i < 8; ++i) {
        const TTap& t = taps[i];
        index.push_back(t.First - inLeft + std::min(k, t.Count - 1));
        weight.push_back(k >= t.Count ? 0 : k == 0 ? int32_t(t.W0) : k == t.Count - 1 ? int32_t(t.WL) : 255);
      }
    const int32_t lo = *std::min_element(index.begin() + ptrdiff_t(lg.Offset), index.end());
    const int32_t hi = *std::max_element(index.begin() + ptrdiff_t(lg.Offset), index.end());
    // The blocks must lie inside the row: Width pixels from InLeft.
    // Near the row's end the blocks end with it, starting before Lo.
    const int32_t blocks = (hi - lo) / 8 + 1;
    const int32_t base = std::min(lo, width - blocks * 8);
    if (blocks <= 4 && base >= 0) {
      lg.Near = blocks == 1;
      lg.Blocks = blocks;
      lg.Base = base;
      for (size_t k = lg.Offset; k < index.size(); ++k) index[k] -= base;
    }
    lg.Mix255 =
        Enlarge && std::all_of(taps, taps + 8, [](const TTap& t) { return t.Count == 2; });
    for (size_t i = 0; i < 16; ++i) {
      const TTap& lo = taps[i / 4];
      const TTap& hi = taps[4 + i / 4];
      lg.W0Lo[i] = uint16_t(lo.W0), lg.W1Lo[i] = uint16_t(lo.WL);
      lg.W0Hi[i] = uint16_t(hi.W0), lg.W1Hi[i] = uint16_t(hi.WL);
    }
    lg.Box = !Enlarge && lg.MaxCount <= 257 &&
             std::all_of(taps, taps + 8, [&](const TTap& t) {
               return t.Count == lg.MaxCount && t.W0 == 255 && (t.Count == 1 || t.WL == 255);
             });
    lg.BoxReciprocal = SmallReciprocal(uint32_t(lg.MaxCount));
    for (int32_t k = 0; k < lg.MaxCount && k < 32; ++k)
      if (std::all_of(weight.begin() + ptrdiff_t(lg.Offset) + k * 8,
                      weight.begin() + ptrdiff_t(lg.Offset) + k * 8 + 8, [](int32_t w) { return w == 255; }))
        lg.FullTaps |= 1u << k;
    for (size_t i = 0; i < 8; ++i) {
      const TTap& t = taps[i];
      lg.Total[i] = t.Total;
      lg.Magic[i] = uint32_t(t.ByTotal.Magic);
      lg.Reciprocal[i] = SmallReciprocal(t.Total);
      lg.Small = lg.Small && t.Total <= SmallQuotientLimit;
      if (i % 2)
        lg.ShiftOdd[i / 2] = t.ByTotal.Shift;
      else
        lg.ShiftEven[i / 2] = t.ByTotal.Shift;
    }
  }
  for (int32_t y = 0; y < lines; ++y) {
    const uint8_t* src = in.Row(y);
    uint8_t* dst = out.Row(y);
    for (size_t g = 0; g < groups; ++g) {
      const TLaneGroup& lg = plan[g];
      const TLaneDivisors d{_mm256_load_si256(reinterpret_cast<const __m256i*>(lg.Total)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.Magic)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.ShiftEven)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.ShiftOdd)),
                            _mm256_load_ps(lg.Reciprocal),
                            lg.Small};
      TSums s{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
      const int32_t* ix = index.data() + lg.Offset;
      const int32_t* wt = weight.data() + lg.Offset;
      TPixelBlocks block{};
      if (lg.Blocks) {
        block = LoadPixelBlocks(src + ptrdiff_t(lg.Base) * 4, lg.Blocks);
        // Shrinking, nothing but alpha 0 under the group (skins are mostly
        // clear around their artwork): every tap weighs nothing, and the
        // pixels are 0.
        if (!Enlarge && NoAlphaV(block)) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + lg.First * 4), _mm256_setzero_si256());
          continue;
        }
      }
      if (lg.Mix255 && lg.Near) {
        const __m256i v0 =
            _mm256_permutevar8x32_epi32(block.V[0], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ix)));
        const __m256i v1 = _mm256_permutevar8x32_epi32(
            block.V[0], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ix + 8)));
        if (AllOpaque(v0, v1)) {
          _mm256_storeu_si256(
              reinterpret_cast<__m256i*>(dst + lg.First * 4),
              MixOpaque255V(v0, v1, _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.W0Lo)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.W0Hi)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.W1Lo)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(lg.W1Hi))));
          continue;
        }
      }
      if (lg.Box) {
        TBoxSums b{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_set1_epi32(-1)};
        if (lg.Blocks) {
          for (int32_t k = 0; k < lg.MaxCount; ++k)
            AddBoxTap(b, PickV(block.V, lg.Blocks,
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ix + k * 8))));
        } else {
          for (int32_t k = 0; k < lg.MaxCount; ++k)
            AddBoxTap(b, _mm256_i32gather_epi32(
                             reinterpret_cast<const int*>(src),
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ix + k * 8)), 4));
        }
        if (BoxOpaque(b)) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + lg.First * 4),
                              BoxFinish(b, _mm256_set1_ps(lg.BoxReciprocal)));
          continue;
        }
      }
      // Every tap of the group, its eight pixels fetched by Fetch from their
      // indexes.
      auto addTaps = [&](auto fetch) PICTAVO_AVX2 {
        for (int32_t k = 0; k < lg.MaxCount; ++k, ix += 8, wt += 8) {
          const __m256i v = fetch(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ix)));
          if (k < 32 && (lg.FullTaps >> k & 1))
            AddFullTapV(s, v);
          else
            AddTapV(s, v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wt)));
        }
      };
      if (lg.Near) {
        addTaps([&](__m256i at) PICTAVO_AVX2 { return _mm256_permutevar8x32_epi32(block.V[0], at); });
      } else if (lg.Blocks) {
        // Picked from the blocks: a gather of eight costs several times as
        // much on some processors (the taps of a shrink by about 3 lie within
        // four blocks).
        addTaps([&](__m256i at) PICTAVO_AVX2 { return PickV(block.V, lg.Blocks, at); });
      } else {
        addTaps([src](__m256i at) PICTAVO_AVX2 {
          return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), at, 4);
        });
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + lg.First * 4), FinishV<Enlarge>(s, d));
    }
    for (size_t o = scalarFrom; o < n; ++o) {
      const TTap& t = axis.Taps[o];
      Store(dst + o * 4, Combine<Enlarge>(src + ptrdiff_t(t.First - inLeft) * 4, 4, t));
    }
  }
}

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// ---- The shrink by 3 on both axes in one pass ----
//
// With whole-pixel boxes of 3 x 3 opaque pixels, the horizontal pass gives
// each row's byte sum h div 3 (alpha 255) and the vertical pass the sum of
// those three quotients div 3. Here eight destination pixels take their 9 x 8
// source pixels straight from the three source rows, and both divisions are
// made the same way, so the bytes are the two passes' bytes; groups with a
// pixel that is not opaque go through Combine as the passes would.

// floor(x / 3) for a sum of three bytes, x <= 765: (x * 21846) >> 16, one high
// multiply per 16-bit lane (21846/65536 exceeds 1/3 by less than 1/(3 * 765)).
constexpr bool ThirdsAreExact() {
  for (uint32_t x = 0; x <= 765; ++x)
    if ((x * 21846) >> 16 != x / 3) return false;
  return true;
}
static_assert(ThirdsAreExact());

PICTAVO_AVX2 inline __m256i DivideBy3V(__m256i x) { return _mm256_mulhi_epu16(x, _mm256_set1_epi16(21846)); }

// The 24 pixels of eight boxes (box j holds pixels 3j..3j+2) from 16-byte
// loads, each 128-bit lane holding four boxes: the low lane boxes 0..3, the
// high lane 4..7, so that every later step stays within its lane (shuffles
// across lanes cost about three blends here). Chunk C has pixels 4C..4C+3 of
// its lane's twelve.
struct TBoxChunks {
  __m256i C0, C1, C2;
};

PICTAVO_AVX2 inline __m256i LoadLanes(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

PICTAVO_AVX2 inline TBoxChunks LoadBoxChunks(const uint8_t* p) {
  return {LoadLanes(p, p + 48), LoadLanes(p + 16, p + 64), LoadLanes(p + 32, p + 80)};
}

// Pixel K of each of a lane's four boxes: pixel 3j + K sits at place
// (3j + K) mod 4 of its chunk, all four places distinct, so two blends gather
// them. The places leave the boxes in the order 0 3 2 1 for K = 0, 1 0 3 2
// for K = 1 and 2 1 0 3 for K = 2; one in-lane rotation puts the last two in
// the first one's order, which is mended once per group after both passes.
template <int K>
PICTAVO_AVX2 inline __m256i BoxPixelsV(const TBoxChunks& c) {
  constexpr int from1 = K == 0 ? 0x44 : K == 1 ? 0x99 : 0x22;
  constexpr int from2 = K == 0 ? 0x22 : K == 1 ? 0x44 : 0x99;
  const __m256i mixed = _mm256_blend_epi32(_mm256_blend_epi32(c.C0, c.C1, from1), c.C2, from2);
  if constexpr (K == 0) return mixed;
  return _mm256_shuffle_epi32(mixed, K == 1 ? 0x39 : 0x4E);
}

// One source row of a group: the byte sums of its eight boxes div 3 in 16-bit
// lanes, b g r a per pixel; Lo holds the boxes at places 0 1 of each lane,
// Hi those at 2 3 (the halves packing puts back in order). The first two
// pixels are summed by one multiply-add of interleaved bytes. Reads exactly
// the group's 96 bytes.
PICTAVO_AVX2 inline void BoxRow3V(const uint8_t* p, __m256i& lo, __m256i& hi) {
  const TBoxChunks c = LoadBoxChunks(p);
  const __m256i p0 = BoxPixelsV<0>(c), p1 = BoxPixelsV<1>(c), p2 = BoxPixelsV<2>(c);
  const __m256i ones = _mm256_set1_epi8(1), zero = _mm256_setzero_si256();
  lo = DivideBy3V(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(p0, p1), ones),
                                   _mm256_unpacklo_epi8(p2, zero)));
  hi = DivideBy3V(_mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(p0, p1), ones),
                                   _mm256_unpackhi_epi8(p2, zero)));
}

// Eight destination pixels from rows P, P + Step, P + 2*Step, stored at Dst
// and returned. Where a source pixel is not opaque the bytes are not the
// passes' and must be replaced; an alpha of 255 comes out of both divisions
// only when all nine alphas are 255, so the result tells (GroupOpaque).
PICTAVO_AVX2 inline __m256i Box3x3V(const uint8_t* p, ptrdiff_t step, uint8_t* dst) {
  __m256i l0, h0, l1, h1, l2, h2;
  BoxRow3V(p, l0, h0);
  BoxRow3V(p + step, l1, h1);
  BoxRow3V(p + 2 * step, l2, h2);
  const __m256i lo = DivideBy3V(_mm256_add_epi16(_mm256_add_epi16(l0, l1), l2));
  const __m256i hi = DivideBy3V(_mm256_add_epi16(_mm256_add_epi16(h0, h1), h2));
  // Packing gives each lane's boxes in the order 0 3 2 1.
  const __m256i boxes = _mm256_shuffle_epi32(_mm256_packus_epi16(lo, hi), 0x6C);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), boxes);
  return boxes;
}

PICTAVO_AVX2 inline bool GroupOpaque(__m256i boxes) {
  return _mm256_testc_si256(boxes, _mm256_set1_epi32(int32_t(0xFF000000u)));
}

// Destination pixel X of a row whose three source rows start at P: both
// passes' Combine, as for pixels that are not opaque.
inline void Box3x3Pixel(const uint8_t* p, ptrdiff_t step, const TTap& tx, const TTap& ty, uint8_t* dst) {
  uint32_t between[3];
  for (int32_t k = 0; k < 3; ++k) between[k] = Combine<false>(p + k * step, 4, tx);
  Store(dst, Combine<false>(reinterpret_cast<const uint8_t*>(between), 4, ty));
}

// Destination pixels X0..X1-1 one by one; kept out of the vector loop, which
// meets them only at translucent pixels. Not marked cold: the compiler then
// drops the clearing of the upper vector halves around the calls, and the SSE
// code that runs after the stretch (other libraries' too) slows down badly.
[[gnu::noinline]] void Box3x3Pixels(const uint8_t* p, ptrdiff_t step, const TAxis& ax, const TTap& ty,
                                    int32_t x0, int32_t x1, uint8_t* dst) {
  for (int32_t x = x0; x < x1; ++x)
    Box3x3Pixel(p + ptrdiff_t(x) * 12, step, ax.Taps[size_t(x)], ty, dst + ptrdiff_t(x) * 4);
}

// Asks for the 192 bytes at P of each of three source rows (two groups),
// ahead of their use (a prefetch never faults, so the address is only formed,
// never read).
PICTAVO_AVX2 inline void PrefetchBoxRows(uintptr_t p, ptrdiff_t step) {
  for (int32_t k = 0; k < 3; ++k, p += uintptr_t(step)) {
    _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 64), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 128), _MM_HINT_T0);
  }
}

// Each destination row asks for the three source rows of the next one as it
// goes, every other group. The processor's own prefetcher follows a row only
// within its page and loses it at every jump to the next three rows; where
// other programs crowd the shared cache the source comes from memory, and a
// shrink whose source was flushed from the caches first took 1.7 times as
// long without this. The opacity of a row's groups is checked once per row
// (a test and branch per group cost about a tenth of the time); a row with a
// translucent pixel then has its groups looked at one by one and those that
// are not opaque made again pixel by pixel.
PICTAVO_AVX2 void Shrink3x3Avx2(const TRows& source, const TAxis& ax, const TAxis& ay, int32_t dc, int32_t dr,
                                const TRows& out) {
  const ptrdiff_t left = ptrdiff_t(ax.Taps[0].First) * 4;
  const int32_t groups = dc / 8 * 8;
  for (int32_t y = 0; y < dr; ++y) {
    const TTap& ty = ay.Taps[size_t(y)];
    const uint8_t* p = source.Row(ty.First) + left;
    const uintptr_t next = y + 1 < dr ? uintptr_t(source.Row(ay.Taps[size_t(y) + 1].First) + left) : 0;
    uint8_t* dst = out.Row(y);
    __m256i all = _mm256_set1_epi32(-1);
    for (int32_t x = 0; x < groups; x += 8) {
      if (next && !(x & 8)) PrefetchBoxRows(next + uintptr_t(x) * 12, source.Step);
      all = _mm256_and_si256(all, Box3x3V(p + ptrdiff_t(x) * 12, source.Step, dst + ptrdiff_t(x) * 4));
    }
    if (!GroupOpaque(all))
      for (int32_t x = 0; x < groups; x += 8)
        if (!GroupOpaque(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + ptrdiff_t(x) * 4))))
          Box3x3Pixels(p, source.Step, ax, ty, x, x + 8, dst);
    Box3x3Pixels(p, source.Step, ax, ty, groups, dc, dst);
  }
}
#endif

// Every tap of the axis a whole-pixel box of 3, each starting where the last
// one ended.
bool IsBox3Axis(const TAxis& axis) {
  if (axis.Plain || axis.Enlarge) return false;
  for (size_t j = 0; j < axis.Taps.size(); ++j) {
    const TTap& t = axis.Taps[j];
    if (t.Count != 3 || t.W0 != 255 || t.WL != 255 || t.First != axis.Taps[0].First + 3 * int32_t(j))
      return false;
  }
  return true;
}

// Horizontal pass over rows of Width pixels (column 0 = source column InLeft).
void RunHorizontal(const TRows& in, int32_t inLeft, int32_t width, int32_t lines, const TAxis& axis,
                   const TRows& out) {
#if defined(PICTAVO_STRETCH_AVX2)
  if (StretchVectorKernels && CpuHasAvx2()) {
    if (axis.Enlarge)
      HorizontalPassAvx2<true>(in, inLeft, width, lines, axis, out);
    else
      HorizontalPassAvx2<false>(in, inLeft, width, lines, axis, out);
    return;
  }
#endif
  if (axis.Enlarge)
    HorizontalPass<true>(in, inLeft, lines, axis, out);
  else
    HorizontalPass<false>(in, inLeft, lines, axis, out);
}

// Vertical pass of destination rows J0..J1-1 (Out row 0 = J0) over Columns
// columns of In (row 0 = source row InTop).
void RunVertical(const TRows& in, int32_t inTop, int32_t columns, const TAxis& axis, size_t j0, size_t j1,
                 const TRows& out) {
#if defined(PICTAVO_STRETCH_AVX2)
  if (StretchVectorKernels && CpuHasAvx2()) {
    if (axis.Enlarge)
      VerticalPassAvx2<true>(in, inTop, columns, axis, j0, j1, out);
    else
      VerticalPassAvx2<false>(in, inTop, columns, axis, j0, j1, out);
    return;
  }
#endif
  if (axis.Enlarge)
    VerticalPass<true>(in, inTop, columns, axis, j0, j1, out);
  else
    VerticalPass<false>(in, inTop, columns, axis, j0, j1, out);
}

TRows RowsOf(const TPixels& p, int32_t x = 0, int32_t y = 0) {
  return TRows{reinterpret_cast<uint8_t*>(p.PixelAt(x, y)), p.ScanLineStep};
}

void StretchNearest(const TPixels& source, int64_t sw, int64_t sh, int64_t dw, int64_t dh, int64_t jx0,
                    int64_t jy0, int32_t dc, int32_t dr, const TRows& out) {
  // Source columns as offsets per destination column: no division per pixel.
  std::vector<int32_t> columns(static_cast<size_t>(dc));
  for (int32_t o = 0; o < dc; ++o) columns[size_t(o)] = int32_t((jx0 + o) * sw / dw) * 4;
  for (int32_t y = 0; y < dr; ++y) {
    const uint8_t* src = source.ScanLine(int32_t((jy0 + y) * sh / dh));
    uint8_t* dst = out.Row(y);
    for (int32_t o = 0; o < dc; ++o, dst += 4) Store(dst, Load(src + columns[size_t(o)]));
  }
}

void StretchSmooth(const TPixels& source, int64_t sw, int64_t sh, int64_t dw, int64_t dh, int64_t jx0,
                   int64_t jy0, int32_t dc, int32_t dr, const TRows& out) {
  TAxis ax = PlanAxis(sw, dw, jx0, jx0 + dc);
  TAxis ay = PlanAxis(sh, dh, jy0, jy0 + dr);
  const int32_t sc = ax.SourceEnd - ax.SourceFirst, sr = ay.SourceEnd - ay.SourceFirst;
  if (ax.Plain) {
    RunVertical(RowsOf(source, ax.SourceFirst, 0), 0, dc, ay, 0, size_t(dr), out);
    return;
  }
  if (ay.Plain) {
    RunHorizontal(RowsOf(source, 0, ay.SourceFirst), 0, int32_t(sw), dr, ax, out);
    return;
  }
  // Both passes, a strip of destination rows at a time, so that the
  // intermediate stays small and in cache; each strip gives the same bytes
  // as the whole intermediate would.
  const bool verticalFirst = int64_t(sc) * dr < int64_t(dc) * sr;
#if defined(PICTAVO_STRETCH_AVX2)
  // The passes in this order are what the one-pass shrink by 3 reproduces.
  if (!verticalFirst && StretchVectorKernels && CpuHasAvx2() && IsBox3Axis(ax) && IsBox3Axis(ay)) {
    Shrink3x3Avx2(RowsOf(source), ax, ay, dc, dr, out);
    return;
  }
#endif
  const size_t chunk = size_t(std::max<int32_t>(1, 32768 / (verticalFirst ? sc : dc)));
  auto rowsOf = [&](size_t j0, size_t j1) {
    int32_t first = ay.Taps[j0].First, end = first;
    for (size_t j = j0; j < j1; ++j) end = std::max(end, ay.Taps[j].First + ay.Taps[j].Count);
    return std::pair<int32_t, int32_t>(first, end);
  };
  size_t most = 0;
  for (size_t j0 = 0; j0 < size_t(dr); j0 += chunk) {
    auto [first, end] = rowsOf(j0, std::min(size_t(dr), j0 + chunk));
    most = std::max(most, verticalFirst ? std::min(chunk, size_t(dr) - j0) : size_t(end - first));
  }
  const int32_t stripWidth = verticalFirst ? sc : dc;
  std::unique_ptr<uint32_t[]> strip(new uint32_t[most * size_t(stripWidth)]);
  const TRows between{reinterpret_cast<uint8_t*>(strip.get()), ptrdiff_t(stripWidth) * 4};
  for (size_t j0 = 0; j0 < size_t(dr); j0 += chunk) {
    const size_t j1 = std::min(size_t(dr), j0 + chunk);
    const TRows to{out.Row(int32_t(j0)), out.Step};
    if (verticalFirst) {
      RunVertical(RowsOf(source, ax.SourceFirst, 0), 0, sc, ay, j0, j1, between);
      RunHorizontal(between, ax.SourceFirst, sc, int32_t(j1 - j0), ax, to);
    } else {
      auto [first, end] = rowsOf(j0, j1);
      RunHorizontal(RowsOf(source, 0, first), 0, int32_t(sw), end - first, ax, between);
      RunVertical(between, first, dc, ay, j0, j1, to);
    }
  }
}

}  // namespace

void TPixels::StretchDraw(const TRect& rect, const TPixels* source, bool smooth) {
  if (!source || source->GetEmpty()) return;
  // D = Rect plus Origin, in 64 bits so that no extent overflows.
  const int64_t dl = int64_t(rect.Left) + Origin.X, dt = int64_t(rect.Top) + Origin.Y;
  const int64_t dw = int64_t(rect.Right) - rect.Left, dh = int64_t(rect.Bottom) - rect.Top;
  if (dw <= 0 || dh <= 0) return;
  const TRect c = Intersect(TRect{Clamp32(dl), Clamp32(dt), Clamp32(dl + dw), Clamp32(dt + dh)}, ClipRect);
  if (IsEmpty(c)) return;
  const int64_t sw = source->Width, sh = source->Height;
  if (sw == dw && sh == dh) {
    CopyFrom(rect.Left, rect.Top, source);
    return;
  }
  const int32_t dc = c.Width(), dr = c.Height();
  const int64_t jx0 = c.Left - dl, jy0 = c.Top - dt;
  // A self-source is resampled into a temporary first, then copied in.
  std::unique_ptr<TPixels> result;
  if (source == this) result = std::make_unique<TPixels>(dc, dr);
  TRows out = result ? RowsOf(*result) : RowsOf(*this, c.Left, c.Top);
  if (smooth)
    StretchSmooth(*source, sw, sh, dw, dh, jx0, jy0, dc, dr, out);
  else
    StretchNearest(*source, sw, sh, dw, dh, jx0, jy0, dc, dr, out);
  if (result)
    for (int32_t y = 0; y < dr; ++y)
      std::memcpy(PixelAt(c.Left, c.Top + y), result->ScanLine(y), size_t(dc) * 4);
}
