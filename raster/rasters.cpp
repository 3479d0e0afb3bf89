/*
 * Turns shapes into ordered lists of 16.16 points. Straight shapes are chained from RasterLine
 * edges, each leaving out its last point because the next edge begins there. Curves are halved in
 * RasterCurve until each piece is short, and a small window thins the samples before they reach
 * the list; splines chain such pieces as polygons chain edges. Ellipses and splines finish in
 * SmoothRaster. Shapes made of several pieces are built in a local raster and moved into the
 * result at the end.
 */
#include "raster/rasters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/capacity.h"
#include "foundation/error_messages.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "platform/system.h"
#include "raster/compositing_rows.h"
#include "raster/polygon_crossings.h"

namespace {

// Entries in the RasterCurve stack. Each halving adds one entry and the earlier half is finished
// first, so this limits how deep the halving goes, not how many points a curve may have.
constexpr int32_t kMaxIntervals = 1024;

// The centre of pixel (X, Y) in 16.16.
TPoint PixelCentre(int32_t x, int32_t y) { return TPoint{MakeFixed(x, 0x8000), MakeFixed(y, 0x8000)}; }

// The whole-pixel part of a 16.16 value.
constexpr int32_t Hi(int32_t v) { return v >> 16; }

// Makes room for Count points, growing by the capacity rule.
void Reserve(TRaster& raster, int32_t count) {
  // Growing may move the storage, so pointers into Points must be taken after this call.
  if (static_cast<int32_t>(raster.Points.size()) < count) raster.Points.resize(FitCapacity(count));
}

// Cuts the run of Count points from Index down to the points Raster has;
// false when none remain.
bool ClipToRaster(const TRaster& raster, int32_t& index, int32_t& count) {
  // A negative Index loses the points before the start: Index -2 with Count 5 becomes Index 0 with
  // Count 3.
  if (index < 0) {
    count += index;
    index = 0;
  }
  // An Index past the end makes Count negative here, which the test below turns into false.
  if (count > raster.Count - index) count = raster.Count - index;
  return count > 0;
}

// P comes by value, so it may be built from a point of the same raster even when the resize moves
// the storage.
void Push(TRaster& raster, TPoint p) {
  if (raster.Count >= static_cast<int32_t>(raster.Points.size()))
    raster.Points.resize(GrowCapacity(raster.Count));
  raster.Points[raster.Count++] = p;
}

void SetSinglePoint(TRaster& raster, TPoint p) {
  raster.Count = 0;
  Push(raster, p);
}

// Appends all but the last point of Part.
void AppendOpen(const TRaster& part, TRaster& dest) { AppendRaster(part, 0, part.Count - 1, dest); }

// Squared distance of a point's fractions from its pixel centre.
int64_t CentreDistance(TPoint p) {
  // Each difference lies in -0x8000..0x7FFF, so the sum of the squares can reach 2^31 and needs 64
  // bits.
  int64_t dx = (p.X & 0xFFFF) - 0x8000;
  int64_t dy = (p.Y & 0xFFFF) - 0x8000;
  return dx * dx + dy * dy;
}

bool SamePixel(TPoint a, TPoint b) { return Hi(a.X) == Hi(b.X) && Hi(a.Y) == Hi(b.Y); }

// A double in pixel units to a pixel index inside the coordinate range (a
// curve callback that leaves the range is clamped rather than overflowing).
int32_t FloorPixel(double v) {
  // The negated test also catches NaN, which would fail both plain comparisons and reach the cast.
  if (!(v >= -32768.0)) return -32768;
  if (v >= 32767.0) return 32767;
  // Floor rather than truncation, so that -0.5 belongs to pixel -1 and not to pixel 0.
  return static_cast<int32_t>(std::floor(v));
}

// V in pixel units to 16.16, clamped into pixel Cell.
int32_t ToFixedIn(double v, int32_t cell) {
  // Pixel -1, for example, spans -65536..-1, so Hi of the result is Cell for negative cells too.
  int64_t low = static_cast<int64_t>(cell) << 16;
  int64_t high = low + 0xFFFF;
  double f = v * 65536.0;
  int64_t r;
  if (!(f >= static_cast<double>(low)))
    r = low;
  else if (f >= static_cast<double>(high))
    r = high;
  else
    r = Round(f);
  if (r < low) r = low;
  if (r > high) r = high;
  return static_cast<int32_t>(r);
}

// The pending window of RasterCurve: up to four points, oldest first, the
// valid ones at the end (W[4 - k] .. W[3]).
struct TCurveWindow {
  TPoint W[4];
  int32_t K = 0;

  // Takes the next sample in curve order. A point leaves for Out only when a fifth distinct pixel
  // arrives, so the last four can still be merged or dropped.
  void Add(TPoint n, TRaster& out) {
    // Only the newest pixel is compared, so a curve that crosses itself may still enter a pixel
    // again later. On equal distance the earlier sample stays.
    if (K > 0 && SamePixel(n, W[3])) {
      if (CentreDistance(n) < CentreDistance(W[3])) W[3] = n;
      return;
    }
    if (++K > 4) {
      K = 4;
      Push(out, W[0]);
    }
    W[0] = W[1];
    W[1] = W[2];
    W[2] = W[3];
    W[3] = n;
    if (K < 4) return;
    int32_t x1 = Hi(W[0].X), y1 = Hi(W[0].Y), x2 = Hi(W[1].X), y2 = Hi(W[1].Y);
    int32_t x3 = Hi(W[2].X), y3 = Hi(W[2].Y), x4 = Hi(W[3].X), y4 = Hi(W[3].Y);
    // Pixels (0,0), (1,0), (1,1), (2,1) are a Z-step: one of the middle two is enough to keep the
    // chain connected diagonally. Pixels (0,0), (1,0), (1,1), (2,2) are an L-corner, where (1,0)
    // can go. The Z-step must be tested first, because it also meets the L-corner condition.
    if ((y1 == y2 && x2 == x3 && y3 == y4) || (x1 == x2 && y2 == y3 && x3 == x4)) {
      // A Z-step: the two middle points become the one nearer its centre.
      if (CentreDistance(W[1]) < CentreDistance(W[2])) W[2] = W[1];
      W[1] = W[0];
      K = 3;
    } else if ((y1 == y2 && x2 == x3) || (x1 == x2 && y2 == y3)) {
      // An L-corner: the corner point goes.
      W[1] = W[0];
      K = 3;
    }
  }

  // Add looks for a corner only at the second of four points, so a corner at the last but one is
  // still pending here. Then the rest is written out and the window is empty again.
  void Finish(TRaster& out) {
    if (K >= 3) {
      int32_t x2 = Hi(W[1].X), y2 = Hi(W[1].Y), x3 = Hi(W[2].X), y3 = Hi(W[2].Y);
      int32_t x4 = Hi(W[3].X), y4 = Hi(W[3].Y);
      if ((x2 == x3 && y3 == y4) || (y2 == y3 && x3 == x4)) {
        // Removes W[2] by moving the older points up. With K = 3 the stale W[0] lands in W[1],
        // which is outside the valid range once K is lowered.
        W[2] = W[1];
        W[1] = W[0];
        --K;
      }
    }
    for (int32_t i = 4 - K; i < 4; ++i) Push(out, W[i]);
    K = 0;
  }
};

// A piece of the parameter range with the curve points at both ends, kept so that a halving calls
// the curve function only for the middle.
struct TInterval {
  double Ta, Tb;
  TFloatPoint A, B;
};

double DistanceSquared(const TFloatPoint& a, const TFloatPoint& b) {
  double dx = a.X - b.X, dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

// D scaled down to length L when it is longer.
TFloatPoint LimitLength(double dx, double dy, double l) {
  // L must be above 0 when the vector is zero, or this divides 0 by 0. (30, 40) with L = 10 has
  // length 50 and becomes (6, 8); a shorter vector is divided by L itself and comes back
  // unchanged.
  double len = std::sqrt(dx * dx + dy * dy);
  double m = len > l ? len : l;
  return TFloatPoint{dx * l / m, dy * l / m};
}

}  // namespace

void ClearRaster(TRaster& Raster) {
  Raster.Points.clear();
  // Clearing a vector keeps its allocation, so the memory is asked back separately. Setting only
  // Count to 0, as the rasterisers do, keeps it for reuse.
  Raster.Points.shrink_to_fit();
  Raster.Count = 0;
}

void AppendRaster(const TRaster& Source, int32_t Index, int32_t Count, TRaster& Dest) {
  if (!ClipToRaster(Source, Index, Count)) return;
  // Source may be Dest itself: copy through indexes after growing.
  Reserve(Dest, Dest.Count + Count);
  const TPoint* from = Source.Points.data() + Index;
  // With Source and Dest the same raster the ranges cannot overlap: the clipped run ends at or
  // before Count, and writing starts there.
  std::copy(from, from + Count, Dest.Points.data() + Dest.Count);
  Dest.Count += Count;
}

void AppendRasterReversed(const TRaster& Source, int32_t Index, int32_t Count, TRaster& Dest) {
  if (!ClipToRaster(Source, Index, Count)) return;
  Reserve(Dest, Dest.Count + Count);
  // Both pointers are taken after Reserve, since Source may be Dest and growing would leave an
  // earlier pointer dangling.
  const TPoint* from = Source.Points.data() + Index;
  TPoint* to = Dest.Points.data() + Dest.Count;
  for (int32_t i = 0; i < Count; ++i) to[i] = from[Count - 1 - i];
  Dest.Count += Count;
}

void RasterLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster) {
  Raster.Count = 0;
  // Handled apart because the slope below would be 0 / 0.
  if (X1 == X2 && Y1 == Y2) {
    Push(Raster, PixelCentre(X1, Y1));
    return;
  }
  int64_t ddx = static_cast<int64_t>(X2) - X1, ddy = static_cast<int64_t>(Y2) - Y1;
  int64_t dx = std::llabs(ddx), dy = std::llabs(ddy);
  int64_t n;
  double sx, sy;
  // The longer axis moves by exactly one pixel per step and the other by a slope within -1..1.
  // From (0,0) to (4,2) there are 4 steps with sy = 0.5, so y runs 0.5, 1.0, 1.5, 2.0 and the rows
  // are 0, 1, 1, 2, then 2 for the end.
  if (dx < dy) {
    n = dy;
    sx = static_cast<double>(ddx) / static_cast<double>(dy);
    sy = ddy > 0 ? 1.0 : -1.0;
  } else {
    n = dx;
    sx = ddx > 0 ? 1.0 : -1.0;
    sy = static_cast<double>(ddy) / static_cast<double>(dx);
  }
  Reserve(Raster, static_cast<int32_t>(n + 1));
  double x = X1 + 0.5, y = Y1 + 0.5;
  TPoint* p = Raster.Points.data();
  for (int64_t i = 0; i < n; ++i) {
    p[i] = TPoint{FloatToFixed(x), FloatToFixed(y)};
    x += sx;
    y += sy;
  }
  // The end is written exactly rather than stepped to, so rounding summed up over a long line
  // cannot miss it.
  p[n] = PixelCentre(X2, Y2);
  Raster.Count = static_cast<int32_t>(n + 1);
}

void RasterRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster) {
  // Four edges would run along such a line and back, listing its pixels twice.
  if (X1 == X2 || Y1 == Y2) {
    RasterLine(X1, Y1, X2, Y2, Raster);
    return;
  }
  TRaster result, edge;
  RasterLine(X1, Y1, X2, Y1, edge);
  // The corner left out here is the first point of the next edge; the fourth edge leaves out the
  // starting corner. Corners (0,0) and (2,1) give 2 + 1 + 2 + 1 = 6 points.
  AppendOpen(edge, result);
  RasterLine(X2, Y1, X2, Y2, edge);
  AppendOpen(edge, result);
  RasterLine(X2, Y2, X1, Y2, edge);
  AppendOpen(edge, result);
  RasterLine(X1, Y2, X1, Y1, edge);
  AppendOpen(edge, result);
  Raster = std::move(result);
}

// Keeps the part t0..t1 of the line's parameter that lies inside all four sides. From (-10,0) to
// (10,10) with a rectangle 0..20 both ways, the left side gives t0 = 0.5 and the start becomes
// (0,5). When it returns false the coordinates are unchanged.
bool ClipLine(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, const TRect& Rect) {
  if (Rect.Left >= Rect.Right || Rect.Top >= Rect.Bottom) return false;
  double t0 = 0, t1 = 1;
  double dx = static_cast<double>(X2) - X1, dy = static_cast<double>(Y2) - Y1;
  // Each row holds the distance from the start to one side and the speed towards that side. Right
  // and Bottom are exclusive, hence the -1.
  const double tests[4][2] = {
      {static_cast<double>(X1) - Rect.Left, -dx},
      {static_cast<double>(Rect.Right) - X1 - 1, dx},
      {static_cast<double>(Y1) - Rect.Top, -dy},
      {static_cast<double>(Rect.Bottom) - Y1 - 1, dy},
  };
  for (const auto& test : tests) {
    double q = test[0], p = test[1];
    // The line runs parallel to this side, so it is wholly inside or wholly outside it.
    if (p == 0) {
      if (q < 0) return false;
    } else if (p < 0) {
      // The line enters across this side, so the crossing can only raise t0; in the other branch
      // it leaves, and the crossing can only lower t1.
      double r = q / p;
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      double r = q / p;
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
  }
  // Both ends are worked out from the original start, so it is saved before X1 and Y1 change.
  double x1 = X1, y1 = Y1;
  if (t1 < 1) {
    X2 = static_cast<int32_t>(Round(dx * t1 + x1));
    Y2 = static_cast<int32_t>(Round(dy * t1 + y1));
  }
  if (t0 > 0) {
    X1 = static_cast<int32_t>(Round(dx * t0 + x1));
    Y1 = static_cast<int32_t>(Round(dy * t0 + y1));
  }
  return true;
}

void RasterClippedLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& ClipRect,
                       TRaster& Raster) {
  // The line is stepped anew between the clipped, rounded ends, so its pixels can differ slightly
  // from those of the unclipped line.
  if (ClipLine(X1, Y1, X2, Y2, ClipRect))
    RasterLine(X1, Y1, X2, Y2, Raster);
  else
    Raster.Count = 0;
}

void RasterEllipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRaster& Raster) {
  OrderPair(X1, X2);
  OrderPair(Y1, Y2);
  int32_t rx = (X2 - X1) / 2, ry = (Y2 - Y1) / 2;
  // An odd difference means an even number of pixels and so two centre columns or rows: 0..5 gives
  // rx = 2 and oddWidth = 1, while 0..4 gives rx = 2 and oddWidth = 0.
  int32_t oddWidth = (X2 - X1) % 2, oddHeight = (Y2 - Y1) % 2;

  // One quadrant, x to the right of the centre column, y upward.
  TRaster list;
  if (rx == 0) {
    for (int32_t k = ry; k >= 0; --k) Push(list, PixelCentre(0, k));
  } else if (ry == 0) {
    for (int32_t k = 0; k <= rx; ++k) Push(list, PixelCentre(k, 0));
  } else {
    double w = 1.0 / rx;
    double ratio = static_cast<double>(ry) / rx;
    // The fraction of rx at which the outline slopes by 45 degrees. Before it the outline is flat
    // and takes one point per column; after it the outline is steep and takes one per row. For rx
    // = ry = 10 it is 0.707.
    double v = 1.0 / std::sqrt(ratio * ratio + 1);
    if (rx < ry) v -= w;
    int32_t k = 0;
    while (k * w <= v) {
      double kw = k * w;
      Push(list, TPoint{MakeFixed(k, 0x8000), FloatToFixed(ry * std::sqrt(1 - kw * kw) + 0.5)});
      ++k;
    }
    TPoint last = list.Points[list.Count - 1];
    int32_t rowC = Hi(last.Y), columnC = k;
    if (rowC > 0) {
      double t = static_cast<double>(rowC - 1) / ry;
      // Where the outline passes the next row down. If that is two or more columns beyond the last
      // point, a point between them fills the gap, its fractions halfway between the pixel centre
      // and its neighbours' fractions.
      int32_t e = FloatToFixed(rx * std::sqrt(1 - t * t) + 0.5);
      if (columnC < Hi(e))
        Push(list, TPoint{MakeFixed(columnC, static_cast<uint16_t>(((e & 0xFFFF) + 0x8000) >> 1)),
                          MakeFixed(rowC, static_cast<uint16_t>(((last.Y & 0xFFFF) + 0x8000) >> 1))});
    }
    for (int32_t j = rowC - 1; j >= 0; --j) {
      double t = static_cast<double>(j) / ry;
      Push(list, TPoint{FloatToFixed(rx * std::sqrt(1 - t * t) + 0.5), MakeFixed(j, 0x8000)});
    }
  }

  // Below the centre row, then left of the centre column.
  int32_t n = list.Count;
  // Walks the quadrant backwards so the outline continues downward. With one centre row, 0xFFFF -
  // Y takes row j to row -j, and the last point, already in row 0, is skipped. With two, -Y - 1
  // takes row j to row -j - 1, so row 0 has a partner in row -1 and no point is skipped.
  if (oddHeight)
    for (int32_t i = n - 1; i >= 0; --i) Push(list, TPoint{list.Points[i].X, -list.Points[i].Y - 1});
  else
    for (int32_t i = n - 2; i >= 0; --i) Push(list, TPoint{list.Points[i].X, 0xFFFF - list.Points[i].Y});
  n = list.Count;
  // The same for columns. With one centre column both the first and the last point lie on it, so
  // both are skipped.
  if (oddWidth)
    for (int32_t i = n - 1; i >= 0; --i) Push(list, TPoint{-list.Points[i].X - 1, list.Points[i].Y});
  else
    for (int32_t i = n - 2; i >= 1; --i) Push(list, TPoint{0xFFFF - list.Points[i].X, list.Points[i].Y});

  // Into place; the picture's y runs downward.
  int64_t offsetX = static_cast<int64_t>(rx + oddWidth + X1) * 65536;
  // Subtracting from a value ending in 0xFFFF flips the row without a borrow from the fraction.
  // With Y1 = 0 and Y2 = 5, rows 2..-3 become 0..5.
  int64_t offsetY = static_cast<int64_t>(ry + Y1) * 65536 + 0xFFFF;
  for (int32_t i = 0; i < list.Count; ++i) {
    TPoint& p = list.Points[i];
    p.X = static_cast<int32_t>(p.X + offsetX);
    p.Y = static_cast<int32_t>(offsetY - p.Y);
  }
  SmoothRaster(list, true, Raster);
}

void RasterPolygon(int32_t Count, const TPoint Points[], bool Closed, TRaster& Raster) {
  if (Count <= 0) {
    Raster.Count = 0;
    return;
  }
  if (Count == 1) {
    SetSinglePoint(Raster, PixelCentre(Points[0].X, Points[0].Y));
    return;
  }
  TRaster result, edge;
  // Two closed points are drawn as one open line, since a second edge would only retrace the
  // first.
  if (Closed && Count != 2) {
    for (int32_t i = 0; i < Count; ++i) {
      const TPoint& a = Points[i];
      const TPoint& b = Points[i + 1 < Count ? i + 1 : 0];
      RasterLine(a.X, a.Y, b.X, b.Y, edge);
      // A repeated vertex gives an edge of one point, so nothing is added for it.
      AppendOpen(edge, result);
    }
    // When all vertices coincide, every edge was a single point and was left out, so the one pixel
    // is put back.
    if (result.Count == 0) Push(result, PixelCentre(Points[0].X, Points[0].Y));
  } else {
    for (int32_t i = 0; i + 1 < Count; ++i) {
      RasterLine(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, edge);
      if (i + 2 < Count)
        AppendOpen(edge, result);
      else
        AppendRaster(edge, 0, edge.Count, result);
    }
  }
  Raster = std::move(result);
}

// Data must point to a THermiteSegment. At T = 0 the weights leave only P0 and at T = 1 only P1;
// at 0.5 they are 0.5 for each end and 0.125 and -0.125 for the tangents.
void HermitePoint(void* Data, TFloatPoint& Point, double T) {
  const THermiteSegment& s = *static_cast<const THermiteSegment*>(Data);
  double t2 = T * T, t3 = t2 * T;
  double h00 = 2 * t3 - 3 * t2 + 1;
  double h10 = t3 - 2 * t2 + T;
  double h01 = 3 * t2 - 2 * t3;
  double h11 = t3 - t2;
  Point.X = s.P0.X * h00 + s.M0.X * h10 + s.P1.X * h01 + s.M1.X * h11;
  Point.Y = s.P0.Y * h00 + s.M0.Y * h10 + s.P1.Y * h01 + s.M1.Y * h11;
}

void RasterCurve(TRasterFunction Func, void* Data, TRaster& Raster) {
  TRaster out;
  TCurveWindow window;
  std::vector<TInterval> stack(kMaxIntervals);
  int32_t top = 0;
  TFloatPoint start, stop;
  Func(Data, start, 0);
  Func(Data, stop, 1);
  // Stacked last first, so samples come out in order of T. The two intervals of zero length give
  // the exact start and end of the curve, which midpoints alone would never reach.
  stack[top++] = TInterval{1, 1, stop, stop};
  stack[top++] = TInterval{0, 1, start, stop};
  stack[top++] = TInterval{0, 0, start, start};
  while (top > 0) {
    // This reference stays valid while entries are added, because the stack has its full size from
    // the start and is never resized.
    TInterval& in = stack[top - 1];
    double tm = (in.Ta + in.Tb) / 2;
    TFloatPoint m;
    Func(Data, m, tm);
    // For an evenly paced straight piece this holds once the chord is a pixel or longer: length
    // 1.2 gives 0.36 + 0.36 = 0.72 and is halved, 0.8 gives 0.32 and is taken.
    if (DistanceSquared(m, in.A) + DistanceSquared(m, in.B) >= 0.5) {
      // An interval that can no longer be halved never becomes flat either
      // (a jump): without this a jump could be split forever in place.
      if (top >= kMaxIntervals || !(tm > in.Ta && tm < in.Tb))
        RaiseError(ErrorTemplate, "Invalid raster function.");
      // The left half is copied before the entry is changed into the right half, then goes on top
      // so that it is finished first.
      TInterval left{in.Ta, tm, in.A, m};
      in.Ta = tm;
      in.A = m;
      stack[top++] = left;
      continue;
    }
    double dx = in.B.X - in.A.X, dy = in.B.Y - in.A.Y;
    --top;
    // Slide M along the chord onto the centre line of its pixel.
    int32_t gx = FloorPixel(m.X), gy = FloorPixel(m.Y);
    if (dx != 0 || dy != 0) {
      // Sliding along the longer axis keeps the other coordinate's shift to half a pixel at the
      // most.
      if (std::fabs(dx) >= std::fabs(dy)) {
        m.Y += (gx + 0.5 - m.X) * dy / dx;
        m.X = gx + 0.5;
      } else {
        m.X += (gy + 0.5 - m.Y) * dx / dy;
        m.Y = gy + 0.5;
      }
    }
    // The slide can cross into the next pixel: (3.2, 7.9) with slope 0.5 moves to (3.5, 8.05).
    // Clamping keeps the sample in row 7, the pixel the curve was in.
    window.Add(TPoint{ToFixedIn(m.X, gx), ToFixedIn(m.Y, gy)}, out);
  }
  window.Finish(out);
  Raster = std::move(out);
}

void RasterCurveSegment(TPoint Prev, TPoint Start, TPoint Stop, TPoint Next, bool NoStartTangent,
                        bool NoEndTangent, TRaster& Raster) {
  // Zeroed, so a tangent not set below counts as none.
  THermiteSegment s{};
  s.P0 = TFloatPoint{Start.X + 0.5, Start.Y + 0.5};
  s.P1 = TFloatPoint{Stop.X + 0.5, Stop.Y + 0.5};
  // With both ends in one pixel the tangents stay zero and the curve is that single point.
  if (!(Start == Stop)) {
    double cx = static_cast<double>(Stop.X) - Start.X, cy = static_cast<double>(Stop.Y) - Start.Y;
    // The longest tangent allowed, about 1.19 times the chord: 5.95 for a chord of (3, 4). It
    // keeps a distant neighbour from making a short piece bulge.
    double l = std::sqrt((cx * cx + cy * cy) * std::sqrt(2.0));
    if (!(Stop == Prev) && !NoStartTangent)
      s.M0 = LimitLength(static_cast<double>(Stop.X) - Prev.X, static_cast<double>(Stop.Y) - Prev.Y, l);
    if (!(Next == Start) && !NoEndTangent)
      s.M1 = LimitLength(static_cast<double>(Next.X) - Start.X, static_cast<double>(Next.Y) - Start.Y, l);
  }
  RasterCurve(HermitePoint, &s, Raster);
}

void RasterSpline(int32_t Count, const TPoint Points[], bool Closed, TRaster& Raster) {
  if (Count <= 0) {
    Raster.Count = 0;
    return;
  }
  const TPoint* p = Points;
  if (Count == 1) {
    SetSinglePoint(Raster, PixelCentre(p[0].X, p[0].Y));
    return;
  }
  TRaster piece;
  if (Count == 2) {
    // Both tangents are either zero or along the chord, so the piece is straight whether closed or
    // not.
    RasterCurveSegment(p[0], p[0], p[1], p[1], !Closed, !Closed, piece);
    SmoothRaster(piece, false, Raster);
    return;
  }
  TRaster result;
  int32_t n = Count;
  // S and E switch off the start and end tangent. The last point is left out because the next
  // piece starts at that pixel.
  auto open = [&](TPoint a, TPoint b, TPoint c, TPoint d, bool s, bool e) {
    RasterCurveSegment(a, b, c, d, s, e, piece);
    AppendOpen(piece, result);
  };
  if (n == 3) {
    if (Closed) {
      open(p[2], p[0], p[1], p[2], false, false);
      open(p[0], p[1], p[2], p[0], false, false);
      open(p[1], p[2], p[0], p[1], false, false);
    } else {
      open(p[0], p[0], p[1], p[2], true, false);
      RasterCurveSegment(p[0], p[1], p[2], p[2], false, true, piece);
      AppendRaster(piece, 0, piece.Count, result);
    }
  } else {
    // Pieces are added in point order. For five closed points this gives 0-1, the loop 1-2 and
    // 2-3, then 3-4 and 4-0.
    open(Closed ? p[n - 1] : p[0], p[0], p[1], p[2], !Closed, false);
    for (int32_t i = 0; i <= n - 4; ++i) open(p[i], p[i + 1], p[i + 2], p[i + 3], false, false);
    if (Closed) {
      open(p[n - 3], p[n - 2], p[n - 1], p[0], false, false);
      open(p[n - 2], p[n - 1], p[0], p[1], false, false);
    } else {
      RasterCurveSegment(p[n - 3], p[n - 2], p[n - 1], p[n - 1], false, true, piece);
      AppendRaster(piece, 0, piece.Count, result);
    }
  }
  SmoothRaster(result, Closed, Raster);
}

// The averages go to a separate list, so each one uses its neighbours as they were before
// smoothing.
void SmoothRaster(const TRaster& Raster, bool Closed, TRaster& Result) {
  int32_t n = Raster.Count;
  TRaster out;
  Reserve(out, n);
  out.Count = n;
  const TPoint* p = Raster.Points.data();
  TPoint* q = out.Points.data();
  if (n <= 1) {
    if (n == 1) q[0] = p[0];
  } else {
    for (int32_t i = 1; i + 1 < n; ++i)
      q[i] = TPoint{SmoothFixed(p[i - 1].X, p[i].X, p[i + 1].X), SmoothFixed(p[i - 1].Y, p[i].Y, p[i + 1].Y)};
    // A closed list takes its neighbours across the joint, so the place where it starts is
    // smoothed like the rest.
    if (Closed) {
      q[0] = TPoint{SmoothFixed(p[n - 1].X, p[0].X, p[1].X), SmoothFixed(p[n - 1].Y, p[0].Y, p[1].Y)};
      q[n - 1] =
          TPoint{SmoothFixed(p[n - 2].X, p[n - 1].X, p[0].X), SmoothFixed(p[n - 2].Y, p[n - 1].Y, p[0].Y)};
    } else {
      q[0] = p[0];
      q[n - 1] = p[n - 1];
    }
  }
  Result = std::move(out);
}

void MirrorRaster(const TRaster& Raster, bool MirrorY, bool MirrorX, int32_t ColumnSum, int32_t RowSum,
                  TRaster& Result) {
  int32_t n = Raster.Count;
  TRaster out;
  Reserve(out, n);
  out.Count = n;
  // The 0xFFFF mirrors the position inside the pixel as well. With ColumnSum 9, column 2 at
  // fraction 0x4000 goes to column 7 at 0xBFFF; without it the fraction would borrow and give
  // column 6.
  int64_t sx = static_cast<int64_t>(ColumnSum) * 65536 + 0xFFFF;
  int64_t sy = static_cast<int64_t>(RowSum) * 65536 + 0xFFFF;
  for (int32_t i = 0; i < n; ++i) {
    TPoint p = Raster.Points[i];
    if (MirrorX) p.X = static_cast<int32_t>(sx - p.X);
    if (MirrorY) p.Y = static_cast<int32_t>(sy - p.Y);
    out.Points[i] = p;
  }
  Result = std::move(out);
}

void GetRasterBounds(const TRaster& Raster, bool HalfPixel, TRect& Rect) {
  if (Raster.Count <= 0) {
    Rect = TRect{};
    return;
  }
  // 64 bits, so that widening by half a pixel cannot overflow at the ends of the coordinate range.
  int64_t minX = Raster.Points[0].X, maxX = minX, minY = Raster.Points[0].Y, maxY = minY;
  if (const compositing_rows::TRowForm form = compositing_rows::WidestRowForm();
      form != compositing_rows::TRowForm::Portable) {
    TPoint least, most;
    polygon_crossings::Extremes(form, Raster.Points.data(), Raster.Count, least, most);
    minX = least.X, minY = least.Y, maxX = most.X, maxY = most.Y;
  } else {
    for (int32_t i = 1; i < Raster.Count; ++i) {
      const TPoint& p = Raster.Points[i];
      if (p.X < minX) minX = p.X;
      if (p.X > maxX) maxX = p.X;
      if (p.Y < minY) minY = p.Y;
      if (p.Y > maxY) maxY = p.Y;
    }
  }
  if (HalfPixel) {
    minX -= 0x8000;
    minY -= 0x8000;
    maxX += 0x8000;
    maxY += 0x8000;
  }
  // Right and Bottom are exclusive, hence the + 1. A single point at the centre of column 5 gives
  // 5..6, or 5..7 with HalfPixel, because its right edge falls exactly on column 6.
  Rect = TRect{static_cast<int32_t>(minX >> 16), static_cast<int32_t>(minY >> 16),
               static_cast<int32_t>((maxX >> 16) + 1), static_cast<int32_t>((maxY >> 16) + 1)};
}
