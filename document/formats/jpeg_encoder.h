#pragma once
// The JPEG writer: a baseline JFIF file (8-bit YCbCr, no chroma subsampling,
// one interleaved scan) of a picture's colour; alpha is ignored, so callers
// flatten the picture first. The quantisation tables are the standard ones
// scaled by Quality (1..100, clamped; 50 keeps them as they are, 100 makes
// every quantiser 1) and the Huffman tables are the standard ones.
#include "platform/streams.h"

class TPixels;

// Raises EInvalidGraphic for an empty picture.
void WriteJPEG(const TPixels& pixels, int quality, TStream& stream);
