/*
 * Paints free-hand dots, smooth curves and rays while the pen moves, reading Area->Samples, where
 * index 3 is the newest. Dots paint at the pen itself, curves hold samples back until a segment
 * has its neighbours, and rays run from a fixed start to the pen. Each batch of dabs goes through
 * Stroke and is followed by StrokePainted. The dot and curve tools also run the shape timer, which
 * their finish and cancel methods stop.
 */
#include "canvas/free_hand_tasks.h"

#include <algorithm>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "platform/input_age.h"
#include "raster/rasters.h"

namespace {

// The centre of the pixel that holds the 16.16 coordinate.
constexpr int32_t PixelCentre(int32_t fixed) {
  // Drops the fraction and sets it to one half: 0x00054000 (5.25) becomes 0x00058000 (5.5).
  // Negative values round down as SamplePixel does, so -0.25 gives -0.5, the centre of pixel -1.
  return static_cast<int32_t>((static_cast<uint32_t>(fixed) & 0xFFFF0000u) | 0x8000u);
}

TPoint SamplePixel(const TPenSample& s) { return TPoint{s.X >> 16, s.Y >> 16}; }

// One batch of dabs as one stroke; the stroke ends also when a dab raises.
template <typename TDabs>
void Stroke(TDabs&& dabs) {
  TPainter* painter = Editor->Painter;
  painter->BeginStroke();
  try {
    dabs(painter);
  } catch (...) {
    painter->EndStroke();
    throw;
  }
  painter->EndStroke();
}

constexpr bool HasNibFlag(int32_t flags) { return (flags & edNibAll) != 0; }

// The pen rests once it has not moved for 100 ms. A move handled late (the
// program was busy with the dabs before it) has been resting for as long as
// it waited already: only the rest of the 100 ms is left to wait.
uint32_t RestInterval() {
  constexpr uint32_t rest = 100;
  // A message 30 ms old leaves 70 ms. The cap at 99 keeps the result at 1 or more, however old the
  // message is.
  return rest - std::min(InputMessageAge(), rest - 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFreeHandDotsTask

TFreeHandDotsTask::TFreeHandDotsTask(const std::string& name) : TShapeTask(name) {}

void TFreeHandDotsTask::PaintDot(int32_t x, int32_t y, int32_t pressure) {
  Stroke([&](TPainter* painter) { painter->Dab(PixelCentre(x), PixelCentre(y), pressure); });
  StrokePainted();
}

void TFreeHandDotsTask::Activate() {
  TShapeTask::Activate();
  Area->LastDrawingTask = this;
}

void TFreeHandDotsTask::DoBeginOperation() {
  TShapeTask::DoBeginOperation();
  // A spray nib goes on painting while the pen stands still, so OnTimer repeats the dot; other
  // nibs paint on the press and on moves alone.
  if (IsSprayNib()) StartTimer(20);
}

void TFreeHandDotsTask::DoCancelOperation() {
  // The spray must not go on after its stroke was taken back.
  StopTimer();
  TShapeTask::DoCancelOperation();
}

void TFreeHandDotsTask::DoFinishOperation() {
  StopTimer();
  TShapeTask::DoFinishOperation();
}

void TFreeHandDotsTask::CaptureLost() {
  if (IsBusy) FinishOperation();
}

void TFreeHandDotsTask::PenDown() {
  if (IsBusy) return;
  BeginOperation();
  // BeginOperation may leave the task idle, and then nothing may be painted.
  if (!IsBusy) return;
  const TPenSample& s = Area->Samples[3];
  PaintDot(s.X, s.Y, s.Pressure);
}

void TFreeHandDotsTask::PenUp() {
  if (IsBusy) FinishOperation();
}

void TFreeHandDotsTask::PenMove(int32_t kind) {
  if (!IsCurrent || kind < pkPressure || kind > pkStroke) return;
  TShapeTask::PenMove(kind);
  if (!IsBusy) return;
  const TPenSample& s = Area->Samples[3];
  const TPenSample& previous = Area->Samples[2];
  const TPoint p = SamplePixel(s), q = SamplePixel(previous);
  // Compares whole pixels, so a move from 5.1 to 5.9 paints nothing unless the pressure changed
  // too.
  if (p.X != q.X || p.Y != q.Y || s.Pressure != previous.Pressure) PaintDot(s.X, s.Y, s.Pressure);
}

void TFreeHandDotsTask::EditorChanged(TObject* sender, int32_t flags) {
  TShapeTask::EditorChanged(sender, flags);
  if (!IsCurrent || !IsBusy || !HasNibFlag(flags)) return;
  // The nib can change in the middle of a stroke, so the timer has to follow it.
  if (IsSprayNib())
    StartTimer(20);
  else
    StopTimer();
}

void TFreeHandDotsTask::OnTimer() {
  if (!IsBusy) return;
  const TPenSample& s = Area->Samples[3];
  PaintDot(s.X, s.Y, s.Pressure);
}

// ---------------------------------------------------------------------------
// TFreeHandCurveTask

TFreeHandCurveTask::TFreeHandCurveTask(const std::string& name) : TShapeTask(name) {}

void TFreeHandCurveTask::PaintNewestDot(int32_t pressure) {
  const TPenSample& s = Area->Samples[3];
  Stroke([&](TPainter* painter) { painter->Dab(PixelCentre(s.X), PixelCentre(s.Y), pressure); });
  StrokePainted();
}

void TFreeHandCurveTask::Activate() {
  TShapeTask::Activate();
  Area->LastDrawingTask = this;
}

void TFreeHandCurveTask::DoBeginOperation() {
  PendingCount = 0;
  TShapeTask::DoBeginOperation();
  if (IsSprayNib()) StartTimer(20);
}

void TFreeHandCurveTask::DoCancelOperation() {
  // No idle flush or spraying for a stroke that was taken back.
  HasMoved = false;
  StopTimer();
  TShapeTask::DoCancelOperation();
}

void TFreeHandCurveTask::DoFinishOperation() {
  HasMoved = false;
  StopTimer();
  TShapeTask::DoFinishOperation();
}

void TFreeHandCurveTask::PenDown() {
  if (IsBusy) return;
  BeginOperation();
  if (!IsBusy) return;
  PaintNewestDot(Area->Samples[3].Pressure);
}

void TFreeHandCurveTask::PenUp() {
  if (!IsBusy) return;
  // The flush must come before the operation ends, or the stroke would stop short of the pen.
  DrawSegment(true);
  FinishOperation();
}

void TFreeHandCurveTask::PenMove(int32_t kind) {
  if (!IsCurrent || kind < pkPressure || kind > pkStroke) return;
  TShapeTask::PenMove(kind);
  if (!IsBusy) return;
  if (kind == pkPressure) {
    // The first dot thickens while the pen is pressed harder.
    if (!HasMoved && !IsSprayNib()) PaintNewestDot(Area->Samples[3].Pressure);
    return;
  }
  HasMoved = true;
  if (!IsSprayNib()) StartTimer(RestInterval());
  // PendingCount covers the samples still waiting for a segment, including the end of the last one
  // drawn. After a flush it is 1; two moves raise it to 3, the middle segment brings it back to 2,
  // and from then on each move draws one segment.
  ++PendingCount;
  if (PendingCount > 2) DrawSegment(false);
}

void TFreeHandCurveTask::OnTimer() {
  if (!IsBusy) return;
  if (!IsSprayNib()) {
    // The pen rested: complete the curve up to it.
    HasMoved = false;
    StopTimer();
    DrawSegment(true);
  } else if (PendingCount < 3) {
    // Too few samples for a middle segment, so the spray just thickens at the pen.
    PaintNewestDot(Area->Samples[3].Pressure);
  } else {
    DrawSegment(true);
  }
}

void TFreeHandCurveTask::EditorChanged(TObject* sender, int32_t flags) {
  TShapeTask::EditorChanged(sender, flags);
  if (!IsCurrent || !IsBusy || !HasNibFlag(flags) || ShapeTimerOwner != this) return;
  if (IsSprayNib())
    StartTimer(20);
  else if (HasMoved)
    StartTimer(100);
  else
    StopTimer();
}

void TFreeHandCurveTask::DrawSegment(bool flush) {
  if (!(PendingCount > 2 || (flush && PendingCount > 1))) return;
  const auto& s = Area->Samples;
  TRaster& raster = Raster;
  Stroke([&](TPainter* painter) {
    if (PendingCount > 2) {
      // The middle segment from s1 to s2; its first point was painted before.
      const TPoint p0 = SamplePixel(s[0]), p1 = SamplePixel(s[1]), p2 = SamplePixel(s[2]),
                   p3 = SamplePixel(s[3]);
      raster.Count = 0;
      RasterCurveSegment(p0, p1, p2, p3, p0 == p1, false, raster);
      if (Editor->IsAntiAliasing) SmoothRaster(raster, false, raster);
      // Pressure runs evenly from s1 to s2: with 100, 200 and five points, n is 4 and the dabs get
      // 125, 150, 175 and 200. Starting at 1 also means n is never 0 in the division.
      const int64_t a = s[1].Pressure, b = s[2].Pressure, n = raster.Count - 1;
      for (int32_t i = 1; i < raster.Count; ++i)
        painter->Dab(raster.Points[size_t(i)].X, raster.Points[size_t(i)].Y,
                     static_cast<int32_t>(((n - i) * a + i * b) / n));
      --PendingCount;
    }
    // A flush with three pending samples draws both segments, as the count has just dropped to 2.
    // No sample follows s3 yet, so it stands in for its own successor.
    if (flush && PendingCount > 1) {
      // The last segment from s2 up to the pen.
      const TPoint p1 = SamplePixel(s[1]), p2 = SamplePixel(s[2]), p3 = SamplePixel(s[3]);
      raster.Count = 0;
      RasterCurveSegment(p1, p2, p3, p3, false, true, raster);
      if (Editor->IsAntiAliasing) SmoothRaster(raster, false, raster);
      const int64_t a = s[2].Pressure, b = s[3].Pressure, n = raster.Count;
      for (int32_t i = 1; i < raster.Count; ++i)
        painter->Dab(raster.Points[size_t(i)].X, raster.Points[size_t(i)].Y,
                     static_cast<int32_t>(((n - i) * a + i * b) / n));
      --PendingCount;
    }
  });
  StrokePainted();
}

// ---------------------------------------------------------------------------
// TLineRaysTask

TLineRaysTask::TLineRaysTask(const std::string& name) : TShapeTask(name) {}

void TLineRaysTask::Activate() {
  TShapeTask::Activate();
  Area->LastDrawingTask = this;
}

// StartPoint stays fixed for the whole operation. State 0 makes PenMove draw nothing until PenDown
// has set State 1.
void TLineRaysTask::DoBeginOperation() {
  const TPenSample& s = Area->Samples[3];
  State = 0;
  StartScreen = TPoint{s.ScreenX, s.ScreenY};
  StartPoint = EndPoint = SamplePixel(s);
  TShapeTask::DoBeginOperation();
}

// State tells a drag from two clicks. A press gives 1; moving away gives 2, and the release then
// finishes. A release still in 1 gives 3, where rays follow the raised pen; the next press gives
// 4, the first move after it 5, and the release finishes.
void TLineRaysTask::PenDown() {
  if (!IsBusy) {
    // Kept from the first press, because DrawRay needs the sign later, when the pen may be up.
    IsEraser = Area->Samples[3].Pressure < 0;
    BeginOperation();
    if (IsBusy) State = 1;
  } else if (State == 3) {
    State = 4;
  } else {
    FinishOperation();
  }
}

void TLineRaysTask::PenUp() {
  if (!IsBusy) return;
  if (State == 1)
    State = 3;
  else
    FinishOperation();
}

void TLineRaysTask::PenMove(int32_t kind) {
  if (!IsCurrent || (kind != pkMoved && kind != pkStroke)) return;
  TShapeTask::PenMove(kind);
  if (!IsBusy || State == 0) return;
  const TPenSample& s = Area->Samples[3];
  // IsDrawOnDrag counts the first move as a drag even at the same screen position.
  if (State == 1 && (IsDrawOnDrag || s.ScreenX != StartScreen.X || s.ScreenY != StartScreen.Y)) State = 2;
  if (State == 4) {
    // The first move after the second press draws no ray; later ones do, with the pen's real
    // pressure.
    State = 5;
    return;
  }
  DrawRay();
}

void TLineRaysTask::DrawRay() {
  const TPenSample& s = Area->Samples[3];
  EndPoint = SamplePixel(s);
  TRaster& raster = Raster;
  RasterLine(StartPoint.X, StartPoint.Y, EndPoint.X, EndPoint.Y, raster);
  const int64_t p0 = IsEraser ? -128 : 128;
  // Before a drag, and between the clicks, the ray has full pressure along its whole length.
  const int64_t p1 = (State == 1 || State == 3) ? p0 : s.Pressure;
  Stroke([&](TPainter* painter) {
    const int64_t n = raster.Count - 1;
    for (int32_t i = 0; i < raster.Count; ++i) {
      // Blends from p0 at the start to p1 at the pen: 128 and 64 over five points give 128, 112,
      // 96, 80 and 64. A ray of one point has n = 0 and takes the mean, 96.
      const int32_t pressure = static_cast<int32_t>(n == 0 ? (p0 + p1) / 2 : (p0 * (n - i) + i * p1) / n);
      painter->Dab(raster.Points[size_t(i)].X, raster.Points[size_t(i)].Y, pressure);
    }
  });
  StrokePainted();
  // The next ray begins at StartPoint again, not where this one's last dab fell.
  Editor->Painter->ResetLastDab();
}
