#pragma once
// What the organiser strips (images, phases, frames) share: hit-testing
// their cells, the edge speed of automatic scrolling while dragging, the
// least scroll that shows a span, the drop place and its marker, range
// selection from the anchor, the wheel step, and the part of a thumbnail a
// picture change touches. The rest lives beside it in controls/strip_*.h and
// images_subscription.h.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/selections.h"
#include "foundation/geometry.h"
#include "platform/types.h"

class TPixels;

// The last cell whose Rect, moved by Offset, holds the client point (X, Y);
// -1 when none does.
template <typename TItem>
int32_t ItemIndexAt(const std::vector<TItem>& items, TPoint offset, int32_t x, int32_t y) {
  for (int32_t i = int32_t(items.size()); i-- > 0;)
    if (IsXYInRect(OffsetRectByPoint(items[size_t(i)].Rect, offset), x, y)) return i;
  return -1;
}
// Where a drag with the pointer at client position Pos along the strip would
// drop: the number of cells whose middle, moved by Offset, lies before Pos.
// A vertical strip measures the cells' Top to Bottom, a horizontal one Left
// to Right.
template <typename TItem>
int32_t DropIndexAt(const std::vector<TItem>& items, int32_t offset, int32_t pos, bool vertical) {
  int32_t index = 0;
  for (const TItem& item : items) {
    const TRect& r = item.Rect;
    if ((vertical ? r.Top + r.Bottom - 1 : r.Left + r.Right - 1) / 2 + offset < pos) ++index;
  }
  return index;
}
// The start of the 5-pixel drop marker before cell Index (after the last one
// for an index past the end) of non-empty Items, where Span gives a cell's
// start and end along the strip: just before the first cell, just inside the
// last one's end, else centred on the gap between two cells.
template <typename TItem, typename TSpan>
int32_t DropMarkerStart(const std::vector<TItem>& items, int32_t index, TSpan span) {
  if (index == 0) return span(items.front()).first - 2;
  if (index >= int32_t(items.size())) return span(items.back()).second - 3;
  return (span(items[size_t(index - 1)]).second + span(items[size_t(index)]).first) / 2 - 2;
}
// The union of the Rects of the cells IsSelected(index) picks.
template <typename TItem, typename TSelected>
TRect SelectedItemsUnion(const std::vector<TItem>& items, TSelected isSelected) {
  TRect all{};
  for (int32_t i = 0; i < int32_t(items.size()); ++i)
    if (isSelected(i)) all = UnionRects(all, items[size_t(i)].Rect);
  return all;
}

// A Shift click or Shift key: the range from the selection's anchor (the end
// away from its current item) to Index, Index current.
TRangeSelection RangeFromAnchor(const TRangeSelection& selection, int32_t index);
// The scroll of one wheel turn along a client of Span pixels: a third of it
// and one, negative when the wheel turns towards the user, 0 for no turn.
int32_t WheelScrollAmount(int32_t wheelDelta, int32_t span);
// The height of a line of the interface font.
int32_t UICharacterHeight();
// A digit key of the main keys or the number pad, and its digit.
bool IsDigitKey(uint16_t key, std::string& digit);

// The automatic-scroll speed for a pointer at Pos along a client of Size
// pixels: negative within 3 pixels of the start, positive within 4 of the
// end, at most 16 either way; 0 in between.
int32_t EdgeScrollSpeed(int32_t pos, int32_t size);
// The offset (0 or negative) after scrolling the least amount that shows
// [First, Last) of the content inside a client of Size pixels: the far edge
// first, then the near edge.
int32_t OffsetShowing(int32_t offset, int32_t first, int32_t last, int32_t size);
// The part of a thumbnail (client rectangle Thumb, drawn at Size from a
// picture of PictureWidth x PictureHeight) that the picture's changed
// rectangle Dirty maps to, clipped to the thumbnail.
TRect ThumbnailPartOf(const TRect& dirty, TSize size, int32_t pictureWidth, int32_t pictureHeight,
                      const TRect& thumb);
// The same for a thumbnail of Picture; empty when the thumbnail or the
// picture is.
TRect ChangedThumbnailPart(const TRect& dirty, TSize size, const TPixels& picture, const TRect& thumb);
// The drop marker: outlined in opaque white, filled in opaque black.
void PaintDropMarker(TPixels* pixels, const TRect& rect);
