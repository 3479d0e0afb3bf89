// How the user drives the selection tool: activation, mouse and keys, the
// marquee and rectangle editing, status text and the reactions to changes
// of the area, the editor and the document.
#include <algorithm>

#include "canvas/area.h"
#include "canvas/popup_point.h"
#include "canvas/selection_geometry.h"
#include "canvas/selection_support.h"
#include "canvas/selection_task.h"
#include "canvas/selection_undo.h"
#include "document/document_changes.h"
#include "document/frames.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/texts/txt_consts.h"
#include "platform/timer.h"

using namespace selection_support;

namespace {

// Balances the HideFloat called just before it on every way out of the scope, exceptions included.
struct TShowOnExit {
  TSelectionTask* Task;
  ~TShowOnExit() { Task->ShowFloat(); }
};

// Packs the modifiers into the ks bits, so Shift with Ctrl gives 1 | 4 = 5. TrackModifiers
// compares the result with KeyShift to notice a change.
uint8_t ShiftBits(TShiftState shift) {
  return uint8_t((shift.Contains(ssShift) ? ksShift : 0) | (shift.Contains(ssAlt) ? ksAlt : 0) |
                 (shift.Contains(ssCtrl) ? ksCtrl : 0));
}

// The integer pixel of a 16.16 coordinate.
int32_t Whole(int32_t fixed) { return fixed >> 16; }

void ClearRasters(std::array<TRaster, 4>& outline) {
  for (TRaster& r : outline) ClearRaster(r);
}

}  // namespace

// ---- Activation ----

void TSelectionTask::Activate() {
  IsEditingRect = false;
  KeyShift = 0;
  IsFirstMove = true;
  AntsBounds = InvalidBounds = TRect{};
  RegisterSelectionCursor();
  // EditorChanged ignores the setting while the tool is not current, so a float rendered under the
  // other setting is marked stale here.
  if (!IsEmpty && AntiAliasing() != RenderedAntiAliasing) IsRendered = false;
  TPictureTask::Activate();
  AntsTimer->SetEnabled(true);
  AntsTick = 0;
  Area->SetPopupMenu(PopupMenu);
  Area->Invalidate();
  ShowFloat();
  if (IsEmpty) UpdateCursor();
}

void TSelectionTask::Deactivate() {
  TPictureTask::Deactivate();
  // Cleared directly, because DropFloat returns at once while the rectangle is being edited.
  IsEditingRect = false;
  if (IsFloatShown) DropFloat(true);
  HideFloat();
  State = fsDetached;
  Area->SetCursor(crDefault);
  Area->SetPopupMenu(nullptr);
  AntsTimer->SetEnabled(false);
  Mode = smDefine;
  IsMarqueeEmpty = true;
  HalfStepX = HalfStepY = 0;
  ClearRasters(Outline);
  AntsBounds = TRect{};
  Undo = nullptr;
}

void TSelectionTask::FocusChanged() {
  TPictureTask::FocusChanged();
  // Without the focus the release of a key may go unseen, so held modifiers are forgotten and
  // rectangle editing, which Shift keeps on, ends.
  if (!Area->Focused()) {
    KeyShift = 0;
    SetRectEditing(false);
  }
}

// ---- Mouse ----

void TSelectionTask::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPictureTask::MouseDown(button, shift, x, y);
  if (button != mbLeft || IsBusy) return;
  // A hit keeps the handle for the coming drag. A miss drops the float and returns to smDefine, so
  // the same press starts a new marquee in DoBeginOperation. The order matters: DropFloat and
  // SetMode both refuse while the rectangle is edited, and DropFloat also refuses in smDefine.
  auto pickOrDrop = [&] {
    THandle handle;
    if (HitTest(handle)) {
      DragHandle = handle;
    } else {
      SetRectEditing(false);
      if (IsFloatShown) DropFloat(true);
      SetMode(smDefine);
    }
  };
  if (IsEditingRect) {
    pickOrDrop();
  } else if (Mode != smDefine) {
    if (shift.Contains(ssDouble)) {
      // Indexed by the current mode: a double click goes from resize to rotate, skew and back to
      // resize, and with Alt the other way round. Entry 0 is not reached, since this branch
      // excludes smDefine.
      static constexpr TSelectionMode forward[4] = {smDefine, smRotate, smSkew, smResize};
      static constexpr TSelectionMode backward[4] = {smDefine, smSkew, smResize, smRotate};
      SetMode(shift.Contains(ssAlt) || (KeyShift & ksAlt) ? backward[Mode] : forward[Mode]);
      return;
    }
    pickOrDrop();
  }
  BeginOperation();
}

void TSelectionTask::DoBeginOperation() {
  StartClientPos = TPoint{Area->Samples[3].ScreenX, Area->Samples[3].ScreenY};
  // MouseMove works out rectangle and transform drags from this point and the start shape, so
  // rounding does not add up from one move to the next.
  StartPenPos = TPoint{Area->Samples[3].X, Area->Samples[3].Y};
  if (IsEditingRect) {
    StartRect = Marquee;
    // With the flag set, leaving the editing stores the detached float into the frame and lifts
    // again, even if the rectangle ends where it began.
    if (State == fsDetached) IsRectEdited = true;
  } else if (Mode != smDefine) {
    StartCorners = Corners;
    IsFirstMove = true;
    // One record spans the whole drag: SetCorners updates it instead of making its own, and
    // EndDragRecord finishes or deletes it.
    Undo =
        HasHistory() && !ImagesUpdating() ? new TSelectionTaskUndo(txtUndoTransformSelection, this) : nullptr;
  } else {
    IsMarqueeEmpty = false;
    const int32_t px = Whole(StartPenPos.X), py = Whole(StartPenPos.Y);
    // Both corners are inclusive, so the marquee starts as the single pixel under the pen.
    Marquee = TMarquee{px, py, px, py};
    DragHandle = THandle{};
  }
  Redraw(true);
  StatusChanged();
  TPictureTask::DoBeginOperation();
}

void TSelectionTask::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  TPictureTask::MouseMove(shift, x, y);
  UpdateCursor();
  if (!IsBusy) return;
  const TPoint pen{Area->Samples[3].X, Area->Samples[3].Y};
  if (Mode == smDefine && !IsEditingRect) {
    // Only the second corner follows the pen. It may lie left of or above the first; Normalized
    // puts them in order.
    const TMarquee m{Marquee.X1, Marquee.Y1, Whole(pen.X), Whole(pen.Y)};
    if (!(m == Marquee)) {
      Marquee = m;
      Redraw(true);
      StatusChanged();
    }
    return;
  }
  if (IsEditingRect) {
    // Division cuts towards zero, so the rectangle reacts alike in both directions: a move of
    // -40000 (about -0.6 pixel) gives 0, where a shift by 16 would give -1.
    const int32_t dx = (pen.X - StartPenPos.X) / 65536, dy = (pen.Y - StartPenPos.Y) / 65536;
    TMarquee m = StartRect;
    // The code is 0 only for the middle handle, which moves the whole rectangle. Others move the
    // sides they touch: X = 1, Y = -1 gives -2 and changes X2 and Y1.
    const int32_t code = DragHandle.Code();
    if (code == 0) {
      m.X1 += dx, m.X2 += dx, m.Y1 += dy, m.Y2 += dy;
    } else {
      if (DragHandle.X < 0) m.X1 += dx;
      if (DragHandle.X > 0) m.X2 += dx;
      if (DragHandle.Y < 0) m.Y1 += dy;
      if (DragHandle.Y > 0) m.Y2 += dy;
    }
    if (!(m == Marquee)) {
      Marquee = m;
      Redraw(true);
      StatusChanged();
    }
    return;
  }
  TQuadDrag drag;
  drag.Mode = Mode;
  drag.Handle = DragHandle.Code();
  drag.Start = StartCorners;
  drag.StartPen = FixedToFloatPoint(StartPenPos.X, StartPenPos.Y);
  drag.Pen = FixedToFloatPoint(pen.X, pen.Y);
  // The difference of whole pixels, not the whole part of the difference: from 0.75 to 1.25 the
  // pen enters the next pixel, so the delta is 1.
  drag.WholeDelta =
      TFloatPoint{double(Whole(pen.X) - Whole(StartPenPos.X)), double(Whole(pen.Y) - Whole(StartPenPos.Y))};
  drag.Alt = (KeyShift & ksAlt) != 0;
  TQuad corners;
  // A rejected or unchanged shape keeps the last good corners and leaves IsFirstMove set, so a
  // drag that moves nothing makes no copy.
  if (!DragQuad(drag, corners) || !IsValidQuad(corners) || SameQuad(corners, Corners)) return;
  // Ctrl at the first real move leaves a copy behind. DropFloat must run before SetCorners, while
  // Bounds still describes the old place.
  if (IsFirstMove && (shift.Contains(ssCtrl) || (KeyShift & ksCtrl))) DropFloat(false);
  IsFirstMove = false;
  SetCorners(corners);
}

void TSelectionTask::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
  TPictureTask::MouseUp(button, shift, x, y);
  if (IsBusy) FinishOperation();
}

// ---- The end of a drag ----

namespace {

// The common end of a drag: the record of a transform drag takes the pixels
// a Ctrl-copy left behind, or goes when nothing changed.
void EndDragRecord(TSelectionTask* task) {
  if (TSelectionTaskUndo* undo = task->Undo) {
    task->Undo = nullptr;
    // OperationRect is filled only when DropFloat ran during the drag. The record takes the pixels
    // before StoreIntoFrame overwrites the frame with the working copy.
    if (!IsEmptyRect(task->OperationRect)) {
      undo->SavePixels(task->OperationRect);
      task->StoreIntoFrame(task->OperationRect);
      task->OperationRect = TRect{};
      undo->Finish();
    } else if (undo->IsUnchanged()) {
      if (!UndoListUpdating()) delete undo;
    } else {
      undo->Finish();
    }
  }
}

}  // namespace

void TSelectionTask::DoCancelOperation() {
  TPictureTask::DoCancelOperation();
  EndDragRecord(this);
  HideFloat();
  {
    // The block ends before Redraw, so the float is shown again by the time the outline is
    // redrawn.
    TShowOnExit show{this};
    if (IsEditingRect)
      Marquee = StartRect;
    else if (Mode == smDefine)
      IsMarqueeEmpty = true;
  }
  Redraw(false);
  // The marquee's size no longer shows: the bar goes back to the mode.
  StatusChanged();
}

void TSelectionTask::DoFinishOperation() {
  TPictureTask::DoFinishOperation();
  EndDragRecord(this);
  if (IsEditingRect) {
    if (!ImagesUpdating() && CurrentFrame()) {
      // The edited rectangle is clipped to the picture and the size limit, then turned back into
      // inclusive corners. With a picture 100 wide, a marquee from 90 to 120 becomes Left 90,
      // Right 100 and so X2 = 99.
      TRect r = IntersectRects(Marquee.Normalized(), CurrentFrame()->Picture->Bounds);
      r = IntersectRects(r, MakeSizeRect(MaxPixelsSize, MaxPixelsSize));
      if (IsEmptyRect(r))
        IsMarqueeEmpty = true;
      else
        Marquee = TMarquee{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
    }
  } else if (Mode == smDefine) {
    // Alt held at the end of the drag asks for the trim to the object.
    LiftSelection((KeyShift & ksAlt) != 0);
  }
  Redraw(false);
  // A lifted marquee is a float now: the bar tells its mode, not the size
  // it was dragged to.
  StatusChanged();
}

// ---- Keys ----

void TSelectionTask::TrackModifiers(uint16_t& key, TShiftState shift) {
  const uint8_t bits = ShiftBits(shift);
  // A repeated key changes no modifier, so it passes on untouched and does not switch the editing
  // again.
  if (bits == KeyShift) return;
  KeyShift = bits;
  // Only a float lifted from the image and still in its original shape has a rectangle to edit.
  // For such a float any modifier change uses up the key, though only Shift decides the editing.
  if (Mode != smDefine && !IsEmpty && Content->FromImage && IsUntransformed) {
    SetRectEditing((bits & ksShift) != 0);
    key = 0;
  }
}

void TSelectionTask::KeyDown(uint16_t& key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt);
  int32_t dx = 0, dy = 0;
  switch (key) {
    case VK_RETURN:
      if (KeyCommand(0, 0, true, false)) key = 0;
      return;
    case VK_ESCAPE:
      if (KeyCommand(0, 0, false, true)) key = 0;
      return;
    case VK_LEFT:
      dx = -1;
      break;
    case VK_RIGHT:
      dx = 1;
      break;
    case VK_UP:
      dy = -1;
      break;
    case VK_DOWN:
      dy = 1;
      break;
    case VK_DELETE:
      DeleteFloat();
      key = 0;
      TrackModifiers(key, shift);
      return;
    default:
      TrackModifiers(key, shift);
      return;
  }
  // Arrows with Ctrl are left unhandled, with the key unchanged for others.
  if (shift.Contains(ssCtrl)) return;
  if (!shift.Contains(ssShift)) {
    const int32_t step = alt ? 10 : 1;
    if (KeyCommand(dx * step, dy * step, false, false)) key = 0;
    return;
  }
  // Shift with an arrow moves by half the float's size. The minimum of 2 keeps the step from
  // becoming zero for a float one pixel wide or high.
  const int32_t w = std::max(2, Bounds.Right - Bounds.Left), h = std::max(2, Bounds.Bottom - Bounds.Top);
  int32_t mx = 0, my = 0;
  // The half-step flag shares out the odd pixel. At width 5, two steps right give 2 and then 3,
  // together 5; a step left after the first one gives -2 and returns exactly.
  if (dx < 0) mx = -((w + (1 - HalfStepX)) / 2);
  if (dx > 0) mx = (w + HalfStepX) / 2;
  if (dy < 0) my = -((h + (1 - HalfStepY)) / 2);
  if (dy > 0) my = (h + HalfStepY) / 2;
  if (!KeyCommand(mx, my, false, false)) return;
  if (dx != 0) HalfStepX ^= 1;
  if (dy != 0) HalfStepY ^= 1;
  // KeyCommand has already finished the record of the move, before the flags flipped, so the new
  // flags are written into its After state.
  if (TSelectionTaskUndo* undo = NewestSelectionUndo(this)) {
    undo->After.HalfStepX = HalfStepX;
    undo->After.HalfStepY = HalfStepY;
  }
  key = 0;
}

void TSelectionTask::KeyUp(uint16_t& key, TShiftState shift) {
  TPictureTask::KeyUp(key, shift);
  TrackModifiers(key, shift);
}

bool TSelectionTask::KeyCommand(int32_t dx, int32_t dy, bool isEnter, bool isEscape) {
  if (isEscape) {
    // Escape hands the area back to the last drawing tool, and is not handled when there is none
    // or it is this one.
    if (Area->LastDrawingTask == this || !Area->LastDrawingTask) return false;
    Area->SetTask(Area->LastDrawingTask);
    return true;
  }
  if (isEnter) {
    // Finishing a marquee drag lifts it, so the lines below then drop the new float. A transform
    // drag is left running, and DropFloat then only leaves a copy behind.
    if (IsBusy && (IsEditingRect || Mode == smDefine)) FinishOperation();
    if (!IsEmpty) {
      if (IsEditingRect)
        SetRectEditing(false);
      else if (Mode != smDefine)
        DropFloat(false);
    }
    return true;
  }
  if (dx == 0 && dy == 0) return TPictureTask::KeyCommand(dx, dy, isEnter, isEscape);
  bool handled = false;
  if (IsBusy) {
    FinishOperation();
    handled = true;
  }
  // Leaving the editing can lift a new float or find nothing to lift, so IsEmpty and Mode are read
  // only afterwards.
  if (IsEditingRect) {
    SetRectEditing(false);
    handled = true;
  }
  if (!IsEmpty && Mode != smDefine) {
    SetCorners(OffsetQuad(Corners, dx, dy));
    handled = true;
  }
  return handled;
}

// ---- Rectangle editing ----

void TSelectionTask::SetRectEditing(bool value) {
  if (value == IsEditingRect || Mode == smDefine) return;
  // A running drag must end first, as it still works on the rectangle or the corners; if it cannot
  // be ended, the switch is given up.
  FinishOperation();
  if (IsBusy) return;
  if (value && (IsEmpty || !Content->FromImage || !IsUntransformed)) return;
  if (value) IsRectEdited = false;
  // A detached float is not part of the frame yet. It is stored as an undo step of its own before
  // LiftSelection reads the frame, or the new lift would miss it.
  if (!value && IsRectEdited) {
    TSelectionTaskUndo* undo = HasHistory() ? new TSelectionTaskUndo(txtUndoDropSelection, this) : nullptr;
    if (undo) undo->SavePixels(Bounds);
    IsSavedUnder = false;
    StoreIntoFrame(Bounds);
    if (undo) undo->Finish();
  }
  HideFloat();
  {
    TShowOnExit show{this};
    IsEditingRect = value;
    if (value) {
      // The float was moved and brought back, so its hole is still clear in the working copy.
      // Putting the pixels back there lets it count as lifted in place again.
      if (State == fsMoved && dynamic_cast<TPixels*>(Content->Graphic.get())) {
        State = fsInPlace;
        Area->Pixels->CopyFrom(Content->Rect.Left, Content->Rect.Top,
                               static_cast<TPixels*>(Content->Graphic.get()));
        ChangedRect = UnionRects(ChangedRect, Content->Rect);
        RefreshChanged();
      }
      const TRect& r = Content->Rect;
      Marquee = TMarquee{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
      // An untouched rectangle skips this branch and keeps the existing float, without a new lift
      // or undo step.
      IsMarqueeEmpty = false;
    } else if (IsRectEdited || !SameRect(Marquee.Normalized(), Content->Rect)) {
      LiftSelection(false);
    }
  }
  if (Area->HandleAllocated()) Area->Update();
  StatusChanged();
}

// ---- Status ----

std::string TSelectionTask::GetModeStatusText() {
  // The order must follow the values of TSelectionMode, which index the table.
  static const std::string* texts[4] = {&txtSelectionModeDefine, &txtSelectionModeResize,
                                        &txtSelectionModeRotate, &txtSelectionModeSkew};
  const TPenSample& s = Area->Samples[3];
  return Name + " - " + *texts[Mode] + "." + "|" + txtXLabel + std::to_string(Whole(s.X)) + "|" + txtYLabel +
         std::to_string(Whole(s.Y));
}

void TSelectionTask::GetStatusText(std::string& text) {
  if (IsEditingRect || (Mode == smDefine && IsBusy && !IsMarqueeEmpty)) {
    // Position and size count only the part inside the picture; a marquee wholly outside falls
    // through to the mode text.
    const TRect r = IntersectRects(Marquee.Normalized(), Area->Pixels->Bounds);
    if (!IsEmptyRect(r)) {
      text = "|" + Name + " - " + txtSelectionModeDefine + "." + "|" + txtXLabel + std::to_string(r.Left) +
             "|" + txtYLabel + std::to_string(r.Top) + "|" + txtWidthLabel +
             std::to_string(r.Right - r.Left) + "|" + txtHeightLabel + std::to_string(r.Bottom - r.Top);
      return;
    }
  }
  text = "|" + GetModeStatusText();
}

// ---- Reactions ----

void TSelectionTask::GetPopupPoint(TPoint& point) {
  if (IsCurrent && !IsEmpty && Mode != smDefine) {
    const TRect client = Area->ClientRect();
    point = PopupPointOver(IntersectRects(Area->ImageToClientRect(Bounds), client), client);
    return;
  }
  TPictureTask::GetPopupPoint(point);
}

bool TSelectionTask::HasPendingEdit() {
  // A float lifted and not moved leaves the picture as it is when it is dropped.
  return IsCurrent && IsFloatShown && !IsEmpty && Mode != smDefine && !IsEditingRect && State != fsInPlace;
}

void TSelectionTask::AreaChanged(TObject* sender, int32_t flags) {
  TPictureTask::AreaChanged(sender, flags);
  // The outline is tied to the view, so it is computed anew when the view scrolls, zooms or
  // changes its geometry.
  if (IsCurrent && (flags & (acScroll | acZoom | acZoomMarks | acGeometry))) {
    UpdateOutline();
    UpdateCursor();
  }
}

void TSelectionTask::EditorChanged(TObject* sender, int32_t flags) {
  TPictureTask::EditorChanged(sender, flags);
  if (!IsCurrent || !(flags & edAntiAliasing) || IsEmpty || AntiAliasing() == RenderedAntiAliasing) return;
  IsRendered = false;
  // Here marking the float stale is enough; otherwise hiding and showing it draws it with the new
  // setting.
  if (Mode == smDefine || IsEditingRect) return;
  HideFloat();
  ShowFloat();
}

void TSelectionTask::ImagesBeginUpdate(TObject* sender) {
  // The tool's own change must not drop the float, so it is only hidden until ImagesEndUpdate
  // shows it again.
  if (IsCurrent && IsSelfChange) {
    HideFloat();
    return;
  }
  TPictureTask::ImagesBeginUpdate(sender);
  if (!IsCurrent) return;
  // Read before HideFloat, since afterwards the flag no longer tells whether a float was on screen
  // and needs dropping.
  const bool wasShown = IsFloatShown;
  HideFloat();
  try {
    FinishOperation();
    if (wasShown && !UndoListUpdating()) DropFloat(false);
    // Set directly, because SetMode would call ShowFloat and could write the mode into an undo
    // record. The HideFloat above stays open until ImagesEndUpdate.
    Mode = smDefine;
    IsEditingRect = false;
    IsMarqueeEmpty = true;
    MakeEmpty(0);
    State = fsDetached;
  } catch (...) {
    ShowCurrentException();
  }
}

void TSelectionTask::ImagesEndUpdate(TObject* sender) {
  TPictureTask::ImagesEndUpdate(sender);
  if (IsCurrent) ShowFloat();
}
