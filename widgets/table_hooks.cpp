/*
 * Supplies the contents of table cells: a fixed gap, and a control that reports its remembered
 * size and is later aligned inside the rectangle the table hands it.
 */
#include "widgets/table_hooks.h"

#include "platform/controls.h"

namespace {

// The steps of 100 match the table's weights: beside a column at 100 one at 0 gets no extra space,
// and beside one at 0 a column at -100 gets none.
int32_t PriorityOf(uint8_t align) {
  switch (align) {
    case paCentredLowest:
      return -100;
    case paStretchedHighest:
      return 100;
    default:
      return 0;
  }
}

// The start and size on one axis of a control of Size in [Near, Far).
void AlignAxis(uint8_t align, int32_t size, int32_t nearEdge, int32_t farEdge, int32_t& start,
               int32_t& length) {
  length = size;
  switch (align) {
    case paNear:
      start = nearEdge;
      break;
    case paFar:
      start = farEdge - size;
      break;
    case paStretched:
    case paStretchedHighest:
      start = nearEdge;
      length = farEdge - nearEdge;
      break;
    default:
      // A control of 30 in 0 to 100 starts at 35; one larger than the cell sticks out on both
      // sides.
      start = (nearEdge + farEdge - size) / 2;
      break;
  }
}

}  // namespace

void TSpaceTableHook::GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
                              uint8_t& kind) {
  width = height = Size;
  horzPriority = vertPriority = -100;
  // Neutral, so a gap shows or vanishes with the cells around it and never decides their kind.
  kind = ckNeutral;
}

TControlTableHook::TControlTableHook(TControl* control, uint8_t horzAlign, uint8_t vertAlign)
    : Control(control),
      Width(control->Width()),
      Height(control->Height()),
      Visible(control->Visible()),
      HorzAlign(horzAlign),
      VertAlign(vertAlign) {}

void TControlTableHook::GetSize(int32_t& width, int32_t& height, int32_t& horzPriority, int32_t& vertPriority,
                                uint8_t& kind) {
  width = Width;
  height = Height;
  horzPriority = PriorityOf(HorzAlign);
  vertPriority = PriorityOf(VertAlign);
  kind = Visible ? ckShown : ckHidden;
}

void TControlTableHook::Place(int32_t, int32_t, const TRect& rect, bool visible) {
  int32_t left, top, width, height;
  // Starts from the remembered size, so a stretched control does not raise its own requirement at
  // the next Recalc.
  AlignAxis(HorzAlign, Width, rect.Left, rect.Right, left, width);
  AlignAxis(VertAlign, Height, rect.Top, rect.Bottom, top, height);
  if (visible) {
    Control->SetBounds(left, top, width, height);
    Control->SetVisible(true);
  } else {
    // Hidden before it moves, so the move is not seen; a shown control is moved first for the same
    // reason.
    Control->SetVisible(false);
    Control->SetBounds(left, top, width, height);
  }
}
