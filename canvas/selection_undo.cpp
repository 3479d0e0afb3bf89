/*
 * Records one step of the selection tool and plays it back in both directions. The constructor
 * takes Before and After from the same moment; SavePixels must then run ahead of each overwriting
 * of the frame, and Finish or UpdateCorners brings After up to date. Undo and Redo share Restore,
 * which sets the task's fields and swaps the kept pixels with the frame's. One buffer thus serves
 * both directions, which holds only while undo and redo alternate. ForgetObject clears the
 * pointers to objects that go away, so the methods test Frame and Task before use.
 */
#include "canvas/selection_undo.h"

#include <memory>

#include "canvas/area.h"
#include "canvas/selection_support.h"
#include "document/document_changes.h"
#include "document/frames.h"
#include "document/phases.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"

using namespace selection_support;

TSelectionTaskUndo* NewestSelectionUndo(TSelectionTask* task) {
  TImage* image = CurrentImage();
  if (!image || !image->History) return nullptr;
  TUndoHistory* history = image->History.get();
  const int32_t current = history->Current();
  if (current < 0 || current >= history->Count()) return nullptr;
  auto* undo = dynamic_cast<TSelectionTaskUndo*>(history->Items(current));
  if (!undo || undo->Task != task || undo->Frame != CurrentFrame()) return nullptr;
  return undo;
}

// Needs a current image with a history and a task with content; only the frame may be null. Taking
// both states now makes the record count as unchanged until something is saved or updated.
TSelectionTaskUndo::TSelectionTaskUndo(const std::string& name, TSelectionTask* task)
    : TUndo(CurrentImage()->History.get(), name), Frame(CurrentFrame()), Task(task) {
  if (Frame) ++Frame->UndoReferences;
  ++Task->UndoRefCount;
  Take(Before);
  Take(After);
}

// The contents are released even when the task was forgotten, because the record holds its own
// references. The counters are touched only on objects still known.
TSelectionTaskUndo::~TSelectionTaskUndo() {
  if (Before.Content) Before.Content->Release();
  if (After.Content) After.Content->Release();
  Before.Content = After.Content = nullptr;
  if (Frame) --Frame->UndoReferences;
  if (Task) --Task->UndoRefCount;
  Frame = nullptr;
  Task = nullptr;
}

void TSelectionTaskUndo::Take(TSelectionState& s) {
  if (!Task) return;
  TSelectionTaskOriginal* content = Task->Content;
  // The new reference is added before the old one is released: when both are the same content, the
  // other order could drop its last reference.
  content->AddRef();
  if (s.Content) s.Content->Release();
  s.Content = content;
  s.State = Task->State;
  s.Corners = Task->Corners;
  s.Bounds = Task->Bounds;
  s.IsUntransformed = Task->IsUntransformed;
  s.Mode = Task->IsCurrent ? Task->Mode : smDefine;
  s.HalfStepX = Task->HalfStepX;
  s.HalfStepY = Task->HalfStepY;
}

void TSelectionTaskUndo::SavePixels(const TRect& rect) {
  if (!Frame) return;
  const TPixels* picture = Frame->Picture.get();
  const TRect clipped = IntersectRects(rect, picture->Bounds);
  if (IsEmptyRect(clipped)) return;
  if (!Pixels) {
    auto kept = std::make_unique<TPixels>(clipped.Right - clipped.Left, clipped.Bottom - clipped.Top);
    // The picture is shifted so that the kept area starts at 0, 0. For 10, 20 to 30, 50 the buffer
    // is 20 by 30 and the picture is laid at -10, -20.
    kept->CopyFrom(-clipped.Left, -clipped.Top, picture);
    Pixels = std::move(kept);
    PixelsRect = clipped;
    return;
  }
  const TRect u = UnionRects(PixelsRect, clipped);
  // An area already covered keeps its first saved pixels, even if the frame was painted since.
  if (u == PixelsRect) return;
  auto kept = std::make_unique<TPixels>(u.Right - u.Left, u.Bottom - u.Top);
  // Only the added surroundings come from the frame as it is now; the part kept before comes from
  // the old buffer, since the frame may have changed there. Columns 10..20 joined with 15..30 give
  // 10..30, with the old buffer at offset 0. The union can include corners that lie in neither
  // rectangle.
  kept->CopyFromAround(-u.Left, -u.Top, picture, OffsetRectXY(PixelsRect, -u.Left, -u.Top));
  kept->CopyFrom(PixelsRect.Left - u.Left, PixelsRect.Top - u.Top, Pixels.get());
  Pixels = std::move(kept);
  PixelsRect = u;
}

void TSelectionTaskUndo::Finish() { Take(After); }

// Content, mode and half steps stay as last taken, so a step that replaces the content needs
// Finish.
void TSelectionTaskUndo::UpdateCorners() {
  if (!Task) return;
  After.State = Task->State;
  After.Corners = Task->Corners;
  After.Bounds = Task->Bounds;
  After.IsUntransformed = Task->IsUntransformed;
}

// Contents are compared by pointer, and kept pixels count as a change whatever they hold.
bool TSelectionTaskUndo::IsUnchanged() const {
  return Before.State == After.State && Before.Content == After.Content &&
         SameQuad(Before.Corners, After.Corners) && Before.IsUntransformed == After.IsUntransformed &&
         Before.Mode == After.Mode && !Pixels;
}

void TSelectionTaskUndo::SelectFrame() {
  if (!Frame || !Images || Images->CurrentFrame == Frame) return;
  TPhase* phase = Frame->Owner;
  TImage* image = phase ? phase->Owner : nullptr;
  if (!image || image->Owner != Images) return;
  // The earlier value is put back rather than false, since a caller may have set the flag already.
  const bool wasSelf = Task && Task->IsSelfChange;
  if (Task) Task->IsSelfChange = true;
  try {
    // The scope closes inside the try block, so whatever the end of the update reports still finds
    // IsSelfChange set. The selections go from image to phase to frame, each index being one
    // within its owner.
    TUpdateScope scope(*Images->Changes);
    Images->SetImageSelection(TRangeSelection{image->Index, 1, image->Index});
    Images->SetPhaseSelection(TRangeSelection{phase->Index, 1, phase->Index});
    Images->SetFrameSelection(TRangeSelection{Frame->Index, 1, Frame->Index});
  } catch (...) {
    if (Task) Task->IsSelfChange = wasSelf;
    throw;
  }
  if (Task) Task->IsSelfChange = wasSelf;
}

void TSelectionTaskUndo::Undo() { Restore(Before); }
void TSelectionTaskUndo::Redo() { Restore(After); }

void TSelectionTaskUndo::ForgetObject(TObject* obj) {
  if (obj == Frame) Frame = nullptr;
  if (obj == Task) Task = nullptr;
}

void TSelectionTaskUndo::Restore(const TSelectionState& s) {
  TSelectionTask* task = Task;
  if (!task) return;
  const bool hasContent = s.Content && s.Content->Graphic;
  task->HideFloat();
  // Its destructor pairs ShowFloat with the HideFloat above on every way out, exceptions included.
  struct TShowAfter {
    TSelectionTask* Task;
    ~TShowAfter() { Task->ShowFloat(); }
  } showAfter{task};

  SelectFrame();
  // The running operation ends before the fields are assigned, so the restored state has the last
  // word.
  task->CancelOperation();
  if (hasContent && !task->IsCurrent && Area) Area->SetTask(task);

  task->OperationRect = TRect{};
  task->Mode = hasContent ? s.Mode : smDefine;
  task->IsEditingRect = false;
  task->IsMarqueeEmpty = true;
  task->IsEmpty = !hasContent;
  task->State = s.State;
  // The same content is rendered again only when its corners moved or the anti-aliasing setting
  // has changed since the last rendering.
  if (task->Content == s.Content) {
    if (SameQuad(task->Corners, s.Corners)) {
      if (AntiAliasing() != task->RenderedAntiAliasing) task->IsRendered = false;
    } else {
      task->IsRendered = false;
      task->Corners = s.Corners;
      task->Bounds = s.Bounds;
    }
  } else {
    task->SetContent(s.Content);
    task->MetafilePixels.reset();
    task->IsRendered = false;
    task->Corners = s.Corners;
    task->Bounds = s.Bounds;
  }
  task->IsUntransformed = s.IsUntransformed;
  // Comes after the branches above because they may clear IsRendered, while an empty float has
  // nothing to render.
  if (task->IsEmpty) {
    task->FloatPixels->SetSize(0, 0);
    task->IsRendered = true;
  }

  if (Pixels && Frame) {
    task->IsSelfChange = true;
    try {
      {
        TUpdateScope scope(*Frame->Changes);
        // After the swap Pixels holds what the frame showed until now, ready for the opposite
        // direction.
        Frame->Picture->SwapWith(PixelsRect.Left, PixelsRect.Top, Pixels.get());
        Frame->InvalidateRect(PixelsRect);
        Frame->Changes->Changed(dcFramePicture);
      }
      if (task->IsCurrent && Frame == CurrentFrame()) {
        Area->Pixels->CopyFromWithin(0, 0, Frame->Picture.get(), PixelsRect);
        task->ChangedRect = UnionRects(task->ChangedRect, PixelsRect);
        task->RefreshChanged();
      }
    } catch (...) {
      task->IsSelfChange = false;
      if (Area) Area->InvalidateImageRect(PixelsRect);
      throw;
    }
    task->IsSelfChange = false;
    if (Area) Area->InvalidateImageRect(PixelsRect);
  }

  task->HalfStepX = s.HalfStepX;
  task->HalfStepY = s.HalfStepY;
  if (!hasContent && task->IsCurrent && Area && Area->LastDrawingTask) Area->SetTask(Area->LastDrawingTask);

  if (task->IsCurrent && hasContent) {
    const TRect r = s.Content->Rect;
    if (s.State == fsInPlace) {
      // The swap has already brought the area's pixels up to date when it covered the whole float;
      // otherwise that rectangle is fetched from the frame.
      if (!(Pixels && IsRectInRect(r, PixelsRect))) task->RestoreFromFrame(r);
      task->ChangedRect = UnionRects(task->ChangedRect, r);
      task->RefreshChanged();
    } else if (s.State == fsMoved) {
      task->ClearHole(r);
      task->RefreshChanged();
    }
  }
}
