/*
 * Turns text metrics into pixel sizes, so that a combo box's height follows the UI font: two
 * edges, one character and 6 pixels.
 */
#include "controls/combo_sizes.h"

#include "raster/text_attributes.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"

int32_t DigitsWidth(int32_t count, const TTextAttr& attr) {
  TRect r;
  GetCharRangeRect(U'0', U'9', count, attr, trDevice, r);
  return r.Width();
}

int32_t CharHeight(const TTextAttr& attr) {
  TRect r;
  GetTextCellSize(attr, trDevice, r);
  return r.Height();
}

int32_t ComboHeight() { return 2 * ComboEdgeSize + CharHeight(UITextAttr) + 6; }
