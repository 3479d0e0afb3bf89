// TPixelsStoredForms::RenderGraphic: a graphic that can only be drawn (a
// metafile) turned into pixels with alpha, by drawing it on black and on
// white. The two grounds are made a band of rows at a time: a whole rendering
// at 4 x 4 would take 128 bytes per picture pixel.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/lookup_tables.h"
#include "platform/canvas.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"

namespace {

// What the two grounds of one band take together, at most (a band is never
// less than one picture row): small enough to stay in the processor's cache
// while it is filled, drawn and read back. Every band plays every record of
// the metafile again, so a large picture takes taller bands: up to a quarter
// of its own size, under a ceiling that keeps the working memory small beside
// the picture.
constexpr int64_t MinBandBytes = int64_t(4) << 20;
constexpr int64_t MaxBandBytes = int64_t(24) << 20;

int64_t BandBytesFor(int32_t width, int32_t height) {
  return std::clamp<int64_t>(int64_t(width) * height, MinBandBytes, MaxBandBytes);
}

int32_t BlockOf(bool antiAliased) { return antiAliased ? 4 : 1; }

// The bytes of the two grounds for one picture row of a picture Width wide.
int64_t GroundBytesPerRow(int32_t width, int32_t block) { return int64_t(width) * block * block * 4 * 2; }

int32_t BandRowsFor(int32_t width, int32_t height, int32_t block) {
  const int64_t rows = BandBytesFor(width, height) / std::max<int64_t>(GroundBytesPerRow(width, block), 1);
  return int32_t(std::clamp<int64_t>(rows, 1, std::max(height, 1)));
}

// Fills Dib with one opaque grey level.
void FillGround(TDIB& dib, uint8_t level) {
  // The first row pixel by pixel, then copies of it: the fill runs at the
  // speed of memcpy even in the sanitizer builds.
  const uint32_t ground = uint32_t(level) * 0x010101u | 0xFF000000u;
  uint8_t* bits = dib.Bits();
  const size_t row = size_t(dib.Width) * 4, size = size_t(dib.ImageSize);
  for (size_t i = 0; i + 4 <= std::min(row, size); i += 4) std::memcpy(bits + i, &ground, 4);
  for (size_t at = row; row > 0 && at + row <= size; at += row) std::memcpy(bits + at, bits, row);
}

// Graphic drawn stretched over Target of Dib, laid over the ground.
void DrawWhole(TDIB& dib, TGraphic* graphic, const TRect& target) {
  TCanvas* canvas = dib.Canvas();
  canvas->CopyMode = cmSrcBlend;  // graphics that carry alpha are laid over the ground
  canvas->StretchDraw(target, graphic);
  canvas->CopyMode = cmSrcCopy;
  canvas->Flush();
}

// N / D for the sums of a 4 x 4 block, N below 2^20 and D from 1 to 4080, as
// a multiplication: by 2^40 / D rounded up, which is exact over those ranges
// (the error stays below 2^-20, less than the 1 / D a quotient that is no
// whole number leaves below the next one).
struct TBlockQuotients {
  static constexpr int32_t MaxDivisor = 255 * 16;
  uint64_t Reciprocal[MaxDivisor + 1];
  TBlockQuotients() {
    Reciprocal[0] = 0;
    for (int32_t d = 1; d <= MaxDivisor; ++d) Reciprocal[d] = (uint64_t(1) << 40) / uint64_t(d) + 1;
  }
  uint8_t Of(int32_t n, int32_t d) const { return uint8_t((uint64_t(n) * Reciprocal[d]) >> 40); }
};

// The blue, green and red sums of the Block x Block pixels whose top-left
// one is at P, rows Step bytes apart.
template <int32_t Block>
inline void BlockSums(const uint8_t* p, ptrdiff_t step, int32_t* sums) {
#if defined(__SSE2__)
  if constexpr (Block == 4) {
    // A row of the block is 16 bytes: its four pixels' channels summed as
    // 16-bit lanes, then the two halves, then the two pixels left.
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero, high = zero;
    for (int32_t j = 0; j < 4; ++j) {
      const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j * step));
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(row, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(row, zero));
    }
    __m128i sum = _mm_add_epi16(low, high);
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    const uint64_t lanes = uint64_t(_mm_cvtsi128_si64(sum));
    sums[0] = int32_t(lanes & 0xFFFF);
    sums[1] = int32_t((lanes >> 16) & 0xFFFF);
    sums[2] = int32_t((lanes >> 32) & 0xFFFF);
    return;
  }
#endif
  sums[0] = sums[1] = sums[2] = 0;
  for (int32_t j = 0; j < Block; ++j)
    for (int32_t i = 0; i < Block; ++i)
      for (int32_t c = 0; c < 3; ++c) sums[c] += p[j * step + i * 4 + c];
}

// Recovers colour and alpha of picture rows [Top, Top + Rows) from a band
// rendered on black (Kb) and on white (Kw), Block x Block pixels per picture
// pixel, the band's first row being the picture's row Top.
template <int32_t Block>
void RecoverAlpha(TPixels& pixels, int32_t top, int32_t rows, TDIB& black, TDIB& white) {
  static_assert(Block == 1 || Block == 4);
  constexpr int32_t full = 255 * Block * Block;
  static const TBlockQuotients quotients;
  const uint8_t* kbTop = black.ScanLine0();
  const uint8_t* kwTop = white.ScanLine0();
  const ptrdiff_t step = black.ScanLineStep;
  const int32_t width = pixels.Width;
  for (int32_t y = 0; y < rows; ++y) {
    TBGRA* d = reinterpret_cast<TBGRA*>(pixels.ScanLine(top + y));
    const uint8_t* kb = kbTop + ptrdiff_t(y) * Block * step;
    const uint8_t* kw = kwTop + ptrdiff_t(y) * Block * step;
    for (int32_t x = 0; x < width; ++x, ++d, kb += Block * 4, kw += Block * 4) {
      int32_t sb[3], sw[3];
      BlockSums<Block>(kb, step, sb);
      BlockSums<Block>(kw, step, sw);
      const int32_t diff = (std::abs(sw[0] - sb[0]) + std::abs(sw[1] - sb[1]) + std::abs(sw[2] - sb[2])) / 3;
      if (diff >= full) {
        *d = TBGRA{};
        continue;
      }
      const int32_t t = std::max({full - diff, sb[0], sb[1], sb[2]});
      if constexpr (Block == 1) {
        *d = TBGRA{RatioTable[sb[0]][t], RatioTable[sb[1]][t], RatioTable[sb[2]][t], uint8_t(t)};
      } else {
        *d = TBGRA{quotients.Of(sb[0] * 255, t), quotients.Of(sb[1] * 255, t), quotients.Of(sb[2] * 255, t),
                   uint8_t(t >> 4)};
      }
    }
  }
}

}  // namespace

int64_t TPixelsStoredForms::RenderWorkingBytes(int32_t width, int32_t height, bool antiAliased) {
  if (width <= 0 || height <= 0) return 0;
  const int32_t block = BlockOf(antiAliased);
  return GroundBytesPerRow(width, block) * BandRowsFor(width, height, block);
}

void TPixelsStoredForms::RenderGraphic(TPixels& pixels, TGraphic* graphic, bool antiAliased,
                                       const TBandDone& bandDone) {
  RenderGraphicInBands(pixels, graphic, antiAliased,
                       BandRowsFor(pixels.Width, pixels.Height, BlockOf(antiAliased)), bandDone);
}

namespace {

void RenderBands(TPixels& pixels, TGraphic* graphic, bool antiAliased, int32_t bandRows, const TRect& placed,
                 const TPixelsStoredForms::TBandDone& bandDone) {
  if (!graphic || pixels.GetEmpty()) return;
  const int32_t f = BlockOf(antiAliased);
  auto* metafile = dynamic_cast<TMetafile*>(graphic);
  // Only a metafile can draw part of its rows; any other graphic is drawn whole.
  const int32_t rows = metafile ? std::clamp(bandRows, 1, pixels.Height) : pixels.Height;
  const int32_t w = pixels.Width * f, h = pixels.Height * f;
  const TRect target{placed.Left * f, placed.Top * f, placed.Right * f, placed.Bottom * f};
  TDIB black, white;
  black.SetSize(w, rows * f, 32);
  white.SetSize(w, rows * f, 32);
  if (black.GetEmpty() || white.GetEmpty()) return;
  // The progress goes in thousandths of a band: a small picture is one band
  // of every record, which may take a while too.
  const int32_t bands = (pixels.Height + rows - 1) / rows;
  for (int32_t top = 0; top < pixels.Height; top += rows) {
    const int32_t n = std::min(rows, pixels.Height - top);
    const int32_t band = top / rows;
    for (TDIB* ground : {&black, &white}) {
      std::function<void(double)> played;
      if (bandDone)
        played = [&, half = ground == &black ? 0 : 500](double part) {
          bandDone(band * 1000 + half + int32_t(part * 500), bands * 1000);
        };
      FillGround(*ground, ground == &black ? 0 : 255);
      if (!metafile) {
        DrawWhole(*ground, graphic, target);
        continue;
      }
      // The band's top N picture rows: the DIB's rows run bottom-up, so
      // those are its last ones in memory.
      uint8_t* bits = ground->Bits() + size_t(rows - n) * f * size_t(w) * 4;
      metafile->DrawRows(TSurface{bits, w, n * f}, h, top * f, target, played);
    }
    if (f == 1)
      RecoverAlpha<1>(pixels, top, n, black, white);
    else
      RecoverAlpha<4>(pixels, top, n, black, white);
    if (bandDone) bandDone((band + 1) * 1000, bands * 1000);
  }
}

}  // namespace

void TPixelsStoredForms::RenderGraphicInBands(TPixels& pixels, TGraphic* graphic, bool antiAliased,
                                              int32_t bandRows, const TBandDone& bandDone) {
  RenderBands(pixels, graphic, antiAliased, bandRows, pixels.Bounds, bandDone);
}

void TPixelsStoredForms::RenderGraphicPlaced(TPixels& pixels, TGraphic* graphic, bool antiAliased,
                                             const TRect& placed) {
  RenderBands(pixels, graphic, antiAliased, BandRowsFor(pixels.Width, pixels.Height, BlockOf(antiAliased)),
              placed, {});
}
