#pragma once
// The drag of an organiser strip's selected cells: a press that may become a
// drag once the pointer leaves the system drag rectangle, the drop place and
// its marker, the automatic scroll at the strip's ends, and the release that
// drops or clicks. The strip keeps the state in the fields it is known by;
// this helper holds them by reference and does what the strips share.
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/organizer_support.h"
#include "platform/controls.h"

class TWidget;

class TStripDrag {
 public:
  // Pressed and Dragging are the strip's values of State for a press that
  // may start a drag and for a running drag; Vertical strips drag along Y.
  TStripDrag(TWidget* strip, const TPoint& offset, uint8_t& state, TPoint& pressPoint, int32_t& dropIndex,
             TRect& dropRect, uint8_t pressed, uint8_t dragging, bool vertical);
  ~TStripDrag();
  TStripDrag(const TStripDrag&) = delete;
  TStripDrag& operator=(const TStripDrag&) = delete;

  bool Dragging() const { return State == DraggingState; }
  // A button press over cell Cell (-1: none): a running drag ends without a
  // move, a pending press is dropped, Select(Cell) picks the cell, and a press
  // on a cell with another button than the right one may start a drag.
  void Press(int32_t cell, TMouseButton button, TPoint point, const std::function<void(int32_t)>& select);
  // Whether the pointer at (X, Y) has left the drag rectangle around the press.
  bool LeftDragRectangle(int32_t x, int32_t y) const;
  // The pointer at (X, Y): a pending press becomes a drag once it leaves the
  // drag rectangle; a running drag scrolls at the ends, Step pixels a unit of
  // edge speed. True while a drag runs.
  bool Follow(int32_t x, int32_t y, int32_t step);
  void Begin();
  // Ends a running drag: idle, the automatic scroll stopped, the marker's area
  // repainted and the drop place cleared. Returns the drop index it had, -1
  // when there was none or no drag ran.
  int32_t End();
  // Ends a running drag without a move, or drops a pending press.
  void Cancel();
  // A button release: a running drag drops (Drop), a pending press clicks
  // (Click, the strip idle by then); the strip is idle afterwards, and a
  // right-button release opens the strip's menu where it happened.
  void Release(TMouseButton button, TPoint point, const std::function<void()>& drop,
               const std::function<void()>& click);
  // Takes Index as the drop place: false when it is the same or negative.
  bool TakeDropIndex(int32_t index);
  // Places the marker anew with Update and repaints where it was and where it
  // is: as one rectangle with Unite, else each on its own.
  void MoveMarker(const std::function<void()>& update, bool unite);
  // Runs the automatic scroll for the pointer at Pos along a client of Size
  // pixels; it idles away from the ends.
  void ScrollAtEnds(int32_t pos, int32_t size, int32_t step);
  // The strip scrolled during a running drag, the pointer held still: Place
  // gets where along the strip the pointer last was, to take the drop place
  // now under it.
  void FollowScroll(const std::function<void(int32_t)>& place) const;
  // Stops the automatic scroll when it runs for this strip.
  void StopScroll();

 private:
  TWidget* Strip;
  const TPoint& Offset;
  uint8_t& State;
  TPoint& PressPoint;
  int32_t& DropIndex;
  TRect& DropRect;
  uint8_t PressedState;
  uint8_t DraggingState;
  bool Vertical;
  int32_t PointerAlong = 0;
};

// The 5-pixel marker of drop place Index among Items, Span giving a cell's
// start and end along the strip and Breadth the marker's size across it;
// empty for no place or no cells.
template <typename TItem, typename TSpan>
TRect DropMarkerRect(const std::vector<TItem>& items, int32_t index, TSpan span, bool vertical,
                     int32_t breadth) {
  if (index < 0 || items.empty()) return TRect{};
  const int32_t start = DropMarkerStart(items, index, span);
  return vertical ? MakeBounds(0, start, breadth, 5) : MakeBounds(start, 0, 5, breadth);
}
