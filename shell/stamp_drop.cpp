// A stamp dragged from a stamp browser and dropped on the picture: stamped
// there as one undo step (or made a float while the selection commands are
// on), or, dropped with the right button, the stamp menu opens there.
#include <memory>

#include "canvas/area.h"
#include "canvas/document_container.h"
#include "canvas/selection_task.h"
#include "canvas/stamp_task.h"
#include "controls/stamp_browser.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/program_paths.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/context_menus.h"
#include "shell/factories.h"
#include "widgets/drag.h"
#include "widgets/menu.h"

namespace {

// The graphic at the drop rectangle's size, smoothly stretched.
std::unique_ptr<TPixels> StampPicture(TGraphic* graphic, int32_t width, int32_t height) {
  auto picture = std::make_unique<TPixels>(width, height);
  picture->Clear();
  if (dynamic_cast<TMetafile*>(graphic)) {
    picture->RenderGraphic(graphic, true);
  } else if (auto* pixels = dynamic_cast<TPixels*>(graphic)) {
    picture->StretchDraw(picture->Bounds, pixels, true);
  } else {
    TPixels converted;
    converted.Assign(graphic);
    picture->StretchDraw(picture->Bounds, &converted, true);
  }
  return picture;
}

void DropAsFloat(TGraphic* graphic, const TRect& rect, TFrame* frame) {
  auto* selection = dynamic_cast<TSelectionTask*>(SelectionTask);
  if (!selection) return;
  if (Area->Task == SelectionTask && selection->IsFloatShown) selection->DropFloat(true);
  Area->SetTask(SelectionTask);
  selection->SetFloat(rect, graphic, false, frame->PaperColor);
  if (selection->Mode == smDefine) selection->SetMode(smResize);
  if (Area->CanFocus()) Area->SetFocus();
  Area->Repaint();
}

void StampIntoFrame(TGraphic* graphic, const TRect& rect, TFrame* frame) {
  TPixels* work = Area->Pixels.get();
  if (!work) return;
  const TRect part = IntersectRects(rect, work->ClipRect);
  if (IsEmptyRect(part)) return;
  std::unique_ptr<TPixels> picture = StampPicture(graphic, rect.Width(), rect.Height());
  {
    TUpdateScope bracket(*frame->Changes);
    work->DrawOver(rect.Left, rect.Top, picture.get());
    frame->SetPictureRect(work, part);
    Area->RefreshRect(part);
  }
  if (StampTask) Area->SetTask(StampTask);
}

}  // namespace

void TFactories::StampDropped(TDrag* drag, bool accepted) {
  if (!accepted || !drag || !Area || !Images || !CommandSet) return;
  auto* thing = dynamic_cast<TStampThing*>(drag->Thing);
  TFrame* frame = Images->CurrentFrame;
  if (!thing || !frame) return;
  // The drag window, from the screen into the area's client coordinates.
  const TRect window = drag->BoundsRect();
  const TPoint topLeft = Area->ScreenToClient({window.Left, window.Top});
  const TRect client{topLeft.X, topLeft.Y, topLeft.X + window.Width(), topLeft.Y + window.Height()};
  // Beside the visible picture nothing happens, not even with an earlier
  // drop's place.
  if (!RectsOverlap(client, IntersectRects(Area->ImageRect, Area->ClientRect()))) return;
  CommandSet->StampDropRect = Area->ClientToImageRect(client);

  if (thing->IsRightButton) {
    // The menu's commands act on StampDropRect.
    if (Menus.Stamp) PopupStampMenu(CommandSet->StampDropRect, drag->CursorPoint, Menus.Stamp);
    return;
  }

  auto* stamp = dynamic_cast<TStampTask*>(StampTask);
  if (!stamp || stamp->StampFileName.empty() || !IsExistingFile(stamp->StampFileName)) return;
  std::unique_ptr<TGraphic> graphic;
  try {
    graphic.reset(LoadFileAsGraphic(stamp->StampFileName));
  } catch (...) {
    return;  // a stamp that cannot be read stamps nothing
  }
  if (!graphic || graphic->GetEmpty()) return;
  const TRect& rect = CommandSet->StampDropRect;
  if (IsEmptyRect(rect)) return;
  if (CommandSet->SelectionCommandsOn)
    DropAsFloat(graphic.get(), rect, frame);
  else
    StampIntoFrame(graphic.get(), rect, frame);
}
