/*
 * Runs the press, drag and drop of a strip's cells as a small state machine over fields the strip
 * owns, which must outlive this helper. Press sets PressedState, Follow turns it into
 * DraggingState through Begin, and End, Cancel or Release bring it back to 0. During a drag the
 * strip reports drop places through TakeDropIndex and MoveMarker.
 */
#include "controls/strip_drag.h"

#include "controls/strip_context_menu.h"
#include "controls/strip_scrolling.h"
#include "foundation/geometry.h"
#include "platform/drag_in_progress.h"
#include "platform/drag_metrics.h"
#include "widgets/scrolling.h"
#include "widgets/widget.h"

TStripDrag::TStripDrag(TWidget* strip, const TPoint& offset, uint8_t& state, TPoint& pressPoint,
                       int32_t& dropIndex, TRect& dropRect, uint8_t pressed, uint8_t dragging, bool vertical)
    : Strip(strip),
      Offset(offset),
      State(state),
      PressPoint(pressPoint),
      DropIndex(dropIndex),
      DropRect(dropRect),
      PressedState(pressed),
      DraggingState(dragging),
      Vertical(vertical) {}

void TStripDrag::Press(int32_t cell, TMouseButton button, TPoint point,
                       const std::function<void(int32_t)>& select) {
  // End does nothing unless State still says dragging, so it must come before the reset, or the
  // scroll and the marker would stay.
  End();
  State = 0;
  if (cell >= 0) select(cell);
  if (cell >= 0 && button != mbRight) {
    State = PressedState;
    PressPoint = point;
  }
}

bool TStripDrag::LeftDragRectangle(int32_t x, int32_t y) const {
  return IsBeyondDragDistance(PressPoint.X, PressPoint.Y, x, y);
}

bool TStripDrag::Follow(int32_t x, int32_t y, int32_t step) {
  if (State == PressedState && LeftDragRectangle(x, y)) Begin();
  if (!Dragging()) return false;
  if (Vertical)
    ScrollAtEnds(y, Strip->ClientHeight(), step);
  else
    ScrollAtEnds(x, Strip->ClientWidth(), step);
  return true;
}

// The registered cancel callback holds this object's address, so it must not outlive it.
TStripDrag::~TStripDrag() { ClearDragInProgress(this); }

void TStripDrag::Begin() {
  State = DraggingState;
  DropIndex = -1;
  // Cancelled from outside (the progress dialog takes the mouse), the cells stay where they are.
  SetDragInProgress(this, [this] {
    End();
    if (Strip->HandleAllocated()) Strip->Invalidate();
  });
}

int32_t TStripDrag::End() {
  if (!Dragging()) return -1;
  ClearDragInProgress(this);
  State = 0;
  StopScroll();
  // The index is saved and the marker's area repainted before both are cleared, because DropRect
  // is the only record of where the marker stands.
  const int32_t index = DropIndex;
  if (index >= 0) InvalidateContent(Strip, DropRect, Offset);
  DropIndex = -1;
  DropRect = TRect{};
  return index;
}

void TStripDrag::Cancel() {
  if (Dragging())
    End();
  else
    State = 0;
}

void TStripDrag::Release(TMouseButton button, TPoint point, const std::function<void()>& drop,
                         const std::function<void()>& click) {
  if (Dragging()) {
    // The drop callback has to call End itself: that yields the drop index, stops the scroll and
    // removes the cancel callback, while the reset below only clears State.
    drop();
  } else if (State == PressedState) {
    State = 0;
    click();
  }
  State = 0;
  OpenMenuOnRightRelease(Strip, button, point);
}

bool TStripDrag::TakeDropIndex(int32_t index) {
  // A negative index leaves the previous drop place in force.
  if (index == DropIndex || index < 0) return false;
  DropIndex = index;
  return true;
}

void TStripDrag::MoveMarker(const std::function<void()>& update, bool unite) {
  // Copied first, because update overwrites DropRect.
  const TRect old = DropRect;
  update();
  if (unite) {
    InvalidateContent(Strip, UnionRects(old, DropRect), Offset);
  } else {
    InvalidateContent(Strip, old, Offset);
    InvalidateContent(Strip, DropRect, Offset);
  }
}

void TStripDrag::ScrollAtEnds(int32_t pos, int32_t size, int32_t step) {
  // Kept for FollowScroll, which has no pointer message to read the position from.
  PointerAlong = pos;
  const int32_t speed = EdgeScrollSpeed(pos, size) * step;
  AutoScroll()->Start(Strip, Vertical ? 0 : speed, Vertical ? speed : 0);
}

void TStripDrag::FollowScroll(const std::function<void(int32_t)>& place) const {
  if (Dragging()) place(PointerAlong);
}

void TStripDrag::StopScroll() {
  // The automatic scroll is shared, so one running for another widget is left alone.
  if (AutoScroll()->Widget == Strip) AutoScroll()->Stop();
}
