#include "document/formats/jpeg_idct.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_JPEG_AVX2 1
#endif

#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_input.h"

void TJPegDecoderQuantizationTable::Read(TJPegSegment& segment, int32_t precision) {
  uint16_t q[64];
  if (precision == 0) {
    for (int i = 0; i < 64; ++i) {
      q[i] = segment.Byte();
      if (q[i] == 0) throw EJPegError("Quantization table is containing a zero value", "8-bit table");
    }
  } else if (precision == 1) {
    // 16-bit quantisers are used as they are (low-quality files have them).
    for (int i = 0; i < 64; ++i) {
      q[i] = segment.Word();
      if (q[i] == 0) throw EJPegError("Quantization table is containing a zero value", "16-bit table");
    }
  } else {
    throw EJPegError("Invalid table precision");
  }
  SetQuantizers(q);
}

void TJPegDecoderQuantizationTable::SetQuantizers(const uint16_t* zigzag) {
  const TJPegTables& t = JPegTables();
  for (int k = 0; k < 64; ++k) Quantizers[k] = zigzag[k];
  IsWide = false;
  for (int k = 0; k < 64; ++k) {
    int n = JPegZigZag[k];
    Multipliers[n] = int32_t(std::lround(zigzag[k] * t.Scale[n] * 1024.0));
    ColumnMultipliers[(n % 8) * 8 + n / 8] = Multipliers[n];
    ColumnLimits[(n % 8) * 8 + n / 8] =
        uint16_t(std::min<int64_t>(2047, (JPegTransformLimit32 - 1) / std::max<int32_t>(1, Multipliers[n])));
    Dequantizers[n] = zigzag[k];
    if (zigzag[k] > 255) IsWide = true;
  }
}

namespace {

// (z + 512) / 1024, truncated toward zero.
template <typename T>
inline T R10(T z) {
  return (z + 512) / 1024;
}

template <typename T>
inline uint8_t ClampSample(T y) {
  T v = (y + 131584) >> 10;  // floor((y + 131584) / 1024)
  return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The eight-point transform on x[0], x[s], ... x[7s] into y[0], y[t], ...
template <typename T>
inline void Transform8(const T* x, int s, T* y, int t) {
  T x0 = x[0], x1 = x[s], x2 = x[2 * s], x3 = x[3 * s], x4 = x[4 * s], x5 = x[5 * s], x6 = x[6 * s],
    x7 = x[7 * s];
  T o = R10<T>((x1 - x7) * 554);
  T u = R10<T>((x5 - x3) * 1338);
  T w = R10<T>((o + u) * 724);
  T o2 = o + w - u;
  T t2 = R10<T>(((x1 + x7) - (x5 + x3)) * 724);
  T m = x1 + x7 + x5 + x3;
  T a = R10<T>((x2 - x6) * 724);
  T e2 = x2 + x6 + a;
  T p = x0 + x4, q = x0 - x4;
  y[0] = p + e2 + o2 + m;
  y[7 * t] = p + e2 - (o2 + m);
  y[t] = (q + a) + (t2 + o2);
  y[6 * t] = (q + a) - (t2 + o2);
  y[2 * t] = (q - a) + (w + t2);
  y[5 * t] = (q - a) - (w + t2);
  y[3 * t] = (p - e2) + w;
  y[4 * t] = (p - e2) - w;
}

constexpr int64_t Limit32 = JPegTransformLimit32;

// Row pass of inputs X into Rows (row-major); returns a bound of the
// magnitudes written (their bitwise or).
template <typename T, typename X>
int64_t RowPass(const X* x, T* rows) {
  int64_t largest = 0;
  for (int r = 0; r < 8; ++r) {
    const X* in = x + r * 8;
    T* y = rows + r * 8;
    if (!(in[1] | in[2] | in[3] | in[4] | in[5] | in[6] | in[7])) {
      for (int i = 0; i < 8; ++i) y[i] = T(in[0]);
    } else {
      T v[8];
      for (int i = 0; i < 8; ++i) v[i] = T(in[i]);
      Transform8<T>(v, 1, y, 1);
    }
    for (int i = 0; i < 8; ++i) largest |= y[i] < 0 ? -int64_t(y[i]) : int64_t(y[i]);
  }
  return largest;
}

template <typename T>
void ColumnPass(const T* rows, uint8_t* out, int32_t stride) {
  for (int col = 0; col < 8; ++col) {
    const T* x = rows + col;
    if (!(x[8] | x[16] | x[24] | x[32] | x[40] | x[48] | x[56])) {
      uint8_t v = ClampSample<T>(x[0]);
      for (int r = 0; r < 8; ++r) out[r * stride + col] = v;
      continue;
    }
    T y[8];
    Transform8<T>(x, 8, y, 1);
    for (int r = 0; r < 8; ++r) out[r * stride + col] = ClampSample<T>(y[r]);
  }
}

#ifdef PICTAVO_JPEG_AVX2
#define JPEG_AVX2 __attribute__((target("avx2")))

// R10 on eight lanes: the division truncates toward zero, so the magnitude
// is shifted and the sign put back (the magnitude of -2^31 reads as 2^31
// unsigned, which the logical shift takes right).
JPEG_AVX2 inline __m256i R10x8(__m256i z) {
  const __m256i t = _mm256_add_epi32(z, _mm256_set1_epi32(512));
  return _mm256_sign_epi32(_mm256_srli_epi32(_mm256_abs_epi32(t), 10), t);
}

JPEG_AVX2 inline __m256i Mul(__m256i a, int32_t k) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(k)); }

// Transform8 on eight lanes at once: lane i of x[k] is input k of transform i.
JPEG_AVX2 inline void Transform8x8(const __m256i* x, __m256i* y) {
  const __m256i o = R10x8(Mul(_mm256_sub_epi32(x[1], x[7]), 554));
  const __m256i u = R10x8(Mul(_mm256_sub_epi32(x[5], x[3]), 1338));
  const __m256i w = R10x8(Mul(_mm256_add_epi32(o, u), 724));
  const __m256i o2 = _mm256_sub_epi32(_mm256_add_epi32(o, w), u);
  const __m256i s17 = _mm256_add_epi32(x[1], x[7]), s53 = _mm256_add_epi32(x[5], x[3]);
  const __m256i t2 = R10x8(Mul(_mm256_sub_epi32(s17, s53), 724));
  const __m256i m = _mm256_add_epi32(s17, s53);
  const __m256i a = R10x8(Mul(_mm256_sub_epi32(x[2], x[6]), 724));
  const __m256i e2 = _mm256_add_epi32(_mm256_add_epi32(x[2], x[6]), a);
  const __m256i p = _mm256_add_epi32(x[0], x[4]), q = _mm256_sub_epi32(x[0], x[4]);
  const __m256i pe = _mm256_add_epi32(p, e2), pme = _mm256_sub_epi32(p, e2);
  const __m256i o2m = _mm256_add_epi32(o2, m), t2o2 = _mm256_add_epi32(t2, o2);
  const __m256i wt2 = _mm256_add_epi32(w, t2);
  const __m256i qa = _mm256_add_epi32(q, a), qma = _mm256_sub_epi32(q, a);
  y[0] = _mm256_add_epi32(pe, o2m);
  y[7] = _mm256_sub_epi32(pe, o2m);
  y[1] = _mm256_add_epi32(qa, t2o2);
  y[6] = _mm256_sub_epi32(qa, t2o2);
  y[2] = _mm256_add_epi32(qma, wt2);
  y[5] = _mm256_sub_epi32(qma, wt2);
  y[3] = _mm256_add_epi32(pme, w);
  y[4] = _mm256_sub_epi32(pme, w);
}

JPEG_AVX2 inline void Transpose8x8(const __m256i* in, __m256i* out) {
  const __m256i a0 = _mm256_unpacklo_epi32(in[0], in[1]), a1 = _mm256_unpackhi_epi32(in[0], in[1]);
  const __m256i a2 = _mm256_unpacklo_epi32(in[2], in[3]), a3 = _mm256_unpackhi_epi32(in[2], in[3]);
  const __m256i a4 = _mm256_unpacklo_epi32(in[4], in[5]), a5 = _mm256_unpackhi_epi32(in[4], in[5]);
  const __m256i a6 = _mm256_unpacklo_epi32(in[6], in[7]), a7 = _mm256_unpackhi_epi32(in[6], in[7]);
  const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
  out[0] = _mm256_permute2x128_si256(b0, b4, 0x20);
  out[1] = _mm256_permute2x128_si256(b1, b5, 0x20);
  out[2] = _mm256_permute2x128_si256(b2, b6, 0x20);
  out[3] = _mm256_permute2x128_si256(b3, b7, 0x20);
  out[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
  out[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
  out[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
  out[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
}

// True when every lane of the bitwise or of the magnitudes is below Limit.
JPEG_AVX2 inline bool AllBelow(const __m256i* v, int32_t limit) {
  __m256i all = _mm256_abs_epi32(v[0]);
  for (int i = 1; i < 8; ++i) all = _mm256_or_si256(all, _mm256_abs_epi32(v[i]));
  return _mm256_testz_si256(all, _mm256_set1_epi32(~(limit - 1)));
}

// The bias of the last step (131584) added to the first input of the
// second pass: each of its outputs takes that input once with a plus sign
// and past no rounding step, so the sum is the same (the steps wrap alike).
JPEG_AVX2 inline void AddSampleBias(__m256i* t) { t[0] = _mm256_add_epi32(t[0], _mm256_set1_epi32(131584)); }

// Rows 0..7 of eight lanes of biased samples as bytes: the two saturating
// packs clamp as the scalar form does, four rows to a vector, then one
// permute puts each row's eight bytes together.
JPEG_AVX2 inline void StoreSamples(const __m256i* y, uint8_t* out, int32_t stride) {
  const __m256i rowOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  for (int r = 0; r < 8; r += 4) {
    const __m256i w01 = _mm256_packs_epi32(_mm256_srai_epi32(y[r], 10), _mm256_srai_epi32(y[r + 1], 10));
    const __m256i w23 = _mm256_packs_epi32(_mm256_srai_epi32(y[r + 2], 10), _mm256_srai_epi32(y[r + 3], 10));
    const __m256i rows = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(w01, w23), rowOrder);
    const __m128i low = _mm256_castsi256_si128(rows), high = _mm256_extracti128_si256(rows, 1);
    uint8_t* to = out + r * stride;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), low);
    _mm_storeh_pi(reinterpret_cast<__m64*>(to + stride), _mm_castsi128_ps(low));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 2 * stride), high);
    _mm_storeh_pi(reinterpret_cast<__m64*>(to + 3 * stride), _mm_castsi128_ps(high));
  }
}

// The 32-bit path of the scalar transform, eight lanes wide, with the same
// bounds; false (nothing written) where the block needs the wider passes.
JPEG_AVX2 bool TransformBlockAVX2(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                                  int32_t stride) {
  __m256i x[8];
  for (int r = 0; r < 8; ++r)
    x[r] = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + r * 8)));
  if (!AllBelow(x, 2048)) return false;
  for (int r = 0; r < 8; ++r)
    x[r] =
        _mm256_mullo_epi32(x[r], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(multipliers + r * 8)));
  if (!AllBelow(x, int32_t(Limit32))) return false;
  __m256i t[8], y[8];
  Transpose8x8(x, t);
  Transform8x8(t, y);  // lane r of y[j]: output j of row r
  if (!AllBelow(y, int32_t(Limit32))) return false;
  Transpose8x8(y, t);  // lane j of t[k]: output j of row k
  AddSampleBias(t);
  Transform8x8(t, y);  // lane j of y[r]: sample (r, j), biased
  StoreSamples(y, out, stride);
  return true;
}

// True when every coefficient of both blocks of the pair is within its
// limit (TJPegDecoderQuantizationTable::ColumnLimits): small enough for the
// dequantised values to stay below the 32-bit passes' bound.
JPEG_AVX2 inline bool PairWithinLimits(const int16_t* pair, const uint16_t* columnLimits) {
  __m256i over = _mm256_setzero_si256();
  for (int u = 0; u < 8; ++u) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pair + u * 16));
    const __m256i limit =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columnLimits + u * 8)));
    // The magnitude of -32768 reads as 32768 unsigned: above every limit.
    over = _mm256_or_si256(over, _mm256_subs_epu16(_mm256_abs_epi16(c), limit));
  }
  return _mm256_testz_si256(over, over);
}

// One block (Half 0 or 1) of the paired layout, coefficients checked
// within their limits already: it comes column by column, the order the first pass wants, so
// one transpose is saved. False where it needs the wider passes.
JPEG_AVX2 inline bool TransformPairedHalfAVX2(const int16_t* pair, int half, const int32_t* columnMultipliers,
                                              uint8_t* out, int32_t stride) {
  __m256i x[8];  // lane r of x[u]: coefficient (r, u), dequantised
  for (int u = 0; u < 8; ++u)
    x[u] = _mm256_mullo_epi32(
        _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pair + u * 16 + half * 8))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columnMultipliers + u * 8)));
  __m256i t[8], y[8];
  Transform8x8(x, y);  // lane r of y[j]: output j of row r
  if (!AllBelow(y, int32_t(Limit32))) return false;
  Transpose8x8(y, t);  // lane j of t[k]: output j of row k
  AddSampleBias(t);
  Transform8x8(t, y);  // lane j of y[r]: sample (r, j), biased
  StoreSamples(y, out, stride);
  return true;
}

// Two blocks of the paired layout, one after the other: sixteen vector
// registers hold one block's steps, where both at once spilled to memory.
// The bounds of the coefficients and of their dequantised values are taken
// on the 16-bit coefficients of both together.
JPEG_AVX2 bool TransformPairAVX2(const int16_t* pair, const TJPegDecoderQuantizationTable& table,
                                 uint8_t* outA, int32_t strideA, uint8_t* outB, int32_t strideB) {
  if (!PairWithinLimits(pair, table.ColumnLimits)) return false;
  return TransformPairedHalfAVX2(pair, 0, table.ColumnMultipliers, outA, strideA) &&
         TransformPairedHalfAVX2(pair, 1, table.ColumnMultipliers, outB, strideB);
}

// True when a coefficient other than the first (the DC) is not zero.
JPEG_AVX2 bool HasAC(const int16_t* coefficients) {
  const __m256i* rows = reinterpret_cast<const __m256i*>(coefficients);
  const __m256i notFirst = _mm256_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  // Lanes 1..15 of the first 16 coefficients and every lane of the rest.
  const __m256i first = _mm256_and_si256(_mm256_loadu_si256(rows), notFirst);
  const __m256i rest =
      _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(rows + 1), _mm256_loadu_si256(rows + 2)),
                      _mm256_loadu_si256(rows + 3));
  const __m256i any = _mm256_or_si256(first, rest);
  return !_mm256_testz_si256(any, any);
}

bool HasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

bool JPegTransformPairEightLanes(const int16_t* pair, const TJPegDecoderQuantizationTable& table,
                                 uint8_t* outA, int32_t strideA, uint8_t* outB, int32_t strideB) {
#ifdef PICTAVO_JPEG_AVX2
  return HasAVX2() && TransformPairAVX2(pair, table, outA, strideA, outB, strideB);
#else
  return false;
#endif
}

bool JPegHasEightLanes() {
#ifdef PICTAVO_JPEG_AVX2
  return HasAVX2();
#else
  return false;
#endif
}

void JPegTransformBlock(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                        int32_t stride) {
#ifdef PICTAVO_JPEG_AVX2
  if (HasAVX2()) {
    if (!HasAC(coefficients)) return JPegTransformFlatBlock(coefficients[0], multipliers[0], out, stride);
    if (TransformBlockAVX2(coefficients, multipliers, out, stride)) return;
  }
#endif
  JPegTransformBlockScalar(coefficients, multipliers, out, stride);
}

void JPegTransformBlockWithAC(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                              int32_t stride) {
#ifdef PICTAVO_JPEG_AVX2
  if (HasAVX2() && TransformBlockAVX2(coefficients, multipliers, out, stride)) return;
#endif
  JPegTransformBlockScalar(coefficients, multipliers, out, stride);
}

void JPegTransformBlockScalar(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                              int32_t stride) {
  int32_t ac = 0;
  for (int i = 1; i < 64; ++i) ac |= coefficients[i];
  if (ac == 0) return JPegTransformFlatBlock(coefficients[0], multipliers[0], out, stride);
  // Small coefficients (every valid file's) dequantise within 32 bits.
  int32_t small = 0;
  for (int i = 0; i < 64; ++i) small |= coefficients[i] < 0 ? -coefficients[i] : coefficients[i];
  if (small < 2048) {
    int32_t x32[64];
    int32_t largest32 = 0;
    for (int i = 0; i < 64; ++i) {
      x32[i] = coefficients[i] * multipliers[i];  // below 2^11 * 2^19
      largest32 |= x32[i] < 0 ? -x32[i] : x32[i];
    }
    if (largest32 < Limit32) {
      int32_t rows[64];
      if (RowPass<int32_t>(x32, rows) < Limit32) return ColumnPass<int32_t>(rows, out, stride);
    }
  }
  JPegTransformBlockWide(coefficients, multipliers, out, stride);
}

void JPegTransformBlockWide(const int16_t* coefficients, const int32_t* multipliers, uint8_t* out,
                            int32_t stride) {
  int64_t x[64];
  int64_t largest = 0;
  for (int i = 0; i < 64; ++i) {
    x[i] = int64_t(coefficients[i]) * multipliers[i];
    largest |= x[i] < 0 ? -x[i] : x[i];
  }
  if (largest < Limit32) {
    int32_t rows[64];
    if (RowPass<int32_t>(x, rows) < Limit32) return ColumnPass<int32_t>(rows, out, stride);
  }
  int64_t rows[64];
  RowPass<int64_t>(x, rows);
  ColumnPass<int64_t>(rows, out, stride);
}
