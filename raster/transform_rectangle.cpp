#include "raster/transform_rectangle.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "raster/pixel_rects.h"
#include "raster/quad_sampling.h"

using namespace pixel_rects;
using namespace quad_sampling;

namespace {

// The nearest read's pixel along one axis at map coordinate T; -1 outside.
inline int32_t NearestIndex(double t, double k, int32_t size) {
  const double f = t * k;
  return f >= 0 && f < size ? int32_t(f) : -1;
}

// The position of the sample at map coordinate T: fixed-point when smooth,
// else the nearest pixel.
inline int32_t AxisPosition(double t, double k, int32_t size, bool smooth) {
  return smooth ? SmoothPosition(t, k) : NearestIndex(t, k, size);
}

// True when Positions (of the pixels First, First + 1, ...) read the sampled
// picture's pixels 0, 1, ... exactly, with no fraction.
bool ReadsInStep(const std::vector<int32_t>& positions, int64_t first) {
  for (size_t j = 0; j < positions.size(); ++j)
    if (positions[j] != (first + int64_t(j)) * 256) return false;
  return true;
}

// A smooth read with no fraction on either axis weighs one pixel alone:
// its own bytes, or nothing where it is clear.
inline TBGRA Whole(TBGRA pixel) { return pixel.A != 0 ? pixel : TBGRA{}; }

}  // namespace

bool IsUprightRectangle(const TPoint p[4], const TQuadMatrix& m) {
  return p[0].Y == p[1].Y && p[2].Y == p[3].Y && p[0].X == p[3].X && p[1].X == p[2].X && m[1] == 0 &&
         m[3] == 0;
}

void DrawRectangleTransformed(TPixels& target, const TPixels* source, const TSampleSize& size,
                              const TPoint p[4], const TQuadMatrix& m, bool smooth) {
  const TRect clip = target.ClipRect;
  const TPoint origin = target.Origin;
  const int64_t left = int64_t(std::min(p[0].X, p[1].X)) + origin.X;
  const int64_t right = int64_t(std::max(p[0].X, p[1].X)) + 1 + origin.X;
  const int64_t top = int64_t(std::min(p[0].Y, p[3].Y)) + origin.Y;
  const int64_t bottom = int64_t(std::max(p[0].Y, p[3].Y)) + 1 + origin.Y;
  const TRect rect{Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
  target.FillRectAround(Offset(clip, -int64_t(origin.X), -int64_t(origin.Y)),
                        Offset(rect, -int64_t(origin.X), -int64_t(origin.Y)), TRGBA{});
  const TRect inside = Intersect(rect, clip);
  if (IsEmpty(inside)) return;

  const int32_t sw = size.Shrink ? size.Width : source->Width;
  const int32_t sh = size.Shrink ? size.Height : source->Height;
  const double kx = SampleScale(sw, smooth), ky = SampleScale(sh, smooth);
  // The map as the mask's walk finds it: X stepped along the row from the
  // clip's left edge, Y taken at each row's start (the row adds nothing to it).
  const double cx = clip.Left + 0.5;
  std::vector<int32_t> columns(size_t(inside.Width())), rows(size_t(inside.Height()));
  double mx = m[0] * cx + m[1] * (clip.Top + 0.5) + m[2];
  for (int32_t x = clip.Left; x < inside.Right; ++x, mx += m[0])
    if (x >= inside.Left) columns[size_t(x - inside.Left)] = AxisPosition(mx, kx, sw, smooth);
  for (int32_t y = inside.Top; y < inside.Bottom; ++y)
    rows[size_t(y - inside.Top)] = AxisPosition(m[3] * cx + m[4] * (y + 0.5) + m[5], ky, sh, smooth);

  // A smooth rescale whose every sample falls on a pixel of a picture the
  // rectangle's size: that picture, made in place.
  if (smooth && int64_t(sw) == right - left && int64_t(sh) == bottom - top &&
      ReadsInStep(columns, inside.Left - left) && ReadsInStep(rows, inside.Top - top)) {
    const int32_t x = Clamp32(left - origin.X), y = Clamp32(top - origin.Y);
    if (size.Shrink)
      target.StretchDraw(TRect{x, y, Clamp32(int64_t(x) + sw), Clamp32(int64_t(y) + sh)}, source, true);
    else
      target.CopyFrom(x, y, source);
    for (int32_t row = inside.Top; row < inside.Bottom; ++row) {
      TBGRA* d = target.PixelAt(inside.Left, row);
      for (int32_t i = 0; i < inside.Width(); ++i) d[i] = Whole(d[i]);
    }
    return;
  }

  std::unique_ptr<TPixels> shrunk;
  if (size.Shrink) {
    shrunk = std::make_unique<TPixels>(sw, sh);
    shrunk->StretchDraw(TRect{0, 0, sw, sh}, source, true);
    source = shrunk.get();
  }
  const TSampler sampler{source, sw, sh};
  const int32_t n = inside.Width();
  for (int32_t y = inside.Top; y < inside.Bottom; ++y) {
    TBGRA* d = target.PixelAt(inside.Left, y);
    const int32_t v = rows[size_t(y - inside.Top)];
    if (smooth) {
      for (int32_t i = 0; i < n; ++i) {
        const int32_t u = columns[size_t(i)];
        d[i] = ((u | v) & 255) == 0 ? Whole(sampler.At(u >> 8, v >> 8)) : SampleSmoothAt(sampler, u, v);
      }
    } else if (v < 0) {
      std::fill(d, d + n, TBGRA{});
    } else {
      const TBGRA* s = source->PixelAt(0, v);
      for (int32_t i = 0; i < n; ++i) {
        const int32_t u = columns[size_t(i)];
        d[i] = u >= 0 ? s[u] : TBGRA{};
      }
    }
  }
}
