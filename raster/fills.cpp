// Fills, frames and alpha adjustments: rectangle operations without a source.
#include <algorithm>

#include "platform/colors.h"
#include "raster/blend_ops.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace blend_ops;
using namespace pixel_rects;

// While a kernel is null, CallKernel leaves the pixels untouched, so shading or highlighting has
// no effect until one is assigned.
TRowKernel ShadeKernel = nullptr;
TRowKernel HighlightKernel = nullptr;

namespace {

// Calls F(row, count) for each row of a non-empty stored-coordinate area.
template <typename F>
void ForEachRow(const TPixels& p, const TRect& area, F&& f) {
  // Tested before PixelAt, because an empty area may have no valid first pixel.
  if (IsEmpty(area)) return;
  int32_t n = area.Width();
  for (int32_t y = area.Top; y < area.Bottom; ++y) f(p.PixelAt(area.Left, y), n);
}

void FillArea(const TPixels& p, const TRect& area, TBGRA color) {
  ForEachRow(p, area, [color](TBGRA* d, int32_t n) { std::fill(d, d + n, color); });
}

// Expects an alpha of 1 to 254; FillRectOver deals with 0 and 255 before calling.
void FillAreaOver(const TPixels& p, const TRect& area, TBGRA col) {
  uint8_t a = col.A;
  ForEachRow(p, area, [&](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      // The order matters: the new alpha needs the pixel's old one, and the colour weight needs
      // both the fill's alpha and the new alpha.
      uint8_t na = U(a, d->A);
      uint8_t w = R(a, na);
      d->A = na;
      d->B = L(w, d->B, col.B);
      d->G = L(w, d->G, col.G);
      d->R = L(w, d->R, col.R);
    }
  });
}

void FillAreaAlpha(const TPixels& p, const TRect& area, uint8_t alpha) {
  ForEachRow(p, area, [alpha](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) d->A = alpha;
  });
}

// Alpha := Table[alpha] over the area.
void MapAreaAlpha(const TPixels& p, const TRect& area, const uint8_t* table) {
  // The table needs 256 entries, as it is indexed by any stored alpha value.
  ForEachRow(p, area, [table](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) d->A = table[d->A];
  });
}

void CallKernel(const TPixels& p, const TRect& rect, uint8_t level, TRowKernel kernel) {
  if (level == 0 || !kernel) return;
  TRect a = p.ClipToDrawing(rect);
  if (IsEmpty(a)) return;
  int32_t n = a.Width();
  // The kernel walks all rows itself, so it gets the byte gap from the end of one row to the start
  // of the next: a step of 400 and 30 pixels give 400 - 120 = 280. A negative step works the same
  // way.
  kernel(p.PixelAt(a.Left, a.Top), p.ScanLineStep - n * 4, n, level, a.Height());
}

}  // namespace

void TPixels::Clear() {
  // ClipRect is already in stored coordinates, so it is used without ClipToDrawing; pixels outside
  // the clip keep their values.
  ForEachRow(*this, ClipRect, [](TBGRA* d, int32_t n) { std::fill(d, d + n, TBGRA{}); });
}

void TPixels::Fill(TRGBA color) { FillArea(*this, ClipRect, RGBAToPixel(color)); }

void TPixels::FillRect(const TRect& rect, TRGBA color) {
  FillArea(*this, ClipToDrawing(rect), RGBAToPixel(color));
}

// Replaces the colour bytes only; each pixel's alpha stays, unlike in FillRect.
void TPixels::FillRectColor(const TRect& rect, TRGBA color) {
  ForEachRow(*this, ClipToDrawing(rect), [color](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      d->B = color.B;
      d->G = color.G;
      d->R = color.R;
    }
  });
}

void TPixels::FillAlpha(const TRect& rect, uint8_t alpha) {
  FillAreaAlpha(*this, ClipToDrawing(rect), alpha);
}

void TPixels::FillRectOver(const TRect& rect, TRGBA color) {
  if (color.A == 0) return;
  // An opaque colour hides what lies below, so a plain overwrite gives the result without
  // per-pixel mixing.
  if (color.A == 255) {
    FillRect(rect, color);
    return;
  }
  FillAreaOver(*this, ClipToDrawing(rect), RGBAToPixel(color));
}

void TPixels::FillRectOverChecked(const TRect& rect, TRGBA color) {
  if (color.A != 0) FillRectOver(rect, color);
}

void TPixels::FlattenRect(const TRect& rect, TColor color) {
  TBGRA back = ColorToPixel(color, 255);
  ForEachRow(*this, ClipToDrawing(rect), [back](TBGRA* d, int32_t n) {
    for (TBGRA* e = d + n; d != e; ++d) {
      // Read before the pixel is made opaque, since the old alpha decides how much of the
      // background shows through.
      uint8_t a = d->A;
      d->B = L(a, back.B, d->B);
      d->G = L(a, back.G, d->G);
      d->R = L(a, back.R, d->R);
      d->A = 255;
    }
  });
}

void TPixels::FillRectAround(const TRect& rect, const TRect& hole, TRGBA color) {
  ForEachBandAround(rect, hole, [&](const TRect& band) { FillRect(band, color); });
}

void TPixels::FillRectOverAround(const TRect& rect, const TRect& hole, TRGBA color) {
  if (color.A == 0) return;
  // Blending is not repeatable: a pixel covered by two bands would take the colour twice, so this
  // relies on bands that do not overlap.
  ForEachBandAround(rect, hole, [&](const TRect& band) { FillRectOver(band, color); });
}

// The hole is the rectangle shrunk by 1, which leaves a frame one pixel thick, drawn inside rect.
void TPixels::FrameRect(const TRect& rect, TRGBA color) { FillRectAround(rect, Shrink(rect, 1), color); }

void TPixels::FrameRectOver(const TRect& rect, TRGBA color) {
  if (color.A == 0) return;
  FillRectOverAround(rect, Shrink(rect, 1), color);
}

void TPixels::MultiplyAlpha(const TRect& rect, uint8_t amount) {
  if (amount == 0) {
    FillAlpha(rect, 0);
    return;
  }
  // The table row for amount maps old alpha straight to scaled alpha: at amount 128, an alpha of
  // 200 becomes about 100.
  MapAreaAlpha(*this, ClipToDrawing(rect), MultiplyTable[amount]);
}

void TPixels::DivideAlpha(const TRect& rect, uint8_t amount) {
  uint8_t table[256];
  // Worked out once per possible alpha rather than per pixel. The second argument falls from 255
  // at amount 0 to 0 at amount 255.
  for (int a = 0; a < 256; ++a) table[a] = R(a, 255 - amount);
  MapAreaAlpha(*this, ClipToDrawing(rect), table);
}

void TPixels::EraseRect(const TRect& rect, uint8_t amount) {
  if (amount == 0) return;
  if (amount == 255) {
    FillAlpha(rect, 0);
    return;
  }
  uint8_t table[256];
  for (int a = 0; a < 256; ++a) {
    // Amounts 0 and 255 have returned above, so the first argument lies between 0 and 253 and is
    // never negative.
    uint8_t v = C(amount - 1, a);
    // The zero test keeps 0 - 1 from wrapping to 255, which would turn an erased pixel opaque.
    table[a] = v != 0 ? v - 1 : 0;
  }
  MapAreaAlpha(*this, ClipToDrawing(rect), table);
}

void TPixels::ShadeRect(const TRect& rect, uint8_t level) { CallKernel(*this, rect, level, ShadeKernel); }

void TPixels::HighlightRect(const TRect& rect, uint8_t level) {
  CallKernel(*this, rect, level, HighlightKernel);
}

// The level applies to each band separately, and each band is clipped on its own in CallKernel.
void TPixels::ShadeRectAround(const TRect& rect, const TRect& hole, uint8_t level) {
  ForEachBandAround(rect, hole, [&](const TRect& band) { ShadeRect(band, level); });
}

void TPixels::HighlightRectAround(const TRect& rect, const TRect& hole, uint8_t level) {
  ForEachBandAround(rect, hole, [&](const TRect& band) { HighlightRect(band, level); });
}
