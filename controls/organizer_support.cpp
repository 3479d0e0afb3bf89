#include "controls/organizer_support.h"

#include <algorithm>

#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "raster/pixels.h"

int32_t EdgeScrollSpeed(int32_t pos, int32_t size) {
  if (pos <= 3) return std::max(pos - 4, -16);
  if (pos > size - 4) return std::min(pos - size + 4, 16);
  return 0;
}

int32_t OffsetShowing(int32_t offset, int32_t first, int32_t last, int32_t size) {
  if (last + offset > size) offset = size - last;
  if (first + offset < 0) offset = -first;
  return offset;
}

void PaintDropMarker(TPixels* pixels, const TRect& rect) {
  if (IsEmptyRect(rect)) return;
  pixels->FrameRect(rect, TRGBA{255, 255, 255, 255});
  pixels->FillRect(InflateRectXY(rect, -1, -1), TRGBA{0, 0, 0, 255});
}

bool PopupStripMenu(TControl* strip, TPoint clientPoint) {
  auto* menu = dynamic_cast<TPopupMenu*>(strip->PopupMenu());
  if (!menu) return false;
  const TPoint p = strip->ClientToScreen(clientPoint);
  menu->PopupComponent = strip;
  menu->Popup(p.X, p.Y);
  return true;
}

bool IsKeyboardMenuPosition(TPoint screenPoint) { return screenPoint.X == -1 && screenPoint.Y == -1; }

TRect ThumbnailPartOf(const TRect& dirty, TSize size, int32_t pictureWidth, int32_t pictureHeight,
                      const TRect& thumb) {
  const TRect mapped{MulDiv64(dirty.Left, size.cx, pictureWidth), MulDiv64(dirty.Top, size.cy, pictureHeight),
                     MulDiv64(dirty.Right, size.cx, pictureWidth) + 1,
                     MulDiv64(dirty.Bottom, size.cy, pictureHeight) + 1};
  return IntersectRects(OffsetRectXY(mapped, thumb.Left, thumb.Top), thumb);
}
