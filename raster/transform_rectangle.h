#pragma once
// The rectangle road of the quad routine (TPixels::DrawTransformed): a quad
// whose floored corners make an upright rectangle and whose map walks rows
// and columns apart (a plain rescale, mirrored or not) needs no coverage
// mask, since the mask of such a rectangle covers its pixels whole. Each
// column's and each row's sample position is found once; the pixels get the
// same bytes as through the mask.
#include <cstdint>

#include "raster/pixels.h"

// The picture the quad samples: the source itself, or (Shrink) the source
// smoothly shrunk to Width x Height first.
struct TSampleSize {
  bool Shrink = false;
  int32_t Width = 0, Height = 0;
};

// True when the floored corners P make an upright rectangle (corner 0 above
// corner 3 or below it, beside corner 1) and the inverse map M, already
// divided through, reads columns by X and rows by Y alone.
bool IsUprightRectangle(const TPoint p[4], const TQuadMatrix& m);

// Draws Source through M into Target's ClipRect: the rectangle of P's pixels
// sampled, the rest of the clip cleared.
void DrawRectangleTransformed(TPixels& target, const TPixels* source, const TSampleSize& size,
                              const TPoint p[4], const TQuadMatrix& m, bool smooth);

// The quad routine with every pixel through the coverage mask, rectangles
// included: the bytes the rectangle road must give.
void DrawTransformedThroughMask(TPixels& target, const TPixels* source, const TQuad& quad, bool smooth);
