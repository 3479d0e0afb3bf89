#include "raster/scaling_avx512.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include <algorithm>
#include <array>

#include "foundation/avx512_warnings.h"
#define PICTAVO_SHRINK_AVX512 1
#endif

namespace scaling_avx512 {

#if defined(PICTAVO_SHRINK_AVX512)

namespace {

#define PICTAVO_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// A group is sixteen destination pixels: 48 source pixels, 192 bytes of each
// source row, read as three 64-byte blocks U0, U1, U2. Boxes 0..7 lie in
// bytes 0..95 of U0:U1 and boxes 8..15 in bytes 32..127 of U1:U2, so one
// two-register byte permute gathers each half's bytes. Word w = 4j + c of a
// half is channel c of its box j: the Pairs permute puts the box's first and
// second pixel's bytes of that channel side by side (a multiply-add by ones
// sums them), the Thirds permute its third pixel's byte in the low half of
// the word (the high half zeroed by the mask).
using TIndexes = std::array<uint8_t, 64>;

constexpr TIndexes BoxIndexes(int32_t firstPixel, int32_t secondPixel, int32_t offset) {
  TIndexes r{};
  for (int32_t w = 0; w < 32; ++w) {
    const int32_t box = offset + 12 * (w / 4) + w % 4;
    r[size_t(2 * w)] = uint8_t(box + 4 * firstPixel);
    r[size_t(2 * w + 1)] = uint8_t(box + 4 * secondPixel);
  }
  return r;
}

// The low byte of each word of the two halves, in order: the sixteen pixels.
constexpr TIndexes PackIndexes() {
  TIndexes r{};
  for (int32_t i = 0; i < 64; ++i) r[size_t(i)] = uint8_t(2 * i);
  return r;
}

constexpr TIndexes kLowPairs = BoxIndexes(0, 1, 0), kLowThirds = BoxIndexes(2, 2, 0);
constexpr TIndexes kHighPairs = BoxIndexes(0, 1, 32), kHighThirds = BoxIndexes(2, 2, 32);
constexpr TIndexes kPack = PackIndexes();
constexpr __mmask64 kLowBytes = 0x5555555555555555ull;

// floor(x / 3) for x <= 765 as one high multiply (see ThirdsAreExact in
// scaling.cpp, which checks the constant at compile time).
constexpr int16_t kThird = 21846;

struct TShrinkLanes {
  __m512i LowPairs, LowThirds, HighPairs, HighThirds, Pack, Ones, Third;

  PICTAVO_AVX512_VBMI static __m512i Of(const TIndexes& bytes) { return _mm512_loadu_si512(bytes.data()); }

  PICTAVO_AVX512_VBMI TShrinkLanes()
      : LowPairs(Of(kLowPairs)),
        LowThirds(Of(kLowThirds)),
        HighPairs(Of(kHighPairs)),
        HighThirds(Of(kHighThirds)),
        Pack(Of(kPack)),
        Ones(_mm512_set1_epi8(1)),
        Third(_mm512_set1_epi16(kThird)) {}

  // One half's box sums of a row, divided by 3, from the 128 bytes A:B.
  PICTAVO_AVX512_VBMI __m512i Half(__m512i a, __m512i b, __m512i pairs, __m512i thirds) const {
    const __m512i two = _mm512_maddubs_epi16(_mm512_permutex2var_epi8(a, pairs, b), Ones);
    const __m512i three = _mm512_add_epi16(two, _mm512_maskz_permutex2var_epi8(kLowBytes, a, thirds, b));
    return _mm512_mulhi_epu16(three, Third);
  }
};

// The masks of the blocks' bytes among the first Bytes of the group.
inline __mmask64 BlockBytes(int32_t bytes) {
  return bytes <= 0 ? 0 : bytes >= 64 ? ~__mmask64(0) : (__mmask64(1) << bytes) - 1;
}

// A group of Count (1..16) destination pixels at Dst; with Partial the loads
// and the store are masked to its bytes. Returns the pixels, the lanes left
// out read as opaque.
template <bool Partial>
PICTAVO_AVX512_VBMI inline __m512i Group(const TShrinkLanes& l, const uint8_t* p, ptrdiff_t step, int32_t count,
                                         uint8_t* dst) {
  const int32_t bytes = 12 * count;
  const __mmask64 m0 = BlockBytes(bytes), m1 = BlockBytes(bytes - 64), m2 = BlockBytes(bytes - 128);
  __m512i low = _mm512_setzero_si512(), high = _mm512_setzero_si512();
  for (int32_t k = 0; k < 3; ++k, p += step) {
    const __m512i u0 = Partial ? _mm512_maskz_loadu_epi8(m0, p) : _mm512_loadu_si512(p);
    const __m512i u1 = Partial ? _mm512_maskz_loadu_epi8(m1, p + 64) : _mm512_loadu_si512(p + 64);
    const __m512i u2 = Partial ? _mm512_maskz_loadu_epi8(m2, p + 128) : _mm512_loadu_si512(p + 128);
    low = _mm512_add_epi16(low, l.Half(u0, u1, l.LowPairs, l.LowThirds));
    high = _mm512_add_epi16(high, l.Half(u1, u2, l.HighPairs, l.HighThirds));
  }
  const __m512i pixels = _mm512_permutex2var_epi8(_mm512_mulhi_epu16(low, l.Third), l.Pack,
                                                  _mm512_mulhi_epu16(high, l.Third));
  if (!Partial) {
    _mm512_storeu_si512(dst, pixels);
    return pixels;
  }
  const __mmask16 lanes = __mmask16((1u << count) - 1);
  _mm512_mask_storeu_epi32(dst, lanes, pixels);
  return _mm512_mask_mov_epi32(_mm512_set1_epi32(-1), lanes, pixels);
}

// Asks for the 192 bytes at P of each of three rows (a prefetch never faults,
// so the address is only formed, never read).
inline void PrefetchGroup(uintptr_t p, ptrdiff_t step) {
  for (int32_t k = 0; k < 3; ++k, p += uintptr_t(step)) {
    _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 64), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(p + 128), _MM_HINT_T0);
  }
}

// Pixels before the first group whose source bytes start on a cache line:
// 12x = -P mod 64, so that no 64-byte load of the full groups crosses a line
// (our rows start 16 bytes past one, where every such load would). 11 is the
// inverse of 3 modulo 16.
inline int32_t HeadPixels(const uint8_t* p) {
  const uint32_t offset = uint32_t(reinterpret_cast<uintptr_t>(p) & 63);
  if (offset % 4) return 0;
  return int32_t((11 * ((64 - offset) % 64 / 4)) % 16);
}

}  // namespace

bool Available() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}

PICTAVO_AVX512_VBMI bool ShrinkRowBy3(const uint8_t* p, ptrdiff_t step, int32_t count, uint8_t* dst,
                                      const uint8_t* next) {
  const TShrinkLanes lanes;
  __m512i all = _mm512_set1_epi32(-1);
  int32_t x = std::min(count, HeadPixels(p));
  if (x) all = _mm512_and_si512(all, Group<true>(lanes, p, step, x, dst));
  for (; x + 16 <= count; x += 16) {
    if (next) PrefetchGroup(reinterpret_cast<uintptr_t>(next) + uintptr_t(x) * 12, step);
    all = _mm512_and_si512(all, Group<false>(lanes, p + ptrdiff_t(x) * 12, step, 16, dst + ptrdiff_t(x) * 4));
  }
  if (x < count)
    all = _mm512_and_si512(all, Group<true>(lanes, p + ptrdiff_t(x) * 12, step, count - x, dst + ptrdiff_t(x) * 4));
  return _mm512_cmplt_epu32_mask(all, _mm512_set1_epi32(int32_t(0xFF000000u))) == 0;
}

#else

// Not an x86 processor: never available.
bool Available() { return false; }
bool ShrinkRowBy3(const uint8_t*, ptrdiff_t, int32_t, uint8_t*, const uint8_t*) { return false; }

#endif

}  // namespace scaling_avx512
