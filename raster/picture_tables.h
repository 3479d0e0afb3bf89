#pragma once
// Lookup tables of the picture code, beside the byte tables of
// foundation/lookup_tables.h: blend steps, square roots, weighted squares,
// gamma ramps and the paper-texture curves. They are computed at build time
// (raster/picture_tables_generator), so they are ready before any start-up
// code runs, and they are read-only.
#include <cstdint>

// Row w, entry 256 + d (d = -255..255): MultiplyTable[w][abs(d)] with the sign
// of d, as a signed byte (so it wraps beyond 127): added to the byte v modulo
// 256, uint8_t(v + LerpTable[w][256 + (t - v)]) moves v toward t by w/255 and
// never leaves 0..255.
extern const int8_t (&LerpTable)[256][512];
// [i] = sqrt(i)*256 rounded to nearest, i = 0..65536.
extern const int32_t (&SqrtTable)[65537];
// Weighted squares, indexed -255..255: 9*j*j (red), 16*j*j (green), 4*j*j (blue).
extern const int32_t* const SquareTable9;
extern const int32_t* const SquareTable16;
extern const int32_t* const SquareTable4;
// [m][v]: 255*(v/255)^(255/m) (row 0 and column 0 zero); m = 255 is the identity.
extern const uint8_t (&DarkenRampTable)[256][256];
// [m][v]: 255*(v/255)^(m/255) (column 0 zero, row 0 255 from v = 1).
extern const uint8_t (&LightenRampTable)[256][256];
// [b][v]: v darkened (b < 128) or lightened (b > 128) by the bump value b.
extern const uint8_t (&HalfSumTable)[256][256];
// [s][a]: the weight curve of paper-texture strength s over the bump alpha a.
extern const uint8_t (&BumpRampTable)[256][256];
// [n] = n*255 div 64: the alpha of n set bits of an 8 x 8 text cell.
extern const uint8_t (&CoverageTable)[65];

// Luminance helpers built on the tables: the squared luminance of the
// channels (weights 4 : 16 : 9 over 29 not yet divided out) and the
// luminance in 1/256 steps (0..65280).
inline int32_t SquaredLuminance(int32_t b, int32_t g, int32_t r) {
  return SquareTable4[b] + SquareTable16[g] + SquareTable9[r];
}
inline int32_t PixelLuminance(int32_t b, int32_t g, int32_t r) {
  return SqrtTable[SquaredLuminance(b, g, r) / 29];
}
