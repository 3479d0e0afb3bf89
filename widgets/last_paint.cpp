#include "widgets/last_paint.h"

#include "foundation/geometry.h"

void TLastPaint::Keep(const TPixels& pixels, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    Held = false;
    return;
  }
  if (Picture.Width != width || Picture.Height != height) {
    Picture.SetSize(width, height);
    Held = false;
  }
  const TPoint o = pixels.Origin;
  const TRect client = MakeSizeRect(width, height);
  const TRect painted = IntersectRects(OffsetRectByPoint(pixels.ClipRect, TPoint{-o.X, -o.Y}), client);
  if (IsEmptyRect(painted) || (!Held && painted != client)) return;
  Picture.CopyFromWithin(-o.X, -o.Y, &pixels, painted);
  Held = true;
}

bool TLastPaint::Show(TPixels& pixels) const {
  if (!Held) return false;
  pixels.CopyFrom(0, 0, &Picture);
  return true;
}
