// The selection tool on the screen: the outline of the marquee or float in
// client coordinates, its handles, which handle the pointer hits, the
// pulsing handles and marching ants, and the pointer shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/area.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_task.h"
#include "foundation/geometry.h"
#include "raster/rasters.h"

// One dash period: four dark entries and then four light ones, all half transparent. Paint starts
// from AntsTick modulo 8, which must match this length.
const std::array<TRGBA, 8> AntsColors = {TRGBA{0, 0, 0, 128},       TRGBA{0, 0, 0, 128},
                                         TRGBA{0, 0, 0, 128},       TRGBA{0, 0, 0, 128},
                                         TRGBA{255, 255, 255, 128}, TRGBA{255, 255, 255, 128},
                                         TRGBA{255, 255, 255, 128}, TRGBA{255, 255, 255, 128}};

namespace {

// Whether the marquee, rather than the float, is what the tool shows.
bool ShowsMarquee(const TSelectionTask& t) {
  return t.IsEditingRect || (t.Mode == smDefine && !t.IsMarqueeEmpty);
}

// Whether the handle in the cell (row, column) exists in the present mode.
bool HasHandle(const TSelectionTask& t, int row, int col) {
  if (row == 1 && col == 1) return false;
  if (t.IsEditingRect) return true;
  // Rotating has corner handles only; DragQuad gives no result for an edge handle in that mode.
  if (t.Mode == smRotate) return row != 1 && col != 1;
  return t.Mode == smResize || t.Mode == smSkew;
}

TRect BoxAround(TPoint p, int32_t half) {
  // The point is the middle pixel: half 3 gives a box 7 pixels wide.
  return TRect{p.X - half, p.Y - half, p.X + half + 1, p.Y + half + 1};
}

}  // namespace

// Tries the handles first, then the outline, then the inside. A hit on the outline or inside
// returns True with the handle left at (0, 0), which a drag treats as moving the whole.
bool TSelectionTask::HitTest(THandle& handle) {
  handle = THandle{};
  if (IsBusy) return false;
  if (Mode == smDefine && !IsEditingRect) return false;
  if (!IsEditingRect && IsEmpty) return false;
  const TPenSample& s = Area->Samples[3];
  const TPoint p{s.ScreenX, s.ScreenY};
  int32_t best = INT32_MAX;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (!HasHandle(*this, row, col)) continue;
      // These positions come from the last UpdateOutline, so a change of corners must reach that
      // method before hits are tested.
      const TPoint c = HandlePoints[row][col];
      const int32_t dx = std::abs(p.X - c.X), dy = std::abs(p.Y - c.Y);
      // A handle answers within 5 pixels on each axis, and the nearest by the sum of both wins. On
      // a tie the one found first stays.
      if (dx > 5 || dy > 5 || dx + dy >= best) continue;
      best = dx + dy;
      handle = THandle{col - 1, row - 1};
    }
  if (best != INT32_MAX) return true;
  if (IsEditingRect) return IsPointInRect(AntsBounds, p);
  for (const TRaster& r : Outline)
    for (int32_t i = 0; i < r.Count; ++i) {
      // Outline points are 16.16 fixed point, hence the shift. Accepting places up to 3 pixels
      // away lets a float be grabbed even when it is too thin to hit inside.
      const int32_t dx = std::abs((r.Points[i].X >> 16) - p.X), dy = std::abs((r.Points[i].Y >> 16) - p.Y);
      if (dx + dy < 4) return true;
    }
  TQuadMatrix inverse;
  // Unlike the tests above, this one works in image pixels: the pen position goes back through the
  // float's perspective, and it is inside when both results lie from 0 to 1.
  GetInverseQuadMatrix(Corners, inverse);
  const double x = s.X / 65536.0, y = s.Y / 65536.0;
  const double w = inverse[6] * x + inverse[7] * y + inverse[8];
  if (w == 0) return false;
  const double u = (inverse[0] * x + inverse[1] * y + inverse[2]) / w;
  const double v = (inverse[3] * x + inverse[4] * y + inverse[5]) / w;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

void TSelectionTask::UpdateOutline() {
  for (TRaster& r : Outline) ClearRaster(r);
  AntsBounds = TRect{};
  const TAreaGeometry& g = Area->Geometry;
  // Avoids dividing by zero below; the outline has already been cleared, so nothing stale stays.
  if (g.ImageWidth == 0 || g.ImageHeight == 0) return;
  const double sx = double(g.ZoomedWidth) / g.ImageWidth, sy = double(g.ZoomedHeight) / g.ImageHeight;
  const int32_t left = Area->ImageRect.Left, top = Area->ImageRect.Top;
  const TRect client = Area->ClientRect();
  TQuad handleQuad;
  std::array<TPoint, 4> c;
  if (ShowsMarquee(*this)) {
    const TRect r = Marquee.Normalized();
    // The inset keeps the far sides within the last selected pixel. With Right 6 at four times
    // zoom, 5.99999 * 4 truncates to 23, the last screen pixel, rather than 24.
    const double l = (r.Left + QuadInset) * sx, rr = (r.Right - QuadInset) * sx;
    const double t = (r.Top + QuadInset) * sy, b = (r.Bottom - QuadInset) * sy;
    const int32_t x1 = int32_t(std::trunc(l)) + left, x2 = int32_t(std::trunc(rr)) + left;
    const int32_t y1 = int32_t(std::trunc(t)) + top, y2 = int32_t(std::trunc(b)) + top;
    c = {TPoint{x1, y1}, TPoint{x2, y1}, TPoint{x2, y2}, TPoint{x1, y2}};
    // The outline uses sorted corners, but the handles keep the marquee's own direction: with X1
    // greater than X2 the two x values trade places, so corner 0 stays at the X1, Y1 end.
    const double qx1 = (Marquee.X1 <= Marquee.X2 ? l : rr) + left,
                 qx2 = (Marquee.X1 <= Marquee.X2 ? rr : l) + left;
    const double qy1 = (Marquee.Y1 <= Marquee.Y2 ? t : b) + top,
                 qy2 = (Marquee.Y1 <= Marquee.Y2 ? b : t) + top;
    handleQuad = {TFloatPoint{qx1, qy1}, TFloatPoint{qx2, qy1}, TFloatPoint{qx2, qy2}, TFloatPoint{qx1, qy2}};
  } else if (Mode != smDefine && !IsEmpty) {
    for (int k = 0; k < 4; ++k) {
      c[k] = TPoint{int32_t(std::trunc(g.ZoomedWidth * Corners[k].X / g.ImageWidth)) + left,
                    int32_t(std::trunc(g.ZoomedHeight * Corners[k].Y / g.ImageHeight)) + top};
      handleQuad[k] = PointToFloatPoint(c[k]);
    }
  } else {
    return;
  }
  for (int k = 0; k < 4; ++k) {
    const TPoint a = c[k], b = c[(k + 1) % 4];
    // Clipping to the window keeps the rasters short at high zoom; AntsBounds therefore covers
    // only the visible part of the outline.
    RasterClippedLine(a.X, a.Y, b.X, b.Y, client, Outline[k]);
    TRect bounds;
    GetRasterBounds(Outline[k], true, bounds);
    AntsBounds = UnionRects(AntsBounds, bounds);
  }
  // Adds the new place to what is already gathered. The old place is there from the last Paint, so
  // one invalidation both removes the old drawing and shows the new.
  InvalidBounds = UnionRects(InvalidBounds, AntsBounds);
  if (Mode == smDefine && !IsEditingRect) return;
  GetHandleLayout(handleQuad, HandlePoints, HandleDirections);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (row != 1 || col != 1)
        InvalidBounds = UnionRects(InvalidBounds, BoxAround(HandlePoints[row][col], 4));
}

void TSelectionTask::Redraw(bool updateNow) {
  // The outline comes before the invalidation, which needs its bounds, and before the cursor,
  // whose hit test reads the new handle positions.
  if (IsCurrent) UpdateOutline();
  InvalidateGathered();
  if (updateNow && Area->HandleAllocated()) Area->Update();
  UpdateCursor();
}

void TSelectionTask::InvalidateGathered() {
  if (!IsEmptyRect(InvalidBounds) && Area->HandleAllocated()) Area->InvalidateRect(InvalidBounds);
  InvalidBounds = TRect{};
}

void TSelectionTask::UpdateCursor() {
  if (!IsCurrent || IsBusy) return;
  if (Mode == smDefine && !IsEditingRect) {
    Area->SetCursor(crSelection);
    return;
  }
  // A float shows the same pointer for every hit; only an edited marquee goes on to the sizing
  // arrows. A hit inside it leaves both parts of h at 0 and keeps the default pointer.
  THandle h;
  const bool hit = HitTest(h);
  if (!IsEditingRect) {
    Area->SetCursor(hit ? TCursor(crDefault) : crSelection);
    return;
  }
  if (!hit) {
    Area->SetCursor(crSelection);
    return;
  }
  TCursor cursor = crDefault;
  if (h.Y == 0 && h.X != 0)
    cursor = crSizeWE;
  else if (h.X == 0 && h.Y != 0)
    cursor = crSizeNS;
  else if (h.X != 0 && h.X == -h.Y)
    cursor = crSizeNESW;
  else if (h.X != 0)
    cursor = crSizeNWSE;
  Area->SetCursor(cursor);
}

void TSelectionTask::AntsTimerTick(TObject*) {
  const bool shown = (Mode == smDefine && !IsMarqueeEmpty) || IsEditingRect || (Mode != smDefine && !IsEmpty);
  if (!shown) return;
  ++AntsTick;
  // The tick draws nothing itself. It invalidates the areas that the last Paint left in
  // InvalidBounds, and the paint that follows picks up the new AntsTick.
  InvalidateGathered();
}

void TSelectionTask::Paint(TPixels* pixels) {
  TPictureTask::Paint(pixels);
  const bool marquee = ShowsMarquee(*this);
  if (Mode == smDefine && !marquee) return;
  if (Mode != smDefine && !IsEditingRect && IsEmpty) return;
  // The part being painted, in client coordinates: a paint of part of the
  // window comes in a buffer of that part's size, its origin moved.
  const TRect painted = SubtractPointFromRect(pixels->ClipRect, pixels->Origin);
  if (!IsBusy && (IsEditingRect || Mode != smDefine)) {
    // A triangular wave over 16 ticks: tick 0 gives 510 * 160 / 512 + 96 = 255, and tick 8 gives
    // 256 * 160 / 512 + 96 = 176, so the handles fade between those two levels.
    const int32_t level = ((std::abs(255 - (AntsTick * 32) % 512) + 255) * 160) / 512 + 96;
    const uint8_t l = uint8_t(std::min(level, 255));
    const TRGBA light{l, l, l, l}, dark{0, 0, 0, 128};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        if (!HasHandle(*this, row, col)) continue;
        const TPoint p = HandlePoints[row][col];
        const bool corner = row != 1 && col != 1;
        // Half sizes: marquee and resize handles are 7 pixels wide at corners and 5 on edges,
        // while rotate and skew use 11 and 9.
        const TRect box =
            BoxAround(p, IsEditingRect || Mode == smResize ? (corner ? 3 : 2) : (corner ? 5 : 4));
        if (!RectsOverlap(box, painted)) continue;
        if (IsEditingRect) {
          pixels->FrameRect(box, light);
          pixels->FillRectOver(InflateRectXY(box, -1, -1), dark);
        } else if (Mode == smResize) {
          pixels->FillRectOver(InflateRectXY(box, -1, -1), light);
          pixels->FrameRectOver(box, dark);
        } else if (Mode == smRotate) {
          TRaster circle;
          RasterEllipse(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3, circle);
          pixels->FillRaster(circle, light, true);
          pixels->DrawRaster(circle, dark, true);
        } else {
          const TFloatPoint d = HandleDirections[row][col];
          const TFloatPoint across{-d.Y, d.X};
          const TFloatPoint at = PointToFloatPoint(p);
          TFloatPoint apex, base;
          double half;
          // The tip points away from the shape in both cases. The signs differ because corner
          // directions point outward and edge directions inward.
          if (corner) {
            apex = AddFloatPoints(at, ScaleFloatPoint(d, 3));
            base = SubtractFloatPoints(at, ScaleFloatPoint(d, 3));
            half = 4;
          } else {
            apex = SubtractFloatPoints(at, ScaleFloatPoint(d, 2));
            base = AddFloatPoints(at, ScaleFloatPoint(d, 2));
            half = 3;
          }
          const TPoint tri[3] = {RoundFloatPoint(apex),
                                 RoundFloatPoint(AddFloatPoints(base, ScaleFloatPoint(across, half))),
                                 RoundFloatPoint(SubtractFloatPoints(base, ScaleFloatPoint(across, half)))};
          pixels->FillPolygon(3, tri, light, true);
          pixels->DrawPolygon(3, tri, dark, true, true);
        }
        // Recording each drawn box lets the next timer tick or Redraw invalidate it, which keeps
        // the pulse going and clears the handle once it moves.
        InvalidBounds = UnionRects(InvalidBounds, box);
      }
  }
  int32_t phase = AntsTick % 8;
  for (const TRaster& r : Outline) {
    pixels->DrawRasterColors(r, AntsColors.data(), int32_t(AntsColors.size()), phase, false, true);
    // Carrying the point count over makes the dashes run on round the corners. At tick 2, a first
    // edge of 13 points starts the second at 15, the same place in the pattern as 7.
    phase += r.Count;
  }
  InvalidBounds = UnionRects(InvalidBounds, AntsBounds);
}
