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

TRect CentredThumbRect(TSize size, int32_t left, int32_t top, int32_t width, int32_t height) {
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
