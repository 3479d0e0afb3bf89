/*
 * Turns one pen press into one filled region: PenDown builds a mask from the pixels similar to the
 * one under the pen, and PaintMask sends it through the painter as a single stroke. The mask is
 * computed before BeginOperation, so from the picture as it stood at the press.
 */
#include "canvas/fill_tasks.h"

#include <memory>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "canvas/multi_point_tasks.h"
#include "platform/timer.h"
#include "raster/flood_fill.h"
#include "raster/pixels.h"

TFillTask::TFillTask(const std::string& name, bool isGlobal) : TShapeTask(name), IsGlobal(isGlobal) {
  SetPixelCursor(true);
}

void TFillTask::Activate() {
  TShapeTask::Activate();
  Area->LastDrawingTask = this;
}

void TFillTask::PenDown() {
  const TPixels* pixels = Area->Pixels.get();
  if (pixels->GetEmpty() || IsBusy) return;
  const TPenSample s = Area->Samples[3];
  TPixels* rawMask = nullptr;
  TRect bounds{};
  CreateFloodFillMask(*pixels, s.X >> 16, s.Y >> 16, Editor->ColorTolerance, IsGlobal,
                      TRGBA{255, 255, 255, 255}, rawMask, bounds, Editor->IsAntiAliasing);
  std::unique_ptr<TPixels> mask(rawMask);
  BeginOperation();
  if (!IsBusy) return;
  // The operation is finished also when painting raises, so that no
  // placeholder stays behind.
  try {
    // Without a mask the operation still begins and ends, but paints nothing.
    if (mask) PaintMask(s, mask.get(), bounds);
  } catch (...) {
    FinishOperation();
    throw;
  }
  FinishOperation();
}

void TFillTask::PaintMask(const TPenSample& s, const TPixels* mask, const TRect& bounds) {
  TPainter* painter = Editor->Painter;
  painter->BeginStroke();
  try {
    // Just the sign of the pressure counts: -5 becomes -128, while 0 and 40 both become 128.
    painter->PaintShape(s.X, s.Y, s.Pressure < 0 ? -128 : 128, 0, 0, mask, bounds);
  } catch (...) {
    painter->EndStroke();
    throw;
  }
  painter->EndStroke();
  StrokePainted();
}

void InitializeShapeTools() {
  ShapeTimerOwner = nullptr;
  ShapeTimer();
}

void FinalizeShapeTools() {
  FinalizeShapeTimer();
  FinalizeLastPoints();
}
