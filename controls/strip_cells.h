#pragma once
// The cells of the organiser strips: their texts measured and cut to fit, a thumbnail
// centred in its area, the height a row of frame cells takes, and the part
// of a thumbnail a picture change repaints.
#include <cstdint>
#include <string>

#include "platform/types.h"
#include "raster/text_layout.h"

class TPixels;
class TWinControl;

// The ink size of Text in device rendering.
TSize MeasuredText(const std::string& text, const TTextAttr& attr);
// Text cut at a letter and ended with an ellipsis so that its ink is at most
// Room wide; Text itself when it fits.
std::string ElidedText(const std::string& text, const TTextAttr& attr, int32_t room);
// Sets a cell's TextWidth and TextHeight to its Text's ink size.
template <typename TItem>
void MeasureCellText(TItem& item, const TTextAttr& attr) {
  const TSize size = MeasuredText(item.Text, attr);
  item.TextWidth = size.cx;
  item.TextHeight = size.cy;
}
// A thumbnail of Size centred in the area of Width x Height at (Left, Top),
// the odd pixel left and above.
TRect CentredThumbRect(TSize size, int32_t left, int32_t top, int32_t width, int32_t height);
// The client height of a strip of frame cells under a scroll bar of
// ScrollBarHeight: a frame thumbnail, a line of the interface font and the
// margins.
int32_t FrameCellsHeight(int32_t scrollBarHeight);
// Repaints the part of the thumbnail at client rectangle Thumb (drawn at
// Size from Picture) that the images' changed rectangle maps to.
void InvalidateChangedThumbnailPart(TWinControl* strip, TSize size, const TPixels& picture,
                                    const TRect& thumb);
