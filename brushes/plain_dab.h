#pragma once
// The plain round dab of the felt and pencil nibs: one colour, its alpha
// faded over the distance from the dab centre.
#include <cstdint>

#include "brushes/dab_shapes.h"
#include "raster/pixels.h"

namespace dab_shapes {

// Dab := N x N pixels of colour C whose alpha is Fall.Fade(V, distance), for
// the position (SubX, SubY) inside the centre pixel.
void PlainDab(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY, TBGRA c);
// The same dab four pixels at a time (or from runs when large): the form for
// processors without eight-pixel steps.
void PlainDabFours(TPixels& dab, int32_t n, const TFallOff& fall, int32_t v, uint8_t subX, uint8_t subY,
                   TBGRA c);

}  // namespace dab_shapes
