#pragma once
// A strip's content and the offset it is scrolled by (0 or negative along
// the strip): clamping the offset, the least scroll that shows a span, the
// current cell's rectangle to show, and repainting a content rectangle.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/selections.h"
#include "platform/types.h"

class TWinControl;

// Offset clamped for Content pixels of content in a client of Client pixels:
// 0 when it all fits, else into [Client - Content, 0].
int32_t ClampedOffset(int32_t offset, int32_t content, int32_t client);
// How far to scroll (added to Offset) for the least move that shows
// [First, Last) of the content in a client of Size pixels: the far edge
// first, then the near edge.
int32_t ScrollShowing(int32_t offset, int32_t first, int32_t last, int32_t size);
// Repaints Rect of the content, scrolled by Offset; nothing for an empty one
// or a strip without a window.
void InvalidateContent(TWinControl* strip, const TRect& rect, TPoint offset);

// The Rect of the selection's current cell among Items; nil without a
// selection or for a current cell outside them.
template <typename TItem>
const TRect* CurrentCellRect(const std::vector<TItem>& items, const TRangeSelection& selection) {
  if (selection.Count == 0 || selection.Current < 0 || selection.Current >= int32_t(items.size()))
    return nullptr;
  return &items[size_t(selection.Current)].Rect;
}
