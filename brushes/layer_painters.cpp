#include "brushes/layer_painters.h"

#include <algorithm>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "brushes/editor.h"
#include "brushes/zeroed_pixels.h"
#include "foundation/geometry.h"
#include "platform/exceptions.h"
#include "raster/compositing_rows.h"
#include "raster/picture_tables.h"

namespace {

// Pieces up to this width (every pen dab) are measured in one pass.
constexpr int32_t SmallPieceWidth = 160;

#if defined(__SSE2__)
#define PICTAVO_AVX2 __attribute__((target("avx2")))

// Eight pixels from P, the lanes past Lanes zero: a plain load where the
// eight lie inside the storage (After, the pixels from P to its end, at least
// eight), which can take its bytes from the plain stores that just built the
// dab; a masked one past the storage's end.
PICTAVO_AVX2 inline __m256i LoadEight(const TBGRA* p, int64_t after, __m256i lanes) {
  if (after >= 8) return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), lanes);
  return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
}

// Eight pixels of Piece from (X, Y), the same way.
PICTAVO_AVX2 inline __m256i LoadEight(const TPixels* piece, int32_t x, int32_t y, __m256i lanes) {
  const bool bottomUp = piece->ScanLineStep == -4 * piece->Width;
  return LoadEight(piece->PixelAt(x, y), bottomUp ? int64_t(piece->Width - x) + int64_t(y) * piece->Width : 0,
                   lanes);
}

// Pieces up to this width (the pen dabs up to about size 25) are measured a
// step of eight pixels at a time.
constexpr int32_t EightsPieceWidth = 32;

// Rows of Steps steps of eight pixels: a load a step, the columns gathered
// in a register a step. Columns X0 to X0 + Width of the piece's rows Y0 to
// Y1; the bounds in the piece's coordinates relative to X0, or empty.
template <int32_t Steps>
PICTAVO_AVX2 TRect EightsVisibleRect(const TPixels* piece, int32_t x0, int32_t y0, int32_t y1, int32_t width) {
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i alphaBytes = _mm256_set1_epi32(int32_t(0xFF000000u));
  __m256i lanes[Steps], alphas[Steps], columns[Steps];
#pragma GCC unroll 4
  for (int32_t k = 0; k < Steps; ++k) {
    lanes[k] = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - 8 * k), order);
    alphas[k] = _mm256_and_si256(lanes[k], alphaBytes);
    columns[k] = _mm256_setzero_si256();
  }
  // With the rows bottom first, one after another, the rows above a row
  // follow it in the storage; otherwise every load is a masked one.
  const bool bottomUp = piece->ScanLineStep == -4 * piece->Width;
  int32_t first = -1, last = -1;
  for (int32_t y = y0; y < y1; ++y) {
    const TBGRA* p = piece->PixelAt(x0, y);
    const int64_t after = bottomUp ? int64_t(piece->Width - x0) + int64_t(y) * piece->Width : 0;
    __m256i row = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int32_t k = 0; k < Steps; ++k) {
      const __m256i v = _mm256_and_si256(LoadEight(p + 8 * k, after - 8 * k, lanes[k]), alphas[k]);
      columns[k] = _mm256_or_si256(columns[k], v);
      row = _mm256_or_si256(row, v);
    }
    const bool shows = !_mm256_testz_si256(row, row);
    first = first < 0 && shows ? y : first;
    last = shows ? y : last;
  }
  if (first < 0) return TRect{};
  uint32_t shown = 0;
#pragma GCC unroll 4
  for (int32_t k = 0; k < Steps; ++k) {
    const __m256i none = _mm256_cmpeq_epi32(columns[k], _mm256_setzero_si256());
    shown |= (~uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(none))) & 0xFFu) << (8 * k);
  }
  return TRect{__builtin_ctz(shown), first, 32 - __builtin_clz(shown), last + 1};
}

PICTAVO_AVX2 TRect EightsVisibleRect(const TPixels* piece, int32_t x0, int32_t y0, int32_t y1, int32_t width) {
  switch ((width + 7) / 8) {
    case 1: return EightsVisibleRect<1>(piece, x0, y0, y1, width);
    case 2: return EightsVisibleRect<2>(piece, x0, y0, y1, width);
    case 3: return EightsVisibleRect<3>(piece, x0, y0, y1, width);
    default: return EightsVisibleRect<4>(piece, x0, y0, y1, width);
  }
}

bool HasEights() { return compositing_rows::WidestRowForm() >= compositing_rows::TRowForm::AVX2; }
#endif

}  // namespace

TRect VisiblePieceRect(int32_t left, int32_t top, const TPixels* piece, const TPixels* canvas) {
  if (!piece || !canvas) return TRect{};
  const TRect placed = IntersectRects(MakeBounds(left, top, piece->Width, piece->Height), canvas->Bounds);
  if (IsEmptyRect(placed)) return TRect{};
  // The same rectangle in the piece's own coordinates.
  const int32_t x0 = placed.Left - left, x1 = placed.Right - left;
  const int32_t y0 = placed.Top - top, y1 = placed.Bottom - top;
  const int32_t width = x1 - x0;
#if defined(__SSE2__)
  if (width <= EightsPieceWidth && HasEights()) {
    const TRect r = EightsVisibleRect(piece, x0, y0, y1, width);
    if (IsEmptyRect(r)) return TRect{};
    return TRect{left + x0 + r.Left, top + r.Top, left + x0 + r.Right, top + r.Bottom};
  }
#endif
  if (width <= SmallPieceWidth) {
    // A dab: one pass over every pixel gathers which rows and columns show
    // anything (loops the compiler can vectorise), then the bounds follow.
    uint32_t columns[SmallPieceWidth];
    std::fill(columns, columns + width, 0u);  // only the columns used: most dabs are narrow
    int32_t first = -1, last = -1;
    for (int32_t y = y0; y < y1; ++y) {
      const TBGRA* p = piece->PixelAt(x0, y);
      uint32_t row = 0;
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t v = p[x].Value() & 0xFF000000u;
        row |= v;
        columns[x] |= v;
      }
      if (row) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first < 0) return TRect{};
    int32_t left0 = 0, right0 = width;
    while (!columns[left0]) ++left0;
    while (!columns[right0 - 1]) --right0;
    return TRect{left + x0 + left0, top + first, left + x0 + right0, top + last + 1};
  }
  auto rowVisible = [&](int32_t y) {
    const TBGRA* p = piece->PixelAt(x0, y);
    for (int32_t x = x0; x < x1; ++x, ++p)
      if (p->A) return true;
    return false;
  };
  int32_t top0 = y0;
  while (top0 < y1 && !rowVisible(top0)) ++top0;
  if (top0 == y1) return TRect{};
  int32_t bottom0 = y1 - 1;
  while (!rowVisible(bottom0)) --bottom0;
  // Narrow the columns row by row: each row only scans outside the best so far.
  int32_t first = x1, last = x0 - 1;
  for (int32_t y = top0; y <= bottom0; ++y) {
    const TBGRA* row = piece->PixelAt(0, y);
    for (int32_t x = x0; x < first; ++x)
      if (row[x].A) {
        first = x;
        break;
      }
    for (int32_t x = x1 - 1; x > last; --x)
      if (row[x].A) {
        last = x;
        break;
      }
  }
  return TRect{left + first, top + top0, left + last + 1, top + bottom0 + 1};
}

void CopyPictureUnder(TPixels& dest, int32_t left, int32_t top, const TPixels* source) {
  dest.Clear();
  dest.CopyFrom(-left, -top, source);
}

namespace {

// Whether moving a byte toward itself leaves it, for every weight: then a
// pixel mixed with an equal one stays as it is.
bool LerpKeepsEqual() {
  for (int32_t w = 0; w < 256; ++w)
    if (LerpTable[w][256] != 0) return false;
  return true;
}

}  // namespace

void SmudgeFromPrevious(TPixels* target, int32_t left, int32_t top, const TPixels* mask, int32_t prevLeft,
                        int32_t prevTop) {
  if (target->Origin != TPoint{}) {
    TPixels source(mask->Width, mask->Height);
    CopyPictureUnder(source, prevLeft, prevTop, target);
    target->MixFromMasked(left, top, &source, mask);
    return;
  }
  // In place, without a copy of the source: destination pixel q reads q + D
  // (D = previous minus current position), so walking rows and columns in
  // the direction of D reads every source pixel before it is written.
  const TRect work = IntersectRects(MakeBounds(left, top, mask->Width, mask->Height), target->ClipRect);
  if (IsEmptyRect(work)) return;
  static const bool keepsEqual = LerpKeepsEqual();
  const int32_t dx = prevLeft - left, dy = prevTop - top;
  const TRect bounds = target->Bounds;
  const int32_t yStep = dy > 0 ? 1 : -1, xStep = dx > 0 ? 1 : -1;
  const int32_t y0 = dy > 0 ? work.Top : work.Bottom - 1, y1 = dy > 0 ? work.Bottom : work.Top - 1;
  const int32_t x0 = dx > 0 ? work.Left : work.Right - 1, x1 = dx > 0 ? work.Right : work.Left - 1;
  for (int32_t y = y0; y != y1; y += yStep) {
    const TBGRA* m = mask->PixelAt(0, y - top);
    TBGRA* d = target->PixelAt(0, y);
    const int32_t sy = y + dy;
    const bool rowInside = sy >= bounds.Top && sy < bounds.Bottom;
    const TBGRA* s = rowInside ? target->PixelAt(0, sy) : nullptr;
    // Columns whose source lies inside the picture; outside it the source is transparent.
    const int32_t inLeft = rowInside ? std::max(work.Left, bounds.Left - dx) : work.Right;
    const int32_t inRight = rowInside ? std::min(work.Right, bounds.Right - dx) : work.Right;
    for (int32_t x = x0; x != x1; x += xStep) {
      const uint8_t amount = m[x - left].A;
      if (amount == 0) continue;
      const TBGRA from = x >= inLeft && x < inRight ? s[x + dx] : TBGRA{};
      // Mixing a pixel with its own colour leaves it as it is.
      if (keepsEqual && from.Value() == d[x].Value()) continue;
      compositing_rows::MixPixel(d[x], from, amount);
    }
  }
}

// ---- TLayerPainter ----

namespace {

constexpr int32_t TileShift = 3, TileSize = 1 << TileShift;
constexpr uint8_t StrokeTile = 1, SessionTile = 2;

// The tiles that R (canvas pixels) meets, as a rectangle of tile indexes.
TRect TileRange(const TRect& r, int32_t tilesX, int32_t tilesY) {
  if (IsEmptyRect(r) || tilesX == 0) return TRect{};
  return IntersectRects(TRect{r.Left >> TileShift, r.Top >> TileShift, ((r.Right - 1) >> TileShift) + 1,
                              ((r.Bottom - 1) >> TileShift) + 1},
                        TRect{0, 0, tilesX, tilesY});
}

// Calls Part with the canvas rectangle of every horizontal run of tiles
// inside Range that carry Bit.
template <typename TPart>
void ForEachRun(const std::vector<uint8_t>& tiles, int32_t tilesX, const TRect& range, uint8_t bit,
                TPart&& part) {
  for (int32_t ty = range.Top; ty < range.Bottom; ++ty) {
    const uint8_t* row = &tiles[size_t(ty) * tilesX];
    int32_t tx = range.Left;
    while (tx < range.Right) {
      if (!(row[tx] & bit)) {
        ++tx;
        continue;
      }
      const int32_t first = tx;
      while (tx < range.Right && (row[tx] & bit)) ++tx;
      part(TRect{first << TileShift, ty << TileShift, tx << TileShift, (ty + 1) << TileShift});
    }
  }
}

}  // namespace

TLayerPainter::TLayerPainter(const std::string& caption)
    : TPainter(caption), Layer(std::make_unique<TZeroedPixels>()) {}

TLayerPainter::~TLayerPainter() = default;

void TLayerPainter::Deselected() {
  Layer->SetSize(0, 0);
  LayerRect = TRect{};
  BlendMemo = {};
  TPainter::Deselected();
}

void TLayerPainter::BeginSession(TPixels* canvas, TPixels* picture) {
  TPainter::BeginSession(canvas, picture);
  Sign = 0;
  if (canvas && (Layer->Width != canvas->Width || Layer->Height != canvas->Height)) {
    // Emptied first, so that the new size always gets fresh zeroed storage
    // (a size of the same byte count would keep the old pixels).
    Layer->SetSize(0, 0);
    Layer->SetSize(canvas->Width, canvas->Height);
    LayerRect = TRect{};
  }
  TilesX = (Layer->Width + TileSize - 1) / TileSize;
  TilesY = (Layer->Height + TileSize - 1) / TileSize;
  Tiles.assign(size_t(TilesX) * size_t(TilesY), 0);
}

void TLayerPainter::EndSession() {
  // Clear the used part of the layer, tile row by tile row in runs.
  ForEachRun(Tiles, TilesX, TileRange(LayerRect, TilesX, TilesY), SessionTile,
             [&](const TRect& r) { Layer->FillRect(IntersectRects(r, LayerRect), TRGBA{}); });
  LayerRect = TRect{};
  Tiles.clear();
  TilesX = TilesY = 0;
  TPainter::EndSession();
}

void TLayerPainter::MarkChanged(const TRect& r) {
  const TRect tiles = TileRange(r, TilesX, TilesY);
  for (int32_t ty = tiles.Top; ty < tiles.Bottom; ++ty) {
    uint8_t* tile = &Tiles[size_t(ty) * TilesX + tiles.Left];
    for (int32_t tx = tiles.Left; tx < tiles.Right; ++tx) *tile++ |= StrokeTile | SessionTile;
  }
}

TRect TLayerPainter::PlacedRect(int32_t left, int32_t top, const TPixels* piece) const {
  return IntersectRects(MakeBounds(left, top, piece->Width, piece->Height), Canvas->Bounds);
}

void TLayerPainter::ClearStrokeTiles(const TRect& r) {
  const TRect tiles = TileRange(r, TilesX, TilesY);
  for (int32_t ty = tiles.Top; ty < tiles.Bottom; ++ty) {
    uint8_t* tile = &Tiles[size_t(ty) * TilesX + tiles.Left];
    for (int32_t tx = tiles.Left; tx < tiles.Right; ++tx) *tile++ &= uint8_t(~StrokeTile);
  }
}

bool TLayerPainter::TakeSign(int32_t pressure) {
  if (pressure == 0) return false;
  const int32_t sign = pressure < 0 ? -1 : 1;
  if (Sign != 0 && Sign != sign) return false;
  Sign = sign;
  return true;
}

namespace {

// Rows of a dab narrower than this are laid as whole eight-pixel steps.
constexpr int32_t ShortRowWidth = 8, ShortBlockRows = 16;

#if defined(__SSE2__)
// Block row y := the Width (below 8) pixels of row y of the source, Shift
// pixels in (Shift + Width <= 8), transparent around them. One load and one
// plain store a row, which the block's full loads then read as they were
// stored.
PICTAVO_AVX2 void CopyIntoEights(TBGRA (*block)[ShortRowWidth], const TPixels* piece, int32_t x, int32_t y,
                                 int32_t width, int32_t shift, int32_t rows) {
  const __m256i order = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i first = _mm256_cmpgt_epi32(_mm256_set1_epi32(width), order);
  // Lane j takes source lane j - Shift; the lanes that wrap round (j < Shift)
  // land on the last ones, past Width, which the load left zero.
  const __m256i moved = _mm256_sub_epi32(order, _mm256_set1_epi32(shift));
  for (int32_t i = 0; i < rows; ++i) {
    const __m256i v = LoadEight(piece, x, y + i, first);
    _mm256_store_si256(reinterpret_cast<__m256i*>(block[i]), _mm256_permutevar8x32_epi32(v, moved));
  }
}
#endif

// Lays the visible block (canvas = layer coordinates, inside the layer) of a
// piece narrower than eight pixels as rows of exactly eight: the block is
// copied into an eight-pixel-wide stack block with transparent pixels around
// it, whose source-over changes no layer pixel. Plain loads and stores in
// place of the masked ones of a short row (on some processors a masked store
// costs many times a plain one, and a load cannot take its bytes from one).
// False where it does not fit or the processor lacks the eight-pixel form.
bool LayShortRows(TPixels& layer, int32_t left, int32_t top, const TPixels* piece, const TRect& within) {
#if defined(__SSE2__)
  if (!piece) return false;
  const TRect visible =
      IntersectRects(IntersectRects(within, MakeBounds(left, top, piece->Width, piece->Height)), layer.Bounds);
  if (IsEmptyRect(visible)) return true;  // nothing to lay, as in every form
  const int32_t width = visible.Right - visible.Left, rows = visible.Bottom - visible.Top;
  if (width >= ShortRowWidth || rows > ShortBlockRows || layer.Width < ShortRowWidth ||
      layer.Origin != TPoint{} || layer.ClipRect != layer.Bounds ||
      compositing_rows::WidestRowForm() != compositing_rows::TRowForm::AVX2)
    return false;
  const int32_t windowLeft = std::min(visible.Left, layer.Width - ShortRowWidth);
  // Raw storage: every row used is stored whole before it is read.
  alignas(32) uint8_t storage[ShortBlockRows * ShortRowWidth * sizeof(TBGRA)];
  auto* block = reinterpret_cast<TBGRA(*)[ShortRowWidth]>(storage);
  CopyIntoEights(block, piece, visible.Left - left, visible.Top - top, width, visible.Left - windowLeft, rows);
  compositing_rows::DrawOverBlock(layer.PixelAt(windowLeft, visible.Top), layer.ScanLineStep, block[0],
                                  ShortRowWidth * ptrdiff_t(sizeof(TBGRA)), ShortRowWidth, rows);
  return true;
#else
  return false;
#endif
}

}  // namespace

void LayPieceWithin(TPixels& layer, int32_t left, int32_t top, const TPixels* piece, const TRect& visible) {
  if (LayShortRows(layer, left, top, piece, visible)) return;
  layer.DrawOverWithin(left, top, piece, visible);
}

void TLayerPainter::LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect& visible) {
  // Only the visible part: a small dab's transparent rows cost as much to
  // draw as the others.
  LayPieceWithin(*Layer, left, top, piece, visible);
}

void TLayerPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot,
                             bool, bool, TRect& rect) {
  rect = TRect{};
  if (!Canvas || !dab || !TakeSign(pressure)) return;
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  rect = VisiblePieceRect(left, top, dab, Canvas);
  if (IsEmptyRect(rect)) return;
  if (pressure < 0) {
    Canvas->EraseFrom(left, top, dab);
  } else {
    LayIntoLayer(left, top, dab, rect);
    LayerRect = UnionRects(LayerRect, rect);
    MarkChanged(rect);
    WarmComposite(rect);
  }
}

namespace {

// Asks for the cache lines of Count pixels from First, the last one too.
void PrefetchPixels(const TBGRA* first, int32_t count) {
  if (count <= 0) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(first);
  const auto* end = reinterpret_cast<const uint8_t*>(first + count);
  for (const uint8_t* q = bytes; q < end; q += 64) __builtin_prefetch(q);
  __builtin_prefetch(end - 1);
}

}  // namespace

// The stroke-end composite reads the picture and writes the canvas where the
// dabs went, rows far apart that have long left the caches: asked for while
// the next dabs are worked out, they are at hand when the stroke ends.
void TLayerPainter::WarmComposite(const TRect& r) {
  const TPixels* pics[2] = {Canvas, Picture};
  for (const TPixels* pic : pics) {
    if (!pic || pic->Width != Canvas->Width || pic->Height != Canvas->Height || pic->Origin != TPoint{})
      continue;
    for (int32_t y = r.Top; y < r.Bottom; ++y) PrefetchPixels(pic->PixelAt(r.Left, y), r.Right - r.Left);
  }
}

void TLayerPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                              TRect& outRect) {
  outRect = TRect{};
  if (!Canvas || !area || !TakeSign(pressure)) return;
  outRect = VisiblePieceRect(rect.Left, rect.Top, area, Canvas);
  if (IsEmptyRect(outRect)) return;
  if (pressure < 0) {
    Canvas->EraseFrom(rect.Left, rect.Top, area);
  } else {
    Layer->DrawOver(rect.Left, rect.Top, area);
    LayerRect = UnionRects(LayerRect, outRect);
    MarkChanged(outRect);
  }
}

void TLayerPainter::DoEndStroke() {
  if (!Canvas || IsEmptyRect(LayerRect)) return;
  const TRect c = IntersectRects(IntersectRects(StrokeRect, LayerRect), Canvas->Bounds);
  if (!IsEmptyRect(c))
    ForEachRun(Tiles, TilesX, TileRange(c, TilesX, TilesY), StrokeTile,
               [&](const TRect& r) { CompositePart(IntersectRects(r, c)); });
  ClearStrokeTiles(StrokeRect);
}

void TLayerPainter::CompositePart(const TRect& r) { RestoreAndDrawOver(r); }

void TLayerPainter::RestoreAndDrawOver(const TRect& r) {
  Canvas->SetClipRect(r);
  try {
    if (Picture) Canvas->CopyFrom(0, 0, Picture);
    Canvas->DrawOver(0, 0, Layer.get());
  } catch (...) {
    Canvas->SetClipRect(Canvas->Bounds);
    throw;
  }
  Canvas->SetClipRect(Canvas->Bounds);
}

void TLayerPainter::RestoreAndApply(const TRect& r, const TPixels* base, TPixelOperator op, uint8_t amount) {
  const TRect part = IntersectRects(r, Canvas->Bounds);
  if (IsEmptyRect(part)) return;
  const bool fused = base && base->Width == Canvas->Width && base->Height == Canvas->Height &&
                     Canvas->Origin == TPoint{} && Layer->Width == Canvas->Width &&
                     Layer->Height == Canvas->Height;
  if (!fused) {
    Canvas->SetClipRect(part);
    if (base) Canvas->CopyFrom(0, 0, base);
    Canvas->ApplyFrom(0, 0, Layer.get(), amount, op);
    Canvas->SetClipRect(Canvas->Bounds);
    return;
  }
  const int32_t width = part.Right - part.Left;
  // The operators are pure: equal layer and base pixels (a stroke of one
  // colour over flat parts of the picture) are blended once and remembered.
  if (BlendMemoOp != op || BlendMemoAmount != amount || BlendMemo.empty()) {
    // A layer key is never 0 here (its alpha is not), so 0 marks a free slot.
    BlendMemo.assign(BlendMemoSize, TBlendMemo{});
    BlendMemoOp = op;
    BlendMemoAmount = amount;
  }
  // The part's rows are far apart in memory and the loop below branches on
  // every pixel, which keeps it from running ahead to the next row's loads:
  // ask for all of them first.
  for (int32_t y = part.Top; y < part.Bottom; ++y) {
    const TBGRA* rows[3] = {Canvas->PixelAt(part.Left, y), base->PixelAt(part.Left, y),
                            Layer->PixelAt(part.Left, y)};
    for (const TBGRA* row : rows) PrefetchPixels(row, width);
  }
  TBlendMemo* memo = BlendMemo.data();
  TBlendMemo* last = memo;  // the entry of the previous pixel (a free one to start)
  for (int32_t y = part.Top; y < part.Bottom; ++y) {
    TBGRA* d = Canvas->PixelAt(part.Left, y);
    const TBGRA* b = base->PixelAt(part.Left, y);
    const TBGRA* s = Layer->PixelAt(part.Left, y);
    auto painted = [&](int32_t x) {
      const uint32_t sv = s[x].Value(), bv = b[x].Value();
      if (sv != last->Source || bv != last->Base) {
        last = &memo[((sv * 0x9E3779B1u) ^ (bv * 0x85EBCA77u)) >> (32 - BlendMemoBits)];
        if (last->Source != sv || last->Base != bv) *last = TBlendMemo{sv, bv, op(s[x], b[x], amount)};
      }
      d[x] = last->Result;
    };
    auto any = [&](int32_t x) {
      if (s[x].A)
        painted(x);
      else
        d[x] = b[x];
    };
    int32_t x = 0;
#if defined(__SSE2__)
    // Four at a time where the four are all clear (the base as it is) or all
    // painted (the memo without a branch on each alpha): the edge between
    // painted and clear pixels is where a branch per pixel goes wrong.
    const __m128i alphaBytes = _mm_set1_epi32(int32_t(0xFF000000u));
    for (; x + 4 <= width; x += 4) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i bv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
      const int32_t clear = _mm_movemask_ps(
          _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBytes), _mm_setzero_si128())));
      if (clear == 0xF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), bv);
      } else if (clear == 0) {
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(sv, _mm_set1_epi32(int32_t(last->Source))),
                                           _mm_cmpeq_epi32(bv, _mm_set1_epi32(int32_t(last->Base))));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_set1_epi32(int32_t(last->Result.Value())));
        } else {
          for (int32_t k = 0; k < 4; ++k) painted(x + k);
        }
      } else {
        for (int32_t k = 0; k < 4; ++k) any(x + k);
      }
    }
#endif
    for (; x < width; ++x) any(x);
  }
}

// ---- TEffectLayerPainter ----

TEffectLayerPainter::TEffectLayerPainter(const std::string& caption)
    : TLayerPainter(caption), Underlay(std::make_unique<TPixels>()) {}

TEffectLayerPainter::~TEffectLayerPainter() = default;

void TEffectLayerPainter::Deselected() {
  Underlay->SetSize(0, 0);
  UnderlayRect = TRect{};
  TLayerPainter::Deselected();
}

void TEffectLayerPainter::BeginSession(TPixels* canvas, TPixels* picture) {
  TLayerPainter::BeginSession(canvas, picture);
  if (canvas) Underlay->SetSize(canvas->Width, canvas->Height);
  UnderlayRect = TRect{};
}

void TEffectLayerPainter::ExtendUnderlay(const TRect& r) {
  if (!Canvas) return;
  const TRect u = IntersectRects(UnionRects(UnderlayRect, r), Canvas->Bounds);
  if (IsEmptyRect(u) || u == UnderlayRect) return;
  Underlay->SetClipRect(u);
  Underlay->CopyFromAround(0, 0, Canvas, UnderlayRect);
  Underlay->SetClipRect(Underlay->Bounds);
  UnderlayRect = u;
}

void TEffectLayerPainter::DoEndStroke() {
  // Every part of the layer must have its untouched canvas in the underlay
  // before the first composite there.
  ExtendUnderlay(LayerRect);
  TLayerPainter::DoEndStroke();
}
