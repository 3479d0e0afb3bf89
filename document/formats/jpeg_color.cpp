/*
 * Turns decoded rows of JPEG samples into opaque BGRA pixels, and repeats chroma samples that
 * cover several pixels. YCbCr has three routes to the same pixels: full rows through
 * JPegConvertRow, terms kept by JPegChromaTerms and added to each luma row by JPegConvertLumaRow,
 * or one pass through JPegConvertYCbCrRow. The vector code does whole blocks and returns how far
 * it got; narrower or plain code finishes the row from there, so the forms must round exactly
 * alike. Rows written with streaming stores need JPegEndBypass once the picture is done.
 */
#include "document/formats/jpeg_color.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/formats/jpeg_color_avx512.h"
#include "document/formats/jpeg_common.h"
#include "document/formats/jpeg_idct.h"
#include "raster/pixels.h"

namespace {

inline uint8_t Clamp(int32_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The conversion's per-sample terms, and a table that clamps -512..767.
struct TYCbCrTerms {
  int16_t R[256];  // (CrToR + 32768) shr 16: the luma adds unchanged
  int16_t B[256];  // (CbToB + 32768) shr 16
  // Indexed by value + 512. With a luma of 0 to 255, a term must stay within -512 to 512 for the
  // lookup to remain inside the table.
  uint8_t Clamp[1280];
};

// Built on the first call from the shared JPEG tables and then reused; the initialisation of a
// local static is thread-safe.
const TYCbCrTerms& Terms() {
  static const TYCbCrTerms terms = [] {
    const TJPegTables& t = JPegTables();
    TYCbCrTerms r{};
    for (int j = 0; j < 256; ++j) {
      r.R[j] = int16_t((t.CrToR[j] + 32768) >> 16);
      r.B[j] = int16_t((t.CbToB[j] + 32768) >> 16);
    }
    // Entry 500 stands for -12 and holds 0; entry 812 stands for 300 and holds 255.
    for (int i = 0; i < 1280; ++i) r.Clamp[i] = Clamp(i - 512);
    return r;
  }();
  return terms;
}

// (Luma * 65536 + chroma terms + 32768) shr 16, clamped.
inline void YCbCrPixel(const TJPegTables& t, const TYCbCrTerms& k, int32_t y, int32_t cb, int32_t cr,
                       TBGRA* out) {
  const uint8_t* clamp = k.Clamp + 512;
  out->R = clamp[y + k.R[cr]];
  // Green depends on both chroma samples, and their parts are summed before the one rounding.
  // Rounding each part by itself could end one level off, which is why the struct has no green
  // table.
  out->G = clamp[y + ((t.CrToG[cr] + t.CbToG[cb] + 32768) >> 16)];
  out->B = clamp[y + k.B[cb]];
  out->A = 255;
}

}  // namespace

// Factor must be at least 1: the general loop ends only because each source sample writes at least
// one output sample.
void JPegUpsampleRow(const uint8_t* source, int32_t factor, int32_t width, uint8_t* dest) {
  if (factor == 1) {
    std::memcpy(dest, source, size_t(width));
    return;
  }
  uint8_t* end = dest + width;
  if (factor == 2) {
    for (; dest + 2 <= end; dest += 2, ++source) dest[0] = dest[1] = *source;
    // An odd width uses the last source sample once: width 5 takes two pairs and then a single.
    if (dest < end) *dest = *source;
    return;
  }
  while (dest < end) {
    uint8_t v = *source++;
    for (int32_t i = 0; i < factor && dest < end; ++i) *dest++ = v;
  }
}

void JPegConvertRow(TJPegColorSpace space, const uint8_t* const* rows, int32_t width, TBGRA* out) {
  const TJPegTables& t = JPegTables();
  TBGRA* end = out + width;
  switch (space) {
    case TJPegColorSpace::Grey: {
      const uint8_t* g = rows[0];
      for (; out < end; ++out, ++g) *out = TBGRA{*g, *g, *g, 255};
      break;
    }
    case TJPegColorSpace::RGB: {
      const uint8_t *r = rows[0], *g = rows[1], *b = rows[2];
      // The pixel's fields run blue, green, red, alpha, so the red row is the third value here.
      for (; out < end; ++out) *out = TBGRA{*b++, *g++, *r++, 255};
      break;
    }
    case TJPegColorSpace::YCbCr: {
      const TYCbCrTerms& k = Terms();
      const uint8_t *y = rows[0], *cb = rows[1], *cr = rows[2];
      for (; out < end; ++out) YCbCrPixel(t, k, *y++, *cb++, *cr++, out);
      break;
    }
    case TJPegColorSpace::YCCK: {
      // Adobe stores YCCK inverted: Y' - K' takes the place of the luma.
      const uint8_t *y = rows[0], *cb = rows[1], *cr = rows[2], *k = rows[3];
      for (; out < end; ++out) {
        // This is K - Y as stored and may be negative: Y 200 and K 100 give 55 - 155 = -100, which
        // ends at 0 unless a chroma term lifts it. The chroma samples are turned round in the same
        // way before their lookup.
        int32_t luma = (255 - *y++) - (255 - *k++);
        int32_t base = luma * 65536 + 32768;
        int32_t b = 255 - *cb++, r = 255 - *cr++;
        out->R = Clamp((base + t.CrToR[r]) >> 16);
        out->G = Clamp((base + t.CrToG[r] + t.CbToG[b]) >> 16);
        out->B = Clamp((base + t.CbToB[b]) >> 16);
        out->A = 255;
      }
      break;
    }
    case TJPegColorSpace::CMYK: {
      // Stored inverted as in Adobe files: each ink is taken down by 255 - K.
      const uint8_t *c = rows[0], *m = rows[1], *y = rows[2], *k = rows[3];
      for (; out < end; ++out) {
        int32_t d = 255 - *k++;
        // Only the lower end needs a clamp, since d is never negative and a sample is at most 255.
        // A stored C of 200 with K 155 gives d = 100 and red 100.
        int32_t r = *c++ - d, g = *m++ - d, b = *y++ - d;
        *out = TBGRA{uint8_t(b < 0 ? 0 : b), uint8_t(g < 0 ? 0 : g), uint8_t(r < 0 ? 0 : r), 255};
      }
      break;
    }
  }
}

void JPegChromaTermsScalar(const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width, int16_t* r,
                           int16_t* g, int16_t* b) {
  const TJPegTables& t = JPegTables();
  const TYCbCrTerms& k = Terms();
  // The common factors without the inner count loop.
  if (factor == 1) {
    for (int32_t x = 0; x < width; ++x) {
      r[x] = k.R[cr[x]], b[x] = k.B[cb[x]];
      g[x] = int16_t((t.CrToG[cr[x]] + t.CbToG[cb[x]] + 32768) >> 16);
    }
    return;
  }
  if (factor == 2) {
    int32_t x = 0;
    // One chroma sample serves two pixels, so the chroma pointers move one step while x moves two;
    // an odd last pixel is handled after the loop.
    for (; x + 2 <= width; x += 2, ++cb, ++cr) {
      const int16_t tr = k.R[*cr], tb = k.B[*cb];
      const int16_t tg = int16_t((t.CrToG[*cr] + t.CbToG[*cb] + 32768) >> 16);
      r[x] = r[x + 1] = tr, g[x] = g[x + 1] = tg, b[x] = b[x + 1] = tb;
    }
    if (x < width) {
      r[x] = k.R[*cr], b[x] = k.B[*cb];
      g[x] = int16_t((t.CrToG[*cr] + t.CbToG[*cb] + 32768) >> 16);
    }
    return;
  }
  for (int32_t x = 0; x < width; ++cb, ++cr) {
    const int16_t tr = k.R[*cr], tb = k.B[*cb];
    const int16_t tg = int16_t((t.CrToG[*cr] + t.CbToG[*cb] + 32768) >> 16);
    // The width test cuts the last repeat short: factor 4 and width 10 use three samples, the
    // third for only two entries.
    for (int32_t i = 0; i < factor && x < width; ++i, ++x) r[x] = tr, g[x] = tg, b[x] = tb;
  }
}

#if defined(__SSE2__)
namespace {

// Eight pixels from their luma (16-bit lanes) and their red, green and blue
// terms; packing to unsigned bytes is the clamp. Bypass: streaming stores
// (Out 16-byte aligned).
template <bool Bypass>
inline void StoreLumaPlusTerms8(__m128i luma, __m128i tr, __m128i tg, __m128i tb, TBGRA* out) {
  // The sums may leave 0 to 255 but fit a signed 16-bit lane, so they must stay unclamped until
  // the pack, which saturates them to bytes.
  const __m128i b = _mm_add_epi16(luma, tb), g = _mm_add_epi16(luma, tg), r = _mm_add_epi16(luma, tr);
  // Interleaving bytes gives blue-green and red-alpha pairs; interleaving those as 16-bit units
  // below gives whole pixels, 0-3 in the low result and 4-7 in the high one.
  const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
  const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_set1_epi8(char(0xFF)));
  auto* to = reinterpret_cast<__m128i*>(out);
  if (Bypass) {
    _mm_stream_si128(to, _mm_unpacklo_epi16(bg, ra));
    _mm_stream_si128(to + 1, _mm_unpackhi_epi16(bg, ra));
  } else {
    _mm_storeu_si128(to, _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bg, ra));
  }
}

}  // namespace
#endif

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Lets a single function use AVX2 while the rest of the file keeps its baseline instruction set.
// Code marked with it may run only after ColorHasAVX2 has returned true.
#define JPEG_COLOR_AVX2 __attribute__((target("avx2")))

// The terms in 16-bit multiplies (jpeg_chroma_terms).
using namespace jpeg_chroma_terms;

// Both 16-bit halves of every 32-bit lane: First in the low half.
JPEG_COLOR_AVX2 inline __m256i Pair(int16_t first, int16_t second) {
  // The step through uint16_t stops a negative First from spreading its sign into the upper half:
  // -1 must become 0x0000FFFF before Second is added.
  return _mm256_set1_epi32(int32_t(uint32_t(uint16_t(first)) | (uint32_t(uint16_t(second)) << 16)));
}

// (High * 256 + Low) . pairs + C, shifted down: eight 32-bit lanes.
JPEG_COLOR_AVX2 inline __m256i GreenSums(__m256i pairs) {
  // The multiply takes signed 16-bit factors, so each green factor is split into a high and a low
  // part. Shifting the high sum by 8 joins them again before the single rounding, as in the scalar
  // form.
  const __m256i high = _mm256_madd_epi16(pairs, Pair(GreenCrHigh, GreenCbHigh));
  const __m256i low = _mm256_madd_epi16(pairs, Pair(GreenCrLow, GreenCbLow));
  return _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(high, 8), low), _mm256_set1_epi32(GreenC)), 20);
}

// d + ((K d + C) >> 15) on 16 lanes of d.
JPEG_COLOR_AVX2 inline __m256i RedOrBlue(__m256i d, __m256i kc) {
  // Pairing each d with 1 lets one multiply-add compute K * d + C. K carries only the part of the
  // factor above 1, because the whole factor in 1/32768 units would not fit a signed 16-bit lane;
  // adding d at the end supplies the rest.
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i lo = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(d, one), kc), 15);
  const __m256i hi = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(d, one), kc), 15);
  // Unpacking and packing within each 128-bit half keeps the lanes in order.
  return _mm256_add_epi16(d, _mm256_packs_epi32(lo, hi));
}

// The red, green and blue terms of 16 chroma samples as 16-bit lanes.
JPEG_COLOR_AVX2 inline void Terms16(const uint8_t* cb, const uint8_t* cr, __m256i& r, __m256i& g,
                                    __m256i& b) {
  // Chroma is stored around 128, so 128 means no colour and the terms work on the signed distance
  // from it. Sixteen bytes are read from each row, so callers must have that many samples left.
  const __m256i mid = _mm256_set1_epi16(128);
  const __m256i dcb =
      _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb))), mid);
  const __m256i dcr =
      _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr))), mid);
  r = RedOrBlue(dcr, Pair(RedK, RedC));
  b = RedOrBlue(dcb, Pair(BlueK, BlueC));
  // Red chroma lands in the low half of each 32-bit lane and blue chroma in the high half, the
  // order in which GreenSums pairs its factors.
  g = _mm256_packs_epi32(GreenSums(_mm256_unpacklo_epi16(dcr, dcb)),
                         GreenSums(_mm256_unpackhi_epi16(dcr, dcb)));
}

JPEG_COLOR_AVX2 inline __m128i Low(__m256i v) { return _mm256_castsi256_si128(v); }
JPEG_COLOR_AVX2 inline __m128i High(__m256i v) { return _mm256_extracti128_si256(v, 1); }

// Each of 16 terms twice, into 32 entries.
JPEG_COLOR_AVX2 inline void StoreTwice(int16_t* to, __m256i v) {
  // Unpacking works within each 128-bit half, so lo holds terms 0-3 and 8-11 and hi holds 4-7 and
  // 12-15. The permutes join the low halves into terms 0-7 and the high halves into 8-15.
  const __m256i lo = _mm256_unpacklo_epi16(v, v), hi = _mm256_unpackhi_epi16(v, v);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permute2x128_si256(lo, hi, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 16), _mm256_permute2x128_si256(lo, hi, 0x31));
}

// Factors 1 and 2, 16 chroma samples at a time; returns the chroma samples
// done (the rest go the plain way).
JPEG_COLOR_AVX2 int32_t ChromaTermsAVX2(const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width,
                                        int16_t* r, int16_t* g, int16_t* b) {
  int32_t i = 0;
  __m256i tr, tg, tb;
  if (factor == 1) {
    for (; i + 16 <= width; i += 16) {
      Terms16(cb + i, cr + i, tr, tg, tb);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i), tr);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(g + i), tg);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + i), tb);
    }
    return i;
  }
  // Factor 2: each term twice.
  for (; 2 * i + 32 <= width; i += 16) {
    Terms16(cb + i, cr + i, tr, tg, tb);
    StoreTwice(r + 2 * i, tr), StoreTwice(g + 2 * i, tg), StoreTwice(b + 2 * i, tb);
  }
  return i;
}

// Sixteen pixels from 16 luma samples and their terms (16-bit lanes, in
// order): the arithmetic of StoreLumaPlusTerms8 on both 128-bit halves at
// once, which hold pixels 0-3 and 8-11 (low unpack) and 4-7 and 12-15 (high).
template <bool Bypass>
JPEG_COLOR_AVX2 inline void StorePixels16(const uint8_t* y, __m256i tr, __m256i tg, __m256i tb, TBGRA* out) {
  const __m256i luma = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
  const __m256i b = _mm256_add_epi16(luma, tb), g = _mm256_add_epi16(luma, tg),
                r = _mm256_add_epi16(luma, tr);
  const __m256i bg = _mm256_unpacklo_epi8(_mm256_packus_epi16(b, b), _mm256_packus_epi16(g, g));
  const __m256i ra = _mm256_unpacklo_epi8(_mm256_packus_epi16(r, r), _mm256_set1_epi8(char(0xFF)));
  const __m256i lo = _mm256_unpacklo_epi16(bg, ra), hi = _mm256_unpackhi_epi16(bg, ra);
  // Taking the halves in this order puts the pixels back in sequence. The stores are 16 bytes
  // each, so streaming needs 16-byte alignment and not 32.
  const __m128i p[4] = {Low(lo), Low(hi), High(lo), High(hi)};
  auto* to = reinterpret_cast<__m128i*>(out);
  for (int i = 0; i < 4; ++i)
    if (Bypass)
      _mm_stream_si128(to + i, p[i]);
    else
      _mm_storeu_si128(to + i, p[i]);
}

// Terms 0-7 (Low) or 8-15 (High) of 16 in order, each twice, for 16 pixels.
JPEG_COLOR_AVX2 inline __m256i Doubled(__m256i v, bool high) {
  // Moving the middle quarters first makes the unpack within each half yield consecutive terms:
  // the low unpack gives 0-7 doubled, the high one 8-15.
  const __m256i q = _mm256_permute4x64_epi64(v, 0xD8);  // terms 0-3, 8-11 | 4-7, 12-15
  return high ? _mm256_unpackhi_epi16(q, q) : _mm256_unpacklo_epi16(q, q);
}

// The terms of 16 chroma samples go straight into their pixels, with no
// rows of terms between; returns the pixels done (the rest go the plain way).
template <bool Bypass>
JPEG_COLOR_AVX2 int32_t YCbCrPixelsAVX2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                                        int32_t factor, int32_t width, TBGRA* out) {
  __m256i tr, tg, tb;
  int32_t x = 0;
  if (factor == 1) {
    for (; x + 16 <= width; x += 16) {
      Terms16(cb + x, cr + x, tr, tg, tb);
      StorePixels16<Bypass>(y + x, tr, tg, tb, out + x);
    }
    return x;
  }
  // Each turn uses 16 chroma samples for 32 pixels, so x stays even and x / 2 is an exact sample
  // index.
  for (; x + 32 <= width; x += 32) {
    Terms16(cb + x / 2, cr + x / 2, tr, tg, tb);
    StorePixels16<Bypass>(y + x, Doubled(tr, false), Doubled(tg, false), Doubled(tb, false), out + x);
    StorePixels16<Bypass>(y + x + 16, Doubled(tr, true), Doubled(tg, true), Doubled(tb, true), out + x + 16);
  }
  return x;
}

// Luma plus terms, 16 pixels at a time; returns the pixels done.
template <bool Bypass>
JPEG_COLOR_AVX2 int32_t LumaPixelsAVX2(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b,
                                       int32_t width, TBGRA* out) {
  int32_t x = 0;
  for (; x + 16 <= width; x += 16)
    StorePixels16<Bypass>(y + x, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + x)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + x)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), out + x);
  return x;
}

bool ColorHasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

}  // namespace
#endif

// Fills the terms with AVX2 where the factor and processor allow it, then passes the remainder to
// the scalar form. For factor 2 and width 70, 32 samples are done, so the scalar call starts at
// sample 32 and entry 64 with 6 entries left.
void JPegChromaTerms(const uint8_t* cb, const uint8_t* cr, int32_t factor, int32_t width, int16_t* r,
                     int16_t* g, int16_t* b) {
#if defined(__x86_64__) || defined(__i386__)
  if ((factor == 1 || factor == 2) && ColorHasAVX2()) {
    const int32_t done = ChromaTermsAVX2(cb, cr, factor, width, r, g, b);
    const int32_t x = done * factor;
    if (x < width) JPegChromaTermsScalar(cb + done, cr + done, factor, width - x, r + x, g + x, b + x);
    return;
  }
#endif
  JPegChromaTermsScalar(cb, cr, factor, width, r, g, b);
}

#if defined(__SSE2__)
namespace {

// Eight pixels of luma plus terms at a time.
template <bool Bypass>
int32_t LumaPixels8(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b, int32_t width,
                    TBGRA* out) {
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    auto terms = [x](const int16_t* t) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x)); };
    const __m128i luma =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x)), _mm_setzero_si128());
    StoreLumaPlusTerms8<Bypass>(luma, terms(r), terms(g), terms(b), out + x);
  }
  return x;
}

// Builds grey pixels by interleaving alone: the sample paired with itself gives blue and green,
// the sample paired with 255 gives red and alpha, and joining the pairs makes the pixel. Returns
// the pixels done, a multiple of 16.
template <bool Bypass>
int32_t GreyPixels16(const uint8_t* grey, int32_t width, TBGRA* out) {
  const __m128i opaque = _mm_set1_epi8(char(0xFF));
  int32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + x));
    const __m128i lo = _mm_unpacklo_epi8(v, v), hi = _mm_unpackhi_epi8(v, v);
    const __m128i loA = _mm_unpacklo_epi8(v, opaque), hiA = _mm_unpackhi_epi8(v, opaque);
    const __m128i p[4] = {_mm_unpacklo_epi16(lo, loA), _mm_unpackhi_epi16(lo, loA),
                          _mm_unpacklo_epi16(hi, hiA), _mm_unpackhi_epi16(hi, hiA)};
    auto* to = reinterpret_cast<__m128i*>(out + x);
    for (int i = 0; i < 4; ++i)
      if (Bypass)
        _mm_stream_si128(to + i, p[i]);
      else
        _mm_storeu_si128(to + i, p[i]);
  }
  return x;
}

// Streaming stores need 16-byte aligned destinations.
inline bool CanBypass(bool bypassCache, const TBGRA* out) {
  // An unaligned row quietly falls back to ordinary stores with the same pixels. Blocks of 8 or 16
  // pixels keep the alignment, so a later stage can test its own start again.
  return bypassCache && (reinterpret_cast<uintptr_t>(out) & 15) == 0;
}

}  // namespace
#endif

void JPegEndBypass() {
#if defined(__SSE2__)
  // Streaming stores are weakly ordered; the fence completes them ahead of later stores, such as a
  // flag telling another thread that the picture is ready.
  _mm_sfence();
#endif
}

void JPegConvertGreyRow(const uint8_t* grey, int32_t width, TBGRA* out, bool bypassCache) {
  int32_t x = 0;
#if defined(__SSE2__)
  x = CanBypass(bypassCache, out) ? GreyPixels16<true>(grey, width, out)
                                  : GreyPixels16<false>(grey, width, out);
#else
  (void)bypassCache;
#endif
  for (; x < width; ++x) out[x] = TBGRA{grey[x], grey[x], grey[x], 255};
}

// Passes the row through ever narrower stages, each starting at the x the one before reached. With
// AVX2 but no AVX-512, width 60 goes as 48 pixels, then 8, then 4 in the plain loop.
void JPegConvertLumaRow(const uint8_t* y, const int16_t* r, const int16_t* g, const int16_t* b, int32_t width,
                        TBGRA* out, bool bypassCache) {
  int32_t x = JPegHasAVX512() ? JPegLumaPixelsAVX512(y, r, g, b, width, out, bypassCache) : 0;
#if defined(__x86_64__) || defined(__i386__)
  if (ColorHasAVX2())
    x += CanBypass(bypassCache, out + x)
             ? LumaPixelsAVX2<true>(y + x, r + x, g + x, b + x, width - x, out + x)
             : LumaPixelsAVX2<false>(y + x, r + x, g + x, b + x, width - x, out + x);
#endif
#if defined(__SSE2__)
  x += CanBypass(bypassCache, out + x) ? LumaPixels8<true>(y + x, r + x, g + x, b + x, width - x, out + x)
                                       : LumaPixels8<false>(y + x, r + x, g + x, b + x, width - x, out + x);
#else
  (void)bypassCache;
#endif
  for (; x < width; ++x) {
    const int32_t l = y[x];
    out[x] = TBGRA{Clamp(l + b[x]), Clamp(l + g[x]), Clamp(l + r[x]), 255};
  }
}

void JPegConvertYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int32_t factor,
                         int32_t width, TBGRA* out, bool bypassCache) {
  int32_t x = 0;
#if defined(__x86_64__) || defined(__i386__)
  if ((factor == 1 || factor == 2) && JPegHasAVX512())
    x = JPegYCbCrPixelsAVX512(y, cb, cr, factor, width, out, bypassCache);
  if ((factor == 1 || factor == 2) && ColorHasAVX2()) {
    // The chroma pointers are right only if x is a multiple of the factor here; otherwise this
    // stage would start in the middle of a repeated sample.
    const uint8_t *yx = y + x, *cbx = cb + x / factor, *crx = cr + x / factor;
    x += CanBypass(bypassCache, out + x) ? YCbCrPixelsAVX2<true>(yx, cbx, crx, factor, width - x, out + x)
                                         : YCbCrPixelsAVX2<false>(yx, cbx, crx, factor, width - x, out + x);
  }
#else
  (void)bypassCache;
#endif
  const TJPegTables& t = JPegTables();
  const TYCbCrTerms& k = Terms();
  // The division does the repeating: with factor 2, pixels 64 and 65 both read chroma sample 32.
  // Any factor other than 1 or 2 is converted wholly by this loop.
  for (; x < width; ++x) YCbCrPixel(t, k, y[x], cb[x / factor], cr[x / factor], out + x);
}
