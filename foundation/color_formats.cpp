#include "foundation/color_formats.h"

#include "foundation/changes.h"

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
