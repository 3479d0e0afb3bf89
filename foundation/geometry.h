#pragma once
// Points, rectangles and sub-pixel vectors. Rectangles are half-open: they
// cover Left <= x < Right, Top <= y < Bottom and are empty when Left >= Right
// or Top >= Bottom. All routines are pure and return values.
#include <cstdint>

#include "platform/types.h"

// A sub-pixel point or vector in pixel units.
struct TFloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

// Points and sizes.
constexpr TPoint MakePoint(int32_t x, int32_t y) { return TPoint{x, y}; }
constexpr TPoint MakeSize(int32_t width, int32_t height) { return TPoint{width, height}; }
constexpr TPoint OffsetPointXY(TPoint p, int32_t dx, int32_t dy) { return TPoint{p.X + dx, p.Y + dy}; }
constexpr TPoint SubtractXYFromPoint(TPoint p, int32_t dx, int32_t dy) { return TPoint{p.X - dx, p.Y - dy}; }
constexpr TPoint AddPoints(TPoint a, TPoint b) { return TPoint{a.X + b.X, a.Y + b.Y}; }
constexpr TPoint SubtractPoints(TPoint a, TPoint b) { return TPoint{a.X - b.X, a.Y - b.Y}; }
// The midpoint, truncated toward zero (summed in 64 bits).
constexpr TPoint GetMidPoint(TPoint a, TPoint b) {
  return TPoint{static_cast<int32_t>((int64_t(a.X) + b.X) / 2),
                static_cast<int32_t>((int64_t(a.Y) + b.Y) / 2)};
}
// Both coordinates rounded to nearest, ties to even.
TPoint RoundFloatPoint(TFloatPoint p);

// The largest size of the picture's aspect inside the box (small pictures grow);
// 0 x 0 when any input is 0 or less.
void FitSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& newWidth,
             int32_t& newHeight);
// The same, but a picture that fits keeps its size.
void ShrinkSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& newWidth,
                int32_t& newHeight);

// Rectangle construction.
constexpr TRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return TRect{left, top, right, bottom};
}
constexpr TRect MakeSizeRect(int32_t width, int32_t height) { return TRect{0, 0, width, height}; }
constexpr TRect MakeBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  return TRect{x, y, x + width, y + height};
}
constexpr TRect MakeBoundsAt(TPoint topLeft, int32_t width, int32_t height) {
  return MakeBounds(topLeft.X, topLeft.Y, width, height);
}

// Rectangle tests.
constexpr bool IsEmptyRect(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }
// Width * height in 64 bits; 0 for an empty rect.
constexpr int64_t GetRectArea(const TRect& r) {
  return IsEmptyRect(r) ? 0 : (int64_t(r.Right) - r.Left) * (int64_t(r.Bottom) - r.Top);
}
// Both empty, or all four coordinates equal.
constexpr bool SameRect(const TRect& a, const TRect& b) {
  return (IsEmptyRect(a) && IsEmptyRect(b)) || a == b;
}
// Both empty, or both non-empty with equal width and height.
constexpr bool SameRectSize(const TRect& a, const TRect& b) {
  if (IsEmptyRect(a) || IsEmptyRect(b)) return IsEmptyRect(a) && IsEmptyRect(b);
  return a.Right - a.Left == b.Right - b.Left && a.Bottom - a.Top == b.Bottom - b.Top;
}
constexpr bool IsXYInRect(const TRect& r, int32_t x, int32_t y) {
  return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}
constexpr bool IsPointInRect(const TRect& r, TPoint p) { return IsXYInRect(r, p.X, p.Y); }
// Inner's edges within Outer's, edges inclusive; emptiness is not tested.
constexpr bool IsRectInRect(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// Set operations.
// (max of lefts, max of tops, min of rights, min of bottoms), not normalised:
// disjoint input gives an empty, possibly inverted rect.
constexpr TRect IntersectRects(const TRect& a, const TRect& b) {
  return TRect{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
               a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
}
// Both non-empty and sharing at least one pixel.
constexpr bool RectsOverlap(const TRect& a, const TRect& b) {
  return !IsEmptyRect(a) && !IsEmptyRect(b) && !IsEmptyRect(IntersectRects(a, b));
}
// The smallest rect holding both; an empty A gives B (even an empty B), an
// empty B gives A.
constexpr TRect UnionRects(const TRect& a, const TRect& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return TRect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
               a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}
// The smallest rect holding R and the pixel P.
constexpr TRect IncludePointInRect(const TRect& r, TPoint p) {
  return UnionRects(r, TRect{p.X, p.Y, p.X + 1, p.Y + 1});
}

// Moving and sizing.
constexpr TRect OffsetRectXY(const TRect& r, int32_t dx, int32_t dy) {
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
constexpr TRect MoveRect(const TRect& r, int32_t dx, int32_t dy) { return OffsetRectXY(r, dx, dy); }
constexpr TRect OffsetRectByPoint(const TRect& r, TPoint p) { return OffsetRectXY(r, p.X, p.Y); }
constexpr TRect SubtractXYFromRect(const TRect& r, int32_t dx, int32_t dy) {
  return OffsetRectXY(r, -dx, -dy);
}
constexpr TRect SubtractPointFromRect(const TRect& r, TPoint p) { return OffsetRectXY(r, -p.X, -p.Y); }
constexpr TRect InflateRectXY(const TRect& r, int32_t dx, int32_t dy) {
  return TRect{r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
constexpr TRect AddRects(const TRect& a, const TRect& b) {
  return TRect{a.Left + b.Left, a.Top + b.Top, a.Right + b.Right, a.Bottom + b.Bottom};
}
constexpr TRect SubtractRects(const TRect& a, const TRect& b) {
  return TRect{a.Left - b.Left, a.Top - b.Top, a.Right - b.Right, a.Bottom - b.Bottom};
}
// Pixel k becomes pixel MaxX - k (MirrorX), the same with MaxY (MirrorY).
constexpr TRect MirrorRect(const TRect& r, int32_t maxX, int32_t maxY, bool mirrorX, bool mirrorY) {
  TRect m = r;
  if (mirrorX) m.Left = maxX - r.Right + 1, m.Right = maxX - r.Left + 1;
  if (mirrorY) m.Top = maxY - r.Bottom + 1, m.Bottom = maxY - r.Top + 1;
  return m;
}
// R moved, not resized, to lie inside Bounds; on an axis where R is at least
// as large as Bounds it is moved to cover them. (0, 0, 0, 0) when R or Bounds
// is inverted.
TRect MoveRectInside(const TRect& r, const TRect& bounds);
// Each edge clamped so that at least one pixel stays inside Bounds.
TRect ClampRectInside(const TRect& r, const TRect& bounds);

// Float points.
constexpr TFloatPoint MakeFloatPoint(double x, double y) { return TFloatPoint{x, y}; }
// 16.16 fixed point to pixel units.
constexpr TFloatPoint FixedToFloatPoint(int32_t x, int32_t y) {
  return TFloatPoint{x / 65536.0, y / 65536.0};
}
// ((X2 - X1)/65536, (Y2 - Y1)/65536), the differences taken without overflow.
constexpr TFloatPoint FixedDelta(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return TFloatPoint{(double(x2) - x1) / 65536.0, (double(y2) - y1) / 65536.0};
}
constexpr TFloatPoint PointToFloatPoint(TPoint p) { return TFloatPoint{double(p.X), double(p.Y)}; }
constexpr TFloatPoint PointDelta(TPoint from, TPoint to) {
  return TFloatPoint{double(to.X) - from.X, double(to.Y) - from.Y};
}
constexpr TFloatPoint FloatPointDelta(TFloatPoint from, TFloatPoint to) {
  return TFloatPoint{to.X - from.X, to.Y - from.Y};
}
constexpr TFloatPoint AddFloatPoints(TFloatPoint a, TFloatPoint b) {
  return TFloatPoint{a.X + b.X, a.Y + b.Y};
}
constexpr TFloatPoint SubtractFloatPoints(TFloatPoint a, TFloatPoint b) {
  return TFloatPoint{a.X - b.X, a.Y - b.Y};
}
constexpr TFloatPoint OffsetFloatPoint(TFloatPoint p, double dx, double dy) {
  return TFloatPoint{p.X + dx, p.Y + dy};
}
constexpr TFloatPoint SubtractXYFromFloatPoint(TFloatPoint p, double dx, double dy) {
  return TFloatPoint{p.X - dx, p.Y - dy};
}
constexpr TFloatPoint ScaleFloatPoint(TFloatPoint p, double f) { return TFloatPoint{p.X * f, p.Y * f}; }
constexpr TFloatPoint DivideFloatPoint(TFloatPoint p, double f) { return TFloatPoint{p.X / f, p.Y / f}; }
constexpr TFloatPoint GetFloatMidPoint(TFloatPoint a, TFloatPoint b) {
  return TFloatPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}
// (X cos a + Y sin a, -X sin a + Y cos a), Angle in radians.
TFloatPoint RotateFloatPoint(TFloatPoint p, double angle);
// V / abs V; (0, 0) for a zero vector.
TFloatPoint NormalizeFloatPoint(TFloatPoint v);
double GetFloatPointLength(TFloatPoint v);
// The angle in [0, 2*pi) from the screen's up direction (negative Y) turning
// toward +X: (0, -1) 0, (1, 0) pi/2, (0, 1) pi, (-1, 0) 3*pi/2.
double GetFloatPointAngle(TFloatPoint v);
// Along = (P . D) / |D|^2; Across = |P x D| / |D|; both 0 for a zero Direction.
void ProjectFloatPoint(TFloatPoint p, TFloatPoint direction, double& along, double& across);
// (s, t) with P = s*A + t*B; (0, 0) when A and B are (nearly) parallel.
TFloatPoint SolveInBasis(TFloatPoint p, TFloatPoint a, TFloatPoint b);
// C.X*A + C.Y*B, the inverse of SolveInBasis.
constexpr TFloatPoint CombineBasis(TFloatPoint c, TFloatPoint a, TFloatPoint b) {
  return TFloatPoint{c.X * a.X + c.Y * b.X, c.X * a.Y + c.Y * b.Y};
}
