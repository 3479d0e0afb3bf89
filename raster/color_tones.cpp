// Colour tone operations: recolouring at constant brightness, tone maps,
// lightening, darkening and channel tables. Alpha is never changed.
#include <algorithm>

#include "foundation/rgba_colors.h"
#include "raster/blend_ops.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "raster/placed_rows.h"

using namespace blend_ops;
using placed_rows::ForEachAreaRow;
using placed_rows::ForEachPlacedRow;
using placed_rows::ForEachRectRow;

// One colour for each grey level, its bytes read as red, green, blue by ColorizeToScheme; the
// fourth is not read there.
std::array<std::array<uint8_t, 4>, 256> SchemeRamp = {};

namespace {

// The squared luminance of a pixel's channels (weights 4 : 16 : 9, 29 in all).
inline int64_t Squared(int32_t b, int32_t g, int32_t r) { return SquaredLuminance(b, g, r); }

// K and m of a colour: with d = 255 - c per channel, K = (4dB² + 16dG² + 9dR²
// + 14) div 29 and m = (1020dB + 4080dG + 2295dR + 14) div 29. The fraction
// B/K by which the colour moves toward white to reach a squared luminance is
// the root of K*s² - 2m*s + (65025 - Lt²) = 0.
struct TWhiteward {
  int32_t D[3];  // 255 - channel, in the order B, G, R
  int64_t K;
  int64_t MM;  // m and m²
  int64_t M2;
  TWhiteward(int32_t b, int32_t g, int32_t r) {
    D[0] = 255 - b;
    D[1] = 255 - g;
    D[2] = 255 - r;
    // Adding 14 rounds the division by 29 to nearest. K is therefore 0 for white and for a few
    // near whites: blue 254 with green and red 255 gives (4 + 14) div 29 = 0. Callers must test
    // for that before Apply, which divides by K.
    K = (4 * int64_t(D[0]) * D[0] + 16 * int64_t(D[1]) * D[1] + 9 * int64_t(D[2]) * D[2] + 14) / 29;
    MM = (1020 * int64_t(D[0]) + 4080 * int64_t(D[1]) + 2295 * int64_t(D[2]) + 14) / 29;
    // For black MM is 65025, whose square no longer fits in a signed 32-bit number; hence the
    // 64-bit fields.
    M2 = MM * MM;
  }
  // The colour moved toward white so that its squared luminance (in 0..65025
  // units) becomes Target; K must not be 0.
  void Apply(int64_t target, TBGRA& p) const {
    // The cap at M2 keeps the value under the root from going negative.
    int64_t a = std::min(M2, K * (65025 - target));
    // SqrtTable is used as 256 times the root, which makes up for the shift by 16. The result over
    // K is the share of the distance to white that stays: 0 gives white, K gives the colour
    // itself. The clamp keeps the channels between those two.
    int64_t bb = std::clamp<int64_t>(MM - SqrtTable[(M2 - a) >> 16], 0, K);
    p.B = uint8_t(255 - (D[0] * bb + K / 2) / K);
    p.G = uint8_t(255 - (D[1] * bb + K / 2) / K);
    p.R = uint8_t(255 - (D[2] * bb + K / 2) / K);
  }
};

// One channel's tone map of TintRect: the tone C with chroma K.
struct TTintChannel {
  // Up and Down are how far Map may rise above C and fall below it. Both branches keep C + Up at
  // most 255 and C - Down at least 0, so Map's cast to a byte loses nothing.
  int32_t C, Up, Down;
  TTintChannel(int32_t c, int32_t k) : C(c) {
    if (c >= 128) {
      Up = 255 - c;
      Down = M(k, c - 128) + 255 - c;
    } else {
      Up = c + M(k, 128 - c);
      Down = c;
    }
  }
  uint8_t Map(int32_t v) const {
    // Values 128 and up rise from C, lower ones fall from it. With C = 200 and k = 100, Up is 55
    // and Down is 28 + 55 = 83, so 0 maps to 117, 128 to 200 and 255 to 255.
    return uint8_t(v >= 128 ? C + M(Up, 2 * v - 256) : C - M(Down, 255 - 2 * v));
  }
};

inline int32_t Chroma(int32_t b, int32_t g, int32_t r) { return std::max({b, g, r}) - std::min({b, g, r}); }

}  // namespace

// Keeps each pixel's luminance, on a scale of 0 to 65280, and replaces its hue. The dark half runs
// from black to the colour, the light half from the colour to white; black and white themselves
// have only one of the two ramps.
void TPixels::Colorize(const TRect& rect, TColor color) {
  TRGBA c = ColorToRGBA(color, 255);
  int32_t lc = SqrtTable[(Squared(c.B, c.G, c.R) + 14) / 29];
  TWhiteward white(c.B, c.G, c.R);
  ForEachRectRow(*this, rect, [&](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      if (d->A == 0) continue;
      int64_t l = PixelLuminance(d->B, d->G, d->R);
      if (lc == 0) {
        uint8_t g = l <= 32768 ? 0 : uint8_t((l - 32768) * 255 / 32512);
        d->B = d->G = d->R = g;
      } else if (white.K == 0) {
        // This branch also keeps Apply from dividing by a zero K.
        uint8_t g = l > 32767 ? 255 : uint8_t(l / 128);
        d->B = d->G = d->R = g;
      } else if (l <= 32768) {
        // At l = 32768 the factor is one, so the colour itself comes out; at 16384 a channel of
        // 200 becomes 100.
        d->B = uint8_t((2 * l * c.B + 32768) >> 16);
        d->G = uint8_t((2 * l * c.G + 32768) >> 16);
        d->R = uint8_t((2 * l * c.R + 32768) >> 16);
      } else {
        // lt climbs from the colour's own luminance to 65280 as l does, and 65280² / 65536 = 65025
        // is the top of Apply's target range.
        int64_t lt = lc + (l - 32768) * (65280 - lc) / 32512;
        white.Apply(lt * lt / 65536, *d);
      }
    }
  });
}

void TPixels::ColorizeFrom(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr, [](TBGRA* d, const TBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      TBGRA p = s[i];
      TBGRA& q = d[i];
      if (q.A == 0 || p.A == 0) continue;
      // The hue to reach is the pixel moved toward the source by the source's alpha; the steps
      // below then bring it back to the pixel's former brightness.
      TBGRA m{L(p.A, q.B, p.B), L(p.A, q.G, p.G), L(p.A, q.R, p.R), q.A};
      int64_t t = Squared(m.B, m.G, m.R), v = Squared(q.B, q.G, q.R);
      if (v < t) {
        // t is above v here, so it is not 0 and the index stays below 65536. The entry is the root
        // of v/t times 65536: for v = t/4 it is about 32768, which halves the channels.
        int64_t r = SqrtTable[v * 65536 / t];
        q.B = uint8_t((m.B * r + 32768) >> 16);
        q.G = uint8_t((m.G * r + 32768) >> 16);
        q.R = uint8_t((m.R * r + 32768) >> 16);
        continue;
      }
      TWhiteward white(m.B, m.G, m.R);
      if (white.K == 0) {
        // No colour is left to shade, so the pixel becomes a grey of its own luminance.
        q.B = q.G = q.R = uint8_t(SqrtTable[v / 29] >> 8);
        continue;
      }
      white.Apply((v + 14) / 29, q);
    }
  });
}

void TPixels::TintRect(const TRect& rect, TColor color) {
  TRGBA c = ColorToRGBA(color, 255);
  int32_t k = Chroma(c.B, c.G, c.R);
  // The colour is the same for the whole rectangle, so 768 results worked out once replace the
  // arithmetic per pixel.
  uint8_t maps[3][256];
  const TTintChannel channels[3] = {{c.B, k}, {c.G, k}, {c.R, k}};
  for (int ch = 0; ch < 3; ++ch)
    for (int v = 0; v < 256; ++v) maps[ch][v] = channels[ch].Map(v);
  ForEachRectRow(*this, rect, [&maps](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      if (d->A == 0) continue;
      d->B = maps[0][d->B];
      d->G = maps[1][d->G];
      d->R = maps[2][d->R];
    }
  });
}

void TPixels::TintFrom(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr, [](TBGRA* d, const TBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      TBGRA p = s[i];
      // The source's alpha is only a switch: from 1 up the tint has full strength. The picture's
      // own alpha is not looked at, so its transparent pixels are tinted too, unlike in TintRect.
      if (p.A == 0) continue;
      int32_t k = Chroma(p.B, p.G, p.R);
      TBGRA& q = d[i];
      q.B = TTintChannel(p.B, k).Map(q.B);
      q.G = TTintChannel(p.G, k).Map(q.G);
      q.R = TTintChannel(p.R, k).Map(q.R);
    }
  });
}

void TPixels::ColorizeToScheme() {
  ForEachAreaRow(*this, ClipRect, [](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      if (d->A == 0) continue;
      int32_t g = (d->B + d->G + d->R) / 3;
      int32_t dev = 4 * (std::abs(g - d->B) + std::abs(g - d->G) + std::abs(g - d->R));
      // Strongly coloured pixels keep their colour. Below the limit dev is at most 252, a valid
      // table index.
      if (dev >= 256) continue;
      // The square lets the ramp dominate near grey. Channels 90, 100, 110 give g = 100, dev = 80
      // and w = 25, so the ramp's colour goes only a tenth of the way back to the old one.
      uint8_t w = M(dev, dev);
      const std::array<uint8_t, 4>& s = SchemeRamp[g];
      d->B = L(w, s[2], d->B);
      d->G = L(w, s[1], d->G);
      d->R = L(w, s[0], d->R);
    }
  });
}

void TPixels::LightenRect(const TRect& rect, uint8_t amount) {
  if (amount == 0) return;
  uint8_t map[256];
  // Moves v toward 255 by amount/255; 255 stays 255, so the sum cannot pass a byte.
  for (int v = 0; v < 256; ++v) map[v] = uint8_t(amount + C(amount, v));
  MapChannels(rect, map);
}

void TPixels::DarkenFrom(int32_t x, int32_t y, const TPixels* mask, uint8_t amount) {
  if (amount == 0) return;
  const uint8_t* scale = MultiplyTable[amount];
  ForEachPlacedRow(*this, x, y, mask, nullptr, [scale](TBGRA* d, const TBGRA* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      // Mask alpha and amount multiply into one weight: 255 with amount 128 gives 128, which
      // leaves a channel about half its value.
      uint8_t w = scale[m[i].A];
      if (w == 0) continue;
      const uint8_t* c = ComplementTable[w];
      d[i].B = c[d[i].B];
      d[i].G = c[d[i].G];
      d[i].R = c[d[i].R];
    }
  });
}

// Table must hold 256 entries. Pixels of alpha 0 are mapped as well, so their hidden colours
// change.
void TPixels::MapChannels(const TRect& rect, const uint8_t* table) {
  if (!table) return;
  ForEachRectRow(*this, rect, [table](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      d->B = table[d->B];
      d->G = table[d->G];
      d->R = table[d->R];
    }
  });
}
