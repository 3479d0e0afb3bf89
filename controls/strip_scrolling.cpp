/*
 * Does the offset arithmetic for scrolled strips and repaints content rectangles at their scrolled
 * place.
 */
#include "controls/strip_scrolling.h"

#include <algorithm>

#include "controls/organizer_support.h"
#include "foundation/geometry.h"
#include "platform/controls.h"

int32_t ClampedOffset(int32_t offset, int32_t content, int32_t client) {
  // With content 500 and client 200 the offset stays within -300 to 0.
  return content <= client ? 0 : std::clamp(offset, client - content, 0);
}

int32_t ScrollShowing(int32_t offset, int32_t first, int32_t last, int32_t size) {
  return OffsetShowing(offset, first, last, size) - offset;
}

void InvalidateContent(TWinControl* strip, const TRect& rect, TPoint offset) {
  if (strip->HandleAllocated() && !IsEmptyRect(rect)) strip->InvalidateRect(OffsetRectByPoint(rect, offset));
}
