// Gradient triangles: a triangle whose colour, alpha included, is
// interpolated between its three vertex colours. The edges are rasterised
// with their colours into per-row extremes; each row is then filled between
// them. The smooth form draws the edges with a sub-pixel fringe instead.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "raster/blend_ops.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace blend_ops;
using namespace pixel_rects;

namespace {

constexpr int32_t Hi(int32_t v) { return v >> 16; }
inline uint32_t Frac(int32_t v) { return uint32_t(v >> 8) & 0xFF; }

// One colour ramp per channel (blue, green, red, alpha) in 16.16: the start
// and the total step from A to B. Rising ramps start at the bottom of A's
// unit and reach the top of B's; falling ones the other way round, so both
// ends read back exactly.
struct TRamp {
  int64_t Start[4];
  int64_t Total[4];
  TRamp(TBGRA a, TBGRA b) {
    const uint8_t ca[4] = {a.B, a.G, a.R, a.A}, cb[4] = {b.B, b.G, b.R, b.A};
    for (int i = 0; i < 4; ++i) {
      int64_t d = (int64_t(cb[i]) - ca[i]) * 65536;
      if (ca[i] < cb[i]) {
        Start[i] = int64_t(ca[i]) * 65536;
        Total[i] = d + 0xFFFF;
      } else {
        Start[i] = int64_t(ca[i]) * 65536 + 0xFFFF;
        Total[i] = d - 0xFFFF;
      }
    }
  }
};

// The extremes of one pixel row: leftmost and rightmost edge point (16.16)
// with their colours.
struct TRowRecord {
  int32_t MinX = std::numeric_limits<int32_t>::max();
  TBGRA MinColor;
  int32_t MaxX = std::numeric_limits<int32_t>::min();
  TBGRA MaxColor;
};

// An edge's points with one colour each.
struct TEdge {
  TRaster Raster;
  std::vector<TBGRA> Colors;
};

void RasterEdge(TPoint a, TPoint b, TBGRA ca, TBGRA cb, TEdge& edge) {
  RasterLine(a.X, a.Y, b.X, b.Y, edge.Raster);
  int32_t n = edge.Raster.Count;
  TRamp ramp(ca, cb);
  int64_t step[4];
  for (int i = 0; i < 4; ++i) step[i] = ramp.Total[i] / (n > 1 ? n - 1 : 1);
  edge.Colors.resize(size_t(n));
  for (int32_t k = 0; k < n; ++k) {
    uint8_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = uint8_t((ramp.Start[i] + k * step[i]) >> 16);
    edge.Colors[size_t(k)] = TBGRA{c[0], c[1], c[2], c[3]};
  }
}

// Orientation class of the edge A-B with the third vertex C, after turning
// the edge so that C lies on its right as seen on the screen (y downward):
// 1 steep upward (a left edge), 3 steep downward (a right edge), 2 flat
// rightward (a top edge), 4 flat leftward (a bottom edge), 0 diagonal. The
// fringe of each class then falls outside the triangle.
int EdgeClass(TPoint a, TPoint b, TPoint c) {
  int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
  int64_t cross = dx * (int64_t(c.Y) - a.Y) - dy * (int64_t(c.X) - a.X);
  if (cross < 0) {
    dx = -dx;
    dy = -dy;
  }
  int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  if (ax < ay) return dy < 0 ? 1 : 3;
  if (ay < ax) return dx > 0 ? 2 : 4;
  return 0;
}

inline TBGRA WithAlpha(TBGRA c, uint32_t weight) {
  c.A = M(c.A, weight);
  return c;
}

}  // namespace

void TPixels::FillGradientTriangle(int32_t x1, int32_t y1, TRGBA color1, int32_t x2, int32_t y2, TRGBA color2,
                                   int32_t x3, int32_t y3, TRGBA color3, bool smooth) {
  const TPoint v[3] = {{Clamp32(int64_t(x1) + Origin.X), Clamp32(int64_t(y1) + Origin.Y)},
                       {Clamp32(int64_t(x2) + Origin.X), Clamp32(int64_t(y2) + Origin.Y)},
                       {Clamp32(int64_t(x3) + Origin.X), Clamp32(int64_t(y3) + Origin.Y)}};
  const TBGRA c[3] = {RGBAToPixel(color1), RGBAToPixel(color2), RGBAToPixel(color3)};

  // The box, inclusive on all four sides.
  int32_t left = std::max(std::min({v[0].X, v[1].X, v[2].X}), ClipRect.Left);
  int32_t top = std::max(std::min({v[0].Y, v[1].Y, v[2].Y}), ClipRect.Top);
  int32_t right = std::min(std::max({v[0].X, v[1].X, v[2].X}), ClipRect.Right - 1);
  int32_t bottom = std::min(std::max({v[0].Y, v[1].Y, v[2].Y}), ClipRect.Bottom - 1);
  if (left > right || top > bottom) return;

  std::vector<TRowRecord> rows(size_t(bottom - top + 1));
  TEdge edges[3];
  for (int e = 0; e < 3; ++e) {
    int f = e == 2 ? 0 : e + 1;
    RasterEdge(v[e], v[f], c[e], c[f], edges[e]);
    const TPoint* p = edges[e].Raster.Points.data();
    for (int32_t k = 0; k < edges[e].Raster.Count; ++k) {
      int32_t row = Hi(p[k].Y);
      if (row < top || row > bottom) continue;
      TRowRecord& r = rows[size_t(row - top)];
      if (p[k].X < r.MinX) {
        r.MinX = p[k].X;
        r.MinColor = edges[e].Colors[size_t(k)];
      }
      if (p[k].X > r.MaxX) {
        r.MaxX = p[k].X;
        r.MaxColor = edges[e].Colors[size_t(k)];
      }
    }
  }

  // Spans: the end pixels take the end colours, the pixels between the colour
  // interpolated at their centres. Smooth leaves the first and last box rows
  // and the end pixels to the edge pass.
  int32_t rowFrom = smooth ? top + 1 : top, rowTo = smooth ? bottom - 1 : bottom;
  for (int32_t y = rowFrom; y <= rowTo; ++y) {
    const TRowRecord& r = rows[size_t(y - top)];
    if (r.MaxX < r.MinX) continue;
    int32_t xs = Hi(r.MinX), xe = Hi(r.MaxX);
    TBGRA* line = PixelAt(0, y);
    if (!smooth) {
      if (xs >= left && xs <= right) line[xs] = r.MinColor;
      if (xe >= left && xe <= right) line[xe] = r.MaxColor;
    }
    // Only rows with pixels between the ends interpolate, so the ends are
    // more than a pixel apart and the divisor is never zero.
    if (xe - xs < 2) continue;
    int32_t from = std::max(xs + 1, left), to = std::min(xe - 1, right);
    if (from > to) continue;
    TRamp ramp(r.MinColor, r.MaxColor);
    int64_t width = int64_t(r.MaxX) - r.MinX;
    // Channel value * 2^32 at pixel FROM and one pixel's step.
    int64_t t = (int64_t(from) - xs) * 65536 + 0x8000 - (r.MinX & 0xFFFF);
    int64_t first[4], inc[4];
    for (int i = 0; i < 4; ++i) {
      int64_t step = ramp.Total[i] * 65536 / width;
      first[i] = ramp.Start[i] * 65536 + step * t;
      inc[i] = step * 65536;
    }
    // Each pixel from its distance to FROM, in named channels: g++ 12 at
    // -O3 vectorised the running four-channel accumulator into a loop that
    // wrote the blue channel into every byte (grey spans in release builds).
    const int64_t b0 = first[0], g0 = first[1], r0 = first[2], a0 = first[3];
    const int64_t db = inc[0], dg = inc[1], dr = inc[2], da = inc[3];
    for (int32_t x = from; x <= to; ++x) {
      const int64_t k = int64_t(x) - from;
      line[x] = TBGRA{uint8_t((b0 + k * db) >> 32), uint8_t((g0 + k * dg) >> 32), uint8_t((r0 + k * dr) >> 32),
                      uint8_t((a0 + k * da) >> 32)};
    }
  }
  if (!smooth) return;

  // Edge pass: each edge point writes its pixel and a fringe toward the
  // outside, weighted by the sub-pixel position.
  auto put = [&](int64_t x, int64_t y, TBGRA color) {
    if (x >= left && x <= right && y >= top && y <= bottom) *PixelAt(int32_t(x), int32_t(y)) = color;
  };
  for (int e = 0; e < 3; ++e) {
    int f = e == 2 ? 0 : e + 1, g = e == 0 ? 2 : e - 1;
    int kind = EdgeClass(v[e], v[f], v[g]);
    const TPoint* p = edges[e].Raster.Points.data();
    for (int32_t k = 0; k < edges[e].Raster.Count; ++k) {
      TBGRA col = edges[e].Colors[size_t(k)];
      int64_t j = Hi(p[k].X), l = Hi(p[k].Y);
      uint32_t fx = Frac(p[k].X), fy = Frac(p[k].Y);
      switch (kind) {
        case 1:
          if (fx <= 128) {
            put(j - 1, l, WithAlpha(col, 128 - fx));
            put(j, l, col);
          } else {
            put(j, l, WithAlpha(col, 384 - fx));
          }
          break;
        case 2:
          if (fy <= 128) {
            put(j, l - 1, WithAlpha(col, 128 - fy));
            put(j, l, col);
          } else {
            put(j, l, WithAlpha(col, 384 - fy));
          }
          break;
        case 3:
          if (fx >= 128) {
            put(j, l, col);
            put(j + 1, l, WithAlpha(col, fx - 128));
          } else {
            put(j, l, WithAlpha(col, fx + 128));
          }
          break;
        case 4:
          if (fy >= 128) {
            put(j, l, col);
            put(j, l + 1, WithAlpha(col, fy - 128));
          } else {
            put(j, l, WithAlpha(col, fy + 128));
          }
          break;
        default:
          put(j, l, col);
      }
    }
  }
}
