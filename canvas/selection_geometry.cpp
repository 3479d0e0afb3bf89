/*
 * Works out the new corners of a quadrilateral float from a pen drag, compares sets of corners,
 * and places the handles around them. DragQuad turns the handle code into a corner or edge index
 * and passes resizes on to a helper; each step starts again from the corners at the beginning of
 * the drag, so errors do not add up. Corners run round in a ring, top left, top right, bottom
 * right, bottom left, and arithmetic modulo 4 finds neighbours and opposites. No state is kept
 * between calls.
 */
#include "canvas/selection_geometry.h"

#include <cmath>
#include <numbers>

#include "foundation/geometry.h"

namespace {

// Whole pixels of V, truncated toward zero, in 64 bits.
int64_t Whole(double v) { return static_cast<int64_t>(std::trunc(v)); }

// The unit square's point (U, V) through the square-to-quad map M; False at weight 0.
bool MapThrough(const TQuadMatrix& m, double u, double v, TFloatPoint& result) {
  const double w = m[6] * u + m[7] * v + m[8];
  // A zero weight means the point has gone to infinity under the perspective, so there is no
  // position to return.
  if (w == 0) return false;
  result = TFloatPoint{(m[0] * u + m[1] * v + m[2]) / w, (m[3] * u + m[4] * v + m[5]) / w};
  return true;
}

TFloatPoint Sub(TFloatPoint a, TFloatPoint b) { return SubtractFloatPoints(a, b); }
TFloatPoint Add(TFloatPoint a, TFloatPoint b) { return AddFloatPoints(a, b); }

// The corner a corner handle names; -1 for others.
int32_t CornerOfHandle(int32_t code) {
  // The code is 3*Y + X with X and Y from -1 to 1: (-1, -1), top left, gives -4 and (-1, 1),
  // bottom left, gives 2.
  switch (code) {
    case -4:
      return 0;
    case -2:
      return 1;
    case 4:
      return 2;
    case 2:
      return 3;
    default:
      return -1;
  }
}

// The edge (first corner) an edge handle names; -1 for others.
int32_t EdgeOfHandle(int32_t code) {
  switch (code) {
    case -3:
      return 0;
    case 1:
      return 1;
    case 3:
      return 2;
    case -1:
      return 3;
    default:
      return -1;
  }
}

// Resize by a corner: the opposite corner stays, the neighbours slide along
// their edges through it.
void ResizeByCorner(const TQuadDrag& d, int32_t k, TQuad& r) {
  // For the dragged corner k, o is the opposite corner, which stays fixed, and p and n are the
  // neighbours before and after it.
  const int32_t o = (k + 2) % 4, p = (k + 3) % 4, n = (k + 1) % 4;
  const TQuad& s = d.Start;
  const TFloatPoint dir = Sub(s[k], s[o]);
  TFloatPoint delta = Sub(d.Pen, d.StartPen);
  // Without Alt only the part of the pen's movement along the diagonal counts, which keeps the
  // proportions. With a diagonal of (40, 30) and a movement of (10, -5), the share is 0.1, the
  // movement becomes (4, 3) and the size grows by a tenth.
  if (!d.Alt) {
    const TFloatPoint st = SolveInBasis(delta, dir, TFloatPoint{dir.Y, -dir.X});
    delta = ScaleFloatPoint(dir, st.X);
  }
  const TFloatPoint moved = Add(dir, delta);
  r = s;
  // Splits the new diagonal into a part along the edge from o to p and a part along the edge from
  // p to k; the first part scales the edge from o. For a 40 by 30 rectangle and a new diagonal of
  // (50, 20), ap.X is 1.25 and an.X is 2/3, so the sides become 50 and 20.
  const TFloatPoint ap = SolveInBasis(moved, Sub(s[p], s[o]), Sub(s[k], s[p]));
  r[p] = Add(s[o], ScaleFloatPoint(Sub(s[p], s[o]), ap.X));
  const TFloatPoint an = SolveInBasis(moved, Sub(s[n], s[o]), Sub(s[k], s[n]));
  r[n] = Add(s[o], ScaleFloatPoint(Sub(s[n], s[o]), an.X));
  r[k] = Add(s[o], moved);
}

// Resize by an edge: the edge slides in perspective along its neighbours.
bool ResizeByEdge(const TQuadDrag& d, int32_t j, TQuad& r) {
  const TQuad& s = d.Start;
  TQuadMatrix m, inverse;
  GetQuadMatrix(s, m);
  GetInverseQuadMatrix(s, inverse);
  const TFloatPoint mid = GetFloatMidPoint(s[j], s[(j + 1) % 4]);
  const TFloatPoint target = Add(mid, Sub(d.Pen, d.StartPen));
  TFloatPoint uv;
  // The edge's midpoint, moved with the pen, is taken back into the unit square of the starting
  // shape. Only the coordinate across the edge is used below, so movement along the edge has no
  // effect and the opposite edge stays put.
  if (!MapThrough(inverse, target.X, target.Y, uv)) return false;
  const double u = uv.X, v = uv.Y;
  r = s;
  // Both ends of the edge get the same u or v, and mapping them forward keeps them on the lines of
  // the neighbouring edges. If the second mapping fails, r is already half changed, so callers
  // must ignore it on False.
  switch (j) {
    case 0:
      return MapThrough(m, 0, v, r[0]) && MapThrough(m, 1, v, r[1]);
    case 1:
      return MapThrough(m, u, 0, r[1]) && MapThrough(m, u, 1, r[2]);
    case 2:
      return MapThrough(m, 1, v, r[2]) && MapThrough(m, 0, v, r[3]);
    default:
      return MapThrough(m, u, 1, r[3]) && MapThrough(m, u, 0, r[0]);
  }
}

}  // namespace

TQuad QuadFromRect(const TRect& r) {
  return TQuad{TFloatPoint{r.Left + QuadInset, r.Top + QuadInset},
               TFloatPoint{r.Right - QuadInset, r.Top + QuadInset},
               TFloatPoint{r.Right - QuadInset, r.Bottom - QuadInset},
               TFloatPoint{r.Left + QuadInset, r.Bottom - QuadInset}};
}

int64_t GridValue(double v) {
  const double g = v * 131072.0;
  // Only NaN differs from itself; it is given 0. The limits below are needed because casting a
  // double outside the 64-bit range is undefined.
  if (!(g == g)) return 0;
  if (g >= 9.2e18) return INT64_MAX;
  if (g <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(g);
}

bool SameQuadOnGrid(const TQuad& a, const TQuad& b) {
  for (int i = 0; i < 4; ++i)
    if (GridValue(a[i].X) != GridValue(b[i].X) || GridValue(a[i].Y) != GridValue(b[i].Y)) return false;
  return true;
}

bool IsWholePixelMove(const TQuad& a, const TQuad& b) {
  auto fraction = [](double v) { return GridValue(v) - GridValue(std::trunc(v)); };
  for (int i = 0; i < 4; ++i) {
    if (fraction(a[i].X) != fraction(b[i].X) || fraction(a[i].Y) != fraction(b[i].Y)) return false;
    // Comparing neighbours round the ring shows that all four corners shifted by the same whole
    // amount, without working out the offset itself.
    const int j = (i + 1) % 4;
    if (Whole(a[i].X) - Whole(a[j].X) != Whole(b[i].X) - Whole(b[j].X)) return false;
    if (Whole(a[i].Y) - Whole(a[j].Y) != Whole(b[i].Y) - Whole(b[j].Y)) return false;
  }
  return true;
}

TFloatPoint QuadCentre(const TQuad& q) {
  // The mean of the corners, not the crossing of the diagonals; in a perspective shape the two
  // differ. A rotate drag turns about this point.
  return TFloatPoint{(q[0].X + q[1].X + q[2].X + q[3].X) / 4, (q[0].Y + q[1].Y + q[2].Y + q[3].Y) / 4};
}

TQuad OffsetQuad(const TQuad& q, double dx, double dy) {
  TQuad r = q;
  for (TFloatPoint& p : r) p = OffsetFloatPoint(p, dx, dy);
  return r;
}

double SnapRotation(double theta, bool snap) {
  // One turn either way is the same turn: the shorter way round is snapped.
  constexpr double pi = std::numbers::pi;
  while (theta > pi) theta -= 2 * pi;
  while (theta <= -pi) theta += 2 * pi;
  if (!snap) return theta;
  const double degrees = std::trunc(theta * 180 / pi);
  // 50.6 degrees becomes 50 and then 45, and -50.6 becomes -45. A turn of less than 15 degrees
  // either way snaps to none.
  return std::trunc(degrees / 15) * 15 * pi / 180;
}

bool DragQuad(const TQuadDrag& d, TQuad& r) {
  const TFloatPoint delta = Sub(d.Pen, d.StartPen);
  const int32_t corner = CornerOfHandle(d.Handle), edge = EdgeOfHandle(d.Handle);
  switch (d.Mode) {
    case 1:  // resize
      if (d.Handle == 0) {
        // A move in resize mode uses the whole-pixel difference, so the corners keep their
        // sub-pixel fractions, which IsWholePixelMove compares. The other two modes move by the
        // exact pen difference.
        r = OffsetQuad(d.Start, d.WholeDelta.X, d.WholeDelta.Y);
        return true;
      }
      if (corner >= 0) {
        ResizeByCorner(d, corner, r);
        return true;
      }
      return edge >= 0 && ResizeByEdge(d, edge, r);
    case 2: {  // rotate
      if (d.Handle == 0) {
        r = OffsetQuad(d.Start, delta.X, delta.Y);
        return true;
      }
      if (corner < 0) return false;
      const TFloatPoint c = QuadCentre(d.Start);
      // Only the pen's direction from the centre counts, not its distance, so the turn is the same
      // however far out the pen is.
      const double theta =
          SnapRotation(GetFloatPointAngle(Sub(d.StartPen, c)) - GetFloatPointAngle(Sub(d.Pen, c)), d.Alt);
      for (int i = 0; i < 4; ++i) r[i] = Add(c, RotateFloatPoint(Sub(d.Start[i], c), theta));
      return true;
    }
    case 3:  // skew
      r = d.Start;
      if (d.Handle == 0) {
        r = OffsetQuad(d.Start, delta.X, delta.Y);
      } else if (corner >= 0) {
        r[corner] = Add(r[corner], delta);
      } else if (edge >= 0) {
        r[edge] = Add(r[edge], delta);
        // Both ends of the edge move by the same amount, so it keeps its length and slope while
        // the opposite edge stays.
        r[(edge + 1) % 4] = Add(r[(edge + 1) % 4], delta);
      } else {
        return false;
      }
      return true;
    default:
      return false;
  }
}

void GetHandleLayout(const TQuad& q, std::array<std::array<TPoint, 3>, 3>& points,
                     std::array<std::array<TFloatPoint, 3>, 3>& directions) {
  std::array<TFloatPoint, 4> e;
  for (int i = 0; i < 4; ++i) e[i] = NormalizeFloatPoint(Sub(q[(i + 1) % 4], q[i]));
  // Cells of corner k and of edge k (corners k and k + 1).
  static constexpr int cornerCell[4][2] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  static constexpr int edgeCell[4][2] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
  points = {};
  directions = {};
  for (int k = 0; k < 4; ++k) {
    // The difference of the incoming and outgoing unit edges points out of the corner. At the top
    // left of an upright square, (0, -1) less (1, 0) is (-1, -1), or about (-0.71, -0.71) as a
    // unit, which puts the handle about 3.5 pixels out each way.
    const TFloatPoint d = NormalizeFloatPoint(Sub(e[(k + 3) % 4], e[k]));
    const TFloatPoint c = Add(q[k], ScaleFloatPoint(d, 5));
    points[cornerCell[k][0]][cornerCell[k][1]] =
        TPoint{int32_t(std::lround(c.X - 0.5)), int32_t(std::lround(c.Y - 0.5))};
    directions[cornerCell[k][0]][cornerCell[k][1]] = d;
  }
  // A second loop, because an edge handle is the midpoint of two corner handles and both must
  // already be placed.
  for (int k = 0; k < 4; ++k) {
    const TPoint a = points[cornerCell[k][0]][cornerCell[k][1]];
    const TPoint b = points[cornerCell[(k + 1) % 4][0]][cornerCell[(k + 1) % 4][1]];
    points[edgeCell[k][0]][edgeCell[k][1]] = GetMidPoint(a, b);
    // Edge directions point into the shape when the corners run clockwise on the screen: the top
    // edge (1, 0) gives (0, 1). Corner directions point outward, and Paint allows for the
    // difference.
    directions[edgeCell[k][0]][edgeCell[k][1]] = TFloatPoint{-e[k].Y, e[k].X};
  }
}
