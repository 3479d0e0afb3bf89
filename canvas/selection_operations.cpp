// The operations that change the selection float: set, delete, drop, move
// its corners, change mode and transparency. Each change of picture or float
// state is recorded as a TSelectionTaskUndo on the current image's history.
#include <memory>

#include "canvas/area.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_support.h"
#include "canvas/selection_task.h"
#include "canvas/selection_undo.h"
#include "document/frames.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"

using namespace selection_support;

namespace {

// Runs ShowFloat when it goes out of scope: every HideFloat is paired.
struct TShowOnExit {
  TSelectionTask* Task;
  ~TShowOnExit() { Task->ShowFloat(); }
};

// Holds back the recomposing of the changed pixels until it goes out of
// scope, then recomposes them once: a float that moves leaves one place and
// takes another, and a big float would be composed twice at every step.
struct TOneRefresh {
  TSelectionTask* Task;
  // Tells a nested holder that an outer one exists; only the outermost recomposes.
  bool WasHeld;
  explicit TOneRefresh(TSelectionTask* task) : Task(task), WasHeld(task->IsRefreshHeld) {
    Task->IsRefreshHeld = true;
  }
  ~TOneRefresh() {
    // Restored before RefreshChanged, which merely gathers ChangedRect while the hold is on.
    Task->IsRefreshHeld = WasHeld;
    if (WasHeld) return;
    Task->RefreshChanged();
    Task->InvalidateGathered();
  }
};

// A finished record is freed again when it records nothing.
void FinishRecord(TSelectionTaskUndo*& undo) {
  if (!undo) return;
  undo->Finish();
  // Finish may have freed the record, so the caller's pointer is cleared and must not be used
  // again.
  undo = nullptr;
}

}  // namespace

void TSelectionTask::DoChange() {
  if (OnChange) OnChange(this);
}

void TSelectionTask::SetFloat(const TRect& rect, TGraphic* graphic, bool fromImage, TColor backgroundColor) {
  CancelOperation();
  SetRectEditing(false);
  if (!graphic && IsEmpty) return;
  HideFloat();
  {
    TShowOnExit show{this};
    TSelectionTaskUndo* undo = nullptr;
    if (!ImagesUpdating() && HasHistory()) undo = new TSelectionTaskUndo(txtUndoSetSelection, this);
    // The old float still has a hole in the picture, which now becomes permanent. For fsMoved it
    // is already clear in the working copy; for fsInPlace it is cleared first. The record saves
    // the pixels before the frame is overwritten.
    if (State != fsDetached) {
      if (State == fsInPlace) ClearHole(Content->Rect);
      ChangedRect = UnionRects(ChangedRect, Content->Rect);
      if (undo) undo->SavePixels(Content->Rect);
      State = fsDetached;
      StoreIntoFrame(ChangedRect);
    }
    if (graphic) {
      const TQuad corners = QuadFromRect(rect);
      SetContent(new TSelectionTaskOriginal(fromImage, rect, corners, backgroundColor, graphic));
      MetafilePixels.reset();
      IsRendered = false;
      Corners = corners;
      Bounds = rect;
      IsUntransformed = true;
      IsEmpty = false;
      // The picture still holds the pixels of a lifted float, while other content has no place in
      // it.
      State = fromImage ? fsInPlace : fsDetached;
    } else {
      MakeEmpty(backgroundColor);
      State = fsDetached;
    }
    HalfStepX = HalfStepY = 0;
    // Closed once all fields of the new float are set, and before the block's end shows it.
    FinishRecord(undo);
  }
  DoChange();
}

void TSelectionTask::DeleteFloat() {
  CancelOperation();
  SetRectEditing(false);
  if (!IsEmpty && Mode != smDefine) {
    HideFloat();
    TShowOnExit show{this};
    // An untransformed float still tied to the picture is deleted together with its pixels there,
    // as one undo step. In the other cases SetFloat with no graphic empties the content, stores a
    // hole if there is one and makes its own record.
    if (IsUntransformed && State != fsDetached && !ImagesUpdating() && CurrentFrame()) {
      TSelectionTaskUndo* undo = HasHistory() ? new TSelectionTaskUndo(txtUndoDropSelection, this) : nullptr;
      if (State == fsInPlace) ClearHole(Content->Rect);
      ChangedRect = UnionRects(ChangedRect, Content->Rect);
      if (undo) undo->SavePixels(UnionRects(Bounds, Content->Rect));
      StoreIntoFrame(Content->Rect);
      State = fsDetached;
      MakeEmpty(0);
      FinishRecord(undo);
    } else {
      SetFloat(TRect{}, nullptr, false, 0);
    }
  }
  RefreshChanged();
  Redraw(false);
  SetMode(smDefine);
}

void TSelectionTask::DropFloat(bool clear) {
  if (IsEmpty || Mode == smDefine || IsEditingRect || ImagesUpdating() || !CurrentFrame()) return;
  // During a drag only the working copy changes. The touched area gathers in OperationRect, and
  // EndDragRecord stores it into the frame when the drag ends.
  if (IsBusy) {
    OperationRect = UnionRects(OperationRect, Bounds);
    // The picture already shows these pixels, so detaching the float is enough to leave the copy
    // behind.
    if (State == fsInPlace) {
      HideFloat();
      State = fsDetached;
      ShowFloat();
      return;
    }
    if (State == fsMoved) {
      // The hole is so far clear only in the working copy, so its area must reach the frame as
      // well.
      OperationRect = UnionRects(OperationRect, Content->Rect);
      State = fsDetached;
    }
    IsSavedUnder = false;
    if (!IsFloatShown) DrawFloat();
    return;
  }
  const bool history = HasHistory();
  TSelectionTaskUndo* undo = history ? new TSelectionTaskUndo(txtUndoDropSelection, this) : nullptr;
  switch (State) {
    case fsDetached:
      if (undo) undo->SavePixels(Bounds);
      IsSavedUnder = false;
      if (!IsFloatShown) {
        DrawFloat();
        RefreshChanged();
      }
      StoreIntoFrame(Bounds);
      break;
    case fsInPlace:
      // The frame never lost these pixels, so nothing is stored; the float merely stops being tied
      // to them.
      State = fsDetached;
      IsSavedUnder = false;
      if (IsFloatShown) {
        SaveUnder();
        if (IsCurrent) {
          DrawFloat();
          RefreshChanged();
          Redraw(false);
        }
      }
      break;
    case fsMoved: {
      const TRect hole = Content->Rect;
      const TRect u = UnionRects(hole, Bounds);
      // One record covers hole and float when their union is smaller than the two areas together.
      // A 10 by 10 float moved 2 pixels sideways gives 120 against 200, so one; moved 100 pixels
      // it gives 1100, so two records avoid saving the space between.
      if (GetRectArea(u) < GetRectArea(hole) + GetRectArea(Bounds)) {
        ChangedRect = UnionRects(ChangedRect, u);
        if (undo) undo->SavePixels(u);
        State = fsDetached;
        if (!IsFloatShown) {
          DrawFloat();
          RefreshChanged();
        }
        IsSavedUnder = false;
        StoreIntoFrame(u);
      } else {
        if (undo) undo->SavePixels(hole);
        State = fsDetached;
        StoreIntoFrame(hole);
        if (undo) {
          // Ties the hole's record to the float's, so that the drop counts as one step.
          undo->GroupWithNext = true;
          FinishRecord(undo);
          undo = new TSelectionTaskUndo(txtUndoDropSelection, this);
          undo->SavePixels(Bounds);
        }
        IsSavedUnder = false;
        if (!IsFloatShown) {
          DrawFloat();
          RefreshChanged();
        }
        StoreIntoFrame(Bounds);
      }
      break;
    }
  }
  // Without clear the float stays in hand, now detached, and can be moved and dropped again.
  if (clear) MakeEmpty(0xFFFFFF);
  FinishRecord(undo);
}

void TSelectionTask::SetCorners(const TQuad& corners) {
  if (IsEmpty || !IsValidQuad(corners)) return;
  SetRectEditing(false);
  if (SameQuad(corners, Corners)) return;
  {
    // Declared before the TShowOnExit and so destroyed after it: the float is already shown in its
    // new place when the pixels are recomposed.
    TOneRefresh refresh{this};
    HideFloat();
    TShowOnExit show{this};
    // During a drag the record made in DoBeginOperation is updated and stays open. Other moves,
    // such as those by arrow keys, make and finish their own.
    TSelectionTaskUndo* undo = Undo;
    bool own = false;
    if (!undo && Mode != smDefine && !IsEditingRect && !IsBusy && !ImagesUpdating() && HasHistory()) {
      undo = new TSelectionTaskUndo(txtUndoTransformSelection, this);
      own = true;
    }
    // The first move away clears the old place in the working copy only; the frame keeps its
    // pixels until the float is dropped, deleted or replaced.
    if (State == fsInPlace) {
      ClearHole(Content->Rect);
      State = fsMoved;
    }
    // A shift by whole pixels, say 3 right and 2 up, can reuse the rendered pixels; other changes
    // need a new rendering.
    if (IsRendered && !IsWholePixelMove(Corners, corners)) IsRendered = false;
    Corners = corners;
    GetQuadBounds(Corners, Bounds);
    // Compared with the original corners, so a float brought back to its place counts as
    // untransformed again, although its state stays fsMoved.
    IsUntransformed = SameQuadOnGrid(Corners, Content->Corners);
    if (undo) undo->UpdateCorners();
    if (own) FinishRecord(undo);
  }
  if (IsFloatShown && Area->HandleAllocated()) Area->Update();
}

void TSelectionTask::SetMode(TSelectionMode mode) {
  if (mode == Mode || IsBusy || IsEditingRect) return;
  // Entering or leaving smDefine decides whether there is a float to show, so it needs the hide
  // and show bracket. Between the transform modes a redraw is enough.
  if ((Mode == smDefine) != (mode == smDefine)) {
    HideFloat();
    Mode = mode;
    if (mode == smDefine) {
      IsEditingRect = false;
      IsMarqueeEmpty = true;
    }
    ShowFloat();
  } else {
    Mode = mode;
    Redraw(false);
  }
  StatusChanged();
  // The newest record takes the mode, so redo returns to it. This is skipped while undo or the
  // images are updating, when the change is not a step by the user.
  if (IsCurrent && !IsBusy && !UndoListUpdating() && !ImagesUpdating())
    if (TSelectionTaskUndo* undo = NewestSelectionUndo(this)) undo->After.Mode = mode;
  DoChange();
}

void TSelectionTask::SetTransparent(bool value) {
  if (value == IsTransparent) return;
  IsTransparent = value;
  // The float does not move, so its own area is added by hand to be composed again.
  ChangedRect = UnionRects(ChangedRect, Bounds);
  HideFloat();
  RefreshChanged();
  ShowFloat();
}
