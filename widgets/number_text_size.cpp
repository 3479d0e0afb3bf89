/*
 * Measures the room for any number of a range by taking the widest digits for its longest value
 * and adding the signs around them. NumberTextSize gets the digit count from the bound of larger
 * magnitude; AddCharBox then adds each extra character's width and keeps the greatest height.
 */
#include "widgets/number_text_size.h"

#include <algorithm>
#include <cstdlib>

#include "raster/text_attributes.h"
#include "raster/text_layout.h"

namespace {

int32_t DecimalDigits(int64_t n) {
  int32_t d = 1;
  while (n >= 10 && d < 10) n /= 10, ++d;
  return d;
}

int32_t HexDigits(int64_t n) {
  int32_t d = 1;
  while (n >= 16 && d < 8) n /= 16, ++d;
  return d;
}

void AddCharBox(char32_t ch, const TTextAttr& attr, int32_t& width, int32_t& height) {
  TRect r;
  GetCharRangeRect(ch, ch, 1, attr, trDevice, r);
  width += r.Width();
  height = std::max(height, r.Height());
}

}  // namespace

TSize NumberTextSize(int32_t min, int32_t max, TNumberTextKind kind, const TTextAttr& attr) {
  // Widened to 64 bits first, as the magnitude of -2147483648 does not fit in 32. For -5..120 it
  // gives 120, so three digits plus the minus.
  const int64_t n = std::max(std::llabs(int64_t(min)), std::llabs(int64_t(max)));
  TRect r;
  int32_t width = 0, height = 0;
  switch (kind) {
    case ntHexadecimal: {
      TTextCharIntervals intervals{{U'0', U'9'}, {U'A', U'F'}, {U'a', U'f'}};
      GetCharIntervalsRect(intervals, HexDigits(n), attr, trDevice, r);
      width = r.Width(), height = r.Height();
      AddCharBox(U'$', attr, width, height);
      break;
    }
    case ntPercent:
      GetCharRangeRect(U'0', U'9', 2, attr, trDevice, r);
      width = r.Width(), height = r.Height();
      // A fixed 1, two free digits and the sign together fit "100%".
      AddCharBox(U'1', attr, width, height);
      AddCharBox(U'%', attr, width, height);
      break;
    default:
      GetCharRangeRect(U'0', U'9', DecimalDigits(n), attr, trDevice, r);
      width = r.Width(), height = r.Height();
      break;
  }
  if (min < 0) AddCharBox(U'-', attr, width, height);
  return TSize{width + 1, height};
}
