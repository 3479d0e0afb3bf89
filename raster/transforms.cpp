// Perspective transforms: a picture warped onto a convex quadrilateral by the
// inverse projective map of each destination pixel centre, with an
// anti-aliased coverage mask for the quad's edges. An upright rectangle (a
// plain rescale, mirrored or not) takes the rectangle road of
// transform_rectangle.cpp to the same bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/quad_sampling.h"
#include "raster/transform_rectangle.h"

using namespace pixel_rects;
using namespace quad_sampling;

namespace {

// Floor held inside the Integer range (NaN gives 0).
int32_t FloorClamped(double x) {
  if (!(x == x)) return 0;
  double f = std::floor(x);
  if (f <= -2147483648.0) return INT32_MIN;
  if (f >= 2147483647.0) return INT32_MAX;
  return int32_t(f);
}

double Fraction(double v) { return v - std::floor(v); }

// True when the quad hugs the pixel edges of a rectangle of exactly the
// source's size at its floored top-left corner P0.
bool IsPlainPlacement(const TQuad& q, const TPoint p[4], int32_t sw, int32_t sh) {
  const double lo = 1.0 / 256, hi = 255.0 / 256;
  if (p[1].Y != p[0].Y || p[1].X != p[2].X || p[2].Y != p[3].Y || p[3].X != p[0].X) return false;
  if (int64_t(p[1].X) - p[0].X + 1 != sw || int64_t(p[2].Y) - p[1].Y + 1 != sh) return false;
  return Fraction(q[0].X) <= lo && Fraction(q[3].X) <= lo && Fraction(q[0].Y) <= lo &&
         Fraction(q[1].Y) <= lo && Fraction(q[1].X) >= hi && Fraction(q[2].X) >= hi &&
         Fraction(q[2].Y) >= hi && Fraction(q[3].Y) >= hi;
}

// The side length of the quad along one axis, as a picture size 1..Limit.
int32_t SideLength(double a, double b, int32_t limit) {
  double v = (a + b) / 2;
  if (!(v >= 1)) return 1;
  if (v >= limit) return limit;
  return int32_t(std::nearbyint(v));
}

}  // namespace

TBGRA InterpolatePixel(uint8_t fracX, uint8_t fracY, const std::array<TBGRA, 4>& corners) {
  const uint32_t fx = fracX, fy = fracY;
  const uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
  // t <= 65536*255 and each colour sum <= 65536*255*255 < 2^32.
  uint32_t t = 0, b = 0, g = 0, r = 0;
  for (int k = 0; k < 4; ++k) {
    const uint32_t wa = w[k] * corners[size_t(k)].A;
    t += wa;
    b += wa * corners[size_t(k)].B;
    g += wa * corners[size_t(k)].G;
    r += wa * corners[size_t(k)].R;
  }
  if (t == 0) return TBGRA{};
  const uint32_t half = t / 2;
  return TBGRA{uint8_t((b + half) / t), uint8_t((g + half) / t), uint8_t((r + half) / t),
               uint8_t((t + 32768) >> 16)};
}

namespace {

// The quad routine. Rectangles: true lets an upright rectangle take the
// rectangle road; false holds it to the mask, the reference of that road.
void DrawQuad(TPixels& target, const TPixels* source, const TQuad& quad, bool smooth, bool rectangles) {
  const TRect clip = target.ClipRect;
  if (IsEmpty(clip)) return;
  if (!source || source->GetEmpty()) {
    target.Clear();
    return;
  }
  const TPoint origin = target.Origin;
  TPoint p[4];
  for (int k = 0; k < 4; ++k) p[k] = TPoint{FloorClamped(quad[size_t(k)].X), FloorClamped(quad[size_t(k)].Y)};

  if (IsPlainPlacement(quad, p, source->Width, source->Height)) {
    const TRect hole{p[0].X, p[0].Y, Clamp32(int64_t(p[0].X) + source->Width),
                     Clamp32(int64_t(p[0].Y) + source->Height)};
    target.FillRectAround(Offset(target.Bounds, -int64_t(origin.X), -int64_t(origin.Y)), hole, TRGBA{});
    target.CopyFrom(p[0].X, p[0].Y, source);
    return;
  }

  // A quad much smaller than the source samples a smoothly shrunk copy.
  bool shrink = false;
  int32_t w = source->Width, h = source->Height;
  if (smooth) {
    auto length = [&](int a, int b) {
      return std::hypot(quad[size_t(b)].X - quad[size_t(a)].X, quad[size_t(b)].Y - quad[size_t(a)].Y);
    };
    const int32_t sideW = SideLength(length(0, 1), length(3, 2), source->Width);
    const int32_t sideH = SideLength(length(1, 2), length(3, 0), source->Height);
    if (sideW / 2 < std::abs(source->Width - sideW) || sideH / 2 < std::abs(source->Height - sideH)) {
      shrink = true;
      w = sideW;
      h = sideH;
    }
  }

  TQuad placed = quad;
  for (TFloatPoint& c : placed) c = TFloatPoint{c.X + origin.X, c.Y + origin.Y};
  TQuadMatrix m;
  GetInverseQuadMatrix(placed, m);
  const bool affine = (std::fabs(m[6]) + std::fabs(m[7])) * 4294967296.0 < 2 * std::fabs(m[0]);
  if (affine && m[8] != 0)
    for (int k = 0; k < 6; ++k) m[size_t(k)] /= m[8];

  if (rectangles && affine && IsUprightRectangle(p, m)) {
    DrawRectangleTransformed(target, source, TSampleSize{shrink, w, h}, p, m, smooth);
    return;
  }

  std::unique_ptr<TPixels> shrunk;
  if (shrink) {
    shrunk = std::make_unique<TPixels>(w, h);
    shrunk->StretchDraw(TRect{0, 0, w, h}, source, true);
    source = shrunk.get();
  }

  // Coverage of the floored corners, one mask pixel per pixel of ClipRect.
  TPixels mask(clip.Width(), clip.Height());
  mask.Clear();
  mask.Origin = TPoint{Clamp32(int64_t(origin.X) - clip.Left), Clamp32(int64_t(origin.Y) - clip.Top)};
  mask.FillPolygon(4, p, TRGBA{0, 0, 0, 255}, smooth);

  const TSampler sampler{source, source->Width, source->Height};
  const double kx = SampleScale(source->Width, smooth), ky = SampleScale(source->Height, smooth);
  const int32_t n = clip.Width();
  for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
    TBGRA* dst = target.PixelAt(clip.Left, y);
    const TBGRA* cover = mask.PixelAt(0, y - clip.Top);
    const double cx = clip.Left + 0.5, cy = y + 0.5;
    // The map walked along the row: one addition per coordinate per pixel.
    double mx = m[0] * cx + m[1] * cy + m[2];
    double my = m[3] * cx + m[4] * cy + m[5];
    double mw = m[6] * cx + m[7] * cy + m[8];
    for (int32_t i = 0; i < n; ++i, mx += m[0], my += m[3], mw += m[6]) {
      TBGRA out{};
      if (cover[i].A != 0) {
        double u = mx, v = my;
        bool inside = true;
        if (!affine) {
          if (mw == 0) {
            inside = false;
          } else {
            const double rw = 1.0 / mw;
            u = std::clamp(mx * rw, 0.0, 1.0);
            v = std::clamp(my * rw, 0.0, 1.0);
          }
        }
        if (inside) out = smooth ? SampleSmooth(sampler, u, v, kx, ky) : SampleNearest(sampler, u, v, kx, ky);
      }
      dst[i] = out;
    }
  }
  if (smooth)
    target.MaskAlpha(Clamp32(int64_t(clip.Left) - origin.X), Clamp32(int64_t(clip.Top) - origin.Y), &mask);
}

}  // namespace

void TPixels::DrawTransformed(const TPixels* source, const TQuad& quad, bool smooth) {
  DrawQuad(*this, source, quad, smooth, true);
}

void DrawTransformedThroughMask(TPixels& target, const TPixels* source, const TQuad& quad, bool smooth) {
  DrawQuad(target, source, quad, smooth, false);
}

void TPixels::CreateTransformed(const TQuad& quad, const TPixels* source, TPixels*& pixels, TRect& bounds,
                                bool smooth) {
  GetQuadBounds(quad, bounds);
  if (IsEmpty(bounds)) {
    pixels = nullptr;
    bounds = TRect{};
    return;
  }
  const int64_t w = int64_t(bounds.Right) - bounds.Left, h = int64_t(bounds.Bottom) - bounds.Top;
  auto result = std::make_unique<TPixels>(int32_t(std::min<int64_t>(w, MaxPixelsSize)),
                                          int32_t(std::min<int64_t>(h, MaxPixelsSize)));
  TQuad moved = quad;
  for (TFloatPoint& c : moved) c = TFloatPoint{c.X - bounds.Left, c.Y - bounds.Top};
  result->DrawTransformed(source, moved, smooth);
  pixels = result.release();
}
