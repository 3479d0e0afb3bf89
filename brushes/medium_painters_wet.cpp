// Running watercolour: each dab goes into the layer, then random runs carry
// the layer's colour outward from its pixels (first pass) and move the
// colours of the underlay under the wet paint (second pass).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "brushes/editor.h"
#include "brushes/medium_painters.h"
#include "brushes/paint_mixing.h"
#include "brushes/paper_texture.h"
#include "brushes/stroke.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "platform/system.h"
#include "raster/picture_tables.h"

namespace {

const auto& M = MultiplyTable;
const auto& C = ComplementTable;
const auto& R = RatioTable;

// v moved toward t by w/255.
inline uint8_t Lerp(uint8_t v, uint8_t t, uint8_t w) {
  return uint8_t(v + LerpTable[w][256 + int(t) - int(v)]);
}

// The colour brought toward full intensity by how much the alpha fell short
// of Level (255 leaves it).
inline TBGRA Brighten(TBGRA p, uint8_t level) {
  if (level == 255) return p;
  const uint8_t* up = BrightenTable[std::max({p.R, p.G, p.B})];
  const uint8_t* scale = C[level];
  p.B = uint8_t(p.B + scale[up[p.B]]);
  p.G = uint8_t(p.G + scale[up[p.G]]);
  p.R = uint8_t(p.R + scale[up[p.R]]);
  return p;
}

// The four pixels around a 16.16 position: the top-left one and the corner
// weights in the order top-left, top-right, bottom-right, bottom-left.
struct TSplit {
  int32_t Left, Top;
  uint8_t Weights[4];
};
constexpr int32_t CornerX[4] = {0, 1, 1, 0};
constexpr int32_t CornerY[4] = {0, 0, 1, 1};

inline TSplit SplitPosition(int32_t x, int32_t y) {
  const int32_t xs = x - 0x8000, ys = y - 0x8000;
  const uint8_t fx = uint8_t((xs & 0xFFFF) >> 8), fy = uint8_t((ys & 0xFFFF) >> 8);
  return TSplit{xs >> 16, ys >> 16, {M[255 - fy][255 - fx], M[255 - fy][fx], M[fy][fx], M[fy][255 - fx]}};
}

inline bool Inside(const TRect& r, int32_t x, int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// How a run moves: Step sets what each step costs, Spread the jitter (16.16).
struct TRunShape {
  int32_t Step, Spread, Range;
};

TRunShape RunShape(const TPixels* piece) {
  const int32_t d = piece->Width + piece->Height - 4;
  if (d > 1) {
    const int32_t spread = 40960 - 524288 / (d + 16);
    return TRunShape{255 / d, spread, 2 * spread + 1};
  }
  return TRunShape{255, 8192, 16385};
}

// The deposit amount of a run of this strength at canvas pixel (X, Y).
inline uint8_t RunAmount(int32_t strength, const TPixels* paper, int32_t x, int32_t y, uint8_t pressure) {
  uint8_t amount = R[std::min(strength, 255)][192];
  if (paper && x < paper->Width && y < paper->Height)
    amount = M[amount][BumpRampTable[pressure][paper->PixelAt(x, y)->A]];
  return amount;
}

}  // namespace

namespace {

// One pixel of a layer deposit; returns whether it got any weight.
inline bool DepositLayerPixel(TBGRA* d, uint8_t canvasAlpha, TBGRA color, uint8_t half, uint8_t amount,
                              uint8_t weight) {
  const uint8_t a = d->A;
  const uint8_t s = std::max<uint8_t>(8, R[std::max(a, canvasAlpha)][half]);
  const uint8_t w = M[M[amount][s]][weight];
  if (w == 0) return false;
  const uint8_t na = Lerp(a, color.A, w);
  const uint8_t k = R[M[w][color.A]][na];
  d->B = Lerp(d->B, color.B, k);
  d->G = Lerp(d->G, color.G, k);
  d->R = Lerp(d->R, color.R, k);
  d->A = na;
  return true;
}

// One pixel of an underlay deposit; returns whether it got any weight.
inline bool DepositUnderlayPixel(TBGRA* d, TBGRA color, uint8_t h) {
  if (h == 0) return false;
  const uint8_t a = d->A;
  const uint8_t na = Lerp(a, color.A, h);
  // Thin deposits, and paint whose alpha falls, come out brighter.
  const TBGRA c = Brighten(color, R[R[na][color.A]][224]);
  const TBGRA under = Brighten(*d, R[R[na][a]][224]);
  const uint8_t k = R[M[color.A][h]][na];
  d->B = Lerp(under.B, c.B, k);
  d->G = Lerp(under.G, c.G, k);
  d->R = Lerp(under.R, c.R, k);
  d->A = na;
  return true;
}

// The bounds of the pixels a deposit touched, grown into Changed once.
struct TTouched {
  int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;
  void Add(int32_t x, int32_t y) {
    Left = std::min(Left, x);
    Top = std::min(Top, y);
    Right = std::max(Right, x + 1);
    Bottom = std::max(Bottom, y + 1);
  }
  void GrowInto(TRect& changed) const {
    if (Left < Right) changed = UnionRects(changed, TRect{Left, Top, Right, Bottom});
  }
};

}  // namespace

void DepositIntoLayer(TPixels& layer, const TPixels& canvas, const TRect& clip, int32_t x, int32_t y,
                      TBGRA color, uint8_t amount, TRect& changed) {
  const TSplit split = SplitPosition(x, y);
  const uint8_t half = uint8_t(color.A / 2);
  TTouched touched;
  for (int k = 0; k < 4; ++k) {
    const int32_t px = split.Left + CornerX[k], py = split.Top + CornerY[k];
    if (!Inside(clip, px, py)) continue;
    // The top-left pixel gets the amount once, the other three twice.
    const uint8_t weight = k == 0 ? split.Weights[0] : M[amount][split.Weights[k]];
    if (DepositLayerPixel(layer.PixelAt(px, py), canvas.PixelAt(px, py)->A, color, half, amount, weight))
      touched.Add(px, py);
  }
  touched.GrowInto(changed);
}

void DepositIntoUnderlay(TPixels& underlay, const TRect& clip, int32_t x, int32_t y, TBGRA color,
                         uint8_t amount, TRect& changed) {
  const TSplit split = SplitPosition(x, y);
  TTouched touched;
  for (int k = 0; k < 4; ++k) {
    const int32_t px = split.Left + CornerX[k], py = split.Top + CornerY[k];
    if (!Inside(clip, px, py)) continue;
    if (DepositUnderlayPixel(underlay.PixelAt(px, py), color, M[amount][split.Weights[k]]))
      touched.Add(px, py);
  }
  touched.GrowInto(changed);
}

TRect TWaterColorPainter::LayAndRun(int32_t left, int32_t top, const TPixels* piece, int32_t pressure) {
  TRect changed = VisiblePieceRect(left, top, piece, Canvas);
  if (IsEmptyRect(changed)) return changed;
  Layer->DrawMaxAlpha(left, top, piece);
  LayerRect = UnionRects(LayerRect, changed);

  const TRunShape shape = RunShape(piece);
  const uint8_t p = PressureMagnitude(pressure);
  const uint8_t colorAlpha = Editor->Color.A;
  // The runs wander off the piece: the paper is built as they reach it.
  TEditorBump* const bump = Editor->Bump->GetCanvasPicture(changed) ? Editor->Bump.get() : nullptr;
  auto paperAt = [bump](int32_t x, int32_t y) -> const TPixels* {
    return bump ? bump->GetCanvasPicture(MakeBounds(x, y, 1, 1)) : nullptr;
  };

  // Where the runs start: the visible pixels of the piece on the canvas.
  RunStarts.clear();
  for (int32_t y = changed.Top; y < changed.Bottom; ++y) {
    const TBGRA* row = piece->PixelAt(changed.Left - left, y - top);
    for (int32_t x = changed.Left; x < changed.Right; ++x, ++row)
      if (row->A) RunStarts.push_back(TRunStart{x, y, row->A});
  }
  const int32_t count = int32_t(RunStarts.size());
  if (count == 0) return changed;

  const TRect canvasBounds = Canvas->Bounds;
  const TPixels* const layer = Layer.get();
  auto hasAlpha = [&](const TPixels* picture, int32_t x, int32_t y) {
    return picture->PixelAt(x, y)->A != 0;
  };

  // One run: moves about a pixel a step with jitter, turning a little, and
  // deposits at the position and beside it until its strength is spent.
  // Pass 1 carries layer paint into the layer; pass 2 moves underlay colours.
  auto run = [&](bool intoLayer, TRect& grown) {
    const TRunStart& start = RunStarts[Random(count)];
    int32_t x = (start.X << 16) + 0x8000, y = (start.Y << 16) + 0x8000;
    const int32_t side = 64 + Random(128);
    const TBGRA color = *(intoLayer ? Layer : Underlay)->PixelAt(start.X, start.Y);
    int32_t heading = Random(1 << 24);
    const int32_t r = intoLayer ? 8 + Random(16) : 16 + Random(32);
    const int32_t stepCost = r + C[r][shape.Step];
    const int32_t base = intoLayer ? R[start.Alpha][colorAlpha] : start.Alpha;
    int32_t strength = std::max((base >> 1) | 128, stepCost);
    for (;;) {
      const TPoint& direction = DirectionTable[heading >> 16];
      const int32_t dx = Random(shape.Range) - shape.Spread + direction.X;
      const int32_t dy = Random(shape.Range) - shape.Spread + direction.Y;
      x += dx;
      y += dy;
      const int32_t px = x >> 16, py = y >> 16;
      if (!Inside(canvasBounds, px, py)) break;
      if (intoLayer ? !hasAlpha(layer, px, py) && !hasAlpha(Canvas, px, py) : !hasAlpha(layer, px, py)) break;
      heading = (heading + Random((1 << 22) + 1) - (1 << 21)) & 0xFFFFFF;
      const uint8_t amount = RunAmount(strength, paperAt(px, py), px, py, p);
      const uint8_t sideAmount = M[side][amount];
      if (intoLayer) {
        DepositIntoLayer(*Layer, *Canvas, Layer->Bounds, x, y, color, amount, grown);
        DepositIntoLayer(*Layer, *Canvas, Layer->Bounds, x - dy, y + dx, color, sideAmount, grown);
        DepositIntoLayer(*Layer, *Canvas, Layer->Bounds, x + dy, y - dx, color, sideAmount, grown);
      } else {
        DepositIntoUnderlay(*Underlay, UnderlayRect, x, y, color, amount, grown);
        // The side positions reach out by 1 to 2 times the step.
        const int64_t f1 = 256 + Random(257), f2 = 256 + Random(257);
        DepositIntoUnderlay(*Underlay, UnderlayRect, x - int32_t(dy * f1 >> 8), y + int32_t(dx * f1 >> 8),
                            color, sideAmount, grown);
        DepositIntoUnderlay(*Underlay, UnderlayRect, x + int32_t(dy * f2 >> 8), y - int32_t(dx * f2 >> 8),
                            color, sideAmount, grown);
      }
      strength -= stepCost;
      if (strength < stepCost) break;
    }
  };

  const int32_t firstRuns = RoundInt(std::sqrt(2.0 * count));
  for (int32_t i = 0; i < firstRuns; ++i) run(true, changed);
  LayerRect = UnionRects(LayerRect, changed);
  // Underlay deposits stay inside its valid part, so the second pass never
  // mixes with pixels that were not copied from the canvas.
  ExtendUnderlay(changed);

  const int32_t secondRuns = RoundInt(std::sqrt(count / 2.0));
  for (int32_t i = 0; i < secondRuns; ++i) run(false, changed);
  MarkChanged(changed);
  return changed;
}

void TWaterColorPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab,
                                  const TPoint& hot, bool mirrorY, bool mirrorX, TRect& rect) {
  if (pressure <= 0) return TLayerPainter::PaintDab(x, y, pressure, dab, hot, mirrorY, mirrorX, rect);
  rect = TRect{};
  if (!Canvas || !dab || !TakeSign(pressure)) return;
  rect = LayAndRun((x >> 16) - hot.X, (y >> 16) - hot.Y, dab, pressure);
}

void TWaterColorPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY,
                                   bool mirrorX, TRect& outRect) {
  if (pressure <= 0) return TLayerPainter::PaintArea(pressure, rect, area, mirrorY, mirrorX, outRect);
  outRect = TRect{};
  if (!Canvas || !area || !TakeSign(pressure)) return;
  outRect = LayAndRun(rect.Left, rect.Top, area, pressure);
}

void TWaterColorPainter::CompositePart(const TRect& r) {
  RestoreAndApply(r, Underlay.get(), WaterColorBlend, Editor->Color.A);
}
