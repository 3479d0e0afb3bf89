/*
 * Does colour arithmetic on bytes by table lookup: in effect MultiplyTable[w][x] is w*x/255,
 * ComplementTable[w][x] is (255-w)*x/255 and RatioTable[a][b] is 255*a/b. The TColor routines
 * resolve system colours through ColorToRGB before they touch the channels. Both blends fetch one
 * table row per weight and reuse it for red, green and blue.
 */
#include "foundation/rgba_colors.h"

#include "foundation/lookup_tables.h"
#include "platform/colors.h"

namespace {

inline int32_t Max3(int32_t a, int32_t b, int32_t c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
inline int32_t Min3(int32_t a, int32_t b, int32_t c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }
inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

// Each channel c := c + k*(c - min)/max through the tables.
inline void Intensify(uint8_t& r, uint8_t& g, uint8_t& b, int32_t k, int32_t max, int32_t min) {
  r = uint8_t(r + MultiplyTable[k][RatioTable[r - min][max]]);
  g = uint8_t(g + MultiplyTable[k][RatioTable[g - min][max]]);
  b = uint8_t(b + MultiplyTable[k][RatioTable[b - min][max]]);
}

}  // namespace

TRGBA ColorToRGBA(TColor color, uint8_t alpha) {
  return SetRGBAAlpha(TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color))), alpha);
}

TColor BlendColors(TColor color1, TColor color2, uint8_t weight) {
  if (weight == 0) return color1;
  if (weight == 255) return color2;
  TRGBA a = TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color1)));
  TRGBA b = TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color2)));
  const uint8_t* keep = ComplementTable[weight];
  const uint8_t* take = MultiplyTable[weight];
  return MakeColor(uint8_t(keep[a.R] + take[b.R]), uint8_t(keep[a.G] + take[b.G]),
                   uint8_t(keep[a.B] + take[b.B]));
}

int32_t ColorDistance(TColor color1, TColor color2) {
  TRGBA a = TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color1)));
  TRGBA b = TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color2)));
  return Abs(a.R - b.R) + Abs(a.G - b.G) + Abs(a.B - b.B);
}

TColor IntensifyColor(TColor color) {
  TRGBA c = TRGBA::FromValue(static_cast<uint32_t>(ColorToRGB(color)));
  int32_t max = Max3(c.R, c.G, c.B);
  int32_t min = Min3(c.R, c.G, c.B);
  // The factor is about (255-max)*max/255, so the highest channel cannot pass 255. For 100, 50, 0
  // it is about 61, which gives about 161, 80, 0; the lowest channel stays where it is.
  Intensify(c.R, c.G, c.B, ComplementTable[max][max], max, min);
  return MakeColor(c.R, c.G, c.B);
}

TRGBA BlendRGBA(TRGBA a, TRGBA b, uint8_t weight) {
  int32_t bw = MultiplyTable[weight][b.A];
  int32_t alpha = ComplementTable[weight][a.A] + bw;
  // f is B's part of the combined alpha. With an opaque A, a fully transparent B and weight 128,
  // bw and f are 0: the colour is A's and only alpha drops, to about 127.
  int32_t f = RatioTable[bw][alpha];
  const uint8_t* keep = ComplementTable[f];
  const uint8_t* take = MultiplyTable[f];
  return TRGBA{uint8_t(keep[a.R] + take[b.R]), uint8_t(keep[a.G] + take[b.G]), uint8_t(keep[a.B] + take[b.B]),
               uint8_t(alpha)};
}

TRGBA IntensifyRGBA(TRGBA value) {
  int32_t max = Max3(value.R, value.G, value.B);
  int32_t min = Min3(value.R, value.G, value.B);
  // An opaque colour makes the factor 0 and comes back unchanged; alpha 0 gives the full push of
  // IntensifyColor.
  Intensify(value.R, value.G, value.B, ComplementTable[max][ComplementTable[value.A][max]], max, min);
  return value;
}

THSVA RGBAToHSVA(TRGBA value) {
  int32_t r = value.R, g = value.G, b = value.B;
  int32_t max = Max3(r, g, b);
  int32_t min = Min3(r, g, b);
  if (max == min) return THSVA{0, 0, uint8_t(max), value.A};
  int32_t mid = r + g + b - max - min;
  int32_t f = RatioTable[mid - min][max - min];
  const THueSector& sector = HueSectorTable[HueSectorIndex(r, g, b)];
  // The weights sum to 256, and 128 rounds before the shift. Between hues 0 and 43, f = 128 gives
  // (5504 + 128) >> 8 = 22.
  int32_t h = ((256 - f) * sector.HueFrom + f * sector.HueTo + 128) >> 8;
  return THSVA{uint8_t(h & 255), RatioTable[max - min][max], uint8_t(max), value.A};
}

TRGBA HSVAToRGBA(THSVA value) {
  // base is the lowest channel; chroma scales the pure hue on top of it. With S = 0 the base is V
  // and chroma adds nothing, so the result is a grey of V.
  int32_t base = ComplementTable[value.S][value.V];
  const uint8_t* chroma = MultiplyTable[MultiplyTable[value.S][value.V]];
  TRGBA wheel = HueWheelTable[value.H];
  return TRGBA{uint8_t(base + chroma[wheel.R]), uint8_t(base + chroma[wheel.G]),
               uint8_t(base + chroma[wheel.B]), value.A};
}
