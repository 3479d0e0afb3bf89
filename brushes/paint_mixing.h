#pragma once
// Paint mixing: per-pixel operators that composite like real media rather
// than by plain alpha blending (pigments mix by hue, faint ink looks brighter,
// wet paint thins where it is spread), the tables they read and the direction
// table of running watercolour. Every operator has the TPixelOperator form
// (source, destination, amount) -> new destination; all arithmetic is bytes
// read through tables.
#include <cstdint>

#include "platform/types.h"
#include "raster/pixels.h"

// Entry h: the unit vector at angle 2*pi*h/256 in 16.16 fixed point.
extern const TPoint (&DirectionTable)[256];
// [m][c]: how much channel c of a colour whose largest channel is m rises when
// the colour is brought towards full intensity (at most 255 - c).
extern const uint8_t (&BrightenTable)[256][256];
// [n][i]: 255 times the positive root of a density curve: the largest channel
// a colour of largest channel i is re-toned to at alpha ratio n.
extern const uint8_t (&DensityTable)[256][256];

// A colour of a hue-corner table: red, green, blue.
struct TCornerColor {
  uint8_t R;
  uint8_t G;
  uint8_t B;
  friend constexpr bool operator==(const TCornerColor&, const TCornerColor&) = default;
};
// Mixed colours of two pure hue corners, indexed 8 * (first corner) + (second
// corner), a corner being 4*red + 2*green + 1*blue: for MixPaintColors, and
// for BlendPaintOver and the operators built on it.
extern const TCornerColor (&PaintMixCorners)[64];
extern const TCornerColor (&PaintOverCorners)[64];

// Mixes two paints; Amount balances them (128: both count fully).
TBGRA MixPaintColors(TBGRA source, TBGRA dest, uint8_t amount);
// Lays Source over Dest like paint, with Source's alpha scaled by Amount.
TBGRA BlendPaintOver(TBGRA source, TBGRA dest, uint8_t amount);
// The composites of the medium painters.
TBGRA FeltBlend(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA AcrylicBlend(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA QuorinBlend(TBGRA source, TBGRA dest, uint8_t amount);
// Source is the wet layer, Dest the underlay, Amount the current colour's alpha.
TBGRA WaterColorBlend(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA WaxCrayonBlend(TBGRA source, TBGRA dest, uint8_t amount);
