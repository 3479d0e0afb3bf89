/*
 * Turns control points into rasters and lets the pen edit them until the shape is painted.
 * DoBeginOperation inserts the first point; after that PenDown, PenMove and PenUp step State,
 * change Points and call RebuildShape, while the BuildRaster overrides supply the outline. The
 * builders also record how many raster points each segment gave, which NearestOnCurve needs to
 * find where a new point goes in. Paint and OnTimer share ShapeClientRect, the client area that
 * the marker pulse repaints. Finishing or cancelling copies the points to LastPoints, from which
 * ReuseLastPoints can fill another shape.
 */
#include "canvas/multi_point_tasks.h"

#include <algorithm>
#include <cstdlib>

#include "brushes/editor.h"
#include "canvas/area.h"
#include "foundation/capacity.h"
#include "foundation/geometry.h"
#include "foundation/tablet.h"
#include "raster/pixels.h"

std::vector<TPoint> LastPoints;
int32_t LastPointCount = 0;

void FinalizeLastPoints() {
  // Clearing alone would keep the capacity, so the vector is also asked to shrink.
  LastPoints.clear();
  LastPoints.shrink_to_fit();
  LastPointCount = 0;
}

namespace {

// The centre of a pixel in 16.16: pixel 3 gives 0x00038000, which is 3.5. The shift is done
// unsigned so that negative pixels are well defined.
constexpr int32_t Centre(int32_t pixel) { return static_cast<int32_t>((uint32_t(pixel) << 16) | 0x8000u); }

// Appends Piece to Raster, without its last point when Trim.
void AppendSegment(const TRaster& piece, bool trim, TRaster& raster, std::vector<int32_t>& counts) {
  // Neighbouring pieces share an end point, so trimming keeps it from appearing twice: a piece of
  // 10 points adds 9. The number recorded is the trimmed one, which keeps the counts in step with
  // the raster.
  const int32_t n = trim ? std::max(0, piece.Count - 1) : piece.Count;
  AppendRaster(piece, 0, n, raster);
  counts.push_back(n);
}

// Empties Raster and Counts; no point leaves them so and one point gives the
// centre of its pixel. True when that is the whole shape.
bool StartShapeRaster(int32_t count, const TPoint* p, TRaster& raster, std::vector<int32_t>& counts) {
  raster.Count = 0;
  counts.clear();
  if (count <= 0) return true;
  if (count > 1) return false;
  raster.Points.assign(1, TPoint{Centre(p[0].X), Centre(p[0].Y)});
  raster.Count = 1;
  counts.push_back(1);
  return true;
}

// An ended shape's points, for the next shape to start from (none keeps the
// ones before).
void KeepLastPoints(const std::vector<TPoint>& points, int32_t count) {
  if (count <= 0) return;
  LastPoints.assign(points.begin(), points.begin() + count);
  LastPointCount = count;
}

}  // namespace

// Each curve segment also gets the points before and after it. An open shape has none beyond its
// ends, so it repeats the end point and sets the matching flag; a closed one wraps around. With 4
// points the open shape has the segments 0-1, 1-2 and 2-3, and the closed one adds 3-0.
void BuildSplineRaster(int32_t count, const TPoint* p, bool closed, bool smooth, TRaster& raster,
                       std::vector<int32_t>& counts) {
  if (StartShapeRaster(count, p, raster, counts)) return;
  TRaster piece;
  auto seg = [&](TPoint prev, TPoint start, TPoint stop, TPoint next, bool noStart, bool noEnd, bool trim) {
    RasterCurveSegment(prev, start, stop, next, noStart, noEnd, piece);
    AppendSegment(piece, trim, raster, counts);
  };
  const int32_t n = count;
  // Two points give a single segment even when closed; closed then just clears the two end flags.
  if (n == 2) {
    seg(p[0], p[0], p[1], p[1], !closed, !closed, false);
    counts.push_back(0);
    if (smooth) SmoothRaster(raster, false, raster);
    return;
  }
  if (!closed) {
    seg(p[0], p[0], p[1], p[2], true, false, true);
    for (int32_t i = 1; i <= n - 3; ++i) seg(p[i - 1], p[i], p[i + 1], p[i + 2], false, false, true);
    seg(p[n - 3], p[n - 2], p[n - 1], p[n - 1], false, true, false);
    // The extra zero stands for the last point, which starts no segment, so there are as many
    // counts as points, as in a closed shape.
    counts.push_back(0);
  } else {
    seg(p[n - 1], p[0], p[1], p[2 % n], false, false, true);
    for (int32_t i = 1; i <= n - 3; ++i) seg(p[i - 1], p[i], p[i + 1], p[i + 2], false, false, true);
    seg(p[n - 3], p[n - 2], p[n - 1], p[0], false, false, true);
    // The closing segment is trimmed too, because its last point is the first one of the raster.
    seg(p[n - 2], p[n - 1], p[0], p[1], false, false, true);
  }
  // Smoothing runs on the joined raster, so the places where segments meet are covered as well.
  if (smooth) SmoothRaster(raster, closed, raster);
}

void BuildPolygonRaster(int32_t count, const TPoint* p, bool closed, TRaster& raster,
                        std::vector<int32_t>& counts) {
  if (StartShapeRaster(count, p, raster, counts)) return;
  TRaster piece;
  auto edge = [&](TPoint a, TPoint b, bool trim) {
    RasterLine(a.X, a.Y, b.X, b.Y, piece);
    AppendSegment(piece, trim, raster, counts);
  };
  // Two points would make a closed polygon run back over its own edge, so they are built as an
  // open line.
  if (closed && count >= 3) {
    for (int32_t i = 0; i + 1 < count; ++i) edge(p[i], p[i + 1], true);
    edge(p[count - 1], p[0], true);
  } else {
    // The last edge keeps its end point: with 4 points the edges 0 and 1 are trimmed and edge 2 is
    // not.
    for (int32_t i = 0; i + 1 < count; ++i) edge(p[i], p[i + 1], i + 2 < count);
    counts.push_back(0);
  }
}

// ---------------------------------------------------------------------------
// TMultiPointTask

TMultiPointTask::TMultiPointTask(const std::string& name, bool closed) : TRasterTask(name), Closed(closed) {}

// Grows with the zoom, which is in percent: 100 gives the minimum of 4, 400 gives 8.
int32_t TMultiPointTask::HitRadius() { return std::max(4, 2 * Area->Zoom / 100); }

bool TMultiPointTask::CanReuse() { return LastPointCount > 0; }

// Works during a running shape too, whose points are then replaced. When idle it begins an
// operation first; the point that DoBeginOperation inserts is overwritten by the stored ones.
void TMultiPointTask::ReuseLastPoints() {
  if (LastPointCount == 0 || !IsCurrent) return;
  if (!IsBusy) {
    IsEraser = false;
    BeginOperation();
    if (!IsBusy) return;
  }
  Points.assign(LastPoints.begin(), LastPoints.begin() + LastPointCount);
  PointCount = LastPointCount;
  for (int32_t i = 0; i < PointCount; ++i) InvalidateMarker(i);
  SelectedIndex = -1;
  State = 0;
  RebuildShape();
}

void TMultiPointTask::InsertPoint(int32_t index, int32_t x, int32_t y) {
  index = std::clamp(index, 0, PointCount);
  if (PointCount >= int32_t(Points.size())) Points.resize(size_t(GrowCapacity(int32_t(Points.size()))));
  // Moves from the end downwards so that nothing is overwritten before it is copied: inserting at
  // 1 into A B C moves C to 3 and B to 2.
  for (int32_t i = PointCount; i > index; --i) Points[size_t(i)] = Points[size_t(i) - 1];
  Points[size_t(index)] = TPoint{x, y};
  ++PointCount;
  SelectedIndex = index;
  InvalidateMarker(index);
  RebuildShape();
}

void TMultiPointTask::DeletePoint(int32_t index) {
  SelectedIndex = -1;
  if (index < 0 || index >= PointCount) return;
  // Must come before the count drops, because the marker's place is read from the point that is
  // about to go. Deleting the sole point leaves the operation running without points; PressInIdle
  // handles that case.
  InvalidateMarker(index);
  for (int32_t i = index; i + 1 < PointCount; ++i) Points[size_t(i)] = Points[size_t(i) + 1];
  --PointCount;
  RebuildShape();
}

void TMultiPointTask::InvalidateMarker(int32_t index) {
  if (!IsBusy || index < 0 || index >= PointCount) return;
  const TPoint c = Area->ImageToClient(Points[size_t(index)]);
  // One pixel more on each side than the 7 by 7 marker. The area is just collected here; the next
  // timer tick invalidates it.
  ShapeClientRect = UnionRects(ShapeClientRect, TRect{c.X - 4, c.Y - 4, c.X + 5, c.Y + 5});
}

void TMultiPointTask::Activate() {
  TRasterTask::Activate();
  if (IsSprayNib()) StartTimer(100);
}

void TMultiPointTask::Deactivate() {
  // The base call comes first because it finishes a pending shape, which still needs its points.
  TRasterTask::Deactivate();
  PointCount = 0;
  Points.clear();
}

void TMultiPointTask::DoBeginOperation() {
  const TPenSample& s = Area->Samples[3];
  PulseCount = 0;
  StartTimer(20);
  PointCount = 0;
  SelectedIndex = -1;
  State = 0;
  StartScreen = TPoint{s.ScreenX, s.ScreenY};
  AppendAtEnd = true;
  TRasterTask::DoBeginOperation();
  const TPoint p = NewestPixel();
  // Inserted after the base call has set up the operation, since inserting rebuilds the shape. It
  // also selects point 0, so the press can go on to move it.
  InsertPoint(0, p.X, p.Y);
}

void TMultiPointTask::DoCancelOperation() {
  KeepLastPoints(Points, PointCount);
  StopTimer();
  SelectedIndex = -1;
  TRasterTask::DoCancelOperation();
}

void TMultiPointTask::DoFinishOperation() {
  KeepLastPoints(Points, PointCount);
  StopTimer();
  SelectedIndex = -1;
  TRasterTask::DoFinishOperation();
}

void TMultiPointTask::OnTimer() {
  // The rectangle is emptied before the repaint is requested; Paint then collects the visible
  // markers again for the next tick.
  const TRect r = ShapeClientRect;
  ShapeClientRect = TRect{};
  ++PulseCount;
  Area->InvalidateClientRect(r);
}

int32_t TMultiPointTask::Distance(TPoint p) const {
  const TPenSample& s = Area->Samples[3];
  const TPoint c = Area->ImageToClient(p);
  return std::abs(c.X - s.ScreenX) + std::abs(c.Y - s.ScreenY);
}

int32_t TMultiPointTask::FindNearestPoint(int32_t& distance) const {
  const TPenSample& s = Area->Samples[3];
  int32_t best = -1;
  distance = 0;
  for (int32_t i = 0; i < PointCount; ++i) {
    const TPoint c = Area->ImageToClient(Points[size_t(i)]);
    const int32_t d = std::max(std::abs(c.X - s.ScreenX), std::abs(c.Y - s.ScreenY));
    if (best < 0 || d <= distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// Walks the raster in step with the segment counts, k being the running raster index. A nearest
// raster point in segment j gives index j + 1, between the control points j and j + 1. In the
// closing segment of a closed shape that is PointCount, which appends. Without raster points it
// returns PointCount and distance 0.
int32_t TMultiPointTask::NearestOnCurve(int32_t& distance) const {
  const TRaster& raster = Rasters[0];
  int32_t index = PointCount, best = -1, k = 0;
  distance = 0;
  for (size_t j = 0; j < SegmentCounts.size(); ++j) {
    for (int32_t i = 0; i < SegmentCounts[j] && k < raster.Count; ++i, ++k) {
      const TPoint& q = raster.Points[size_t(k)];
      const int32_t d = 2 * Distance(TPoint{q.X >> 16, q.Y >> 16});
      if (best < 0 || d < best) {
        best = d;
        index = int32_t(j) + 1;
      }
    }
  }
  distance = best < 0 ? 0 : best / 2;
  return index;
}

int32_t TMultiPointTask::GrabPoint() {
  int32_t distance = 0;
  const int32_t nearest = FindNearestPoint(distance);
  if (nearest < 0 || distance > HitRadius()) return -1;
  // A single point is both first and last, so grabbing it leaves the growing end as it is.
  if (PointCount >= 2) {
    if (nearest == 0) AppendAtEnd = false;
    if (nearest == PointCount - 1) AppendAtEnd = true;
  }
  return nearest;
}

void TMultiPointTask::PressInIdle() {
  const TPenSample& s = Area->Samples[3];
  const TPoint pixel = NewestPixel();
  StartScreen = TPoint{s.ScreenX, s.ScreenY};
  if (const int32_t nearest = GrabPoint(); nearest >= 0) {
    // Marked before and after the move, so that both the old and the new place are repainted.
    InvalidateMarker(nearest);
    Points[size_t(nearest)] = pixel;
    SelectedIndex = nearest;
    InvalidateMarker(nearest);
    RebuildShape();
  } else if (PointCount == 0) {
    InsertPoint(0, pixel.X, pixel.Y);
  } else if (Closed) {
    int32_t d = 0;
    InsertPoint(NearestOnCurve(d), pixel.X, pixel.Y);
  } else {
    // An open shape grows at its current end unless the other end is at most a quarter as far
    // away. With l = 40 the start takes over at f = 10 but not at 11, which keeps the growing end
    // from flipping by accident.
    const int32_t f = Distance(Points[0]), l = Distance(Points[size_t(PointCount) - 1]);
    int32_t d = 0;
    const int32_t k = NearestOnCurve(d);
    int32_t index, e;
    if (AppendAtEnd) {
      index = PointCount;
      e = l;
      if (f <= l / 4) {
        index = 0;
        e = f;
        AppendAtEnd = false;
      }
    } else {
      index = 0;
      e = f;
      if (l <= f / 4) {
        index = PointCount;
        e = l;
        AppendAtEnd = true;
      }
    }
    // The point goes into the curve when that is strictly nearer than the chosen end and within
    // the hit radius; a press beyond the end therefore extends the shape.
    if (d < e && d < HitRadius()) index = k;
    InsertPoint(index, pixel.X, pixel.Y);
  }
  State = 1;
}

void TMultiPointTask::PenDown() {
  const int32_t pressure = Area->Samples[3].Pressure;
  if (!IsBusy) {
    IsEraser = pressure < 0;
    BeginOperation();
    if (IsBusy) State = 1;
    return;
  }
  // A press with the other pen end just finishes the shape; it neither adds nor grabs a point.
  if ((pressure < 0) != IsEraser) {
    FinishOperation();
    return;
  }
  // Tested before the states, because the first press of the double click has already moved State
  // on and the second would count as placing the point.
  if (Tablet && Tablet->Shift.Contains(ssDouble)) {
    if (const int32_t nearest = GrabPoint(); nearest >= 0) DeletePoint(nearest);
    SelectedIndex = -1;
    State = 0;
    return;
  }
  // A plain click runs 0, 1, then 3 on release; the point follows the pointer until the next press
  // gives 4 and its release 0. Another press in state 2 or 4 finishes the shape.
  switch (State) {
    case 0:
      PressInIdle();
      break;
    case 1:
      State = 3;
      break;
    case 3:
      State = 4;
      break;
    default:
      FinishOperation();
      break;
  }
}

void TMultiPointTask::PenUp() {
  if (!IsBusy) return;
  // The point the press added or grabbed follows the pointer until the
  // next press fixes it.
  State = (State == 1 && SelectedIndex >= 0) ? 3 : 0;
}

void TMultiPointTask::PenMove(int32_t kind) {
  if (!IsCurrent || (kind != pkMoved && kind != pkStroke)) return;
  TRasterTask::PenMove(kind);
  if (!IsBusy || State == 0) return;
  const TPenSample& s = Area->Samples[3];
  const TPoint pixel = NewestPixel();
  if (IsDrawOnDrag) {
    // Leaving state 1 makes the release end in state 0, so a dragged point stays where it was let
    // go. The second point waits until the pointer has left the client pixel of the press.
    if (State == 1) State = 2;
    if (State == 2 && PointCount == 1 && (s.ScreenX != StartScreen.X || s.ScreenY != StartScreen.Y))
      InsertPoint(1, pixel.X, pixel.Y);
  } else if (State == 1 && PointCount == 1) {
    InsertPoint(1, pixel.X, pixel.Y);
  }
  if (SelectedIndex >= 0 && SelectedIndex < PointCount) {
    InvalidateMarker(SelectedIndex);
    Points[size_t(SelectedIndex)] = pixel;
    InvalidateMarker(SelectedIndex);
  }
  RebuildShape();
}

void TMultiPointTask::Paint(TPixels* pixels) {
  TRasterTask::Paint(pixels);
  if (!IsBusy) return;
  // A triangle wave with a period of 32 ticks: b is 191 at tick 0, falls to 64 at tick 16 and
  // rises again. The grey gets lighter and more opaque as b grows, while the black rim fades.
  const int32_t b = 64 + (std::abs(((PulseCount * 16) & 511) - 255) >> 1);
  const uint8_t v = uint8_t(b + 64);
  const TRGBA grey{v, v, v, uint8_t(b)}, black{0, 0, 0, uint8_t(255 - b)};
  const TRect clip = OffsetRectXY(pixels->ClipRect, -pixels->Origin.X, -pixels->Origin.Y);
  auto inPlus = [](int32_t dx, int32_t dy) {
    return (std::abs(dx) <= 3 && std::abs(dy) <= 1) || (std::abs(dx) <= 1 && std::abs(dy) <= 3);
  };
  for (int32_t i = 0; i < PointCount; ++i) {
    const TPoint c = Area->ImageToClient(Points[size_t(i)]);
    const TRect box = MakeBounds(c.X - 3, c.Y - 3, 7, 7);
    if (!RectsOverlap(box, clip)) continue;
    // The plus of 12 corners: its rim in black, its inside in grey.
    for (int32_t dy = -3; dy <= 3; ++dy)
      for (int32_t dx = -3; dx <= 3; ++dx) {
        if (!inPlus(dx, dy)) continue;
        // A pixel is inside when its four neighbours belong to the plus: (2, 0) is inside, (2, 1)
        // is rim because (2, 2) lies outside.
        const bool inside =
            inPlus(dx - 1, dy) && inPlus(dx + 1, dy) && inPlus(dx, dy - 1) && inPlus(dx, dy + 1);
        pixels->FillRectOver(MakeBounds(c.X + dx, c.Y + dy, 1, 1), inside ? grey : black);
      }
    ShapeClientRect = UnionRects(ShapeClientRect, box);
  }
}

// ---------------------------------------------------------------------------
// Outlined and filled

void TDrawMultiRasterTask::Activate() {
  TMultiPointTask::Activate();
  Area->LastMultiPointTask = this;
}

void TDrawMultiRasterTask::ComposeDisplay() {
  TMultiPointTask::ComposeDisplay();
  if (IsBusy) ComposeOutlinePreview(true);
}

void TDrawMultiRasterTask::DoFinishOperation() {
  // The outline is painted while the operation is still open; the base call closes it.
  PaintOutline(IsEraser);
  TMultiPointTask::DoFinishOperation();
}

TFillMultiRasterTask::TFillMultiRasterTask(const std::string& name, bool closed)
    : TMultiPointTask(name, closed) {
  SetPixelCursor(true);
}

void TFillMultiRasterTask::Activate() {
  TMultiPointTask::Activate();
  Area->LastMultiPointTask = this;
}

void TFillMultiRasterTask::ComposeDisplay() {
  TMultiPointTask::ComposeDisplay();
  if (IsBusy) ComposeFilledPreview();
}

void TFillMultiRasterTask::DoFinishOperation() {
  // As for the outline, painting has to come before the base call ends the operation.
  PaintFilled(IsEraser);
  TMultiPointTask::DoFinishOperation();
}

// ---------------------------------------------------------------------------
// The six shapes

void TSplineSimpleTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  BuildSplineRaster(PointCount, Points.data(), false, Editor->IsAntiAliasing, raster, counts);
}
void TSplineClosedTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  BuildSplineRaster(PointCount, Points.data(), true, Editor->IsAntiAliasing, raster, counts);
}
void TSplineFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  // The filled shape uses the same outline as the closed one; the difference lies in how its base
  // class paints it.
  BuildSplineRaster(PointCount, Points.data(), true, Editor->IsAntiAliasing, raster, counts);
}
void TPolygonSimpleTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  BuildPolygonRaster(PointCount, Points.data(), false, raster, counts);
}
void TPolygonClosedTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  BuildPolygonRaster(PointCount, Points.data(), true, raster, counts);
}
void TPolygonFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>& counts) {
  BuildPolygonRaster(PointCount, Points.data(), true, raster, counts);
}
