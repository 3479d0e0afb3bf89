// The fills that lay a colour through a pixel operator (kept apart so the
// fills link without the operator code).
#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace pixel_rects;

void TPixels::FillRectApplyAround(const TRect& rect, const TRect& hole, TRGBA color, uint8_t amount,
                                  TPixelOperator op) {
  ForEachBandAround(rect, hole, [&](const TRect& band) { ApplyRect(band, color, amount, op); });
}

void TPixels::FrameRectApply(const TRect& rect, TRGBA color, uint8_t amount, TPixelOperator op) {
  FillRectApplyAround(rect, Shrink(rect, 1), color, amount, op);
}
