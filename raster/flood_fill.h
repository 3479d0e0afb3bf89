#pragma once
// Flood fill: a mask of the pixels of a picture that are similar in colour to
// a seed pixel, either the 4-connected region around the seed or every
// similar pixel, optionally with smoothed stair-step edges.
#include <cstdint>

#include "foundation/rgba_colors.h"
#include "platform/types.h"

class TPixels;

// Fills Mask from the seed (X, Y) of Source: mask pixel (x, y) stands for
// source pixel (x - Mask.Origin.X, y - Mask.Origin.Y). Filled pixels get the
// colour with its alpha (255, then scaled by the colour's alpha, when
// AntiAliased), the rest of the work area alpha 0. Bounds: the filled pixels
// in mask coordinates, (0, 0, 0, 0) when nothing was filled. A seed outside
// the source or outside the mask does nothing at all.
void FloodFill(TPixels& mask, const TPixels& source, int32_t x, int32_t y, int32_t tolerancePercent,
               TRGBA color, bool global, bool antiAliased, TRect& bounds);
// Mask := a new picture of the source's size filled by FloodFill; the caller
// owns it (nothing is left allocated when the fill raises).
void CreateFloodFillMask(const TPixels& source, int32_t x, int32_t y, int32_t tolerancePercent, bool global,
                         TRGBA color, TPixels*& mask, TRect& bounds, bool antiAliased);
