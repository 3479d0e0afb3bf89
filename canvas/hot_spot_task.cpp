/*
 * Moves one point of the current frame with the pen or by key steps and draws a crosshair there.
 * HotSpot is a working copy: Activate and ImagesChanged read it from the frame, presses and pen
 * samples move it, and StoreHotSpot writes it back when the operation finishes or after a key
 * step. During a drag the frame therefore keeps its old value.
 */
#include "canvas/hot_spot_task.h"

#include "canvas/area.h"
#include "canvas/tool_cursors.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "foundation/geometry.h"
#include "foundation/tablet.h"
#include "raster/pixels.h"

namespace {

// Hot-spot, picture and structure changes; not the picture pixels, delay,
// paper, zero angle, heading, loop or file name.
constexpr int32_t dcHotSpotRelevant = static_cast<int32_t>(0xFE8FFF9Cu);

TFrame* CurrentFrame() { return Images ? Images->CurrentFrame : nullptr; }

}  // namespace

void PaintHotSpotCrosshair(TPixels* pixels, TPoint c) {
  const TRGBA white{255, 255, 255, 192}, black{0, 0, 0, 192};
  // The right and bottom edges are exclusive: with c.X = 100 the left arm covers 81 to 96 and the
  // right one 104 to 119, 16 pixels each.
  const TRect arms[4] = {
      {c.X, c.Y - 19, c.X + 1, c.Y - 3},
      {c.X, c.Y + 4, c.X + 1, c.Y + 20},
      {c.X - 19, c.Y, c.X - 3, c.Y + 1},
      {c.X + 4, c.Y, c.X + 20, c.Y + 1},
  };
  for (const TRect& arm : arms) {
    pixels->FillRectOverAround(InflateRectXY(arm, 1, 1), arm, black);
    pixels->FillRectOver(arm, white);
  }
  for (const TPoint d : {TPoint{0, -2}, TPoint{0, 2}, TPoint{-2, 0}, TPoint{2, 0}})
    pixels->FillRectOver(MakeBounds(c.X + d.X, c.Y + d.Y, 1, 1), black);
}

THotSpotTask::THotSpotTask(const std::string& name) : TPictureTask(name) {}

void THotSpotTask::Activate() {
  TPictureTask::Activate();
  RegisterHotSpotCursor();
  Area->SetCursor(crHotSpot);
  if (TFrame* frame = CurrentFrame()) {
    HotSpot = frame->HotSpot;
    Area->Invalidate();
  }
}

void THotSpotTask::Deactivate() {
  Area->SetCursor(crDefault);
  TPictureTask::Deactivate();
}

void THotSpotTask::PenDown() {
  BeginOperation();
  if (IsBusy) HotSpot = Area->ClientToImage(TPoint{Tablet->X, Tablet->Y});
}

void THotSpotTask::PenMove(int32_t kind) {
  if (!IsCurrent || kind < pkPressure || kind > pkStroke) return;
  if (IsBusy) {
    const TPenSample& s = Area->Samples[3];
    // The shift rounds down, so a sample half a pixel left of the picture (-32768) gives -1 and
    // not 0.
    HotSpot = TPoint{s.X >> 16, s.Y >> 16};
    Area->Invalidate();
  }
  StatusChanged();
}

void THotSpotTask::PenUp() { FinishOperation(); }

void THotSpotTask::DoFinishOperation() {
  // The base call takes the pending undo placeholder out of the history before the frame is
  // changed.
  TPictureTask::DoFinishOperation();
  StoreHotSpot();
}

void THotSpotTask::StoreHotSpot() {
  if (TFrame* frame = CurrentFrame()) frame->SetHotSpot(HotSpot);
}

bool THotSpotTask::KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) {
  if (isEnter || isEscape) {
    Area->SetTask(Area->LastShapeTask);
    return true;
  }
  // A key step during a drag is refused, as the next sample would overwrite it.
  if (IsBusy || (dx == 0 && dy == 0)) return false;
  HotSpot = TPoint{HotSpot.X + dx, HotSpot.Y + dy};
  StoreHotSpot();
  return true;
}

void THotSpotTask::ImagesChanged(TObject* sender, int32_t flags) {
  TPictureTask::ImagesChanged(sender, flags);
  if (!IsCurrent || !(flags & dcHotSpotRelevant)) return;
  if (TFrame* frame = CurrentFrame()) HotSpot = frame->HotSpot;
  Area->Invalidate();
}

void THotSpotTask::Paint(TPixels* pixels) {
  TPictureTask::Paint(pixels);
  if (CurrentFrame()) PaintHotSpotCrosshair(pixels, Area->ImageToClient(HotSpot));
}
