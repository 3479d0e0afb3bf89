/*
 * Turns pointer positions, ranges and keys into the speeds, rectangles and selections that strips
 * of cells need. The caller holds the offset and the selection and applies the result; the one
 * thing kept here is the line height. ChangedThumbnailPart rules out an empty picture first,
 * because ThumbnailPartOf divides by its width and height.
 */
#include "controls/organizer_support.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "raster/pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

int32_t EdgeScrollSpeed(int32_t pos, int32_t size) {
  // Pos 3 gives -1 and pos -20 gives -16; with size 100, pos 97 gives 1.
  if (pos <= 3) return std::max(pos - 4, -16);
  if (pos > size - 4) return std::min(pos - size + 4, 16);
  return 0;
}

int32_t OffsetShowing(int32_t offset, int32_t first, int32_t last, int32_t size) {
  if (last + offset > size) offset = size - last;
  // Tested last, so the near edge wins for a span longer than the client: 50 to 200 in 100 pixels
  // gives -50.
  if (first + offset < 0) offset = -first;
  return offset;
}

void PaintDropMarker(TPixels* pixels, const TRect& rect) {
  if (IsEmptyRect(rect)) return;
  pixels->FrameRect(rect, TRGBA{255, 255, 255, 255});
  pixels->FillRect(InflateRectXY(rect, -1, -1), TRGBA{0, 0, 0, 255});
}

TRect ThumbnailPartOf(const TRect& dirty, TSize size, int32_t pictureWidth, int32_t pictureHeight,
                      const TRect& thumb) {
  // The extra pixel at the right and bottom covers what rounding drops; the clipping removes any
  // excess.
  const TRect mapped{MulDiv64(dirty.Left, size.cx, pictureWidth), MulDiv64(dirty.Top, size.cy, pictureHeight),
                     MulDiv64(dirty.Right, size.cx, pictureWidth) + 1,
                     MulDiv64(dirty.Bottom, size.cy, pictureHeight) + 1};
  return IntersectRects(OffsetRectXY(mapped, thumb.Left, thumb.Top), thumb);
}

TRect ChangedThumbnailPart(const TRect& dirty, TSize size, const TPixels& picture, const TRect& thumb) {
  if (size.cx <= 0 || size.cy <= 0 || picture.GetEmpty()) return TRect{};
  return ThumbnailPartOf(dirty, size, picture.Width, picture.Height, thumb);
}

TRangeSelection RangeFromAnchor(const TRangeSelection& selection, int32_t index) {
  const TRangeSelection& s = selection;
  // First 2, Count 3, Current 2 puts the anchor at 4; index 6 then gives 4 to 6.
  const int32_t anchor = s.Current == s.First ? s.First + s.Count - 1 : s.First;
  return TRangeSelection{std::min(anchor, index), std::abs(index - anchor) + 1, index};
}

int32_t WheelScrollAmount(int32_t wheelDelta, int32_t span) {
  const int32_t step = span / 3 + 1;
  return wheelDelta < 0 ? -step : wheelDelta > 0 ? step : 0;
}

int32_t UICharacterHeight() {
  static const int32_t height = [] {
    TRect r;
    GetTextCellSize(UITextAttr, trDevice, r);
    return r.Height();
  }();
  return height;
}

bool IsDigitKey(uint16_t key, std::string& digit) {
  if (key >= '0' && key <= '9') {
    digit = std::string(1, char(key));
    return true;
  }
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
    digit = std::string(1, char('0' + key - VK_NUMPAD0));
    return true;
  }
  return false;
}
