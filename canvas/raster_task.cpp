/*
 * Keeps a rasterised shape and its mirrors in step with input and editor state, and paints the
 * finished shape through the editor's painter. Beginning an operation, a modifier change while
 * busy and certain editor changes lead to RebuildShape, which refills the four rasters and passes
 * on to RefreshShape. That recomposes the union of the old and new preview areas, then invalidates
 * the client area gathered in ShapeClientRect. Previews draw the mirrors from the rasters, while
 * final painting hands over only the first raster.
 */
#include "canvas/raster_task.h"

#include <memory>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "brushes/stroke.h"
#include "canvas/area.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "raster/pixels.h"

namespace {

// The editor changes that reshape the preview: colour, anti-aliasing, symmetry.
constexpr int32_t edShapeFlags = 0xF1F000;
// What the inherited handlers still get while a shape is drawn.
constexpr int32_t edPassedWhileShaping = static_cast<int32_t>(0xFF0F0FFFu);

TRGBA HalfAlpha(TRGBA c) {
  c.A = MultiplyTable[c.A][128];
  return c;
}

// One stroke; the stroke ends also when painting raises.
template <typename TPaint>
void Stroke(TPaint&& paint) {
  TPainter* painter = Editor->Painter;
  painter->BeginStroke();
  try {
    paint(painter);
  } catch (...) {
    painter->EndStroke();
    throw;
  }
  painter->EndStroke();
}

}  // namespace

TRasterTask::TRasterTask(const std::string& name) : TShapeTask(name) {}

// Without an override the first raster keeps the zero count set when the operation begins, so a
// refresh finds no shape to measure.
void TRasterTask::BuildRaster(TRaster&, std::vector<int32_t>&) {}

void TRasterTask::Activate() {
  TShapeTask::Activate();
  LastShift = TShiftState{};
  Area->LastDrawingTask = this;
}

void TRasterTask::Deactivate() {
  TShapeTask::Deactivate();
  for (TRaster& r : Rasters) ClearRaster(r);
}

void TRasterTask::DoBeginOperation() {
  // The last operation's points and areas go first, otherwise the first refresh would join its old
  // rectangle to the new one.
  for (TRaster& r : Rasters) r.Count = 0;
  SegmentCounts.clear();
  ShapeRect = TRect{};
  ShapeClientRect = TRect{};
  TShapeTask::DoBeginOperation();
  RebuildShape();
}

void TRasterTask::DoCancelOperation() {
  // Read before the inherited handler runs, so the area to recompose does not depend on what that
  // call leaves in the field.
  const TRect changed = ChangedRect;
  TShapeTask::DoCancelOperation();
  ShapeRect = UnionRects(ShapeRect, changed);
  RefreshShape();
}

void TRasterTask::DoFinishOperation() {
  const TRect changed = ChangedRect;
  TShapeTask::DoFinishOperation();
  ShapeRect = UnionRects(ShapeRect, changed);
  RefreshShape();
}

void TRasterTask::ShiftSeen(TShiftState shift) {
  if (shift == LastShift) return;
  // Recorded even when idle, so an operation begun later starts from the current modifiers; only a
  // busy shape is rebuilt.
  LastShift = shift;
  if (IsBusy) RebuildShape();
}

void TRasterTask::KeyDown(uint16_t& key, TShiftState shift) {
  TShapeTask::KeyDown(key, shift);
  ShiftSeen(shift);
}

void TRasterTask::KeyUp(uint16_t& key, TShiftState shift) {
  TShapeTask::KeyUp(key, shift);
  ShiftSeen(shift);
}

// The pointer's events carry the modifiers as they are: a key let go while
// a dialog had the keyboard (Ctrl+S, Ctrl+D) would otherwise stay held for
// the shapes.
void TRasterTask::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TShapeTask::MouseDown(button, shift, x, y);
  ShiftSeen(shift.Keys());
}

void TRasterTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TShapeTask::MouseMove(shift, x, y);
  ShiftSeen(shift.Keys());
}

void TRasterTask::EditorChanged(TObject* sender, int32_t flags) {
  if (!IsCurrent || !IsBusy) {
    TShapeTask::EditorChanged(sender, flags);
    return;
  }
  // The mask holds back bits 0xF0F000 from the inherited handler. Bit 0x010000 is in both
  // constants, so it is passed on and also rebuilds the shape.
  TShapeTask::EditorChanged(sender, flags & edPassedWhileShaping);
  if (flags & edShapeFlags) {
    // Marks the whole image for repainting, so the refresh invalidates it even where the shape
    // covers only a small part.
    ShapeClientRect = Area->ImageRect;
    RebuildShape();
  }
}

void TRasterTask::RebuildShape() {
  BuildRaster(Rasters[0], SegmentCounts);
  // Mirrors are emptied before the axes are tested, so switching an axis off leaves no stale copy
  // to draw.
  for (size_t i = 1; i < 4; ++i) Rasters[i].Count = 0;
  const TPixels* pixels = Area->Pixels.get();
  if (Editor->IsSymmetry && !pixels->GetEmpty()) {
    const TEditorSymmetry& s = *Editor->Symmetry;
    int32_t mw = 0, mh = 0;
    GetSymmetryAxes(s, *pixels, mw, mh);
    if (s.IsHorz) MirrorRaster(Rasters[0], true, false, mw, mh, Rasters[1]);
    if (s.IsVert) MirrorRaster(Rasters[0], false, true, mw, mh, Rasters[2]);
    if (s.IsHorz && s.IsVert) MirrorRaster(Rasters[0], true, true, mw, mh, Rasters[3]);
  }
  RefreshShape();
}

void TRasterTask::RefreshShape() {
  TRect r{};
  if (IsBusy) {
    for (const TRaster& raster : Rasters) {
      TRect b;
      GetRasterBounds(raster, Editor->IsAntiAliasing, b);
      if (raster.Count > 0) r = UnionRects(r, b);
    }
  }
  // Covers both where the preview was and where it is: moving from columns 10-20 to 15-30
  // recomposes 10-30, which erases the old part. When not busy, r stays empty and the old preview
  // is simply wiped.
  const TRect s = UnionRects(ShapeRect, r);
  if (!IsEmptyRect(s)) {
    ShapeRect = r;
    Area->ComposeDisplayRect(s);
    ShapeClientRect = UnionRects(ShapeClientRect, Area->ImageToClientRectOuter(s));
  }
  if (!IsEmptyRect(ShapeClientRect)) {
    // The pending area is copied and cleared before the call, so a refresh reached from the
    // invalidation would not repeat it.
    const TRect client = ShapeClientRect;
    ShapeClientRect = TRect{};
    Area->InvalidateClientRect(client);
  }
}

void TRasterTask::ComposeOutlinePreview(bool halfAlphaMirrors) {
  TPixels* display = Area->DisplayPixels.get();
  const bool smooth = Editor->IsAntiAliasing;
  const TRGBA color = Editor->Color;
  display->DrawRaster(Rasters[0], color, smooth);
  const TRGBA mirrorColor = halfAlphaMirrors ? HalfAlpha(color) : color;
  for (size_t i = 1; i < 4; ++i)
    if (Rasters[i].Count > 0) display->DrawRaster(Rasters[i], mirrorColor, smooth);
}

// Only the shape itself is filled; its mirrors are drawn as outlines with reduced alpha.
void TRasterTask::ComposeFilledPreview() {
  TPixels* display = Area->DisplayPixels.get();
  const bool smooth = Editor->IsAntiAliasing;
  const TRGBA color = Editor->Color;
  display->FillRaster(Rasters[0], color, smooth);
  const TRGBA mirrorColor = HalfAlpha(color);
  for (size_t i = 1; i < 4; ++i)
    if (Rasters[i].Count > 0) display->DrawRaster(Rasters[i], mirrorColor, smooth);
}

void TRasterTask::PaintOutline(bool isEraser) {
  const TRaster& raster = Rasters[0];
  if (raster.Count <= 0) return;
  // The sign tells the painter's calls whether to erase: negative for the eraser, with the same
  // magnitude either way.
  const int32_t pressure = isEraser ? -128 : 128;
  // The mirrors are not dabbed: the painter repeats each dab mirrored itself.
  Stroke([&](TPainter* painter) { DabRaster(*painter, raster, pressure, pressure); });
  StrokePainted();
  Editor->Painter->ResetLastDab();
}

void TRasterTask::PaintFilled(bool isEraser) {
  const TRaster& raster = Rasters[0];
  if (raster.Count <= 0) return;
  const TPixels* pixels = Area->Pixels.get();
  TPixels* mask = nullptr;
  TRect r{};
  TPixels::CreatePolygonMask(raster, TRGBA{255, 255, 255, 255}, mask, r, pixels->Origin, pixels->ClipRect,
                             Editor->IsAntiAliasing);
  // Takes ownership of the mask at once, so it is freed on the early return and also when the
  // stroke raises.
  std::unique_ptr<TPixels> owned(mask);
  if (!mask) return;
  // The centre of R in 16.16: (L + R) / 2 * 65536 is whole.
  const int32_t cx = static_cast<int32_t>((int64_t(r.Left) + r.Right) * 32768);
  // With r.Top 10 and r.Bottom 15, 25 * 32768 gives 819200, which is 12.5 in 16.16. The product is
  // formed in 64 bits, and the narrowed result holds only for centres from -32768 up to, but not
  // including, 32768.
  const int32_t cy = static_cast<int32_t>((int64_t(r.Top) + r.Bottom) * 32768);
  const int32_t pressure = isEraser ? -128 : 128;
  Stroke([&](TPainter* painter) {
    painter->PaintShape(cx, cy, pressure, r.Left, r.Top, mask, MakeSizeRect(mask->Width, mask->Height));
  });
  StrokePainted();
}
