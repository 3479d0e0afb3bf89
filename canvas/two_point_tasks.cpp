/*
 * Turns a start and an end point into a raster shape while the pen moves, then paints it when the
 * operation finishes. TSimpleRasterTask runs the press and drag states and keeps the two raw
 * points; the shape classes turn these into points in BuildRaster, and the outline and fill bases
 * decide how the result is previewed and painted. Boxed shapes also keep their constrained corners
 * for the status text, while polygons and stars share one vertex routine.
 */
#include "canvas/two_point_tasks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "foundation/geometry.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"

namespace {

// A vertex coordinate kept within the rasterisers' range.
int32_t VertexCoordinate(double v) {
  // The clamp comes before the cast, because casting a double outside the int32_t range is
  // undefined. 40000.7 gives 32767, and -3.9 gives -3.
  return static_cast<int32_t>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

}  // namespace

void RegularPolygonRaster(TPoint centre, TPoint toward, int32_t n, bool star, TRaster& raster) {
  n = std::clamp(n, 3, 50);
  double r = 0, a = 0;
  // With both points equal there is no direction to measure, so radius and angle stay 0 and all
  // the vertices fall on the centre.
  if (centre != toward) {
    const TFloatPoint d{double(toward.X) - centre.X, double(toward.Y) - centre.Y};
    r = GetFloatPointLength(d);
    a = GetFloatPointAngle(d);
  }
  const int32_t count = star ? 2 * n : n;
  std::vector<TPoint> vertices(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // A star has 2 * n vertices at half the angular step, and the odd ones sit at a third of the
    // radius. Five points give ten vertices 36 degrees apart.
    const double t = star ? a + std::numbers::pi * i / n : a + 2 * std::numbers::pi * i / n;
    const double radius = star && (i & 1) ? r / 3 : r;
    // Angle 0 points to smaller Y. The added 0.5 measures from the middle of the centre pixel, so
    // truncation treats both sides alike: centre (10, 10), radius 5, angle 0 and n = 4 give (10,
    // 5), (15, 10), (10, 15) and (5, 10).
    vertices[size_t(i)] = TPoint{VertexCoordinate(centre.X + 0.5 + radius * std::sin(t)),
                                 VertexCoordinate(centre.Y + 0.5 - radius * std::cos(t))};
  }
  RasterPolygon(count, vertices.data(), true, raster);
}

// ---------------------------------------------------------------------------
// TSimpleRasterTask

TSimpleRasterTask::TSimpleRasterTask(const std::string& name) : TRasterTask(name) {}

// State and points are set before the base call, so whatever that call triggers already sees the
// new operation. State 0 makes PenMove leave the shape alone until PenDown has seen the operation
// start.
void TSimpleRasterTask::DoBeginOperation() {
  const TPenSample& s = Area->Samples[3];
  State = 0;
  StartScreen = TPoint{s.ScreenX, s.ScreenY};
  StartPoint = EndPoint = NewestPixel();
  TRasterTask::DoBeginOperation();
}

// Press, drag, release runs 1, 2, finish; two clicks run 1, 3, 4, finish. A press in any other
// state ends the shape. BeginOperation may leave the task idle, hence the second IsBusy test.
void TSimpleRasterTask::PenDown() {
  if (!IsBusy) {
    IsEraser = Area->Samples[3].Pressure < 0;
    BeginOperation();
    if (IsBusy) State = 1;
  } else if (State == 1) {
    State = 3;
  } else if (State == 3) {
    State = 4;
  } else {
    FinishOperation();
  }
}

void TSimpleRasterTask::PenUp() {
  if (!IsBusy) return;
  if (State == 1)
    State = 3;
  else
    FinishOperation();
}

void TSimpleRasterTask::PenMove(int32_t kind) {
  if (!IsCurrent || (kind != pkMoved && kind != pkStroke)) return;
  TRasterTask::PenMove(kind);
  if (!IsBusy || State == 0) return;
  const TPenSample& s = Area->Samples[3];
  // The drag test compares client points, not picture pixels, so a move within one enlarged
  // picture pixel still counts as a drag. Without a move, the release leads to state 3 and the
  // shape waits for its second point.
  if (State == 1 && (IsDrawOnDrag || s.ScreenX != StartScreen.X || s.ScreenY != StartScreen.Y)) State = 2;
  if (State == 4) State = 5;
  EndPoint = NewestPixel();
  RebuildShape();
}

// ---------------------------------------------------------------------------
// Outlined and filled

void TDrawSimpleRasterTask::ComposeDisplay() {
  TSimpleRasterTask::ComposeDisplay();
  if (IsBusy) ComposeOutlinePreview(false);
}

void TDrawSimpleRasterTask::DoFinishOperation() {
  // Painting comes before the base ends the operation, and uses the eraser choice made at the
  // first press.
  PaintOutline(IsEraser);
  TSimpleRasterTask::DoFinishOperation();
}

TFillSimpleRasterTask::TFillSimpleRasterTask(const std::string& name) : TSimpleRasterTask(name) {
  SetPixelCursor(true);
}

void TFillSimpleRasterTask::ComposeDisplay() {
  TSimpleRasterTask::ComposeDisplay();
  if (IsBusy) ComposeFilledPreview();
}

void TFillSimpleRasterTask::DoFinishOperation() {
  PaintFilled(IsEraser);
  TSimpleRasterTask::DoFinishOperation();
}

// ---------------------------------------------------------------------------
// Status text of the boxed shapes

template <typename TBase>
void TBoxedShapeTask<TBase>::GetStatusText(std::string& text) {
  if (!this->IsBusy) {
    TBase::GetStatusText(text);
    return;
  }
  const TPoint s = ShapeStart, p = ShapeEnd;
  // Corners may come in any order and both belong to the shape: (7, 4) and (3, 9) give X 3, Y 4,
  // width 5 and height 6.
  text = "|" + Editor->Painter->Caption + " - " + this->Name + "." + "|" + txtXLabel +
         FormatInt(std::min(s.X, p.X)) + "|" + txtYLabel + FormatInt(std::min(s.Y, p.Y)) + "|" +
         txtWidthLabel + FormatInt(std::abs(p.X - s.X) + 1) + "|" + txtHeightLabel +
         FormatInt(std::abs(p.Y - s.Y) + 1);
}

// The member bodies live in this file and the header declares these instances extern, so a further
// base needs a line in both places.
template class TBoxedShapeTask<TDrawSimpleRasterTask>;
template class TBoxedShapeTask<TFillSimpleRasterTask>;

void TLineSingleTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  ShapeStart = StartPoint;
  ShapeEnd = EndPoint;
  // The constraint works on copies. StartPoint and EndPoint stay as the pen gave them, so the next
  // build can follow a changed LastShift.
  ConstrainLine(ShapeStart, ShapeEnd, LastShift);
  RasterLine(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y, raster);
  StatusChanged();
}

namespace {

// The box of the ellipse and rectangle tools, constrained.
template <typename TTool>
void ConstrainedBox(TTool& tool, TPoint& start, TPoint& end) {
  // Outlined and filled variants get the same corners from here; they differ only in what their
  // base does with the raster.
  start = tool.StartPoint;
  end = tool.EndPoint;
  ConstrainRect(start, end, tool.LastShift);
}

}  // namespace

void TEllipseOutlineTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  ConstrainedBox(*this, ShapeStart, ShapeEnd);
  RasterEllipse(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y, raster);
  StatusChanged();
}

void TEllipseFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  ConstrainedBox(*this, ShapeStart, ShapeEnd);
  RasterEllipse(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y, raster);
  StatusChanged();
}

void TRectangleOutlineTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  ConstrainedBox(*this, ShapeStart, ShapeEnd);
  RasterRectangle(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y, raster);
  StatusChanged();
}

void TRectangleFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  ConstrainedBox(*this, ShapeStart, ShapeEnd);
  RasterRectangle(ShapeStart.X, ShapeStart.Y, ShapeEnd.X, ShapeEnd.Y, raster);
  StatusChanged();
}

// ---------------------------------------------------------------------------
// Regular polygons and stars

template <typename TBase>
void TVertexShapeTask<TBase>::EditorChanged(TObject* sender, int32_t flags) {
  TBase::EditorChanged(sender, flags);
  // A new vertex count matters only to a shape in progress; otherwise the next BuildRaster reads
  // it from the editor anyway.
  if (this->IsCurrent && this->IsBusy && (flags & edVerticesCount)) this->RebuildShape();
}

template class TVertexShapeTask<TDrawSimpleRasterTask>;
template class TVertexShapeTask<TFillSimpleRasterTask>;

void TRegularPolygonSimpleTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  RegularPolygonRaster(StartPoint, EndPoint, Editor->VerticesCount, false, raster);
}

void TRegularPolygonFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  RegularPolygonRaster(StartPoint, EndPoint, Editor->VerticesCount, false, raster);
}

void TStarTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  RegularPolygonRaster(StartPoint, EndPoint, Editor->VerticesCount, true, raster);
}

void TStarFilledTask::BuildRaster(TRaster& raster, std::vector<int32_t>&) {
  RegularPolygonRaster(StartPoint, EndPoint, Editor->VerticesCount, true, raster);
}
