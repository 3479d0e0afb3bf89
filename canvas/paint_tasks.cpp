/*
 * Keeps a working copy of the shown frame in Area->Pixels and runs the operations that tools
 * perform on it. TPictureTask loads the copy, follows document changes and holds a placeholder
 * undo step while an operation runs, so that undo can cancel it. TPaintTask adds a brush session:
 * strokes change the copy and widen ChangedRect, and the end of the operation either restores that
 * area from the frame or stores it there. The constraint functions at the end adjust points for
 * Shift and Ctrl.
 */
#include "canvas/paint_tasks.h"

#include <algorithm>
#include <cstdlib>

#include "brushes/editor.h"
#include "brushes/painter.h"
#include "canvas/area.h"
#include "canvas/canvas_rendering.h"
#include "canvas/shown_frame.h"
#include "canvas/tool_cursors.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/resource_cursors.h"
#include "foundation/changes.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/rgba_colors.h"
#include "foundation/texts/txt_consts.h"
#include "platform/forms.h"
#include "platform/window_api.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/scrolling.h"

bool IsDrawOnDrag = false;

namespace {

bool UndoListUpdating() { return UndoList && UndoList->Changes.GetUpdating(); }
// Without a document list this reports an update in progress, so callers leave the document alone.
bool ImagesUpdating() { return !Images || Images->Changes->GetUpdating(); }
TFrame* CurrentFrame() { return Images ? Images->CurrentFrame : nullptr; }
TImage* CurrentImage() { return Images ? Images->CurrentImage : nullptr; }

TRect PixelsBounds(const TPixels* pixels) { return MakeSizeRect(pixels->Width, pixels->Height); }

// Both area buffers composed afresh over the whole picture, the client repainted.
void RecomposeWhole() {
  const TRect whole = PixelsBounds(Area->Pixels.get());
  Area->ComposeBackgroundRect(whole);
  Area->ComposeDisplayRect(whole);
  Area->Invalidate();
}

// A white cross 17 pixels across with a hollow centre and a black outline,
// and a soft shadow when the system draws cursor shadows.
TCursorImage MakePaintCursorImage(bool shadow) {
  constexpr int32_t centre = 8;
  auto onCross = [](int32_t x, int32_t y) {
    const int32_t dx = std::abs(x - centre), dy = std::abs(y - centre);
    // The arms cover the distances 2 to 8 from the centre, which leaves the centre and the pixels
    // next to it open.
    return (dx == 0 && dy >= 2 && dy <= 8) || (dy == 0 && dx >= 2 && dx <= 8);
  };
  return MakeOutlinedCursorImage(20, TPoint{centre, centre}, onCross, 255, 0, shadow);
}

}  // namespace

void RegisterPaintCursor() {
  const bool shadow = HasCursorShadow();
  RegisterResourceCursor(crPaint, "PAINT", "PAINTSHADOW", shadow,
                         [shadow] { return MakePaintCursorImage(shadow); });
}

// ---------------------------------------------------------------------------
// TPictureTaskUndo

TPictureTaskUndo::TPictureTaskUndo(TUndoHistory* history, TPictureTask* task)
    : TUndo(history, txtUndoPendingStep), Task(task) {
  DeleteAfterUndo = true;
  // Counts the placeholders that point to the task, so that its destructor knows whether any must
  // forget it.
  ++Task->UndoCount;
}

TPictureTaskUndo::~TPictureTaskUndo() {
  if (Task) --Task->UndoCount;
  Task = nullptr;
}

void TPictureTaskUndo::Undo() {
  // Nothing in the document has changed yet, so undoing this step means dropping the pending
  // operation.
  if (Task && Task->IsCurrent) Task->CancelOperation();
}

void TPictureTaskUndo::ForgetObject(TObject* obj) {
  // The placeholder can outlive its task; with a null Task both Undo and the destructor leave it
  // alone.
  if (obj == Task) Task = nullptr;
}

// ---------------------------------------------------------------------------
// TPictureTask

TPictureTask::TPictureTask(const std::string& name) : TTask(name) {}

TPictureTask::~TPictureTask() {
  if (UndoCount > 0 && UndoList) UndoList->ForgetObject(this);
}

void TPictureTask::ReloadWorkingCopy() {
  // Declared before the update scope and so destroyed after it: the repaint is requested once the
  // update has ended, also when an exception leaves the method.
  struct TInvalidateAfter {
    ~TInvalidateAfter() { Area->Invalidate(); }
  } invalidateAfter;
  TUpdateScope scope(*Area->Changes);
  TFrame* frame = ShownFrame();
  if (frame && frame->Picture) {
    Area->Pixels->SetSize(frame->Picture->Width, frame->Picture->Height);
    Area->Pixels->CopyFrom(0, 0, frame->Picture.get());
  } else {
    // An empty copy gives an all-zero geometry and makes CanBegin refuse.
    Area->Pixels->SetSize(0, 0);
  }
  Area->InvalidateImage();
  Area->UpdateGeometry(true);
}

void TPictureTask::Activate() {
  TTask::Activate();
  // Picture tools share the working copy, so switching between two of them needs no reload.
  if (!dynamic_cast<TPictureTask*>(Area->PreviousTask)) ReloadWorkingCopy();
}

void TPictureTask::Deactivate() {
  // Finishes rather than cancels, so changing the tool keeps the pending work.
  FinishOperation();
  TTask::Deactivate();
}

void TPictureTask::DoBeginOperation() {
  TImage* image = CurrentImage();
  // The pointer is not kept here: the placeholder is given its history and is later found there by
  // DoCancelOperation.
  if (image && image->History.get()) new TPictureTaskUndo(image->History.get(), this);
}

void TPictureTask::DoCancelOperation() {
  // The placeholder goes unless the history is the one removing it (an undo).
  TImage* image = CurrentImage();
  if (!UndoListUpdating() && !ImagesUpdating() && image && image->History) {
    TUndoHistory* history = image->History.get();
    const int32_t current = history->Current();
    if (current >= 0 && current < history->Count()) {
      // The type check protects real undo steps: the current item is deleted only when it is a
      // placeholder.
      if (auto* placeholder = dynamic_cast<TPictureTaskUndo*>(history->Items(current))) delete placeholder;
    }
  }
  AutoScroll()->Stop();
}

// The qualified call bypasses virtual dispatch. A plain one would reach
// TPaintTask::DoCancelOperation and throw away the strokes that are to be stored.
void TPictureTask::DoFinishOperation() { TPictureTask::DoCancelOperation(); }

// Near the edge the scroll step grows with the distance, up to 16: x = 0 gives -4, x = -20 gives
// -16, and in a client 500 wide x = 499 gives 3. It starts while a mouse button is held.
void TPictureTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (!IsBusy) return;
  const int32_t width = Area->ClientWidth(), height = Area->ClientHeight();
  int32_t dx = 0, dy = 0;
  if (x <= 3)
    dx = std::max(x - 4, -16);
  else if (x >= width - 4)
    dx = std::min(x - width + 4, 16);
  if (y <= 3)
    dy = std::max(y - 4, -16);
  else if (y >= height - 4)
    dy = std::min(y - height + 4, 16);
  if (shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle))
    AutoScroll()->Start(Area, dx, dy);
}

void TPictureTask::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  if (IsBusy) AutoScroll()->Stop();
  TTask::MouseUp(button, shift, x, y);
}

void TPictureTask::MouseWheel(TShiftState shift, int32_t wheelDelta, TPoint& mousePos) {
  const TAreaGeometry& g = Area->Geometry;
  if (g.ImageWidth == 0 || g.ImageHeight == 0 || wheelDelta == 0 || shift.Contains(ssMiddle)) return;
  const TPoint p = Area->ScreenToClient(mousePos);
  const int32_t zoom = Area->NextZoom(wheelDelta);
  {
    // The scope joins the anchor and the zoom into one update; it ends before the new geometry is
    // read below.
    TUpdateScope scope(*Area->Changes);
    Area->SetZoomAnchor(p.X - Area->ImageRect.Left, p.Y - Area->ImageRect.Top, p.X, p.Y);
    Area->SetZoom(zoom, Area->IsGrid, Area->IsTransparent);
  }
  // Where the anchored picture point lies now; the pointer follows it there.
  const TZoomAnchor& a = Area->ZoomAnchor;
  TPoint q;
  // Avoids a division by zero; the client centre serves when the anchor has no size.
  if (a.AnchorZoomedWidth == 0 || a.AnchorZoomedHeight == 0) {
    q = TPoint{Area->ClientWidth() / 2, Area->ClientHeight() / 2};
  } else {
    // Scales the anchor to the new size: 50 of 200 zoomed pixels becomes 100 of 400, counted from
    // the left edge of the image.
    q.X = MulDiv64(a.AnchorX, Area->Geometry.ZoomedWidth, a.AnchorZoomedWidth) + Area->ImageRect.Left;
    q.Y = MulDiv64(a.AnchorY, Area->Geometry.ZoomedHeight, a.AnchorZoomedHeight) + Area->ImageRect.Top;
    q.X = ClampInt(q.X, 0, Area->ClientWidth() - 1);
    q.Y = ClampInt(q.Y, 0, Area->ClientHeight() - 1);
  }
  if (q.X == p.X && q.Y == p.Y) return;
  // The caller's position is updated along with the real pointer, so both agree afterwards.
  mousePos = Area->ClientToScreen(q);
  SetCursorPos(mousePos);
}

void TPictureTask::GetGeometry(TAreaGeometry& geometry) {
  geometry = TAreaGeometry{};
  geometry.ImageWidth = Area->Pixels->Width;
  geometry.ImageHeight = Area->Pixels->Height;
  if (geometry.ImageWidth == 0 || geometry.ImageHeight == 0) return;
  // The product is taken in 64 bits to avoid overflow, and the size is kept at 1 or more: 3 pixels
  // at 25 percent would otherwise give 0.
  const int64_t zw = int64_t(geometry.ImageWidth) * Area->Zoom / 100;
  const int64_t zh = int64_t(geometry.ImageHeight) * Area->Zoom / 100;
  geometry.ZoomedWidth = static_cast<int32_t>(std::max<int64_t>(1, zw));
  geometry.ZoomedHeight = static_cast<int32_t>(std::max<int64_t>(1, zh));
  geometry.ExtentWidth = geometry.ZoomedWidth + 32;
  geometry.ExtentHeight = geometry.ZoomedHeight + 32;
}

void TPictureTask::ComposeBackground() { ComposePictureBackground(); }
void TPictureTask::ComposeDisplay() { ComposePictureDisplay(); }
void TPictureTask::PaintThumbnail(TPixels* pixels, const TRect& rect) { PaintPictureThumbnail(pixels, rect); }
void TPictureTask::Paint(TPixels* pixels) { PaintPicture(pixels); }

void TPictureTask::AreaChanged(TObject*, int32_t flags) {
  if (!IsCurrent) return;
  if (flags & acOnionSkins) RecomposeWhole();
  if (flags & (acZoom | acZoomMarks | 0x800)) Area->Invalidate();
}

void TPictureTask::EditorChanged(TObject*, int32_t flags) {
  // The axes are drawn in Paint over the composed picture, so a repaint is enough.
  if (IsCurrent && (flags & (edSymmetry | edSymmetryHorz | edSymmetryVert | edSymmetryAxes)))
    Area->InvalidateClientRect(Area->ImageRect);
}

// Closes a running operation before the document changes under it: an undo or redo cancels it, any
// other change stores it first. Errors are shown here and do not reach the code that starts the
// update.
void TPictureTask::ImagesBeginUpdate(TObject*) {
  if (!IsCurrent || !IsBusy) return;
  try {
    if (UndoListUpdating())
      CancelOperation();
    else
      FinishOperation();
  } catch (...) {
    ShowCurrentException();
  }
}

void TPictureTask::ImagesChanged(TObject*, int32_t flags) {
  if (!IsCurrent) return;
  // The flags removed here need no repaint of their own. The rest is handled by growing effort:
  // pixels alone, then hot spot or paper, then a full reload.
  int32_t f = flags & ~(dcFrameDelay | dcImageZeroAngle | dcImageIsHeading | dcImageIsLoop | dcImageFileName);
  // The loop and heading flags decide which frames neighbour the first and
  // last ones: the onion skins are composed again as for a moved hot spot.
  if (Area->OnionSkins != 0 && (flags & (dcImageIsHeading | dcImageIsLoop))) f |= dcFrameHotSpot;
  if (f == 0) return;
  TFrame* frame = ShownFrame();
  if ((f & ~dcFramePictureAll) == 0) {
    if (!frame) {
      Area->InvalidateImage();
      return;
    }
    const TRect dirty = Images->Changes->GetDirtyRect();
    // The working copy is neither copied nor refreshed here, so this flag alone suits a change
    // whose pixels the copy already holds.
    if (f == dcFramePictureRect) {
      Area->InvalidateImageRect(dirty);
    } else if (f == dcFramePicture || f == (dcFramePicture | dcFramePictureRect)) {
      Area->Pixels->CopyFromWithin(0, 0, frame->Picture.get(), dirty);
      Area->RefreshRect(dirty);
      Area->InvalidateImageRect(dirty);
    } else {
      const TRect whole = PixelsBounds(Area->Pixels.get());
      Area->Pixels->CopyFrom(0, 0, frame->Picture.get());
      Area->RefreshRect(whole);
      Area->InvalidateImageRect(whole);
    }
    return;
  }
  // The picture's own pixels are unchanged, so a running operation may go on and just the buffers
  // are composed again.
  if ((f & ~(dcFrameHotSpot | dcFramePaper)) == 0) {
    if (!frame) return;
    RecomposeWhole();
    if (f & dcFramePaper) Area->InvalidateImage();
    return;
  }
  // Any other change may alter the frame or its size, so the operation is dropped before the copy
  // is replaced.
  CancelOperation();
  ReloadWorkingCopy();
}

bool TPictureTask::CanBegin() {
  if (Area->Pixels->GetEmpty()) return false;
  return !ImagesUpdating() && CurrentFrame() != nullptr;
}

// ---------------------------------------------------------------------------
// TPaintTask

TPaintTask::TPaintTask(const std::string& name) : TPictureTask(name) {}

void TPaintTask::Activate() {
  TPictureTask::Activate();
  // The base class does not reload when coming from another picture tool, but the symmetry axes
  // must now appear.
  if (!dynamic_cast<TPaintTask*>(Area->PreviousTask)) Area->Invalidate();
}

void TPaintTask::DoBeginOperation() {
  TPictureTask::DoBeginOperation();
  ChangedRect = TRect{};
  if (TFrame* frame = CurrentFrame())
    Editor->BeginSession(Area->Pixels.get(), frame->Picture.get(), ColorToRGBA(frame->PaperColor, 255),
                         frame->PaperPicture.get());
}

// The session ends in every case. The result is the frame to update with the changed area clipped
// to the picture, or null when the document is updating, no frame exists or nothing was painted.
TFrame* TPaintTask::EndPaintSession(TRect& changed) {
  Editor->EndSession();
  TFrame* frame = CurrentFrame();
  if (ImagesUpdating() || !frame) return nullptr;
  changed = IntersectRects(ChangedRect, PixelsBounds(Area->Pixels.get()));
  ChangedRect = TRect{};
  return IsEmptyRect(changed) ? nullptr : frame;
}

void TPaintTask::DoCancelOperation() {
  TPictureTask::DoCancelOperation();
  TRect r;
  if (TFrame* frame = EndPaintSession(r)) {
    // The frame has not been touched during the session, so its pixels undo the strokes in the
    // copy.
    Area->Pixels->CopyFromWithin(0, 0, frame->Picture.get(), r);
    Area->RefreshRect(r);
  }
}

void TPaintTask::DoFinishOperation() {
  TPictureTask::DoFinishOperation();
  TRect r;
  // By now the base call has removed the placeholder, so it does not stay below the step for this
  // change.
  if (TFrame* frame = EndPaintSession(r)) frame->SetPictureRect(Area->Pixels.get(), r);
}

void TPaintTask::GetStatusText(std::string& text) {
  std::string base;
  TTask::GetStatusText(base);
  // base is "|" + Name + "." + ...: the painter's caption goes before the name.
  text = "|" + Editor->Painter->Caption + " - " + base.substr(1);
}

void TPaintTask::PenMove(int32_t kind) {
  if (IsCurrent && (kind == pkMoved || kind == pkStroke)) StatusChanged();
}

void TPaintTask::EditorChanged(TObject* sender, int32_t flags) {
  TPictureTask::EditorChanged(sender, flags);
  // A change of brush during a session leaves the operation running.
  if ((flags & (edNib | edPainter)) && !Editor->IsSession) CancelOperation();
  // The status text names the brush.
  if (IsCurrent && (flags & edPainter)) StatusChanged();
}

void TPaintTask::Paint(TPixels* pixels) {
  TPictureTask::Paint(pixels);
  PaintSymmetryAxes(pixels);
}

void TPaintTask::StrokePainted() {
  const TRect stroke = Editor->Painter->StrokeRect;
  // The union over all strokes is what finishing stores or cancelling restores, while the refresh
  // covers just the latest stroke.
  ChangedRect = UnionRects(ChangedRect, stroke);
  Area->RefreshRect(stroke);
  Area->Update();
}

// ---------------------------------------------------------------------------
// Point constraints

void ConstrainLine(const TPoint& start, TPoint& p, TShiftState shift) {
  if (!shift.Contains(ssShift)) return;
  int32_t dx = p.X - start.X, dy = p.Y - start.Y;
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  // True when neither distance is twice the other; the line then becomes diagonal with the longer
  // one. From (0, 0) the point (10, 7) becomes (10, 10), while (10, 5) becomes (10, 0).
  if (ax < 2 * ay && ay < 2 * ax) {
    if (ay < ax)
      dy = dy < 0 ? -ax : ax;
    else
      dx = dx < 0 ? -ay : ay;
    p = TPoint{start.X + dx, start.Y + dy};
  } else if (ax < ay) {
    p.X = start.X;
  } else {
    p.Y = start.Y;
  }
}

void ConstrainRect(TPoint& start, TPoint& p, TShiftState shift) {
  if (shift.Contains(ssShift)) {
    int32_t dx = p.X - start.X, dy = p.Y - start.Y;
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    // The shorter side is stretched to the longer one: (10, -4) from (0, 0) becomes (10, -10). A
    // side of zero length goes the negative way.
    if (ay > ax)
      dx = dx > 0 ? ay : -ay;
    else
      dy = dy > 0 ? ax : -ax;
    p = TPoint{start.X + dx, start.Y + dy};
  }
  // The start becomes the centre: with start (5, 5) and p (8, 9) it moves to (2, 1). This follows
  // the Shift step so that the result stays square. As start is overwritten, repeated calls need
  // the original point each time.
  if (shift.Contains(ssCtrl)) start = TPoint{2 * start.X - p.X, 2 * start.Y - p.Y};
}
