// Drawing of fixed-point point lists: single points, outlines, dashed and
// moving outlines and, through the polygon mask, filled shapes. A smooth
// point is split over the four pixels around it by its sub-pixel position.
#include <memory>

#include "raster/blend_ops.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace blend_ops;
using namespace pixel_rects;

namespace {

// Bounds the colour table DrawRasterColors keeps on the stack; colours beyond it are ignored and
// the cycle is that much shorter.
constexpr int32_t kMaxRasterColors = 1024;

// The clip rectangle in the caller's coordinates (ClipRect minus Origin),
// kept in 64 bits so that no origin can overflow it.
struct TCallerClip {
  int64_t Left, Top, Right, Bottom;
  explicit TCallerClip(const TPixels& p)
      : Left(int64_t(p.ClipRect.Left) - p.Origin.X),
        Top(int64_t(p.ClipRect.Top) - p.Origin.Y),
        Right(int64_t(p.ClipRect.Right) - p.Origin.X),
        Bottom(int64_t(p.ClipRect.Bottom) - p.Origin.Y) {}
  // Takes 64-bit coordinates, so callers test before narrowing. Right and bottom are exclusive,
  // and an empty clip contains nothing.
  bool Contains(int64_t x, int64_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// A point split over its four pixels: (PX, PY), (PX + 1, PY), (PX + 1, PY + 1),
// (PX, PY + 1) with the weights W[0..3].
struct TSplit {
  int64_t PX, PY;
  uint8_t W[4];
  explicit TSplit(int32_t x, int32_t y) {
    // Coordinates are 16.16 with pixel centres at .5, so taking off half a pixel makes PX the
    // pixel whose centre is at or before the point. For x = 0x2C000 (2.75), sx is 0x24000: PX = 2
    // and fx = 64, so pixel 2 gets the 191 side and pixel 3 the 64 side. The shift rounds down, so
    // x = 0 gives PX = -1 and fx = 128.
    int64_t sx = int64_t(x) - 0x8000, sy = int64_t(y) - 0x8000;
    PX = sx >> 16;
    PY = sy >> 16;
    uint32_t fx = uint32_t(sx >> 8) & 0xFF, fy = uint32_t(sy >> 8) & 0xFF;
    W[0] = M(255 - fy, 255 - fx);
    W[1] = M(255 - fy, fx);
    W[2] = M(fy, fx);
    W[3] = M(fy, 255 - fx);
  }
  // X and Y must walk the pixels in the order the weights are stored in W.
  int64_t X(int i) const { return PX + (i == 1 || i == 2); }
  int64_t Y(int i) const { return PY + (i >= 2); }
};

// Source-over of a colour with alpha A onto one pixel.
inline void Over(TBGRA& d, TBGRA c, uint32_t a) {
  // Only the colour channels of c are read; its own alpha is ignored, so the caller must pass in a
  // the alpha already scaled by the pixel's weight.
  uint8_t n = U(a, d.A);
  uint8_t k = R(a, n);
  d = TBGRA{L(k, d.B, c.B), L(k, d.G, c.G), L(k, d.R, c.R), n};
}

// Calls F(pixel, weight) for each pixel of the point inside the clip: the
// four pixels of the split when smooth (in their order), else the one that
// contains the point with weight 255.
template <typename F>
inline void ForPointPixels(TPixels& p, const TCallerClip& clip, int32_t x, int32_t y, bool smooth, F&& f) {
  if (smooth) {
    TSplit s(x, y);
    // Drops a point whose whole 2 x 2 block misses the clip; a block partly inside is still tested
    // pixel by pixel below.
    if (s.PX + 1 < clip.Left || s.PX >= clip.Right || s.PY + 1 < clip.Top || s.PY >= clip.Bottom) return;
    for (int i = 0; i < 4; ++i) {
      // Once inside the clip, adding Origin gives a position within ClipRect, so the narrowing to
      // int32_t loses nothing.
      int64_t px = s.X(i), py = s.Y(i);
      if (clip.Contains(px, py)) f(*p.PixelAt(int32_t(px + p.Origin.X), int32_t(py + p.Origin.Y)), s.W[i]);
    }
  } else {
    // The shift rounds down, so a point just left of zero falls in pixel -1, not 0.
    int64_t px = x >> 16, py = y >> 16;
    if (clip.Contains(px, py))
      f(*p.PixelAt(int32_t(px + p.Origin.X), int32_t(py + p.Origin.Y)), uint8_t(255));
  }
}

inline void PointOver(TPixels& p, const TCallerClip& clip, int32_t x, int32_t y, TBGRA c, bool smooth) {
  // The table row for the colour's alpha is picked once, then indexed by each pixel's weight.
  const uint8_t* weight = MultiplyTable[c.A];
  ForPointPixels(p, clip, x, y, smooth, [&](TBGRA& d, uint8_t w) { Over(d, c, weight[w]); });
}

// The polygon mask of a closed raster, owned.
std::unique_ptr<TPixels> Mask(const TPixels& p, const TRaster& raster, TRGBA color, bool smooth,
                              TRect& bounds) {
  // Stays null when the raster or the clip is empty or the shape misses the clip, so callers must
  // test the result. Otherwise the released mask is owned here, and bounds is in picture
  // coordinates, with Origin already added.
  TPixels* mask = nullptr;
  TPixels::CreatePolygonMask(raster, color, mask, bounds, p.Origin, p.ClipRect, smooth);
  return std::unique_ptr<TPixels>(mask);
}

}  // namespace

// Here x and y are whole pixels, not the 16.16 coordinates that DrawPointOver takes.
void TPixels::DrawPixelOver(int32_t x, int32_t y, TRGBA color) {
  if (color.A == 0) return;
  TCallerClip clip(*this);
  if (clip.Contains(x, y))
    Over(*PixelAt(int32_t(x + int64_t(Origin.X)), int32_t(y + int64_t(Origin.Y))), RGBAToPixel(color),
         color.A);
}

void TPixels::DrawPointOver(int32_t x, int32_t y, TRGBA color, bool smooth) {
  if (color.A == 0) return;
  PointOver(*this, TCallerClip(*this), x, y, RGBAToPixel(color), smooth);
}

void TPixels::DrawPointAlpha(int32_t x, int32_t y, uint8_t alpha, bool smooth) {
  if (alpha == 0) return;
  const uint8_t* weight = MultiplyTable[alpha];
  // Only the alpha changes; the pixel's colour channels stay as they were.
  ForPointPixels(*this, TCallerClip(*this), x, y, smooth,
                 [&](TBGRA& d, uint8_t w) { d.A = U(weight[w], d.A); });
}

void TPixels::DrawRaster(const TRaster& raster, TRGBA color, bool smooth) {
  if (color.A == 0 || raster.Count <= 0 || IsEmpty(ClipRect)) return;
  TCallerClip clip(*this);
  TBGRA c = RGBAToPixel(color);
  const TPoint* p = raster.Points.data();
  // Points are blended one after another, so a pixel touched by several of them, as smooth
  // neighbours do, is blended several times.
  for (int32_t i = 0; i < raster.Count; ++i) PointOver(*this, clip, p[i].X, p[i].Y, c, smooth);
}

void TPixels::ApplyRaster(const TRaster& raster, TRGBA color, uint8_t amount, TPixelOperator op,
                          bool smooth) {
  // A transparent colour is no reason to return here, unlike in DrawRaster: op decides what it
  // means.
  if (raster.Count <= 0 || IsEmpty(ClipRect)) return;
  TCallerClip clip(*this);
  TBGRA c = RGBAToPixel(color);
  const uint8_t* weight = MultiplyTable[amount];
  const TPoint* p = raster.Points.data();
  for (int32_t i = 0; i < raster.Count; ++i)
    ForPointPixels(*this, clip, p[i].X, p[i].Y, smooth,
                   [&](TBGRA& d, uint8_t w) { d = op(c, d, weight[w]); });
}

void TPixels::DrawRasterColors(const TRaster& raster, const TRGBA* colors, int32_t colorCount, int32_t phase,
                               bool closed, bool smooth) {
  int32_t count = raster.Count;
  if (count <= 0 || IsEmpty(ClipRect)) return;
  int32_t n = colorCount < kMaxRasterColors ? colorCount : kMaxRasterColors;
  if (n <= 0 || !colors) return;
  TBGRA table[kMaxRasterColors];
  for (int32_t i = 0; i < n; ++i) table[i] = RGBAToPixel(colors[i]);
  // The remainder takes the sign of phase, so a negative one is lifted back into range: phase -1
  // with 4 colours gives -1, then 3.
  int32_t k = phase % n;
  if (k < 0) k += n;
  TCallerClip clip(*this);
  const TPoint* p = raster.Points.data();
  for (int32_t i = 0; i < count; ++i) {
    PointOver(*this, clip, p[i].X, p[i].Y, table[k], smooth);
    // After the loop k stands at the colour following the last point's, which the closing point
    // below uses.
    if (++k == n) k = 0;
  }
  if (!smooth) return;
  // One more point in the next colour softens the end, or the join of a closed
  // outline (a one-point outline joins with itself).
  TPoint last = p[count - 1];
  // The joining point is the 1:2:1 mean of the point before the last, the last and the first: X
  // values 0, 4 and 12 give (0 + 8 + 12) / 4 = 5. The sums are 64-bit because four full-range
  // coordinates can overflow 32 bits. An open outline repeats its last point unmoved.
  if (closed) {
    const TPoint& before = p[count >= 2 ? count - 2 : 0];
    last.X = int32_t((int64_t(before.X) + 2 * int64_t(last.X) + p[0].X) / 4);
    last.Y = int32_t((int64_t(before.Y) + 2 * int64_t(last.Y) + p[0].Y) / 4);
  }
  PointOver(*this, clip, last.X, last.Y, table[k], true);
}

void TPixels::FillRaster(const TRaster& raster, TRGBA color, bool smooth) {
  if (color.A == 0) return;
  TRect bounds;
  // The mask carries the colour as well as the coverage, already multiplied by the colour's alpha,
  // so DrawOver needs no colour.
  std::unique_ptr<TPixels> mask = Mask(*this, raster, color, smooth, bounds);
  // DrawOver is given caller coordinates, so Origin is taken off again: a mask starting at picture
  // column 15 with Origin.X = 10 is drawn at 5.
  if (mask)
    DrawOver(int32_t(int64_t(bounds.Left) - Origin.X), int32_t(int64_t(bounds.Top) - Origin.Y), mask.get());
}

void TPixels::ApplyFillRaster(const TRaster& raster, TRGBA color, uint8_t amount, TPixelOperator op,
                              bool smooth) {
  TRect bounds;
  std::unique_ptr<TPixels> mask = Mask(*this, raster, color, smooth, bounds);
  // With no mask op is not called at all. Pixels within the mask's bounds but outside the shape
  // carry the colour at alpha 0.
  if (mask)
    ApplyFrom(int32_t(int64_t(bounds.Left) - Origin.X), int32_t(int64_t(bounds.Top) - Origin.Y), mask.get(),
              amount, op);
}

void TPixels::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth) {
  // Tested before the point list is built, to spare that work; DrawRaster would return anyway.
  if (color.A == 0) return;
  TRaster raster;
  RasterLine(x1, y1, x2, y2, raster);
  DrawRaster(raster, color, smooth);
}

void TPixels::ApplyLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, uint8_t amount,
                        TPixelOperator op, bool smooth) {
  // No test for a transparent colour, as in ApplyRaster, since op may still change pixels.
  TRaster raster;
  RasterLine(x1, y1, x2, y2, raster);
  ApplyRaster(raster, color, amount, op, smooth);
}

void TPixels::DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth) {
  if (color.A == 0) return;
  TRaster raster;
  RasterEllipse(x1, y1, x2, y2, raster);
  DrawRaster(raster, color, smooth);
}

void TPixels::FillEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, TRGBA color, bool smooth) {
  if (color.A == 0) return;
  TRaster raster;
  RasterEllipse(x1, y1, x2, y2, raster);
  // Takes the same point list DrawEllipse draws as an outline, here as the boundary of a mask.
  FillRaster(raster, color, smooth);
}

void TPixels::DrawPolygon(int32_t count, const TPoint* points, TRGBA color, bool closed, bool smooth) {
  if (color.A == 0) return;
  TRaster raster;
  // With closed false the outline stays open; FillPolygon passes true because the mask needs a
  // closed boundary.
  RasterPolygon(count, points, closed, raster);
  DrawRaster(raster, color, smooth);
}

void TPixels::FillPolygon(int32_t count, const TPoint* points, TRGBA color, bool smooth) {
  if (color.A == 0) return;
  TRaster raster;
  RasterPolygon(count, points, true, raster);
  FillRaster(raster, color, smooth);
}

void TPixels::ApplyPolygon(int32_t count, const TPoint* points, TRGBA color, uint8_t amount,
                           TPixelOperator op, bool smooth) {
  // Works on the interior through the mask, not along the outline, so it pairs with FillPolygon
  // rather than DrawPolygon.
  TRaster raster;
  RasterPolygon(count, points, true, raster);
  ApplyFillRaster(raster, color, amount, op, smooth);
}
