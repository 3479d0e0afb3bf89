// Compositing: operations that combine a placed source (and maybe a mask)
// into the picture. Each walks the work area row by row with a row function.
#include <algorithm>

#include "platform/colors.h"
#include "raster/blend_ops.h"
#include "raster/compositing_rows.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/placed_rows.h"

using namespace blend_ops;
using namespace pixel_rects;

namespace {

using placed_rows::ForEachMaskedRow;
using placed_rows::ForEachPlacedRow;

// A self-source of an operation made of several calls (bands, tiles) is
// copied whole once, so every call reads the picture as it was before.
const TPixels* WholeCopyOfSelf(const TPixels& dest, const TPixels* source, std::unique_ptr<TPixels>& holder) {
  // A null source differs from &dest and is returned before GetEmpty could be called on it.
  if (source != &dest || source->GetEmpty()) return source;
  // The holder belongs to the caller and must outlive the last call that reads the returned
  // pointer.
  holder = std::make_unique<TPixels>(source->Width, source->Height);
  // One copy of the whole buffer relies on pictures of equal width and height having the same row
  // layout.
  std::memcpy(holder->Bits.Memory, source->Bits.Memory, size_t(source->Bits.Size));
  return holder.get();
}

// Tiles of a W x H source covering ClipRect, each passed to Call(x, y) row by
// row and left to right. The tiles are placed in stored coordinates with
// Origin set to (0, 0) meanwhile: in caller coordinates a tile position need
// not fit in 32 bits.
template <typename Call>
void ForEachTile(TPixels& dest, int32_t x, int32_t y, const TPixels* source, Call&& call) {
  // Also guards the remainders below, which would divide by a zero width or height.
  if (!source || source->GetEmpty() || IsEmpty(dest.ClipRect)) return;
  int64_t w = source->Width, h = source->Height;
  // Finds the tile positions that cover low..high, stop excluded. Offset 5, step 10, low 0 and
  // high 25 give start -5 and stop 35: tiles at -5, 5, 15 and 25. One tile too many at either end
  // can occur, as the last here; it covers nothing of the area.
  auto span = [](int64_t offset, int64_t step, int64_t low, int64_t high, int64_t& start, int64_t& stop) {
    int64_t o = offset % step;
    // C++ gives a remainder the sign of its dividend: -3 % 10 is -3, and the step brings it to 7.
    if (o < 0) o += step;
    // Division truncates toward zero, so negative values are rounded down by hand: -9 with step 10
    // gives -10.
    auto floorTo = [step](int64_t v) { return v >= 0 ? v / step * step : -((-v + step - 1) / step) * step; };
    start = o + floorTo(low - step + 1);
    stop = o - floorTo(-high);
  };
  int64_t x0, x1, y0, y1;
  // Adding Origin turns the caller's position into a stored one, in 64 bits because the sum may
  // not fit in 32.
  span(int64_t(x) + dest.Origin.X, w, dest.ClipRect.Left, dest.ClipRect.Right, x0, x1);
  span(int64_t(y) + dest.Origin.Y, h, dest.ClipRect.Top, dest.ClipRect.Bottom, y0, y1);
  // Puts Origin back however the function is left, also when a call throws.
  struct TRestoreOrigin {
    TPixels& Pixels;
    TPoint Origin;
    ~TRestoreOrigin() { Pixels.Origin = Origin; }
  } restore{dest, dest.Origin};
  dest.Origin = TPoint{};
  for (int64_t ty = y0; ty < y1; ty += h)
    for (int64_t tx = x0; tx < x1; tx += w) call(int32_t(tx), int32_t(ty));
}

}  // namespace

// The form most operations here share: ForEachPlacedRow walks the rows where the placed source
// meets the work area and hands matching runs of pixels to the row function.
void TPixels::CopyFrom(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr, compositing_rows::Copy);
}

void TPixels::CopyAlphaFrom(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr, compositing_rows::CopyAlpha);
}

// Rect is in the same coordinates as x and y, as the bands of CopyFromAround show.
void TPixels::CopyFromWithin(int32_t x, int32_t y, const TPixels* source, const TRect& rect) {
  ForEachPlacedRow(*this, x, y, source, &rect, compositing_rows::Copy);
}

void TPixels::CopyFromAround(int32_t x, int32_t y, const TPixels* source, const TRect& hole) {
  if (!source) return;
  std::unique_ptr<TPixels> copy;
  const TPixels* src = source;
  // At a stored offset of (0, 0) a self-copy puts each pixel onto itself, so bands cannot disturb
  // one another and the whole copy is spared. At other offsets a later band could read what an
  // earlier one wrote.
  if (x + int64_t(Origin.X) != 0 || y + int64_t(Origin.Y) != 0) src = WholeCopyOfSelf(*this, source, copy);
  // Right and bottom are summed in 64 bits and clamped, since a far position plus the size may
  // pass the 32-bit range.
  TRect placed{x, y, Clamp32(int64_t(x) + source->Width), Clamp32(int64_t(y) + source->Height)};
  ForEachBandAround(placed, hole, [&](const TRect& band) { CopyFromWithin(x, y, src, band); });
}

void TPixels::CopyTiled(int32_t x, int32_t y, const TPixels* source) {
  std::unique_ptr<TPixels> copy;
  // The tiles are separate calls, so without the copy a later tile of a self-source would repeat
  // pixels already overwritten. A null source passes through and ForEachTile does nothing.
  const TPixels* src = WholeCopyOfSelf(*this, source, copy);
  ForEachTile(*this, x, y, src, [&](int32_t tx, int32_t ty) { CopyFrom(tx, ty, src); });
}

void TPixels::SwapWith(int32_t x, int32_t y, TPixels* other) {
  // Swapping a picture with itself can only be a no-op (at zero offset) or
  // garbage (overlapping areas); both are left alone.
  if (other == this) return;
  TRect w = PlaceRect(x, y, other);
  if (IsEmpty(w)) return;
  // The offset that turns this picture's stored coordinates into the other's: with x = 10 and
  // Origin.X = 5, column 20 here trades with column 5 there.
  int32_t dx = Clamp32(int64_t(x) + Origin.X), dy = Clamp32(int64_t(y) + Origin.Y);
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row)
    std::swap_ranges(PixelAt(w.Left, row), PixelAt(w.Left, row) + n, other->PixelAt(w.Left - dx, row - dy));
}

void TPixels::CopyOverColor(int32_t x, int32_t y, const TPixels* source, TColor backColor) {
  // Converted once, outside the loop over the rows.
  TBGRA back = ColorToPixel(backColor, 255);
  ForEachPlacedRow(*this, x, y, source, nullptr, [back](TBGRA* d, const TBGRA* s, int32_t n) {
    compositing_rows::CopyOverColor(d, s, n, back);
  });
}

void TPixels::Blend(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr,
                   [](TBGRA* d, const TBGRA* s, int32_t n) { compositing_rows::Blend(d, s, n, 255); });
}

void TPixels::BlendOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity) {
  // Opacity 0 would change nothing, so the walk is spared.
  if (opacity == 0) return;
  ForEachPlacedRow(*this, x, y, source, nullptr, [opacity](TBGRA* d, const TBGRA* s, int32_t n) {
    compositing_rows::Blend(d, s, n, opacity);
  });
}

void TPixels::BlendTiled(int32_t x, int32_t y, const TPixels* source) {
  std::unique_ptr<TPixels> copy;
  // Needed even more than in CopyTiled: blending reads the picture too, and a self-source would
  // feed blended pixels into the next tile.
  const TPixels* src = WholeCopyOfSelf(*this, source, copy);
  ForEachTile(*this, x, y, src, [&](int32_t tx, int32_t ty) { Blend(tx, ty, src); });
}

void TPixels::DrawOver(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr,
                   [](TBGRA* d, const TBGRA* s, int32_t n) { compositing_rows::DrawOver(d, s, n, 255); });
}

void TPixels::DrawOverOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity) {
  if (opacity == 0) return;
  ForEachPlacedRow(*this, x, y, source, nullptr, [opacity](TBGRA* d, const TBGRA* s, int32_t n) {
    compositing_rows::DrawOver(d, s, n, opacity);
  });
}

void TPixels::DrawOverMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask) {
  // The mask gives a strength for each pixel, where DrawOverOpacity has one for all.
  ForEachMaskedRow(*this, x, y, source, mask, compositing_rows::DrawOverMasked);
}

void TPixels::DrawOverWithin(int32_t x, int32_t y, const TPixels* source, const TRect& rect) {
  // One block (the part of a dab that shows): its rows share one set-up.
  TRect w = pixel_rects::Intersect(PlaceRect(x, y, source), ClipToDrawing(rect));
  // Must come before PixelAt and At, which need a corner inside the pictures.
  if (pixel_rects::IsEmpty(w)) return;
  TPixels::TPlacedSource s = PlaceSource(x, y, source, w);
  // Both corners are named by the same stored position; s.At does the shift into the source. The
  // source's step is taken from s.Pixels, so that it belongs to the memory the pointer walks.
  compositing_rows::DrawOverBlock(PixelAt(w.Left, w.Top), ScanLineStep, s.At(w.Left, w.Top), s.Pixels->ScanLineStep,
                                  w.Width(), w.Height());
}

void TPixels::DrawOverTiled(int32_t x, int32_t y, const TPixels* source) {
  std::unique_ptr<TPixels> copy;
  const TPixels* src = WholeCopyOfSelf(*this, source, copy);
  ForEachTile(*this, x, y, src, [&](int32_t tx, int32_t ty) { DrawOver(tx, ty, src); });
}

// Multiplies the alphas and leaves the colours alone: 128 under a mask of 128 becomes 64, and a
// mask of 255 changes nothing.
void TPixels::MaskAlpha(int32_t x, int32_t y, const TPixels* mask) {
  ForEachPlacedRow(*this, x, y, mask, nullptr, [](TBGRA* d, const TBGRA* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i].A = M(m[i].A, d[i].A);
  });
}

// The union a + b - a*b/255 never falls below either alpha: 128 with 128 gives 192.
void TPixels::UniteAlpha(int32_t x, int32_t y, const TPixels* source) {
  ForEachPlacedRow(*this, x, y, source, nullptr, [](TBGRA* d, const TBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i].A = U(s[i].A, d[i].A);
  });
}

void TPixels::UniteAlphaOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity) {
  if (opacity == 0) return;
  // The table's row for this opacity turns the scaling of each source alpha into one look-up.
  const uint8_t* scale = MultiplyTable[opacity];
  ForEachPlacedRow(*this, x, y, source, nullptr, [scale](TBGRA* d, const TBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i].A = U(scale[s[i].A], d[i].A);
  });
}

void TPixels::DrawMaxAlpha(int32_t x, int32_t y, const TPixels* source) {
  // The full-strength case of DrawMaxAlphaOpacity, through the same row function with 255.
  ForEachPlacedRow(*this, x, y, source, nullptr,
                   [](TBGRA* d, const TBGRA* s, int32_t n) { compositing_rows::DrawMaxAlpha(d, s, n, 255); });
}

void TPixels::DrawMaxAlphaOpacity(int32_t x, int32_t y, const TPixels* source, uint8_t opacity) {
  if (opacity == 0) return;
  ForEachPlacedRow(*this, x, y, source, nullptr, [opacity](TBGRA* d, const TBGRA* s, int32_t n) {
    compositing_rows::DrawMaxAlpha(d, s, n, opacity);
  });
}

void TPixels::MixFrom(int32_t x, int32_t y, const TPixels* source, uint8_t amount) {
  if (amount == 0) return;
  // The two ends of the range need no arithmetic: 0 leaves the picture as it is, 255 is a plain
  // copy.
  if (amount == 255) {
    CopyFrom(x, y, source);
    return;
  }
  ForEachPlacedRow(*this, x, y, source, nullptr, [amount](TBGRA* d, const TBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) compositing_rows::MixPixel(d[i], s[i], amount);
  });
}

void TPixels::MixFromMasked(int32_t x, int32_t y, const TPixels* source, const TPixels* mask) {
  ForEachMaskedRow(*this, x, y, source, mask, [](TBGRA* d, const TBGRA* s, const TBGRA* m, int32_t n) {
    // The mask's alpha takes the place of MixFrom's amount, pixel by pixel; its colours are not
    // read.
    for (int32_t i = 0; i < n; ++i) compositing_rows::MixPixel(d[i], s[i], m[i].A);
  });
}

void TPixels::ApplyBump(int32_t x, int32_t y, const TPixels* bump, uint8_t strength) {
  // One row of the table serves the whole call, indexed by the bump's alpha. Strength 0 is no
  // early return: what it does is up to that row.
  const uint8_t* ramp = BumpRampTable[strength];
  ForEachPlacedRow(*this, x, y, bump, nullptr, [ramp](TBGRA* d, const TBGRA* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      TBGRA bp = b[i];  // read whole first: the bump may be this very pixel
      uint8_t w = ramp[bp.A];
      TBGRA& p = d[i];
      // The weight w works twice: it scales the alpha, and it sets how far each channel moves
      // toward its HalfSumTable entry. At w = 0 the colours stay but the pixel turns fully
      // transparent; at 255 the alpha stays.
      p.A = M(w, p.A);
      p.B = L(w, p.B, HalfSumTable[bp.B][p.B]);
      p.G = L(w, p.G, HalfSumTable[bp.G][p.G]);
      p.R = L(w, p.R, HalfSumTable[bp.R][p.R]);
    }
  });
}

// The alpha step of ApplyBump alone, with the same weights, for when the colours must not change.
void TPixels::ApplyBumpAlpha(int32_t x, int32_t y, const TPixels* bump, uint8_t strength) {
  const uint8_t* ramp = BumpRampTable[strength];
  ForEachPlacedRow(*this, x, y, bump, nullptr, [ramp](TBGRA* d, const TBGRA* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) d[i].A = M(ramp[b[i].A], d[i].A);
  });
}

// Only the mask's alpha matters; it is the strength with which ErasePixel works on each pixel.
void TPixels::EraseFrom(int32_t x, int32_t y, const TPixels* mask) {
  ForEachPlacedRow(*this, x, y, mask, nullptr, [](TBGRA* d, const TBGRA* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) compositing_rows::ErasePixel(d[i], m[i].A);
  });
}

void TPixels::EraseFromOpacity(int32_t x, int32_t y, const TPixels* mask, uint8_t opacity) {
  if (opacity == 0) return;
  // Scales the mask before erasing: alpha 255 at opacity 128 erases with 128.
  const uint8_t* scale = MultiplyTable[opacity];
  ForEachPlacedRow(*this, x, y, mask, nullptr, [scale](TBGRA* d, const TBGRA* m, int32_t n) {
    for (int32_t i = 0; i < n; ++i) compositing_rows::ErasePixel(d[i], scale[m[i].A]);
  });
}
