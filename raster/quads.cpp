// Quad geometry: the projective maps between the unit square and a quad, and
// the checks the selection tool applies to its handles.
#include <cmath>
#include <cstdint>

#include "raster/pixels.h"

namespace {

// Serves both as the least spacing between two corners and as the least distance of a corner from
// the diagonal it is tested against.
constexpr double kMinDistance = 1.0 / 131072.0;  // 2^-17

double Distance(const TFloatPoint& a, const TFloatPoint& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

// Twice the signed area of (a, b, p): positive on one side of a->b, negative
// on the other.
double Cross(const TFloatPoint& a, const TFloatPoint& b, const TFloatPoint& p) {
  return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
}

// Corners p and q lie strictly on opposite sides of the line a->b, each at
// least 2^-17 away from it.
bool Separates(const TFloatPoint& a, const TFloatPoint& b, const TFloatPoint& p, const TFloatPoint& q) {
  // Cross equals this length times the point's distance from the line, so the last test scales the
  // limit by the length instead of dividing.
  double length = Distance(a, b);
  double cp = Cross(a, b, p);
  double cq = Cross(a, b, q);
  // Written as a negation so that a zero or NaN product fails too.
  if (!((cp < 0 && cq > 0) || (cp > 0 && cq < 0))) return false;
  return std::fabs(cp) >= kMinDistance * length && std::fabs(cq) >= kMinDistance * length;
}

// Floor held inside the Integer range (NaN gives 0).
int32_t FloorClamped(double x) {
  if (!(x == x)) return 0;
  double f = std::floor(x);
  // Both limits are tested before the cast, because converting a double outside the int32_t range
  // is undefined.
  if (f <= -2147483648.0) return INT32_MIN;
  if (f >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(f);
}

// The square-to-quad map, false when degenerate.
bool SquareToQuad(const TQuad& q, TQuadMatrix& m) {
  double x0 = q[0].X, y0 = q[0].Y, x1 = q[1].X, y1 = q[1].Y;
  double x2 = q[2].X, y2 = q[2].Y, x3 = q[3].X, y3 = q[3].Y;
  double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
  double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
  // Zero when corners 1, 2 and 3 lie on one line; g and h could not be solved for then.
  double den = dx1 * dy2 - dx2 * dy1;
  if (den == 0) {
    m.fill(0);
    return false;
  }
  double g = (sx * dy2 - dx2 * sy) / den;
  double h = (dx1 * sy - sx * dy1) / den;
  // Row-major, taking (0,0), (1,0), (1,1), (0,1) to corners 0 to 3. A parallelogram has sx = sy =
  // 0, so g = h = 0 and the map is affine: the square 0..10 gives {10,0,0, 0,10,0, 0,0,1}.
  m = {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1};
  return true;
}

}  // namespace

bool IsValidQuad(const TQuad& Quad) {
  for (const TFloatPoint& p : Quad)
    if (!(p.X > -32768.0 && p.X < 32768.0 && p.Y > -32768.0 && p.Y < 32768.0)) return false;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (!(Distance(Quad[i], Quad[j]) >= kMinDistance)) return false;
  // Each diagonal must part the other two corners, which admits only strictly convex quads, in
  // either winding.
  if (!Separates(Quad[0], Quad[2], Quad[1], Quad[3])) return false;
  if (!Separates(Quad[1], Quad[3], Quad[0], Quad[2])) return false;
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const TFloatPoint& p : Quad) {
    // The range test above keeps these casts defined. They truncate toward zero, so -0.5 and 0.5
    // both count as 0.
    int32_t x = static_cast<int32_t>(p.X), y = static_cast<int32_t>(p.Y);
    minX = x < minX ? x : minX;
    maxX = x > maxX ? x : maxX;
    minY = y < minY ? y : minY;
    maxY = y > maxY ? y : maxY;
  }
  return maxX - minX <= 16383 && maxY - minY <= 16383;
}

bool SameQuad(const TQuad& A, const TQuad& B) {
  for (int i = 0; i < 4; ++i)
    if (A[i].X != B[i].X || A[i].Y != B[i].Y) return false;
  return true;
}

// The success flag is dropped: a degenerate quad shows only as an all-zero matrix.
void GetQuadMatrix(const TQuad& Quad, TQuadMatrix& Matrix) { SquareToQuad(Quad, Matrix); }

void GetInverseQuadMatrix(const TQuad& Quad, TQuadMatrix& Matrix) {
  TQuadMatrix a;
  if (!SquareToQuad(Quad, a)) {
    Matrix.fill(0);
    return;
  }
  // The adjugate, not divided by the determinant, since MapQuadPoint's division by w cancels any
  // common factor. For the square 0..10 it is {10,0,0, 0,10,0, 0,0,100}, and (5,5) maps to 50/100
  // = 0.5 on both axes.
  Matrix = {a[4] * a[8] - a[5] * a[7], a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
            a[5] * a[6] - a[3] * a[8], a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
            a[3] * a[7] - a[4] * a[6], a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
}

void MapQuadPoint(const TQuadMatrix& Matrix, const TFloatPoint& Point, TFloatPoint& Result) {
  const TQuadMatrix& m = Matrix;
  double w = m[6] * Point.X + m[7] * Point.Y + m[8];
  // The all-zero matrix of a degenerate quad ends here for finite points, so they map to (0,0).
  if (w == 0) {
    Result = TFloatPoint{0, 0};
    return;
  }
  Result =
      TFloatPoint{(m[0] * Point.X + m[1] * Point.Y + m[2]) / w, (m[3] * Point.X + m[4] * Point.Y + m[5]) / w};
}

void GetQuadBounds(const TQuad& Quad, TRect& Rect) {
  double minX = Quad[0].X, maxX = Quad[0].X, minY = Quad[0].Y, maxY = Quad[0].Y;
  for (const TFloatPoint& p : Quad) {
    // fmin and fmax pass over a NaN operand, so a NaN coordinate drops out if another corner has a
    // number.
    minX = std::fmin(minX, p.X);
    maxX = std::fmax(maxX, p.X);
    minY = std::fmin(minY, p.Y);
    maxY = std::fmax(maxY, p.Y);
  }
  // Right and bottom are exclusive: a largest X of 10.0 or 10.5 gives 11, so the pixel holding the
  // corner stays inside.
  Rect = TRect{FloorClamped(minX), FloorClamped(minY), FloorClamped(maxX + 1), FloorClamped(maxY + 1)};
}
