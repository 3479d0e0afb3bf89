// Caller-supplied per-pixel operators applied over a rectangle, a placed
// source, a source weighted by a mask, or the picture itself weighted by a
// mask; and the three operators the picture unit provides.
#include "raster/blend_ops.h"
#include "raster/picture_tables.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace blend_ops;
using namespace pixel_rects;

namespace {

// Largest and smallest colour channel.
inline void ChannelRange(TBGRA p, uint32_t& mx, uint32_t& mn) {
  mx = p.B > p.G ? p.B : p.G;
  if (p.R > mx) mx = p.R;
  mn = p.B < p.G ? p.B : p.G;
  if (p.R < mn) mn = p.R;
}

// Walks a source and a mask placed at (X, Y); Call(d, s, mA) per pixel, in
// row order. With no source, the destination itself is the source.
template <typename Call>
void ApplyPlaced(TPixels& dest, int32_t x, int32_t y, const TPixels* source, const TPixels* mask,
                 Call&& call) {
  // Either picture may be absent, and the area then comes from the other one. With both, only
  // pixels covered by source and mask alike are visited.
  TRect w = dest.PlaceRect(x, y, source ? source : mask);
  if (source && mask) w = Intersect(w, dest.PlaceRect(x, y, mask));
  // PlaceSource expects a non-empty area, so this test has to come first.
  if (IsEmpty(w)) return;
  // These may own temporary copies of the pixels, so they must outlive the row loop that reads
  // through them.
  TPixels::TPlacedSource s, m;
  if (source) s = dest.PlaceSource(x, y, source, w);
  if (mask) m = dest.PlaceSource(x, y, mask, w);
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row) {
    TBGRA* d = dest.PixelAt(w.Left, row);
    const TBGRA* sp = source ? s.At(w.Left, row) : nullptr;
    const TBGRA* mp = mask ? m.At(w.Left, row) : nullptr;
    // The destination goes in by reference so the callback can store into it. Without a mask the
    // weight passed is 0, which ApplyFrom ignores in favour of its fixed amount.
    for (int32_t i = 0; i < n; ++i) call(d[i], sp ? sp[i] : d[i], mp ? mp[i].A : 0);
  }
}

}  // namespace

// The new alpha n comes first because the colour weight k is derived from it and from the source's
// weighted alpha. The channels then move by k and not by w, as the colours are not premultiplied.
TBGRA MixPixel(TBGRA s, TBGRA d, uint8_t w) {
  uint8_t n = L(w, d.A, s.A);
  uint8_t k = R(M(w, s.A), n);
  return TBGRA{L(k, d.B, s.B), L(k, d.G, s.G), L(k, d.R, s.R), n};
}

// Only the source's alpha counts, scaled by the weight; its colour is ignored and the destination
// keeps its alpha.
TBGRA DarkenPixel(TBGRA s, TBGRA d, uint8_t w) {
  uint32_t a = M(w, s.A);
  uint32_t mx, mn;
  ChannelRange(d, mx, mn);
  // k follows the destination's brightest channel and its spread over the darkest. It runs from 16
  // for a grey pixel to at most 255 / 4 + 16 = 79.
  uint32_t k = M(mx, mx - mn) / 4 + 16;
  uint32_t f = 255 - M(a, k);
  // The row runs backwards: a = 0 picks row 255, which leaves values as they are, and a = 255
  // picks row 0, which turns everything black.
  const uint8_t* ramp = DarkenRampTable[255 - a];
  return TBGRA{M(f, ramp[d.B]), M(f, ramp[d.G]), M(f, ramp[d.R]), d.A};
}

// The counterpart of DarkenPixel: again only the source's alpha is used and the destination's
// alpha is kept.
TBGRA LightenPixel(TBGRA s, TBGRA d, uint8_t w) {
  uint32_t a = M(w, s.A);
  uint32_t mx, mn;
  ChannelRange(d, mx, mn);
  uint32_t k = M(mx, mx - mn) / 4 + 16;
  uint32_t f = M(a, k);
  const uint8_t* ramp = LightenRampTable[255 - a];
  const uint8_t* keep = MultiplyTable[255 - f];
  // Each channel is scaled down by 255 - f before f is added, which keeps the index within the
  // ramp's 256 entries. The lift matters for black: column 0 is zero in every row, so a channel of
  // 0 would otherwise stay black.
  return TBGRA{ramp[keep[d.B] + f], ramp[keep[d.G] + f], ramp[keep[d.R] + f], d.A};
}

void TPixels::ApplyRect(const TRect& rect, TRGBA color, uint8_t amount, TPixelOperator op) {
  TRect w = ClipToDrawing(rect);
  if (IsEmpty(w)) return;
  TBGRA s = RGBAToPixel(color);
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row) {
    TBGRA* d = PixelAt(w.Left, row);
    for (int32_t i = 0; i < n; ++i) d[i] = op(s, d[i], amount);
  }
}

void TPixels::ApplyFrom(int32_t x, int32_t y, const TPixels* source, uint8_t amount, TPixelOperator op) {
  if (!source) return;
  ApplyPlaced(*this, x, y, source, nullptr, [&](TBGRA& d, TBGRA s, uint8_t) { d = op(s, d, amount); });
}

void TPixels::ApplyFromMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask,
                              TPixelOperator op) {
  // A missing source must stop here, since ApplyPlaced would otherwise take the destination as its
  // own source.
  if (!source || !mask) return;
  ApplyPlaced(*this, x, y, source, mask, [&](TBGRA& d, TBGRA s, uint8_t m) { d = op(s, d, m); });
}

void TPixels::ApplyFromMaskedOpacity(int32_t x, int32_t y, const TPixels* source, const TPixels* mask,
                                     uint8_t opacity, TPixelOperator op) {
  if (!source || !mask) return;
  // The table row for this opacity is picked once, so each pixel's weight costs a single lookup by
  // mask alpha.
  const uint8_t* weight = MultiplyTable[opacity];
  ApplyPlaced(*this, x, y, source, mask, [&](TBGRA& d, TBGRA s, uint8_t m) { d = op(s, d, weight[m]); });
}

void TPixels::ApplyMask(int32_t x, int32_t y, const TPixels* mask, TPixelOperator op) {
  if (!mask) return;
  // The operator receives the destination pixel as both source and destination; the mask
  // contributes only its alpha as the weight.
  ApplyPlaced(*this, x, y, nullptr, mask, [&](TBGRA& d, TBGRA, uint8_t m) { d = op(d, d, m); });
}

void TPixels::ApplyMaskOpacity(int32_t x, int32_t y, const TPixels* mask, uint8_t opacity,
                               TPixelOperator op) {
  if (!mask) return;
  const uint8_t* weight = MultiplyTable[opacity];
  ApplyPlaced(*this, x, y, nullptr, mask, [&](TBGRA& d, TBGRA, uint8_t m) { d = op(d, d, weight[m]); });
}
