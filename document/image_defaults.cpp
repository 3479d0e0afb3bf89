#include "document/image_defaults.h"

TImageDefaults ImageDefaults;

void TImageDefaults::SetPaperGraphic(TGraphic* graphic) {
  if (graphic == PaperGraphic) return;
  delete PaperGraphic;
  PaperGraphic = graphic;
}
