// Single pixels, conversions and whole-picture alpha statistics.
#include <algorithm>
#include <cstring>

#include "platform/bitmap.h"
#include "platform/colors.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"

using namespace pixel_rects;

// The colour is resolved to plain RGB before its channels are split, because a system colour value
// holds an index instead of channels.
TBGRA ColorToPixel(TColor color, uint8_t alpha) {
  TColor rgb = ColorToRGB(color);
  return TBGRA{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), alpha};
}

// The step is measured between two real scan lines, so its sign follows the bitmap's own row
// order; a single line leaves nothing to measure.
int32_t BitmapRowStep(const TBitmap* bitmap) {
  if (!bitmap || bitmap->Height() < 2) return 0;
  return int32_t(bitmap->ScanLine(1) - bitmap->ScanLine(0));
}

// Takes stored coordinates: unlike GetPixel and SetPixel, it does not add Origin.
TBGRA* TPixels::PixelPtr(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  return PixelAt(x, y);
}

TBGRA TPixels::GetPixel(int32_t x, int32_t y) const {
  // The sums are 64-bit so that a far-off coordinate plus Origin cannot wrap round and land inside
  // the picture. Reading is bounded by the picture's size and not by ClipRect.
  int64_t px = int64_t(x) + Origin.X, py = int64_t(y) + Origin.Y;
  if (px < 0 || py < 0 || px >= Width || py >= Height) return TBGRA{};
  return *PixelAt(int32_t(px), int32_t(py));
}

void TPixels::SetPixel(int32_t x, int32_t y, TBGRA pixel) {
  int64_t px = int64_t(x) + Origin.X, py = int64_t(y) + Origin.Y;
  // ClipRect is the only bound tested before the write, so it has to lie within Bounds, as
  // SetClipRect and SetSize leave it.
  if (px < ClipRect.Left || py < ClipRect.Top || px >= ClipRect.Right || py >= ClipRect.Bottom) return;
  *PixelAt(int32_t(px), int32_t(py)) = pixel;
}

// Looks for alpha 0 and alpha 255 over the whole picture and returns at the first value between
// them, since nothing read later could change that answer.
TAlphaKind TPixels::AlphaKind() const {
  bool zero = false, full = false;
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* p = ScanLine(y) + 3;
    for (int32_t x = 0; x < Width; ++x, p += 4) {
      uint8_t a = *p;
      if (a == 0)
        zero = true;
      else if (a == 255)
        full = true;
      else
        return akTranslucent;
    }
  }
  if (zero && full) return akMasked;
  // An empty picture has set neither flag and so counts as transparent.
  return full ? akOpaque : akTransparent;
}

bool TPixels::AnyAlpha() const {
  // The pixels' alpha bytes ORed a block at a time (a loop without an early
  // exit, which the compiler turns into vector code): a picture without alpha
  // is read whole, at memory speed.
  constexpr int32_t block = 256;
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int32_t x = 0; x < Width; x += block) {
      const int32_t n = std::min(block, Width - x);
      uint32_t alphas = 0;
      for (int32_t i = 0; i < n; ++i) {
        uint32_t word;
        // The word is copied with memcpy because a row is only known as bytes; the alpha byte is
        // the word's top eight bits, which the mask below picks out.
        std::memcpy(&word, row + size_t(x + i) * 4, 4);
        alphas |= word;
      }
      if (alphas & 0xFF000000u) return true;
    }
  }
  return false;
}

// Each colour channel is summed times its alpha and divided by the alpha sum, so transparent
// pixels do not tint the result; alpha is averaged over all pixels. One opaque pixel of red 255
// beside a transparent one gives red 65025 / 255 = 255 and alpha (255 + 1) / 2 = 128.
TRGBA TPixels::AverageColor() const {
  uint64_t s = 0, sb = 0, sg = 0, sr = 0;
  for (int32_t y = 0; y < Height; ++y) {
    const TBGRA* p = PixelAt(0, y);
    // Per-row sums stay below 2^32 (16384 * 255 * 255); the totals are 64-bit.
    uint32_t rs = 0, rb = 0, rg = 0, rr = 0;
    for (int32_t x = 0; x < Width; ++x, ++p) {
      uint32_t a = p->A;
      rs += a;
      rb += p->B * a;
      rg += p->G * a;
      rr += p->R * a;
    }
    s += rs;
    sb += rb;
    sg += rg;
    sr += rr;
  }
  // Avoids dividing by zero for a fully transparent picture, and for an empty one, whose pixel
  // count is 0 as well.
  if (s == 0) return TRGBA{};
  uint64_t n = uint64_t(Width) * uint64_t(Height);
  return TRGBA{uint8_t((sr + s / 2) / s), uint8_t((sg + s / 2) / s), uint8_t((sb + s / 2) / s),
               uint8_t((s + n / 2) / n)};
}

uint8_t TPixels::MaxAlpha() const {
  TRect r = ClipRect;
  if (IsEmpty(r)) return 0;
  uint8_t m = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const TBGRA* p = PixelAt(r.Left, y);
    for (int32_t x = r.Left; x < r.Right; ++x, ++p)
      if (p->A > m) m = p->A;
    // No alpha can exceed 255, so the remaining rows need not be read.
    if (m == 255) break;
  }
  return m;
}

int64_t TPixels::SumAlpha() const {
  TRect r = ClipRect;
  if (IsEmpty(r)) return 0;
  int64_t s = 0;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const TBGRA* p = PixelAt(r.Left, y);
    // A row adds up to at most 16384 * 255 = 4177920, which fits 32 bits; only the total needs 64.
    uint32_t rs = 0;
    for (int32_t x = r.Left; x < r.Right; ++x, ++p) rs += p->A;
    s += rs;
  }
  return s;
}
