#pragma once
// Geometry and fall-off shared by the pen, bristle and textured nibs: the
// dab sizes, the distance of a dab pixel from the centre, and a division-free
// linear fall-off between the hard core and the edge.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "foundation/lookup_tables.h"
#include "foundation/numbers.h"
#include "raster/pixels.h"

namespace dab_shapes {

// The largest side of any pen dab (radius capped at 12800/256 pixels, plus
// the anti-aliasing growth and a spare border), with room to spare.
constexpr int32_t MaxDabSide = 128;

// The offset of column (or row) J of an N-pixel dab from the dab
// centre, in 1/256 pixel, for the position Sub inside the pixel:
// (1 - N/2 - Sub/256 + J) * 256.
constexpr int32_t Offset256(int32_t n, int32_t sub, int32_t j) { return 256 - 128 * n - sub + 256 * j; }

// Nearest integer, halves to even (the processor's default rounding).
inline int32_t RoundFloat(float v) {
#if defined(__SSE__) || defined(__x86_64__)
  return _mm_cvtss_si32(_mm_set_ss(v));
#else
  return static_cast<int32_t>(std::nearbyintf(v));
#endif
}

// round(sqrt(x^2 + y^2) * 256) from the squared offsets in pixels, in single precision.
inline int32_t Distance256(float fx2, float fy2) { return RoundFloat(std::sqrt(fx2 + fy2) * 256.0f); }
// (Offset / 256)^2 in single precision.
inline float Square256(int32_t offset) {
  float f = static_cast<float>(offset) * (1.0f / 256.0f);
  return f * f;
}

// The squares of the N column offsets for position Sub, into Out.
inline void SquaredOffsets(int32_t n, int32_t sub, float* out) {
  for (int32_t j = 0; j < n; ++j) out[j] = Square256(Offset256(n, sub, j));
}

// N div Divisor by a reciprocal: exact for 0 <= N < 2^22 and a divisor
// below 2^18 (as every dab gives); a plain division otherwise.
class TDivider {
 public:
  explicit TDivider(int64_t divisor) : Divisor(divisor) {
    Fast = divisor > 0 && divisor < (int64_t(1) << 18);
    Recip = Fast ? ((uint64_t(1) << 40) + uint64_t(divisor) - 1) / uint64_t(divisor) : 0;
  }
  int64_t Divide(int64_t n) const {
    if (Fast && n >= 0 && n < (int64_t(1) << 22)) return int64_t((uint64_t(n) * Recip) >> 40);
    return n / Divisor;
  }

 private:
  int64_t Divisor;
  uint64_t Recip = 0;
  bool Fast = false;
};

// The linear fall-off between the hard core and the edge: V inside the core
// (D <= Inner), V - V * (D - Inner) div (R - Inner) up to R, 0 beyond.
class TFallOff {
 public:
  TFallOff(int32_t inner, int32_t radius)
      : Inner(inner), Radius(radius), Span(radius > inner ? int64_t(radius) - inner : 1) {
    // Squared distances (in pixels) safely beyond the radius / inside the
    // core, with two 1/256 steps of room for the rounding of Distance256.
    const float outer = (float(radius) + 2.0f) / 256.0f, core = (float(inner) - 2.0f) / 256.0f;
    OuterSquareLimit = radius >= 0 ? outer * outer : -1.0f;
    CoreSquareLimit = inner > 2 ? core * core : -1.0f;
  }
  // Distance256 of the squared offsets, or, where the outcome is certain
  // without the square root, a stand-in with the same Fade, Inside and
  // InCore: Radius + 1 beyond the radius, Inner inside the core.
  int32_t Distance(float fx2, float fy2) const {
    const float s = fx2 + fy2;
    if (s > OuterSquareLimit && Radius < INT32_MAX) return Radius + 1;
    if (s < CoreSquareLimit) return Inner;
    return Distance256(fx2, fy2);
  }
  int32_t Fade(int32_t v, int32_t d) const {
    if (d > Radius) return 0;
    if (d <= Inner) return v;
    return v - static_cast<int32_t>(Span.Divide(int64_t(v) * (int64_t(d) - Inner)));
  }
  // V * (R - D) div (R - Inner), for Inner < D <= R.
  int32_t Scale(int32_t v, int32_t d) const {
    return static_cast<int32_t>(Span.Divide(int64_t(v) * (int64_t(Radius) - d)));
  }
  // The squared distances (in pixels) past which Distance stands in with
  // Radius + 1, and below which with Inner (negative: none).
  float OuterSquare() const { return Radius < INT32_MAX ? OuterSquareLimit : INFINITY; }
  float CoreSquare() const { return CoreSquareLimit; }
  bool Inside(int32_t d) const { return d <= Radius; }
  bool InCore(int32_t d) const { return d <= Inner; }

  int32_t Inner;
  int32_t Radius;

 private:
  TDivider Span;
  float OuterSquareLimit = -1.0f;
  float CoreSquareLimit = -1.0f;
};

// The side, radius and core of a dab.
struct TDabSize {
  int32_t N;      // dab side
  int32_t R;      // radius after the growth
  int32_t Inner;  // hard core radius
};

// N := (R + 127) div 128 + 2; when N is odd R += OddGrowth, else N += 1 and
// R += EvenGrowth; Inner := max(0, MulDiv(R - 255, Hardness, 100)).
inline TDabSize AntiAliasedSize(int32_t r, int32_t hardness, int32_t oddGrowth, int32_t evenGrowth) {
  int32_t n = (r + 127) / 128 + 2;
  if (n % 2 != 0) {
    r += oddGrowth;
  } else {
    n += 1;
    r += evenGrowth;
  }
  int64_t inner = (int64_t(r) - 255) * hardness / 100;
  if (inner < 0) inner = 0;
  return TDabSize{n, r, inner > INT32_MAX ? INT32_MAX : static_cast<int32_t>(inner)};
}

// N := (R - 64) div 128 + 1; Inner := MulDiv(R, Hardness, 100).
inline TDabSize PlainSize(int32_t r, int32_t hardness) {
  int64_t inner = int64_t(r) * hardness / 100;
  if (inner > INT32_MAX) inner = INT32_MAX;
  if (inner < INT32_MIN) inner = INT32_MIN;
  return TDabSize{(r - 64) / 128 + 1, r, static_cast<int32_t>(inner)};
}

// A dab's size from its radius: anti-aliased (grown to an odd side by 128,
// or by EvenGrowth from an even one) or plain.
inline TDabSize DabSize(int32_t r, int32_t hardness, bool antiAliased, int32_t evenGrowth) {
  return antiAliased ? AntiAliasedSize(r, hardness, 128, evenGrowth) : PlainSize(r, hardness);
}

// The pressure size in pixels: Size at pressure 128, down to 1 at 0.
inline int32_t PressureSize(int32_t size, uint8_t p) {
  return p < 128 ? MulDiv64(size - 1, p, 128) + 1 : MulDiv64(size, p, 128);
}

// The dab's top row first: row I of a picture (stored bottom-up).
inline TBGRA* Row(TPixels& p, int32_t i) { return p.PixelAt(0, i); }

// The smoothed point of TPixels::DrawPointAlpha on a Side x Side byte buffer
// of alphas (row 0 at the top): a 16.16 position (pixel centres at $8000)
// split over its four pixels, each united with Alpha times its weight.
inline void PointAlphaInto(uint8_t* buf, int32_t side, int32_t x, int32_t y, uint8_t alpha) {
  if (alpha == 0) return;
  const int64_t sx = int64_t(x) - 0x8000, sy = int64_t(y) - 0x8000;
  const int64_t px = sx >> 16, py = sy >> 16;
  const uint32_t fx = uint32_t(sx >> 8) & 0xFF, fy = uint32_t(sy >> 8) & 0xFF;
  const uint8_t* scale = MultiplyTable[alpha];
  const uint8_t w[4] = {MultiplyTable[255 - fy][255 - fx], MultiplyTable[255 - fy][fx], MultiplyTable[fy][fx],
                        MultiplyTable[fy][255 - fx]};
  if (px >= 0 && py >= 0 && px + 1 < side && py + 1 < side) {
    // All four inside: the common case.
    uint8_t* d = buf + py * side + px;
    d[0] = UnionTable[scale[w[0]]][d[0]];
    d[1] = UnionTable[scale[w[1]]][d[1]];
    d[side + 1] = UnionTable[scale[w[2]]][d[side + 1]];
    d[side] = UnionTable[scale[w[3]]][d[side]];
    return;
  }
  const int64_t xs[4] = {px, px + 1, px + 1, px}, ys[4] = {py, py, py + 1, py + 1};
  for (int i = 0; i < 4; ++i) {
    if (xs[i] < 0 || xs[i] >= side || ys[i] < 0 || ys[i] >= side) continue;
    uint8_t& d = buf[ys[i] * side + xs[i]];
    d = UnionTable[scale[w[i]]][d];
  }
}

// The smoothing passes of the dabs, each over a pixel and its neighbours.
enum class TSmoothing : uint8_t {
  Cross,        // up, left, right, down 1, centre 4: (sum + 4) shr 3
  CrossPeaks,   // the same, a result below the centre averaged with it
  CrossStrong,  // up, left, right, down 1, centre 12: (sum + 8) shr 4
  Box,          // 1 2 1 / 2 4 2 / 1 2 1: (sum + 8) shr 4
  BoxPeaks,     // the same, never below the centre
  BoxStrong,    // 1 4 1 / 4 12 4 / 1 4 1: (sum + 16) shr 5
};

template <TSmoothing K>
inline int32_t SmoothPixel(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t j) {
  if constexpr (K == TSmoothing::Cross || K == TSmoothing::CrossPeaks) {
    int32_t s = (up[j] + mid[j - 1] + 4 * mid[j] + mid[j + 1] + down[j] + 4) >> 3;
    if constexpr (K == TSmoothing::CrossPeaks)
      if (s < mid[j]) s = (mid[j] + s) >> 1;
    return s;
  } else if constexpr (K == TSmoothing::CrossStrong) {
    return (up[j] + mid[j - 1] + 12 * mid[j] + mid[j + 1] + down[j] + 8) >> 4;
  } else if constexpr (K == TSmoothing::Box || K == TSmoothing::BoxPeaks) {
    int32_t s = (up[j - 1] + 2 * up[j] + up[j + 1] + 2 * mid[j - 1] + 4 * mid[j] + 2 * mid[j + 1] +
                 down[j - 1] + 2 * down[j] + down[j + 1] + 8) >>
                4;
    if constexpr (K == TSmoothing::BoxPeaks) s = std::max<int32_t>(s, mid[j]);
    return s;
  } else {
    return (up[j - 1] + 4 * up[j] + up[j + 1] + 4 * mid[j - 1] + 12 * mid[j] + 4 * mid[j + 1] + down[j - 1] +
            4 * down[j] + down[j + 1] + 16) >>
           5;
  }
}

// Dab := Side x Side pixels of colour C whose alphas are the buffer's
// smoothed; the outer rows and columns transparent.
template <TSmoothing K>
void SmoothInto(TPixels& dab, const uint8_t* buf, int32_t side, TBGRA c) {
  dab.SetSize(side, side);
  TBGRA clear = c;
  clear.A = 0;
  for (int32_t i = 0; i < side; ++i) {
    TBGRA* d = Row(dab, i);
    if (i == 0 || i == side - 1) {
      std::fill(d, d + side, clear);
      continue;
    }
    const uint8_t* mid = buf + ptrdiff_t(i) * side;
    d[0] = clear;
    d[side - 1] = clear;
    for (int32_t j = 1; j < side - 1; ++j) {
      c.A = static_cast<uint8_t>(SmoothPixel<K>(mid - side, mid, mid + side, j));
      d[j] = c;
    }
  }
}

// Dab := Side x Side pixels of colour C with the buffer's alphas.
inline void BytesInto(TPixels& dab, const uint8_t* buf, int32_t side, TBGRA c) {
  dab.SetSize(side, side);
  const uint32_t color = c.Value() & 0x00FFFFFF;
  for (int32_t i = 0; i < side; ++i) {
    TBGRA* d = Row(dab, i);
    const uint8_t* s = buf + ptrdiff_t(i) * side;
    for (int32_t j = 0; j < side; ++j) {
      d[j] = TBGRA::FromValue(color | uint32_t(s[j]) << 24);
    }
  }
}

}  // namespace dab_shapes
