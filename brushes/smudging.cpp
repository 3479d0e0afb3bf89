/*
 * Blurs canvas pixels into a scratch picture, so the blend back never disturbs its own input.
 */
#include "brushes/smudging.h"

void SoftenUnderArea(TPixels* canvas, int32_t left, int32_t top, const TPixels* area) {
  TPixels softened(area->Width, area->Height);
  softened.Clear();
  softened.ConvolveFrom(-left, -top, canvas, SoftenKernel);
  canvas->MixFromMasked(left, top, &softened, area);
}
