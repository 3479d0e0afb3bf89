// Neighbourhood filters: each destination pixel computed from the 3 x 3 (or,
// for edge tracing, a slightly wider) neighbourhood of its source pixel.
// Neighbours outside the source are skipped, never clamped.
#include <cstring>
#include <memory>

#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace pixel_rects;

namespace {

// The source as the filters read it: pixel (sx, sy) of a Width x Height
// source, held either by the source itself or by a copy of the part around
// the work area (Left, Top its first pixel).
struct TNeighbourhood {
  const TPixels* Pixels = nullptr;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  std::unique_ptr<TPixels> Copy;

  bool Inside(int32_t sx, int32_t sy) const { return sx >= 0 && sy >= 0 && sx < Width && sy < Height; }
  const uint8_t* At(int32_t sx, int32_t sy) const {
    return reinterpret_cast<const uint8_t*>(Pixels->PixelAt(sx - Left, sy - Top));
  }
  // Pixel (Left, sy) of row sy, or nullptr outside the source.
  const uint8_t* Row(int32_t sy) const { return sy >= 0 && sy < Height ? At(Left, sy) : nullptr; }
};

// Source pixels under Work (destination coordinates, placed at DX, DY) and
// Reach pixels around them; a self-source is copied first, so that the
// filter reads what a separate copy would hold.
TNeighbourhood Neighbourhood(const TPixels* self, const TPixels* source, const TRect& work, int64_t dx,
                             int64_t dy, int32_t reach) {
  TNeighbourhood n;
  n.Width = source->Width;
  n.Height = source->Height;
  n.Pixels = source;
  if (source == self) {
    TRect part = Intersect(TRect{Clamp32(work.Left - dx - reach), Clamp32(work.Top - dy - reach),
                                 Clamp32(work.Right - dx + reach), Clamp32(work.Bottom - dy + reach)},
                           source->Bounds);
    n.Copy = std::make_unique<TPixels>(part.Width(), part.Height());
    for (int32_t j = 0; j < part.Height(); ++j)
      std::memcpy(n.Copy->ScanLine(j), source->PixelAt(part.Left, part.Top + j), size_t(part.Width()) * 4);
    n.Pixels = n.Copy.get();
    n.Left = part.Left;
    n.Top = part.Top;
  }
  return n;
}

inline uint8_t Clamp255(int64_t v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A row of convolved pixels; Rows hold the source rows above, at and below,
// each starting at source column Left. Sum is a signed type wide enough for 9*|k|*255*255.
template <typename Sum>
void ConvolveRow(const uint8_t* const rows[3], int32_t left, int32_t sx0, int32_t n, int32_t width,
                 const std::array<int32_t, 9>& kernel, uint8_t* dst) {
  for (int32_t i = 0; i < n; ++i, dst += 4) {
    const int32_t sx = sx0 + i;
    Sum s = 0, t = 0, cb = 0, cg = 0, cr = 0;
    for (int32_t ky = 0; ky < 3; ++ky) {
      if (!rows[ky]) continue;
      for (int32_t kx = 0; kx < 3; ++kx) {
        const int32_t x = sx + kx - 1;
        if (x < 0 || x >= width) continue;
        const Sum k = kernel[size_t(ky * 3 + kx)];
        const uint8_t* p = rows[ky] + ptrdiff_t(x - left) * 4;
        const Sum ka = k * p[3];
        s += k;
        t += ka;
        cb += ka * p[0];
        cg += ka * p[1];
        cr += ka * p[2];
      }
    }
    if (t == 0) {
      std::memset(dst, 0, 4);
      continue;
    }
    const Sum at = t < 0 ? -t : t;
    dst[0] = Clamp255(cb / at);
    dst[1] = Clamp255(cg / at);
    dst[2] = Clamp255(cr / at);
    dst[3] = Clamp255(s != 0 ? t / (s < 0 ? -s : s) : t);
  }
}

}  // namespace

void TPixels::ConvolveFrom(int32_t x, int32_t y, const TPixels* source,
                           const std::array<int32_t, 9>& kernel) {
  const TRect work = PlaceRect(x, y, source);
  if (IsEmpty(work)) return;
  const int64_t dx = int64_t(x) + Origin.X, dy = int64_t(y) + Origin.Y;
  TNeighbourhood n = Neighbourhood(this, source, work, dx, dy, 1);
  // 32-bit sums hold 9 taps of |k|*255*255 only for small kernels.
  int64_t weight = 0;
  for (int32_t k : kernel) weight += k < 0 ? -int64_t(k) : k;
  const bool narrow = weight * 255 * 255 < (int64_t(1) << 31);
  const int32_t sx0 = int32_t(work.Left - dx);
  for (int32_t yy = work.Top; yy < work.Bottom; ++yy) {
    const int32_t sy = int32_t(yy - dy);
    const uint8_t* rows[3] = {n.Row(sy - 1), n.Row(sy), n.Row(sy + 1)};
    uint8_t* dst = reinterpret_cast<uint8_t*>(PixelAt(work.Left, yy));
    if (narrow)
      ConvolveRow<int32_t>(rows, n.Left, sx0, work.Width(), n.Width, kernel, dst);
    else
      ConvolveRow<int64_t>(rows, n.Left, sx0, work.Width(), n.Width, kernel, dst);
  }
}

void TPixels::TraceEdgesFrom(int32_t x, int32_t y, const TPixels* source, uint8_t mode) {
  const TRect work = PlaceRect(x, y, source);
  if (IsEmpty(work)) return;
  const int64_t dx = int64_t(x) + Origin.X, dy = int64_t(y) + Origin.Y;
  TNeighbourhood n = Neighbourhood(this, source, work, dx, dy, 4);
  auto missing = [&n](int32_t sx, int32_t sy) { return !n.Inside(sx, sy) || n.At(sx, sy)[3] == 0; };
  static constexpr int32_t kDirect[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  static constexpr int32_t kDiagonal[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (int32_t yy = work.Top; yy < work.Bottom; ++yy) {
    const int32_t sy = int32_t(yy - dy);
    uint8_t* dst = reinterpret_cast<uint8_t*>(PixelAt(work.Left, yy));
    for (int32_t xx = work.Left; xx < work.Right; ++xx, dst += 4) {
      const int32_t sx = int32_t(xx - dx);
      const uint8_t* p = n.At(sx, sy);
      std::memcpy(dst, p, 3);
      uint8_t alpha = 0;
      if (p[3] != 0) {
        bool edge = false;
        for (const auto& d : kDirect) edge = edge || missing(sx + d[0], sy + d[1]);
        if (edge) {
          alpha = 255;
        } else if (mode != 0) {
          bool corner = false;
          for (const auto& d : kDiagonal) corner = corner || missing(sx + d[0], sy + d[1]);
          if (corner) {
            alpha = 128;
          } else {
            // Directions whose pixel two steps away is missing; the band
            // fades with the distance along the edge to the first gap.
            bool candidate[4];
            bool any = false;
            for (int32_t k = 0; k < 4; ++k) {
              candidate[k] = missing(sx + 2 * kDirect[k][0], sy + 2 * kDirect[k][1]);
              any = any || candidate[k];
            }
            if (any) {
              alpha = 15;
              for (int32_t j = 1; j <= 4 && alpha == 15; ++j) {
                for (int32_t k = 0; k < 4; ++k) {
                  if (!candidate[k]) continue;
                  const int32_t ex = kDirect[k][0], ey = kDirect[k][1];
                  if (missing(sx + ex - ey * j, sy + ey + ex * j) ||
                      missing(sx + ex + ey * j, sy + ey - ex * j)) {
                    alpha = uint8_t(255 >> j);
                    break;
                  }
                }
              }
            }
          }
        }
      }
      dst[3] = alpha;
    }
  }
}
