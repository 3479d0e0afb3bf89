#pragma once
// Packed colour values and the colour arithmetic of the program. All the
// products and ratios go through the byte tables of lookup_tables.h.
#include <cstdint>

#include "platform/types.h"

// A colour packed in 32 bits: red, green, blue, alpha from the low byte up;
// alpha 255 is opaque. Transparency is shown to the user as 255 - alpha.
struct TRGBA {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  // The packed little-endian word: R or G shl 8 or B shl 16 or A shl 24.
  constexpr uint32_t Value() const {
    return R | (uint32_t(G) << 8) | (uint32_t(B) << 16) | (uint32_t(A) << 24);
  }
  static constexpr TRGBA FromValue(uint32_t v) {
    return TRGBA{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  friend constexpr bool operator==(const TRGBA&, const TRGBA&) = default;
};
static_assert(sizeof(TRGBA) == 4);

// Hue, saturation, value, alpha from the low byte up. The hue runs on a
// 256-step wheel: 0 red, 43 yellow, 85 green, 128 cyan, 171 blue, 213 magenta.
struct THSVA {
  uint8_t H = 0;
  uint8_t S = 0;
  uint8_t V = 0;
  uint8_t A = 0;

  constexpr uint32_t Value() const {
    return H | (uint32_t(S) << 8) | (uint32_t(V) << 16) | (uint32_t(A) << 24);
  }
  static constexpr THSVA FromValue(uint32_t v) {
    return THSVA{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }
  friend constexpr bool operator==(const THSVA&, const THSVA&) = default;
};
static_assert(sizeof(THSVA) == 4);

// R or G shl 8 or B shl 16.
constexpr TColor MakeColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r | (uint32_t(g) << 8) | (uint32_t(b) << 16));
}
// The low three bytes, top byte 0.
constexpr TColor RGBAToColor(TRGBA value) { return static_cast<TColor>(value.Value() & 0xFFFFFF); }
constexpr TRGBA MakeRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return TRGBA{r, g, b, a}; }
constexpr THSVA MakeHSVA(uint8_t h, uint8_t s, uint8_t v, uint8_t a) { return THSVA{h, s, v, a}; }
// The alpha replaced; the colour is taken as it is.
constexpr TRGBA SetRGBAAlpha(TRGBA value, uint8_t alpha) {
  value.A = alpha;
  return value;
}

// The colour (a system colour resolved first) with Alpha on top.
TRGBA ColorToRGBA(TColor color, uint8_t alpha);

// Color1 moved toward Color2 by Weight/255. Weight 0 returns Color1 and 255
// returns Color2 as given (a system colour stays unresolved).
TColor BlendColors(TColor color1, TColor color2, uint8_t weight);

// abs(dR) + abs(dG) + abs(dB) after resolving system colours (0..765).
int32_t ColorDistance(TColor color1, TColor color2);

// The channels pushed away from the lowest one toward full intensity; greys
// stay. Top byte 0.
TColor IntensifyColor(TColor color);

// A moved toward B by Weight/255, alpha-weighted: a transparent side does not
// tint the result.
TRGBA BlendRGBA(TRGBA a, TRGBA b, uint8_t weight);

// As IntensifyColor, the push scaled by (255 - alpha)/255; alpha kept.
TRGBA IntensifyRGBA(TRGBA value);

// Conversions between RGB and the 256-step hue wheel; alpha kept.
THSVA RGBAToHSVA(TRGBA value);
TRGBA HSVAToRGBA(THSVA value);
