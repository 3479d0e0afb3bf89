// The YCbCr writers in 512-bit vectors: the arithmetic of the 256-bit forms
// of jpeg_color.cpp (the exact 16-bit forms of the tables' terms) on 32
// pixels at a time, so the same pixels.
#include "document/formats/jpeg_color_avx512.h"

#include "raster/pixels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTAVO_JPEG_COLOR_AVX512 1
#endif

#include "foundation/avx512_warnings.h"

#ifdef PICTAVO_JPEG_COLOR_AVX512
namespace {

using namespace jpeg_chroma_terms;

#define JPEG_COLOR_AVX512 __attribute__((target("avx512f,avx512bw")))

// Both 16-bit halves of every 32-bit lane: First in the low half.
JPEG_COLOR_AVX512 inline __m512i Pair(int16_t first, int16_t second) {
  return _mm512_set1_epi32(int32_t(uint32_t(uint16_t(first)) | (uint32_t(uint16_t(second)) << 16)));
}

// (High * 256 + Low) . pairs + C, shifted down: sixteen 32-bit lanes.
JPEG_COLOR_AVX512 inline __m512i GreenSums(__m512i pairs) {
  const __m512i high = _mm512_madd_epi16(pairs, Pair(GreenCrHigh, GreenCbHigh));
  const __m512i low = _mm512_madd_epi16(pairs, Pair(GreenCrLow, GreenCbLow));
  return _mm512_srai_epi32(
      _mm512_add_epi32(_mm512_add_epi32(_mm512_slli_epi32(high, 8), low), _mm512_set1_epi32(GreenC)), 20);
}

// d + ((K d + C) >> 15) on 32 lanes of d.
JPEG_COLOR_AVX512 inline __m512i RedOrBlue(__m512i d, __m512i kc) {
  const __m512i one = _mm512_set1_epi16(1);
  const __m512i lo = _mm512_srai_epi32(_mm512_madd_epi16(_mm512_unpacklo_epi16(d, one), kc), 15);
  const __m512i hi = _mm512_srai_epi32(_mm512_madd_epi16(_mm512_unpackhi_epi16(d, one), kc), 15);
  // Unpacking and packing within each 128-bit part keeps the lanes in order.
  return _mm512_add_epi16(d, _mm512_packs_epi32(lo, hi));
}

// The red, green and blue terms of 32 chroma samples as 16-bit lanes.
JPEG_COLOR_AVX512 inline void Terms32(const uint8_t* cb, const uint8_t* cr, __m512i& r, __m512i& g,
                                      __m512i& b) {
  const __m512i mid = _mm512_set1_epi16(128);
  const __m512i dcb =
      _mm512_sub_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cb))), mid);
  const __m512i dcr =
      _mm512_sub_epi16(_mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cr))), mid);
  r = RedOrBlue(dcr, Pair(RedK, RedC));
  b = RedOrBlue(dcb, Pair(BlueK, BlueC));
  g = _mm512_packs_epi32(GreenSums(_mm512_unpacklo_epi16(dcr, dcb)),
                         GreenSums(_mm512_unpackhi_epi16(dcr, dcb)));
}

JPEG_COLOR_AVX512 inline __m512i Luma32(const uint8_t* y) {
  return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y)));
}

// 32 pixels from their luma (16-bit lanes) and their terms; packing to
// unsigned bytes is the clamp. Bypass: streaming stores of 16 bytes (Out
// 16-byte aligned, as rows of pictures are; 64-byte ones would need a
// first part of each row written some other way).
template <bool Bypass>
JPEG_COLOR_AVX512 inline void StorePixels32(__m512i luma, __m512i tr, __m512i tg, __m512i tb, TBGRA* out) {
  const __m512i b = _mm512_add_epi16(luma, tb), g = _mm512_add_epi16(luma, tg),
                r = _mm512_add_epi16(luma, tr);
  const __m512i bg = _mm512_unpacklo_epi8(_mm512_packus_epi16(b, b), _mm512_packus_epi16(g, g));
  const __m512i ra = _mm512_unpacklo_epi8(_mm512_packus_epi16(r, r), _mm512_set1_epi8(char(0xFF)));
  // Per 128-bit part j: pixels 8j to 8j + 3 (lo) and 8j + 4 to 8j + 7 (hi),
  // put back in order (64-bit units).
  const __m512i lo = _mm512_unpacklo_epi16(bg, ra), hi = _mm512_unpackhi_epi16(bg, ra);
  const __m512i first = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi);
  const __m512i second = _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi);
  if (Bypass) {
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_stream_si128(to, _mm512_castsi512_si128(first));
    _mm_stream_si128(to + 1, _mm512_extracti32x4_epi32(first, 1));
    _mm_stream_si128(to + 2, _mm512_extracti32x4_epi32(first, 2));
    _mm_stream_si128(to + 3, _mm512_extracti32x4_epi32(first, 3));
    _mm_stream_si128(to + 4, _mm512_castsi512_si128(second));
    _mm_stream_si128(to + 5, _mm512_extracti32x4_epi32(second, 1));
    _mm_stream_si128(to + 6, _mm512_extracti32x4_epi32(second, 2));
    _mm_stream_si128(to + 7, _mm512_extracti32x4_epi32(second, 3));
  } else {
    auto* to = reinterpret_cast<__m512i*>(out);
    _mm512_storeu_si512(to, first);
    _mm512_storeu_si512(to + 1, second);
  }
}

template <bool Bypass>
JPEG_COLOR_AVX512 int32_t YCbCrPixels(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t factor,
                                      int32_t width, TBGRA* out) {
  __m512i tr, tg, tb;
  int32_t x = 0;
  if (factor == 1) {
    for (; x + 32 <= width; x += 32) {
      Terms32(cb + x, cr + x, tr, tg, tb);
      StorePixels32<Bypass>(Luma32(y + x), tr, tg, tb, out + x);
    }
    return x;
  }
  // Factor 2: each term twice, terms 0-15 for the first 32 pixels.
  const __m512i low = _mm512_setr_epi32(
      0x00000000, 0x00010001, 0x00020002, 0x00030003, 0x00040004, 0x00050005, 0x00060006, 0x00070007,
      0x00080008, 0x00090009, 0x000A000A, 0x000B000B, 0x000C000C, 0x000D000D, 0x000E000E, 0x000F000F);
  const __m512i high = _mm512_add_epi16(low, _mm512_set1_epi16(16));
  for (; x + 64 <= width; x += 64) {
    Terms32(cb + x / 2, cr + x / 2, tr, tg, tb);
    StorePixels32<Bypass>(Luma32(y + x), _mm512_permutexvar_epi16(low, tr), _mm512_permutexvar_epi16(low, tg),
                          _mm512_permutexvar_epi16(low, tb), out + x);
    StorePixels32<Bypass>(Luma32(y + x + 32), _mm512_permutexvar_epi16(high, tr),
                          _mm512_permutexvar_epi16(high, tg), _mm512_permutexvar_epi16(high, tb),
                          out + x + 32);
  }
  return x;
}

template <bool Bypass>
JPEG_COLOR_AVX512 int32_t LumaPixels(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b,
                                     int32_t width, TBGRA* out) {
  int32_t x = 0;
  for (; x + 32 <= width; x += 32)
    StorePixels32<Bypass>(Luma32(y + x), _mm512_loadu_si512(r + x), _mm512_loadu_si512(g + x),
                          _mm512_loadu_si512(b + x), out + x);
  return x;
}

// Streaming stores need 16-byte aligned rows; other rows are written plainly.
inline bool CanStream(bool bypass, const TBGRA* out) {
  return bypass && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
}

}  // namespace
#endif

int32_t JPegYCbCrPixelsAVX512(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t factor,
                              int32_t width, TBGRA* out, bool bypass) {
#ifdef PICTAVO_JPEG_COLOR_AVX512
  return CanStream(bypass, out) ? YCbCrPixels<true>(y, cb, cr, factor, width, out)
                                : YCbCrPixels<false>(y, cb, cr, factor, width, out);
#else
  return 0;
#endif
}

int32_t JPegLumaPixelsAVX512(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b,
                             int32_t width, TBGRA* out, bool bypass) {
#ifdef PICTAVO_JPEG_COLOR_AVX512
  return CanStream(bypass, out) ? LumaPixels<true>(y, r, g, b, width, out)
                                : LumaPixels<false>(y, r, g, b, width, out);
#else
  return 0;
#endif
}
