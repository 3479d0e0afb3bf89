/*
 * Turns a channel byte into text by the global ColorFormat, and creates and frees the notifier
 * that goes with it.
 */
#include "foundation/color_formats.h"

#include "foundation/changes.h"
#include "foundation/text_conversion.h"

TColorFormat ColorFormat = cfDecimal;
TChanges* ColorFormatChanges = nullptr;

void InitializeColorFormats() {
  ColorFormat = cfDecimal;
  if (ColorFormatChanges == nullptr) ColorFormatChanges = new TChanges(nullptr);
}

void FinalizeColorFormats() {
  delete ColorFormatChanges;
  ColorFormatChanges = nullptr;
}

std::string FormatColorByte(uint8_t value) {
  switch (ColorFormat) {
    case cfHexadecimal:
      return FormatHex(value, 2);
    case cfPercent:
      // Adding 127 rounds to the nearest percent: 128 gives 12927 / 255 = 50, and 255 gives 100.
      return FormatPercent((value * 100 + 127) / 255);
    default:
      return FormatInt(value);
  }
}
