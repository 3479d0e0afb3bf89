/*
 * Measures, shortens and places what the organiser strips' cells show. ElidedText searches for its
 * cut by measuring candidates with MeasuredText, and InvalidateChangedThumbnailPart turns the
 * images' changed rectangle into the piece of a thumbnail to repaint.
 */
#include "controls/strip_cells.h"

#include "controls/organizer_support.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/image_defaults.h"
#include "foundation/geometry.h"
#include "platform/controls.h"

TSize MeasuredText(const std::string& text, const TTextAttr& attr) {
  TRect r;
  GetTextRect(text, attr, trDevice, r);
  return TSize{r.Width(), r.Height()};
}

std::string ElidedText(const std::string& text, const TTextAttr& attr, int32_t room) {
  if (MeasuredText(text, attr).cx <= room) return text;
  static const std::string ellipsis = "\xE2\x80\xA6";
  // The longest start of the text, at a letter's first byte, that fits with the ellipsis.
  size_t low = 0, high = text.size();
  // Steps back over UTF-8 continuation bytes (binary 10xxxxxx), so that a cut never splits a
  // letter: in a two-byte letter starting at byte 4, position 5 becomes 4.
  auto letterStart = [&](size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
  };
  while (low < high) {
    const size_t middle = letterStart((low + high + 1) / 2);
    if (middle <= low) break;
    if (MeasuredText(text.substr(0, middle) + ellipsis, attr).cx <= room)
      low = middle;
    else
      high = middle - 1;
  }
  return text.substr(0, letterStart(low)) + ellipsis;
}

TRect CentredThumbRect(TSize size, int32_t left, int32_t top, int32_t width, int32_t height) {
  // The division drops the half: a thumbnail 75 wide in an area of 80 gets 2 pixels on its left
  // and 3 on its right.
  return MakeBounds(left + (width - size.cx) / 2, top + (height - size.cy) / 2, size.cx, size.cy);
}

int32_t FrameCellsHeight(int32_t scrollBarHeight) {
  return scrollBarHeight + ImageDefaults.FrameThumbnailHeight + UICharacterHeight() + 8;
}

void InvalidateChangedThumbnailPart(TWinControl* strip, TSize size, const TPixels& picture,
                                    const TRect& thumb) {
  const TRect part = ChangedThumbnailPart(Images->Changes->GetDirtyRect(), size, picture, thumb);
  if (!IsEmptyRect(part)) strip->InvalidateRect(part);
}
