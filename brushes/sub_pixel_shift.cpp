#include "brushes/sub_pixel_shift.h"

#include <memory>

#include "raster/pixels.h"

namespace {

// One destination pixel from the source pixels at (x, y), (x - 1, y),
// (x, y - 1) and (x - 1, y - 1), weighted (256 - fx)(256 - fy), fx(256 - fy),
// (256 - fx)fy and fx fy (the same bytes as InterpolatePixel); colour
// weighted by alpha. Where the four alphas agree (the inside of a picture)
// the colour needs no division; only edge pixels take InterpolatePixel's.
inline TBGRA Mix(const uint32_t (&w)[4], TBGRA tl, TBGRA tr, TBGRA bl, TBGRA br) {
  if ((tl.A | tr.A | bl.A | br.A) == 0) return TBGRA{};
  if (tl.A == tr.A && tl.A == bl.A && tl.A == br.A) {
    // Every alpha is a: (a*S + 32768a) div 65536a = (S + 32768) >> 16.
    const uint32_t b = w[0] * tl.B + w[1] * tr.B + w[2] * bl.B + w[3] * br.B;
    const uint32_t g = w[0] * tl.G + w[1] * tr.G + w[2] * bl.G + w[3] * br.G;
    const uint32_t r = w[0] * tl.R + w[1] * tr.R + w[2] * bl.R + w[3] * br.R;
    return TBGRA{uint8_t((b + 32768) >> 16), uint8_t((g + 32768) >> 16), uint8_t((r + 32768) >> 16), tl.A};
  }
  uint32_t t = 0, b = 0, g = 0, r = 0;
  const TBGRA c[4] = {tl, tr, bl, br};
  for (int k = 0; k < 4; ++k) {
    const uint32_t wa = w[k] * c[k].A;
    t += wa;
    b += wa * c[k].B;
    g += wa * c[k].G;
    r += wa * c[k].R;
  }
  if (t == 0) return TBGRA{};
  const uint32_t half = t / 2;
  return TBGRA{uint8_t((b + half) / t), uint8_t((g + half) / t), uint8_t((r + half) / t),
               uint8_t((t + 32768) >> 16)};
}

}  // namespace

void SubPixelShift(TPixels* dest, uint8_t fracY, uint8_t fracX, const TPixels* source) {
  std::unique_ptr<TPixels> copy;
  if (dest == source) {
    copy = std::make_unique<TPixels>(source->Width, source->Height);
    copy->CopyFrom(0, 0, source);
    source = copy.get();
  }
  const int32_t w = source->Width, h = source->Height;
  if (w == 0 || h == 0) {
    dest->SetSize(0, 0);
    return;
  }
  dest->SetSize(w + 1, h + 1);
  if (fracX == 0 && fracY == 0) {
    dest->CopyFrom(0, 0, source);
    dest->FillRect(TRect{w, 0, w + 1, h + 1}, TRGBA{});
    dest->FillRect(TRect{0, h, w + 1, h + 1}, TRGBA{});
    return;
  }
  const uint32_t fx = fracX, fy = fracY;
  const uint32_t weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
  const TBGRA zero{};
  for (int32_t y = 0; y <= h; ++y) {
    // Source row Y and the row above it; outside the source counts as 0.
    const TBGRA* row = y < h ? source->PixelAt(0, y) : nullptr;
    const TBGRA* above = y > 0 ? source->PixelAt(0, y - 1) : nullptr;
    TBGRA* out = dest->PixelAt(0, y);
    for (int32_t x = 0; x <= w; ++x) {
      const bool inside = x<w, left = x> 0;
      out[x] = Mix(weights, row && inside ? row[x] : zero, row && left ? row[x - 1] : zero,
                   above && inside ? above[x] : zero, above && left ? above[x - 1] : zero);
    }
  }
}
