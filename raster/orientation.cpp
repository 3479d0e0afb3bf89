// CopyOriented: a picture copied mirrored, transposed or turned by quarter
// turns. Destination pixels are written row by row; the source is walked with
// a fixed byte step per destination pixel and per destination row.
#include <cstring>
#include <memory>

#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace pixel_rects;

void TPixels::CopyOriented(int32_t x, int32_t y, const TPixels* source, bool flipHorizontal,
                           bool flipVertical, bool transpose) {
  if (!flipHorizontal && !flipVertical && !transpose) {
    CopyFrom(x, y, source);
    return;
  }
  if (!source || source->GetEmpty()) return;
  const int32_t sw = source->Width, sh = source->Height;
  const int32_t pw = transpose ? sh : sw, ph = transpose ? sw : sh;
  const int64_t px = int64_t(x) + Origin.X, py = int64_t(y) + Origin.Y;
  const TRect work = Intersect(TRect{Clamp32(px), Clamp32(py), Clamp32(px + pw), Clamp32(py + ph)}, ClipRect);
  if (IsEmpty(work)) return;

  // Source column and row of the placed pixel (u, v): s = a + bu*u + bv*v.
  int32_t ax, axu, axv, ay, ayu, ayv;
  if (!transpose) {
    ax = flipHorizontal ? sw - 1 : 0, axu = flipHorizontal ? -1 : 1, axv = 0;
    ay = flipVertical ? sh - 1 : 0, ayu = 0, ayv = flipVertical ? -1 : 1;
  } else {
    ax = flipHorizontal ? 0 : sw - 1, axu = 0, axv = flipHorizontal ? 1 : -1;
    ay = flipVertical ? sh - 1 : 0, ayu = flipVertical ? -1 : 1, ayv = 0;
  }
  const int32_t u0 = int32_t(work.Left - px), v0 = int32_t(work.Top - py);
  const int32_t u1 = u0 + work.Width() - 1, v1 = v0 + work.Height() - 1;
  const int32_t sx0 = ax + axu * u0 + axv * v0, sy0 = ay + ayu * u0 + ayv * v0;
  const int32_t sx1 = ax + axu * u1 + axv * v1, sy1 = ay + ayu * u1 + ayv * v1;

  // A self-source is read from a copy of the part needed.
  const TPixels* from = source;
  int32_t left = 0, top = 0;
  std::unique_ptr<TPixels> copy;
  if (source == this) {
    left = std::min(sx0, sx1), top = std::min(sy0, sy1);
    const int32_t w = std::max(sx0, sx1) - left + 1, h = std::max(sy0, sy1) - top + 1;
    copy = std::make_unique<TPixels>(w, h);
    for (int32_t j = 0; j < h; ++j) std::memcpy(copy->ScanLine(j), PixelAt(left, top + j), size_t(w) * 4);
    from = copy.get();
  }
  const ptrdiff_t step = from->ScanLineStep;
  const ptrdiff_t du = ptrdiff_t(axu) * 4 + ptrdiff_t(ayu) * step;
  const ptrdiff_t dv = ptrdiff_t(axv) * 4 + ptrdiff_t(ayv) * step;
  const uint8_t* first = reinterpret_cast<const uint8_t*>(from->PixelAt(sx0 - left, sy0 - top));
  const int32_t n = work.Width();
  for (int32_t j = 0; j < work.Height(); ++j) {
    uint8_t* dst = reinterpret_cast<uint8_t*>(PixelAt(work.Left, work.Top + j));
    const uint8_t* src = first + j * dv;
    for (int32_t i = 0; i < n; ++i) std::memcpy(dst + i * 4, src + i * du, 4);
  }
}
