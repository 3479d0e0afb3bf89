/*
 * Applies the effect brushes' strokes to the canvas. Layer effects gather dabs in Layer, and
 * CompositePart then rebuilds one rectangle: it restores Picture, when there is one, and applies
 * the effect through the layer, so compositing the same rectangle again does not stack the effect.
 * Erasing and smearing change Canvas directly and report the touched rectangle, left empty when
 * nothing was done.
 */
#include "brushes/effect_painters.h"

#include "brushes/editor.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"
#include "raster/picture_tables.h"

TBGRA LightenEffect(TBGRA, TBGRA dest, uint8_t amount) {
  const uint8_t w = MultiplyTable[128][amount];
  if (w == 0) return dest;
  const uint8_t* ramp = LightenRampTable[255 - w];
  // The extra step is added to the result and stops at 255: a ramp value of 200 gives 201, while
  // 255 + 1 would wrap to 0.
  auto lighten = [ramp](uint8_t c) {
    const uint8_t v = ramp[c];
    return uint8_t(v == 255 ? v : v + 1);
  };
  dest.B = lighten(dest.B);
  dest.G = lighten(dest.G);
  dest.R = lighten(dest.R);
  return dest;
}

TBGRA DarkenEffect(TBGRA, TBGRA dest, uint8_t amount) {
  const uint8_t w = MultiplyTable[128][amount];
  if (w == 0) return dest;
  const uint8_t* ramp = DarkenRampTable[255 - w];
  // Here the step is taken on the index instead: 100 reads ramp[99], and 0 stays at ramp[0] rather
  // than reading before the row.
  auto darken = [ramp](uint8_t c) { return c == 0 ? ramp[0] : ramp[c - 1]; };
  dest.B = darken(dest.B);
  dest.G = darken(dest.G);
  dest.R = darken(dest.R);
  return dest;
}

// ---- Layer effects ----

void TBrushEffectLayerPainter::LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect&) {
  Layer->DrawMaxAlpha(left, top, piece);
}

void TBrushEffectLayerPainter::GetCoverage(const TRect& c, TPixels& mask) const {
  // The mask's origin is C's corner. For C from (10, 20) to (30, 50) it is 20 x 30, and layer
  // pixel (10, 20) lands on (0, 0).
  mask.SetSize(c.Right - c.Left, c.Bottom - c.Top);
  mask.Clear();
  mask.CopyAlphaFrom(-c.Left, -c.Top, Layer.get());
}

void TEffectDrawPainter::CompositePart(const TRect& r) { RestoreAndDrawOver(r); }

void TEffectColorPainter::CompositePart(const TRect& c) {
  // The copy and the recolouring are given whole pictures, so the clip confines them to C. It is
  // reset on failure too, or later drawing would stay confined.
  Canvas->SetClipRect(c);
  try {
    if (Picture) Canvas->CopyFrom(0, 0, Picture);
    Canvas->ColorizeFrom(0, 0, Layer.get());
  } catch (...) {
    Canvas->SetClipRect(Canvas->Bounds);
    throw;
  }
  Canvas->SetClipRect(Canvas->Bounds);
}

void TBrushEffectLayerPainter::ApplyUnderCoverage(const TRect& c, TPixelOperator op) {
  TPixels mask;
  GetCoverage(c, mask);
  if (Picture) Canvas->CopyFromWithin(0, 0, Picture, c);
  Canvas->ApplyMask(c.Left, c.Top, &mask, op);
}

void TBrushEffectLayerPainter::MixFilteredUnderCoverage(const TRect& c,
                                                        const std::array<int32_t, 9>& kernel) {
  TPixels mask;
  GetCoverage(c, mask);
  TPixels filtered(mask.Width, mask.Height);
  filtered.Clear();
  if (Picture) filtered.ConvolveFrom(-c.Left, -c.Top, Picture, kernel);
  if (Picture) Canvas->CopyFromWithin(0, 0, Picture, c);
  Canvas->MixFromMasked(c.Left, c.Top, &filtered, &mask);
}

void TEffectLightenPainter::CompositePart(const TRect& c) { ApplyUnderCoverage(c, LightenEffect); }

void TEffectDarkenPainter::CompositePart(const TRect& c) { ApplyUnderCoverage(c, DarkenEffect); }

void TEffectSoftenPainter::CompositePart(const TRect& c) { MixFilteredUnderCoverage(c, SoftenKernel); }

// The kernel's weights sum to 9 - 8 = 1, so a flat region keeps its value.
void TEffectSharpenPainter::CompositePart(const TRect& c) { MixFilteredUnderCoverage(c, SharpenKernel); }

void TEffectEdgesPainter::CompositePart(const TRect& c) {
  const int32_t w = c.Right - c.Left, h = c.Bottom - c.Top;
  // The edges serve as the mask and the layer as the paint; both have C's size and origin, so
  // their pixels pair up.
  TPixels edges(w, h);
  edges.Clear();
  if (Picture) edges.TraceEdgesFrom(-c.Left, -c.Top, Picture, Editor->IsAntiAliasing ? 1 : 0);
  TPixels paint(w, h);
  paint.Clear();
  paint.CopyFrom(-c.Left, -c.Top, Layer.get());
  if (Picture) Canvas->CopyFromWithin(0, 0, Picture, c);
  Canvas->DrawOverMasked(c.Left, c.Top, &paint, &edges);
}

// ---- Erase ----

void TEffectErasePainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab,
                                   const TPoint& hot, bool, bool, TRect& rect) {
  rect = TRect{};
  if (!Canvas || !dab || pressure == 0) return;
  // X and Y are 16.16 fixed point: 10.5 is 0x000A8000, and with a hot spot of 4 the left edge is
  // 10 - 4 = 6.
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  if (pressure > 0)
    Canvas->EraseFrom(left, top, dab);
  else
    Canvas->DrawOver(left, top, dab);
  rect = VisiblePieceRect(left, top, dab, Canvas);
}

void TEffectErasePainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                                    TRect& outRect) {
  outRect = TRect{};
  if (!Canvas || !area || pressure == 0) return;
  if (pressure > 0)
    Canvas->EraseFrom(rect.Left, rect.Top, area);
  else
    Canvas->DrawOver(rect.Left, rect.Top, area);
  outRect = VisiblePieceRect(rect.Left, rect.Top, area, Canvas);
}

// ---- Smear ----

void TEffectSmearPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab,
                                   const TPoint& hot, bool mirrorY, bool mirrorX, TRect& rect) {
  rect = TRect{};
  if (!Canvas || !dab || pressure == 0) return;
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  // Erasing returns without recording the dab, so the smear's previous position stays as it was.
  if (pressure < 0) {
    Canvas->EraseFrom(left, top, dab);
    rect = VisiblePieceRect(left, top, dab, Canvas);
    return;
  }
  // Each mirror combination has its own previous dab, so a mirrored copy drags along its own
  // trail. The first dab only records its position. Moving from 10 to 13 with a hot spot of 4
  // drags pixels from 6 to 9.
  TLastDab& last = LastDabs(mirrorY, mirrorX);
  if (last.IsSet) {
    SmudgeFromPrevious(Canvas, left, top, dab, last.X - hot.X, last.Y - hot.Y);
    rect = VisiblePieceRect(left, top, dab, Canvas);
  }
  last = LastDabAt(x, y);
}

void TEffectSmearPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                                    TRect& outRect) {
  outRect = TRect{};
  if (!Canvas || !area || pressure == 0) return;
  if (pressure < 0) {
    Canvas->EraseFrom(rect.Left, rect.Top, area);
  } else {
    // An area has no previous position to drag from, so it is softened in place.
    SoftenUnderArea(Canvas, rect.Left, rect.Top, area);
  }
  outRect = VisiblePieceRect(rect.Left, rect.Top, area, Canvas);
}
