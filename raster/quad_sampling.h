#pragma once
// How a picture warped onto a quad samples its source: the conversions of
// the sample positions and the nearest and smooth reads that both the quad
// routine and its rectangle road share, so that the two give the same bytes.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/pixels.h"

namespace quad_sampling {

// Rounded to nearest, halves to even (the default rounding mode); |x| < 2^31.
inline int32_t RoundNearest(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(x));
#else
  return int32_t(std::nearbyint(x));
#endif
}

// Sample positions far outside the source all read transparent; holding them
// inside +-2^30 keeps the conversions defined.
inline double Hold(double x) {
  return x < -1073741824.0 ? -1073741824.0 : (x > 1073741824.0 ? 1073741824.0 : x);
}

// The source as sampled: pixel (x, y), or 0 outside.
struct TSampler {
  const TPixels* Source;
  int32_t Width, Height;
  TBGRA At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return TBGRA{};
    return *Source->PixelAt(x, y);
  }
};

// The smooth read's fixed-point position along one axis: pixel (>> 8) and
// fraction (& 255) of the sample at map coordinate T, K the axis's scale.
inline int32_t SmoothPosition(double t, double k) { return RoundNearest(Hold(t * k - 128)); }

inline TBGRA SampleNearest(const TSampler& s, double u, double v, double kx, double ky) {
  const double fx = u * kx, fy = v * ky;
  if (!(fx >= 0 && fy >= 0 && fx < s.Width && fy < s.Height)) return TBGRA{};
  return *s.Source->PixelAt(int32_t(fx), int32_t(fy));
}

// The bilinear read at fixed-point position (U, V).
inline TBGRA SampleSmoothAt(const TSampler& s, int32_t U, int32_t V) {
  const int32_t x = U >> 8, y = V >> 8;
  return InterpolatePixel(uint8_t(U & 255), uint8_t(V & 255),
                          {s.At(x, y), s.At(x + 1, y), s.At(x, y + 1), s.At(x + 1, y + 1)});
}

inline TBGRA SampleSmooth(const TSampler& s, double u, double v, double kx, double ky) {
  return SampleSmoothAt(s, SmoothPosition(u, kx), SmoothPosition(v, ky));
}

// The sample scales of a source W x H: map coordinates 0..1 to pixels, in
// 1/256 pixel when smooth.
inline double SampleScale(int32_t size, bool smooth) {
  return smooth ? size * 256.0 - 1.0 / 65536 : size - 1.0 / 65536;
}

}  // namespace quad_sampling
