#pragma once
// Moving a picture by a fraction of a pixel, for the nibs that paint with a
// picture (the selection nib and the file nib): the picture is shifted by
// bilinear interpolation instead of being rendered again.
#include <cstdint>

class TPixels;

// Dest := Source moved right by FracX/256 and down by FracY/256 of a pixel,
// one pixel wider and taller than Source (colour weighted by alpha). A source
// without pixels gives a 0 x 0 Dest; with both fractions 0 the extra column
// and row are transparent. Dest and Source must be different pictures.
void SubPixelShift(TPixels* dest, uint8_t fracY, uint8_t fracX, const TPixels* source);
