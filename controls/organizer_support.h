#pragma once
// What the organiser strips (images, phases, frames) share: the edge speed
// of automatic scrolling while dragging, the least scroll that shows a span,
// the insertion marker, the part of a thumbnail a picture change touches,
// and the context menu opened from the keyboard.
#include <cstdint>

#include "platform/types.h"

class TControl;
class TPixels;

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
// The drop marker: outlined in opaque white, filled in opaque black.
void PaintDropMarker(TPixels* pixels, const TRect& rect);
// Shows the strip's popup menu at a client point, with the strip as the
// menu's component. False when the strip has no popup menu.
bool PopupStripMenu(TControl* strip, TPoint clientPoint);
// True for the position a keyboard-invoked context menu message carries.
bool IsKeyboardMenuPosition(TPoint screenPoint);
