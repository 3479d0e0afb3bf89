#pragma once
// Conversions between TPNGImage and the program's other pictures: TPixels
// and the platform's TBitmap.
#include <cstdint>
#include <memory>

#include "platform/types.h"

class TBitmap;
class TPixels;
class TPNGImage;

// Stored row Row (0 = top) of Png as Width pixels of blue, green, red, alpha.
// Alpha is the stored alpha for the types with alpha and 255 for the others,
// or 255 everywhere when Opaque is set. Out may be the stored row itself when
// stored rows are Width x 4 bytes apart.
void PNGStoredRowToBGRA(const TPNGImage& png, int32_t row, uint8_t* out, bool opaque);

// Png becomes an 8-bit colour picture with alpha of the picture's size; fully
// transparent pixels are stored as 0 in all four bytes.
void AssignPixelsToPNG(const TPixels& pixels, TPNGImage& png);

// Pixels takes Png's size (as far as a TPixels can be that large: the part
// beyond 16384 columns or rows is left out) and its pixels: the types with
// alpha row by row as stored, the others in their stored colours, opaque but
// where a transparency chunk gives palette entries their alpha or makes the
// pixels matching its colour key transparent (a pixel of alpha 0 that way is
// 0 in all four bytes).
void AssignPNGToPixels(const TPNGImage& png, TPixels& pixels);

// The pixels AssignPNGToPixels would give, as a new TPixels. A picture read
// with RowsAsPixels is converted where it is stored and its memory becomes
// the TPixels' own, leaving Png without a stored picture; any other is copied.
std::unique_ptr<TPixels> TakePNGPixels(TPNGImage& png);

// Bitmap takes Png's stored picture: 1-, 4- and 8-bit indices as bitmaps of
// that depth with the picture's colours, 24 and 32 bits as they are. A
// picture with one transparent colour makes the bitmap transparent with that
// colour.
void AssignPNGToBitmap(const TPNGImage& png, TBitmap& bitmap);

// Fills Png's stored picture and colours (prepared for the bitmap's size and
// depth) from Bitmap.
void FillFromBitmap(TPNGImage& png, const TBitmap& bitmap);
