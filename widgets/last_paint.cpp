/*
 * Holds a copy of a widget's last painted client area and draws it again on request; Held turns
 * true only once a paint has covered the whole client.
 */
#include "widgets/last_paint.h"

#include "foundation/geometry.h"
#include "platform/prefault.h"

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
  // The clip moves from surface to client coordinates: origin X 10 and clip left 30 give client
  // left 20.
  const TRect painted = IntersectRects(OffsetRectByPoint(pixels.ClipRect, TPoint{-o.X, -o.Y}), client);
  if (IsEmptyRect(painted) || (!Held && painted != client)) return;
  // A first keep writes the whole picture: its fresh pages mapped at once.
  if (!Held) PrefaultUnmappedForWriting(Picture.ScanLine(height - 1), size_t(width) * size_t(height) * 4);
  Picture.CopyFromWithin(-o.X, -o.Y, &pixels, painted);
  Held = true;
}

bool TLastPaint::Show(TPixels& pixels) const {
  if (!Held) return false;
  pixels.CopyFrom(0, 0, &Picture);
  return true;
}
