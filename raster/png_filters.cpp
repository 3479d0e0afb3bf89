#include "raster/png_filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Pixels of 4 bytes one at a time in 16-bit lanes: the left-to-right
// dependency of Sub, Average and Paeth allows no more, but a whole pixel per
// step beats a byte per step.
template <int N>
inline __m128i LoadPixel(const uint8_t* p) {
  int32_t v = 0;
  std::memcpy(&v, p, N);
  return _mm_cvtsi32_si128(v);
}

template <int N>
inline void StorePixel(uint8_t* p, __m128i v) {
  int32_t x = _mm_cvtsi128_si32(v);
  std::memcpy(p, &x, N);
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <int N>
void UnfilterSubSSE2(uint8_t* row, int64_t bytes) {
  __m128i a = _mm_setzero_si128();
  for (int64_t i = 0; i + N <= bytes; i += N) {
    a = _mm_add_epi8(a, LoadPixel<N>(row + i));
    StorePixel<N>(row + i, a);
  }
}

template <int N>
void UnfilterAverageSSE2(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  const __m128i one = _mm_set1_epi8(1);
  __m128i a = _mm_setzero_si128();
  for (int64_t i = 0; i + N <= bytes; i += N) {
    __m128i b = LoadPixel<N>(prev + i);
    // (a + b) >> 1 without the rounding of pavgb.
    __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    a = _mm_add_epi8(avg, LoadPixel<N>(row + i));
    StorePixel<N>(row + i, a);
  }
}

template <int N>
void UnfilterPaethSSE2(uint8_t* row, const uint8_t* prev, int64_t bytes) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;  // 16-bit lanes
  for (int64_t i = 0; i + N <= bytes; i += N) {
    __m128i b = _mm_unpacklo_epi8(LoadPixel<N>(prev + i), zero);
    __m128i pa = _mm_sub_epi16(b, c);  // p - a
    __m128i pb = _mm_sub_epi16(a, c);  // p - b
    __m128i pc = Abs16(_mm_add_epi16(pa, pb));
    pa = Abs16(pa);
    pb = Abs16(pb);
    __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    __m128i nearest = Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
    __m128i x = _mm_add_epi8(_mm_packus_epi16(nearest, nearest), LoadPixel<N>(row + i));
    StorePixel<N>(row + i, x);
    a = _mm_unpacklo_epi8(x, zero);
    c = b;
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

}  // namespace

void PNGUnfilterRow(uint8_t type, uint8_t* row, const uint8_t* prev, int64_t bytes, int32_t pixelBytes) {
#if defined(__SSE2__)
  // Only 4-byte pixels gain: with 3 bytes the partial loads and stores cost
  // more than the byte loops below.
  if (pixelBytes == 4 && bytes % 4 == 0) {
    switch (type) {
      case 1:
        UnfilterSubSSE2<4>(row, bytes);
        return;
      case 3:
        UnfilterAverageSSE2<4>(row, prev, bytes);
        return;
      case 4:
        UnfilterPaethSSE2<4>(row, prev, bytes);
        return;
      default:
        break;
    }
  }
#endif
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
