// The inverse transform of two blocks at once in 512-bit vectors: the same
// 32-bit steps and bounds as the eight-lane form, the first block in lanes
// 0-7 and the second in lanes 8-15, so each instruction does the work of
// two. The blocks come column by column (the paired layout), which is the
// order the first pass wants, so only the transpose between the passes is
// left.
#include <atomic>
#include <cstring>

#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_idct.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_JPEG_AVX512 1
#endif

#include "foundation/avx512_warnings.h"

namespace {

// Entry (column * 16 + row) of the zig-zag position's coefficient; a run
// past the end stays on the last one, as in JPegZigZag.
struct TPairedOrder {
  uint8_t Index[64 + 16];
  TPairedOrder() {
    for (int k = 0; k < 64 + 16; ++k) Index[k] = uint8_t((JPegZigZag[k] % 8) * 16 + JPegZigZag[k] / 8);
  }
};

// Half (0 or 1) of Pair in row-major order.
void Unpair(const int16_t* pair, int32_t half, int16_t* block) {
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) block[row * 8 + col] = pair[col * 16 + half * 8 + row];
}

#ifdef PICTAVO_JPEG_AVX512
#define JPEG_AVX512 __attribute__((target("avx512f,avx512bw")))

// (z + 512) / 1024 truncated toward zero: negative sums get 1023 added first
// (a masked add).
JPEG_AVX512 inline __m512i R10x16(__m512i z) {
  const __m512i t = _mm512_add_epi32(z, _mm512_set1_epi32(512));
  const __mmask16 negative = _mm512_cmplt_epi32_mask(t, _mm512_setzero_si512());
  return _mm512_srai_epi32(_mm512_mask_add_epi32(t, negative, t, _mm512_set1_epi32(1023)), 10);
}

JPEG_AVX512 inline __m512i Mul(__m512i a, int32_t k) { return _mm512_mullo_epi32(a, _mm512_set1_epi32(k)); }

// The eight-point transform on sixteen lanes: lane i of x[k] is input k of
// transform i.
JPEG_AVX512 inline void Transform8x16(const __m512i* x, __m512i* y) {
  const __m512i o = R10x16(Mul(_mm512_sub_epi32(x[1], x[7]), 554));
  const __m512i u = R10x16(Mul(_mm512_sub_epi32(x[5], x[3]), 1338));
  const __m512i w = R10x16(Mul(_mm512_add_epi32(o, u), 724));
  const __m512i o2 = _mm512_sub_epi32(_mm512_add_epi32(o, w), u);
  const __m512i s17 = _mm512_add_epi32(x[1], x[7]), s53 = _mm512_add_epi32(x[5], x[3]);
  const __m512i t2 = R10x16(Mul(_mm512_sub_epi32(s17, s53), 724));
  const __m512i m = _mm512_add_epi32(s17, s53);
  const __m512i a = R10x16(Mul(_mm512_sub_epi32(x[2], x[6]), 724));
  const __m512i e2 = _mm512_add_epi32(_mm512_add_epi32(x[2], x[6]), a);
  const __m512i p = _mm512_add_epi32(x[0], x[4]), q = _mm512_sub_epi32(x[0], x[4]);
  const __m512i pe = _mm512_add_epi32(p, e2), pme = _mm512_sub_epi32(p, e2);
  const __m512i o2m = _mm512_add_epi32(o2, m), t2o2 = _mm512_add_epi32(t2, o2);
  const __m512i wt2 = _mm512_add_epi32(w, t2);
  const __m512i qa = _mm512_add_epi32(q, a), qma = _mm512_sub_epi32(q, a);
  y[0] = _mm512_add_epi32(pe, o2m);
  y[7] = _mm512_sub_epi32(pe, o2m);
  y[1] = _mm512_add_epi32(qa, t2o2);
  y[6] = _mm512_sub_epi32(qa, t2o2);
  y[2] = _mm512_add_epi32(qma, wt2);
  y[5] = _mm512_sub_epi32(qma, wt2);
  y[3] = _mm512_add_epi32(pme, w);
  y[4] = _mm512_sub_epi32(pme, w);
}

// Transposes the 8 x 8 block of each 256-bit half.
JPEG_AVX512 inline void TransposeHalves(const __m512i* in, __m512i* out) {
  const __m512i a0 = _mm512_unpacklo_epi32(in[0], in[1]), a1 = _mm512_unpackhi_epi32(in[0], in[1]);
  const __m512i a2 = _mm512_unpacklo_epi32(in[2], in[3]), a3 = _mm512_unpackhi_epi32(in[2], in[3]);
  const __m512i a4 = _mm512_unpacklo_epi32(in[4], in[5]), a5 = _mm512_unpackhi_epi32(in[4], in[5]);
  const __m512i a6 = _mm512_unpacklo_epi32(in[6], in[7]), a7 = _mm512_unpackhi_epi32(in[6], in[7]);
  const __m512i b0 = _mm512_unpacklo_epi64(a0, a2), b1 = _mm512_unpackhi_epi64(a0, a2);
  const __m512i b2 = _mm512_unpacklo_epi64(a1, a3), b3 = _mm512_unpackhi_epi64(a1, a3);
  const __m512i b4 = _mm512_unpacklo_epi64(a4, a6), b5 = _mm512_unpackhi_epi64(a4, a6);
  const __m512i b6 = _mm512_unpacklo_epi64(a5, a7), b7 = _mm512_unpackhi_epi64(a5, a7);
  // The low 128 bits of each half of the first with those of the second,
  // and the high ones likewise (in 64-bit units).
  const __m512i lows = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
  const __m512i highs = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  out[0] = _mm512_permutex2var_epi64(b0, lows, b4);
  out[1] = _mm512_permutex2var_epi64(b1, lows, b5);
  out[2] = _mm512_permutex2var_epi64(b2, lows, b6);
  out[3] = _mm512_permutex2var_epi64(b3, lows, b7);
  out[4] = _mm512_permutex2var_epi64(b0, highs, b4);
  out[5] = _mm512_permutex2var_epi64(b1, highs, b5);
  out[6] = _mm512_permutex2var_epi64(b2, highs, b6);
  out[7] = _mm512_permutex2var_epi64(b3, highs, b7);
}

// True when every lane of the bitwise or of the magnitudes is below Limit.
JPEG_AVX512 inline bool AllBelow(const __m512i* v, int32_t limit) {
  __m512i all = _mm512_abs_epi32(v[0]);
  for (int i = 1; i < 8; ++i) all = _mm512_or_si512(all, _mm512_abs_epi32(v[i]));
  return _mm512_test_epi32_mask(all, _mm512_set1_epi32(~(limit - 1))) == 0;
}

// Four rows of 8 samples, two in each of First and Second.
JPEG_AVX512 inline void StoreRows(uint8_t* to, int32_t stride, __m128i first, __m128i second) {
  const int64_t rows[4] = {_mm_cvtsi128_si64(first), _mm_extract_epi64(first, 1), _mm_cvtsi128_si64(second),
                           _mm_extract_epi64(second, 1)};
  for (int i = 0; i < 4; ++i) std::memcpy(to + i * stride, &rows[i], 8);
}

// Four rows of samples (r .. r + 3) of both blocks: lanes clamped to bytes
// by the two saturating packs, then each block's rows gathered as 8 bytes.
JPEG_AVX512 inline void StoreFourRows(const __m512i* y, uint8_t* outA, int32_t strideA, uint8_t* outB,
                                      int32_t strideB) {
  const __m512i bias = _mm512_set1_epi32(131584);
  __m512i v[4];
  for (int i = 0; i < 4; ++i) v[i] = _mm512_srai_epi32(_mm512_add_epi32(y[i], bias), 10);
  // Per 128-bit part (columns 0-3 or 4-7 of a block): 4 bytes of each row.
  const __m512i bytes = _mm512_packus_epi16(_mm512_packs_epi32(v[0], v[1]), _mm512_packs_epi32(v[2], v[3]));
  const __m512i rows = _mm512_permutexvar_epi32(
      _mm512_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15), bytes);
  const __m128i a01 = _mm512_castsi512_si128(rows), a23 = _mm512_extracti32x4_epi32(rows, 1);
  const __m128i b01 = _mm512_extracti32x4_epi32(rows, 2), b23 = _mm512_extracti32x4_epi32(rows, 3);
  StoreRows(outA, strideA, a01, a23);
  StoreRows(outB, strideB, b01, b23);
}

JPEG_AVX512 bool TransformPairAVX512(const int16_t* pair, const int32_t* columnMultipliers, uint8_t* outA,
                                     int32_t strideA, uint8_t* outB, int32_t strideB) {
  // Lane r of x[u]: coefficient (r, u) of the first block; lane 8 + r, the second's.
  __m512i x[8];
  for (int u = 0; u < 8; ++u)
    x[u] = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pair + u * 16)));
  if (!AllBelow(x, 2048)) return false;
  for (int u = 0; u < 8; ++u)
    x[u] = _mm512_mullo_epi32(x[u], _mm512_broadcast_i64x4(_mm256_loadu_si256(
                                        reinterpret_cast<const __m256i*>(columnMultipliers + u * 8))));
  if (!AllBelow(x, int32_t(JPegTransformLimit32))) return false;
  __m512i t[8], y[8];
  Transform8x16(x, y);  // lane r of y[j]: output j of row r
  if (!AllBelow(y, int32_t(JPegTransformLimit32))) return false;
  TransposeHalves(y, t);  // lane j of t[k]: output j of row k
  Transform8x16(t, y);    // lane j of y[r]: sample (r, j)
  StoreFourRows(y, outA, strideA, outB, strideB);
  StoreFourRows(y + 4, outA + 4 * strideA, strideA, outB + 4 * strideB, strideB);
  return true;
}

#endif

std::atomic<bool> AVX512Allowed{true};

}  // namespace

void JPegAllowAVX512(bool allow) { AVX512Allowed.store(allow, std::memory_order_relaxed); }

bool JPegHasAVX512() {
#ifdef PICTAVO_JPEG_AVX512
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has && AVX512Allowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

const uint8_t* JPegPairedOrder() {
  static const TPairedOrder order;
  return order.Index;
}

bool JPegHasBlockPairs() {
#ifdef PICTAVO_JPEG_AVX512
  if (JPegHasAVX512()) return true;
#endif
  return JPegHasEightLanes();
}

void JPegTransformPairedBlock(const int16_t* pair, int32_t half, const int32_t* multipliers, uint8_t* out,
                              int32_t stride) {
  alignas(16) int16_t block[64];
  Unpair(pair, half, block);
  JPegTransformBlockWithAC(block, multipliers, out, stride);
}

void JPegTransformBlockPair(const int16_t* pair, const TJPegDecoderQuantizationTable& table, uint8_t* outA,
                            int32_t strideA, uint8_t* outB, int32_t strideB) {
#ifdef PICTAVO_JPEG_AVX512
  const bool done = JPegHasAVX512()
                        ? TransformPairAVX512(pair, table.ColumnMultipliers, outA, strideA, outB, strideB)
                        : JPegTransformPairEightLanes(pair, table, outA, strideA, outB, strideB);
#else
  const bool done = JPegTransformPairEightLanes(pair, table, outA, strideA, outB, strideB);
#endif
  if (done) return;
  JPegTransformPairedBlock(pair, 0, table.Multipliers, outA, strideA);
  JPegTransformPairedBlock(pair, 1, table.Multipliers, outB, strideB);
}
