/*
 * Gives the build-time arrays the names and shapes the drawing code uses: references that keep the
 * array bounds, and for the weighted squares, pointers to the middle element so that a signed
 * difference can be the index.
 */
#include "raster/picture_tables.h"

// The tables' bytes, written by raster/picture_tables_generator at build time.
extern const int8_t PictureLerp[256][512];
extern const int32_t PictureSqrt[65537];
extern const int32_t PictureSquare9[511];
extern const int32_t PictureSquare16[511];
extern const int32_t PictureSquare4[511];
extern const uint8_t PictureDarkenRamp[256][256];
extern const uint8_t PictureLightenRamp[256][256];
extern const uint8_t PictureHalfSum[256][256];
extern const uint8_t PictureBumpRamp[256][256];
extern const uint8_t PictureCoverage[65];

const int8_t (&LerpTable)[256][512] = PictureLerp;
const int32_t (&SqrtTable)[65537] = PictureSqrt;
// Element 255 is the entry for 0, so indexes -255..255 cover all 511 entries; SquareTable9[-2]
// reads element 253, which is 36.
const int32_t* const SquareTable9 = PictureSquare9 + 255;
const int32_t* const SquareTable16 = PictureSquare16 + 255;
const int32_t* const SquareTable4 = PictureSquare4 + 255;
const uint8_t (&DarkenRampTable)[256][256] = PictureDarkenRamp;
const uint8_t (&LightenRampTable)[256][256] = PictureLightenRamp;
const uint8_t (&HalfSumTable)[256][256] = PictureHalfSum;
const uint8_t (&BumpRampTable)[256][256] = PictureBumpRamp;
const uint8_t (&CoverageTable)[65] = PictureCoverage;
