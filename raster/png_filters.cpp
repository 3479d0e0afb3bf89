#include "raster/png_filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Sub, Average and Paeth depend on the pixel to the left, so they go a pixel
// at a time, a whole pixel per step: its N bytes are loaded and stored as a
// word of W = 4 or 8 bytes, the lanes past N keep the bytes that were there
// (the predictor is masked to the pixel), so the word may reach past the row.
template <int N>
constexpr int WordBytes = N <= 4 ? 4 : 8;

template <int N>
inline __m128i LoadWord(const uint8_t* p) {
  if constexpr (WordBytes<N> == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  } else {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
}

template <int N>
inline void StoreWord(uint8_t* p, __m128i v) {
  if constexpr (WordBytes<N> == 4) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  }
}

// Ones in the pixel's N bytes (or 16-bit lanes), zero past them.
template <int N>
inline __m128i PixelMask8() {
  alignas(16) uint8_t m[16] = {};
  for (int k = 0; k < N; ++k) m[k] = 0xFF;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}
template <int N>
inline __m128i PixelMask16() {
  alignas(16) uint8_t m[16] = {};
  for (int k = 0; k < N; ++k) m[2 * k] = 0xFF;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

void UnfilterUpSSE2(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  int64_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi8(x, b));
  }
  for (; i < bytes; ++i) row[i] = uint8_t(row[i] + prev[i]);
}

// Sub over four 4-byte pixels at once: a running sum within the 16 bytes
// (each pixel plus the one before, then plus the two before), plus the last
// pixel of the step before.
void UnfilterSub4SSE2(uint8_t* row, int64_t bytes) {
  __m128i last = _mm_setzero_si128();  // the pixel to the left, in every lane
  int64_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
    x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
    x = _mm_add_epi8(x, last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
    last = _mm_shuffle_epi32(x, 0xFF);
  }
  for (; i + 4 <= bytes; i += 4) {
    last = _mm_add_epi8(last, LoadWord<4>(row + i));
    StoreWord<4>(row + i, last);
  }
}

template <int N>
void UnfilterSubSSE2(uint8_t* row, int64_t bytes) {
  const __m128i mask = PixelMask8<N>();
  __m128i a = _mm_setzero_si128();
  for (int64_t i = 0; i + N <= bytes; i += N) {
    a = _mm_add_epi8(_mm_and_si128(a, mask), LoadWord<N>(row + i));
    StoreWord<N>(row + i, a);
  }
}

template <int N>
void UnfilterAverageSSE2(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  const __m128i one = _mm_set1_epi8(1), mask = PixelMask8<N>();
  __m128i a = _mm_setzero_si128();
  for (int64_t i = 0; i + N <= bytes; i += N) {
    const __m128i b = LoadWord<N>(prev + i);
    // (a + b) >> 1 without the rounding of pavgb.
    const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    a = _mm_add_epi8(_mm_and_si128(average, mask), LoadWord<N>(row + i));
    StoreWord<N>(row + i, a);
  }
}

// Paeth in 16-bit lanes. What does not depend on the pixel to the left (the
// row above, the distance of b to c, the filtered bytes) is worked out off
// the chain from one pixel to the next.
template <int N>
void UnfilterPaethSSE2(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF), mask = PixelMask16<N>();
  __m128i a = zero, c = zero;  // 16-bit lanes
  for (int64_t i = 0; i + N <= bytes; i += N) {
    const __m128i b = _mm_unpacklo_epi8(LoadWord<N>(prev + i), zero);
    const __m128i raw = _mm_unpacklo_epi8(LoadWord<N>(row + i), zero);
    const __m128i bc = _mm_sub_epi16(b, c);  // p - a
    const __m128i pa = Abs16(bc);
    const __m128i ac = _mm_sub_epi16(a, c);  // p - b
    const __m128i pb = Abs16(ac);
    const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
    // b unless c is nearer; a when it is at least as near as both.
    const __m128i bOrC = Select(_mm_cmpgt_epi16(pb, pc), c, b);
    const __m128i nearest = Select(_mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)), bOrC, a);
    const __m128i x = _mm_and_si128(_mm_add_epi16(_mm_and_si128(nearest, mask), raw), low);
    StoreWord<N>(row + i, _mm_packus_epi16(x, x));
    a = x;
    c = b;
  }
}

// Pixels of 3 bytes, four to a step of 12 bytes. A word per pixel would
// load bytes the pixel before has just stored, which the processor cannot
// forward from a store of another size and makes wait; so each step loads 16
// filtered bytes once, ahead of the store before it, takes the pixels apart
// in registers and stores the 16 bytes once (those past its pixels as read).
// Pixel(raw, up) undoes one pixel, keeping the pixel to the left itself.
template <class TPixel>
void Unfilter3SSE2(uint8_t* row, const uint8_t* prev, int64_t bytes, TPixel pixel) {
  const __m128i m3 = PixelMask8<3>();
  const int64_t pixels = bytes / 3;
  __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
  for (int64_t p = 0, i = 0; p < pixels; p += 4, i += 12) {
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 12));
    const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    const __m128i x0 = _mm_and_si128(pixel(raw, up), m3);
    const __m128i x1 = _mm_and_si128(pixel(_mm_srli_si128(raw, 3), _mm_srli_si128(up, 3)), m3);
    const __m128i x2 = _mm_and_si128(pixel(_mm_srli_si128(raw, 6), _mm_srli_si128(up, 6)), m3);
    const __m128i x3 = _mm_and_si128(pixel(_mm_srli_si128(raw, 9), _mm_srli_si128(up, 9)), m3);
    __m128i out = _mm_or_si128(_mm_or_si128(x0, _mm_slli_si128(x1, 3)),
                               _mm_or_si128(_mm_slli_si128(x2, 6), _mm_slli_si128(x3, 9)));
    // The bytes past the step's pixels (past the row's end in the last step)
    // go back as they were.
    const int64_t done = pixels - p < 4 ? pixels - p : 4;
    alignas(16) static const uint8_t keep[5][16] = {
        {0},
        {0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(keep[done]));
    out = Select(mask, out, raw);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), out);
    raw = next;
  }
}

// The lanes past a pixel's 3 bytes carry garbage from pixel to pixel, which
// Unfilter3SSE2 masks off: every operation keeps its lanes apart.
bool Unfilter3(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes) {
  switch (type) {
    case 1: {
      __m128i a = _mm_setzero_si128();
      Unfilter3SSE2(row, prev, bytes, [&a](__m128i raw, __m128i) {
        a = _mm_add_epi8(a, raw);
        return a;
      });
      return true;
    }
    case 2:
      UnfilterUpSSE2(row, prev, bytes);
      return true;
    case 3: {
      const __m128i one = _mm_set1_epi8(1);
      __m128i a = _mm_setzero_si128();
      Unfilter3SSE2(row, prev, bytes, [&a, one](__m128i raw, __m128i b) {
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(average, raw);
        return a;
      });
      return true;
    }
    case 4: {
      const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
      __m128i a = zero, c = zero;
      Unfilter3SSE2(row, prev, bytes, [&a, &c, zero, low](__m128i raw8, __m128i b8) {
        const __m128i b = _mm_unpacklo_epi8(b8, zero);
        const __m128i raw = _mm_unpacklo_epi8(raw8, zero);
        const __m128i bc = _mm_sub_epi16(b, c);
        const __m128i pa = Abs16(bc);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pb = Abs16(ac);
        const __m128i pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i bOrC = Select(_mm_cmpgt_epi16(pb, pc), c, b);
        const __m128i nearest = Select(_mm_cmpgt_epi16(pa, _mm_min_epi16(pb, pc)), bOrC, a);
        a = _mm_and_si128(_mm_add_epi16(nearest, raw), low);
        c = b;
        return _mm_packus_epi16(a, a);
      });
      return true;
    }
    default:
      return false;
  }
}

// The vector forms for pixels of N bytes; false when there is none.
template <int N>
bool UnfilterSSE2(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes) {
  switch (type) {
    case 1:
      if constexpr (N == 4)
        UnfilterSub4SSE2(row, bytes);
      else
        UnfilterSubSSE2<N>(row, bytes);
      return true;
    case 2:
      UnfilterUpSSE2(row, prev, bytes);
      return true;
    case 3:
      UnfilterAverageSSE2<N>(row, prev, bytes);
      return true;
    case 4:
      UnfilterPaethSSE2<N>(row, prev, bytes);
      return true;
    default:
      return false;
  }
}
#endif

void UnfilterSub(uint8_t* row, int64_t bytes, int32_t bpp) {
  for (int64_t i = bpp; i < bytes; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
}

void UnfilterUp(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  for (int64_t i = 0; i < bytes; ++i) row[i] = uint8_t(row[i] + prev[i]);
}

void UnfilterAverage(uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t bpp) {
  int64_t i = 0;
  for (; i < bpp && i < bytes; ++i) row[i] = uint8_t(row[i] + (prev[i] >> 1));
  for (; i < bytes; ++i) row[i] = uint8_t(row[i] + ((row[i - bpp] + prev[i]) >> 1));
}

// Paeth for a fixed pixel size: the left and upper-left bytes stay in
// registers from one pixel to the next.
template <int N>
void UnfilterPaethFixed(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  int a[N] = {}, c[N] = {};
  for (int64_t i = 0; i + N <= bytes; i += N) {
    for (int k = 0; k < N; ++k) {
      int b = prev[i + k];
      // Branch-free: noisy pictures defeat the branch predictor.
      int pa = b - c[k], pb = a[k] - c[k], pc = pa + pb;
      pa = pa < 0 ? -pa : pa;
      pb = pb < 0 ? -pb : pb;
      pc = pc < 0 ? -pc : pc;
      int predicted = pb <= pc ? b : c[k];
      predicted = (pa <= pb && pa <= pc) ? a[k] : predicted;
      int v = uint8_t(row[i + k] + predicted);
      row[i + k] = uint8_t(v);
      a[k] = v;
      c[k] = b;
    }
  }
}

void UnfilterPaeth(uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t bpp) {
  if (bytes % bpp == 0) {
    switch (bpp) {
      case 1:
        UnfilterPaethFixed<1>(row, prev, bytes);
        return;
      case 2:
        UnfilterPaethFixed<2>(row, prev, bytes);
        return;
      case 3:
        UnfilterPaethFixed<3>(row, prev, bytes);
        return;
      case 4:
        UnfilterPaethFixed<4>(row, prev, bytes);
        return;
      case 6:
        UnfilterPaethFixed<6>(row, prev, bytes);
        return;
      case 8:
        UnfilterPaethFixed<8>(row, prev, bytes);
        return;
      default:
        break;
    }
  }
  int64_t i = 0;
  for (; i < bpp && i < bytes; ++i) row[i] = uint8_t(row[i] + PNGPaeth(0, prev[i], 0));
  for (; i < bytes; ++i) row[i] = uint8_t(row[i] + PNGPaeth(row[i - bpp], prev[i], prev[i - bpp]));
}

// The byte loops, for the pixel sizes without a vector form.
void UnfilterScalar(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t pixelBytes) {
  switch (type) {
    case 1:
      UnfilterSub(row, bytes, pixelBytes);
      break;
    case 2:
      UnfilterUp(row, prev, bytes);
      break;
    case 3:
      UnfilterAverage(row, prev, bytes, pixelBytes);
      break;
    case 4:
      UnfilterPaeth(row, prev, bytes, pixelBytes);
      break;
    default:
      break;
  }
}
}  // namespace

void PNGUnfilterRow(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t pixelBytes) {
#if defined(__SSE2__)
  if (bytes % pixelBytes == 0) {
    switch (pixelBytes) {
      case 3:
        if (Unfilter3(type, row, prev, bytes)) return;
        break;
      case 4:
        if (UnfilterSSE2<4>(type, row, prev, bytes)) return;
        break;
      case 8:
        if (UnfilterSSE2<8>(type, row, prev, bytes)) return;
        break;
      default:
        if (type == 2) {
          UnfilterUpSSE2(row, prev, bytes);
          return;
        }
        break;
    }
  }
#endif
  UnfilterScalar(type, row, prev, bytes, pixelBytes);
}

namespace {

// The prediction of filter Type (Sub, Average or Paeth) from the left byte A,
// the byte above B and the one above left C, branch-free.
template <int Type>
inline int Predict(int a, int b, int c) {
  if constexpr (Type == 1) {
    return a;
  } else if constexpr (Type == 3) {
    return (a + b) >> 1;
  } else {
    int pa = b - c, pb = a - c, pc = pa + pb;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    const int predicted = pb <= pc ? b : c;
    return (pa <= pb && pa <= pc) ? a : predicted;
  }
}

// Two rows of 1-byte pixels, the second one byte behind the first: each
// byte waits for the one to its left, so the two rows' chains overlap.
template <int First, int Second>
void UnfilterPair1(uint8_t* first, uint8_t* second, const uint8_t* prev, int64_t bytes) {
  int a1 = 0, c1 = 0;  // the first row's left and upper-left bytes
  int a2 = 0, c2 = 0;  // the second row's
  for (int64_t i = 0; i < bytes; ++i) {
    const int b1 = prev[i];
    const int v1 = uint8_t(first[i] + Predict<First>(a1, b1, c1));
    first[i] = uint8_t(v1);
    if (i > 0) {
      const int v2 = uint8_t(second[i - 1] + Predict<Second>(a2, a1, c2));
      second[i - 1] = uint8_t(v2);
      a2 = v2;
      c2 = a1;
    }
    a1 = v1;
    c1 = b1;
  }
  if (bytes > 0) second[bytes - 1] = uint8_t(second[bytes - 1] + Predict<Second>(a2, a1, c2));
}

template <int First>
bool UnfilterPairAfter(uint8_t second, uint8_t* row1, uint8_t* row2, const uint8_t* prev, int64_t bytes) {
  switch (second) {
    case 1:
      UnfilterPair1<First, 1>(row1, row2, prev, bytes);
      return true;
    case 3:
      UnfilterPair1<First, 3>(row1, row2, prev, bytes);
      return true;
    case 4:
      UnfilterPair1<First, 4>(row1, row2, prev, bytes);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool PNGUnfilterRowPair(uint8_t type1, uint8_t* row1, uint8_t type2, uint8_t* row2, const uint8_t* prev,
                        int64_t bytes, int32_t pixelBytes) {
  if (pixelBytes != 1) return false;
  switch (type1) {
    case 1:
      return UnfilterPairAfter<1>(type2, row1, row2, prev, bytes);
    case 3:
      return UnfilterPairAfter<3>(type2, row1, row2, prev, bytes);
    case 4:
      return UnfilterPairAfter<4>(type2, row1, row2, prev, bytes);
    default:
      return false;
  }
}

void PNGFilterRow(uint8_t type, const uint8_t* row, const uint8_t* prev, uint8_t* out, int64_t bytes,
                  int32_t bpp) {
  int64_t lead = bpp < bytes ? bpp : bytes;
  switch (type) {
    case 1:
      if (lead > 0) std::memcpy(out, row, size_t(lead));
      for (int64_t i = lead; i < bytes; ++i) out[i] = uint8_t(row[i] - row[i - bpp]);
      break;
    case 2:
      for (int64_t i = 0; i < bytes; ++i) out[i] = uint8_t(row[i] - prev[i]);
      break;
    case 3:
      for (int64_t i = 0; i < lead; ++i) out[i] = uint8_t(row[i] - (prev[i] >> 1));
      for (int64_t i = lead; i < bytes; ++i) out[i] = uint8_t(row[i] - ((row[i - bpp] + prev[i]) >> 1));
      break;
    case 4:
      for (int64_t i = 0; i < lead; ++i) out[i] = uint8_t(row[i] - PNGPaeth(0, prev[i], 0));
      for (int64_t i = lead; i < bytes; ++i)
        out[i] = uint8_t(row[i] - PNGPaeth(row[i - bpp], prev[i], prev[i - bpp]));
      break;
    default:
      if (bytes > 0) std::memcpy(out, row, size_t(bytes));  // an empty row may have no memory
      break;
  }
}
