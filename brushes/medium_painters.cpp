// The dry and smudging media; running watercolour is in medium_painters_wet.cpp.
#include "brushes/medium_painters.h"

#include <memory>

#include "brushes/editor.h"
#include "brushes/paint_mixing.h"
#include "brushes/paper_texture.h"
#include "brushes/stroke.h"
#include "foundation/geometry.h"
#include "foundation/lookup_tables.h"

namespace {

// The dab's alpha alone (colour bytes 0).
std::unique_ptr<TPixels> AlphaCopy(const TPixels* piece) {
  auto mask = std::make_unique<TPixels>(piece->Width, piece->Height);
  mask->Clear();
  mask->CopyAlphaFrom(0, 0, piece);
  return mask;
}

// The smudge mask of the thick media: the dab's alpha strengthened by
// DivideAlpha(Amount), then given the paper's grain under the previous dab.
std::unique_ptr<TPixels> SmudgeMask(const TPixels* dab, uint8_t divideAmount, const TPoint& hot,
                                    const TLastDab& last, uint8_t pressure) {
  auto mask = AlphaCopy(dab);
  mask->DivideAlpha(mask->Bounds, divideAmount);
  const TRect under = MakeBounds(last.X - hot.X, last.Y - hot.Y, mask->Width, mask->Height);
  if (TPixels* paper = Editor->Bump->GetCanvasPicture(under))
    mask->ApplyBumpAlpha(hot.X - last.X, hot.Y - last.Y, paper, pressure);
  return mask;
}

// Source under the area at Rect's top-left, smeared sideways: shifted one
// pixel right, mixed half with it shifted one pixel left, then half with it
// unshifted.
void SmearSideways(TPixels& smeared, const TRect& rect, const TPixels* source) {
  TPixels under(smeared.Width, smeared.Height);
  CopyPictureUnder(under, rect.Left, rect.Top, source);
  smeared.Clear();
  smeared.CopyFrom(1, 0, &under);
  smeared.MixFrom(-1, 0, &under, 128);
  smeared.MixFrom(0, 0, &under, 128);
}

}  // namespace

// ---- Media laid over the picture ----

void TPencilPainter::CompositePart(const TRect& r) { RestoreAndApply(r, Picture, BlendPaintOver, 255); }

void TFeltPainter::CompositePart(const TRect& r) { RestoreAndApply(r, Picture, FeltBlend, 255); }

void TAcrylicPainter::CompositePart(const TRect& r) { RestoreAndApply(r, Picture, AcrylicBlend, 255); }

void TWaxCrayonPainter::CompositePart(const TRect& r) { RestoreAndApply(r, Picture, WaxCrayonBlend, 255); }

void TSprayPainter::LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect&) {
  Layer->DrawMaxAlpha(left, top, piece);
}

// ---- Colour tubs ----
// The smudges note the whole placed dab as changed: the mixing operators may
// touch the colour bytes of transparent pixels even where the mask is 0.

void TColorTubsPainter::CompositePart(const TRect& r) {
  RestoreAndApply(r, Underlay.get(), AcrylicBlend, 255);
}

void TColorTubsPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab,
                                 const TPoint& hot, bool mirrorY, bool mirrorX, TRect& rect) {
  if (pressure <= 0) return TLayerPainter::PaintDab(x, y, pressure, dab, hot, mirrorY, mirrorX, rect);
  rect = TRect{};
  if (!Canvas || !dab || !TakeSign(pressure)) return;
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  const TRect r = VisiblePieceRect(left, top, dab, Canvas);
  const TRect placed = PlacedRect(left, top, dab);
  const uint8_t p = PressureMagnitude(pressure);
  TLastDab& last = LastDabs(mirrorY, mirrorX);
  if (last.IsSet) {
    const int32_t prevLeft = last.X - hot.X, prevTop = last.Y - hot.Y;
    // The mix touches the whole dab rectangle, transparent margin included,
    // so all of it must hold the canvas first.
    ExtendUnderlay(UnionRects(placed, MakeBounds(prevLeft, prevTop, dab->Width, dab->Height)));
    // Strengthen the mask so that even a faint dab drags the paint: alpha
    // times 255 / (15 + 192 * max / 255), capped.
    auto mask = AlphaCopy(dab);
    const uint8_t m = mask->MaxAlpha();
    if (m < 255) mask->DivideAlpha(mask->Bounds, uint8_t(240 - MultiplyTable[192][m]));
    if (TPixels* paper =
            Editor->Bump->GetCanvasPicture(MakeBounds(prevLeft, prevTop, mask->Width, mask->Height)))
      mask->ApplyBumpAlpha(hot.X - last.X, hot.Y - last.Y, paper, p);
    TPixels source(dab->Width, dab->Height);
    CopyPictureUnder(source, prevLeft, prevTop, Underlay.get());
    Underlay->ApplyFromMaskedOpacity(left, top, &source, mask.get(),
                                     uint8_t(ComplementTable[32][192] + MultiplyTable[32][p]),
                                     MixPaintColors);
    CopyPictureUnder(source, prevLeft, prevTop, Layer.get());
    Layer->ApplyFromMaskedOpacity(left, top, &source, mask.get(),
                                  uint8_t(ComplementTable[32][255] + MultiplyTable[32][p]), MixPaintColors);
    MarkChanged(placed);
  } else {
    ExtendUnderlay(placed);
  }
  last = LastDabAt(x, y);
  Layer->DrawMaxAlpha(left, top, dab);
  LayerRect = UnionRects(LayerRect, r);
  MarkChanged(r);
  rect = r;
}

// ---- Quorin ----

void TQuorinPainter::CompositePart(const TRect& r) { RestoreAndApply(r, Underlay.get(), QuorinBlend, 255); }

void TQuorinPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot,
                              bool mirrorY, bool mirrorX, TRect& rect) {
  if (pressure <= 0) return TLayerPainter::PaintDab(x, y, pressure, dab, hot, mirrorY, mirrorX, rect);
  rect = TRect{};
  if (!Canvas || !dab || !TakeSign(pressure)) return;
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  const TRect r = VisiblePieceRect(left, top, dab, Canvas);
  const uint8_t p = PressureMagnitude(pressure);
  // The smudge of the layer below touches the whole dab rectangle, which is
  // later restored from the underlay.
  ExtendUnderlay(PlacedRect(left, top, dab));
  TLastDab& last = LastDabs(mirrorY, mirrorX);
  if (last.IsSet) {
    TPixels source(dab->Width, dab->Height);
    CopyPictureUnder(source, last.X - hot.X, last.Y - hot.Y, Layer.get());
    std::unique_ptr<TPixels> bumped;
    const TPixels* mask = dab;
    const TRect under = MakeBounds(last.X - hot.X, last.Y - hot.Y, dab->Width, dab->Height);
    if (TPixels* paper = Editor->Bump->GetCanvasPicture(under)) {
      bumped = AlphaCopy(dab);
      bumped->ApplyBumpAlpha(hot.X - last.X, hot.Y - last.Y, paper, p);
      mask = bumped.get();
    }
    Layer->ApplyFromMaskedOpacity(left, top, &source, mask,
                                  uint8_t(MultiplyTable[64][p] + ComplementTable[64][255]), MixPaintColors);
    MarkChanged(PlacedRect(left, top, dab));
  }
  last = LastDabAt(x, y);
  Layer->DrawMaxAlpha(left, top, dab);
  LayerRect = UnionRects(LayerRect, r);
  MarkChanged(r);
  rect = r;
}

// ---- Oil pastel ----

void TOilPastelPainter::CompositePart(const TRect& r) {
  RestoreAndApply(r, Underlay.get(), BlendPaintOver, 255);
}

void TOilPastelPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab,
                                 const TPoint& hot, bool mirrorY, bool mirrorX, TRect& rect) {
  if (pressure <= 0) return TLayerPainter::PaintDab(x, y, pressure, dab, hot, mirrorY, mirrorX, rect);
  rect = TRect{};
  if (!Canvas || !dab || !TakeSign(pressure)) return;
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  const TRect r = VisiblePieceRect(left, top, dab, Canvas);
  const TRect placed = PlacedRect(left, top, dab);
  TLastDab& last = LastDabs(mirrorY, mirrorX);
  const int32_t prevLeft = last.X - hot.X, prevTop = last.Y - hot.Y;
  // The underlay must hold the untouched canvas before this dab is ever
  // composited, also for the first dab of a trail; the smudge touches the
  // whole dab rectangle, transparent margin included.
  ExtendUnderlay(last.IsSet ? UnionRects(placed, MakeBounds(prevLeft, prevTop, dab->Width, dab->Height))
                            : placed);
  Layer->DrawOver(left, top, dab);
  LayerRect = UnionRects(LayerRect, r);
  if (last.IsSet) {
    TPixels source(dab->Width, dab->Height);
    CopyPictureUnder(source, prevLeft, prevTop, Underlay.get());
    auto mask = SmudgeMask(dab, 192, hot, last, PressureMagnitude(pressure));
    Underlay->ApplyFromMasked(left, top, &source, mask.get(), MixPaintColors);
    MarkChanged(placed);
  }
  last = LastDabAt(x, y);
  MarkChanged(r);
  rect = r;
}

void TOilPastelPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY,
                                  bool mirrorX, TRect& outRect) {
  if (pressure <= 0) return TLayerPainter::PaintArea(pressure, rect, area, mirrorY, mirrorX, outRect);
  outRect = TRect{};
  if (!Canvas || !area || !TakeSign(pressure)) return;
  const TRect r = VisiblePieceRect(rect.Left, rect.Top, area, Canvas);
  if (IsEmptyRect(r)) return;
  Layer->DrawOver(rect.Left, rect.Top, area);
  // The whole area rectangle, not only its visible part: the sideways smear
  // reads the underlay one pixel beside every visible one.
  LayerRect = UnionRects(LayerRect, PlacedRect(rect.Left, rect.Top, area));
  ExtendUnderlay(LayerRect);
  TPixels smeared(area->Width, area->Height);
  SmearSideways(smeared, rect, Underlay.get());
  auto mask = AlphaCopy(area);
  mask->DivideAlpha(mask->Bounds, 192);
  Underlay->ApplyFromMasked(rect.Left, rect.Top, &smeared, mask.get(), MixPaintColors);
  MarkChanged(PlacedRect(rect.Left, rect.Top, area));
  outRect = r;
}

// ---- Chalk and charcoal ----
// Both work straight on the canvas: zero pressure does nothing, negative
// erases under the piece, positive paints it in the medium's way; the
// changed rectangle is the piece's visible part, taken before painting.

namespace {

template <typename Paint>
void PaintOnCanvas(TPixels* canvas, int32_t left, int32_t top, const TPixels* piece, int32_t pressure,
                   TRect& outRect, Paint&& paint) {
  outRect = TRect{};
  if (!canvas || !piece || pressure == 0) return;
  const TRect r = VisiblePieceRect(left, top, piece, canvas);
  if (pressure < 0)
    canvas->EraseFrom(left, top, piece);
  else
    paint();
  outRect = r;
}

// Smudges the canvas from the previous dab of the trail, then remembers this one.
void SmudgeAlongTrail(TLastDab& last, TPixels* canvas, int32_t left, int32_t top, const TPixels* dab,
                      const TPoint& hot, int32_t x, int32_t y) {
  if (last.IsSet) SmudgeFromPrevious(canvas, left, top, dab, last.X - hot.X, last.Y - hot.Y);
  last = LastDabAt(x, y);
}

}  // namespace

void TChalkPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot,
                             bool mirrorY, bool mirrorX, TRect& rect) {
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  PaintOnCanvas(Canvas, left, top, dab, pressure, rect, [&] {
    // The chalk first scrapes away part of what is under it.
    Canvas->EraseFromOpacity(left, top, dab, 192);
    SmudgeAlongTrail(LastDabs(mirrorY, mirrorX), Canvas, left, top, dab, hot, x, y);
    Canvas->DrawOver(left, top, dab);
  });
}

void TChalkPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                              TRect& outRect) {
  PaintOnCanvas(Canvas, rect.Left, rect.Top, area, pressure, outRect, [&] {
    Canvas->EraseFromOpacity(rect.Left, rect.Top, area, 192);
    TPixels smeared(area->Width, area->Height);
    SmearSideways(smeared, rect, Canvas);
    Canvas->MixFromMasked(rect.Left, rect.Top, &smeared, area);
    Canvas->DrawOver(rect.Left, rect.Top, area);
  });
}

void TCharcoalPainter::PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot,
                                bool mirrorY, bool mirrorX, TRect& rect) {
  const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
  PaintOnCanvas(Canvas, left, top, dab, pressure, rect, [&] {
    Canvas->DrawOver(left, top, dab);
    SmudgeAlongTrail(LastDabs(mirrorY, mirrorX), Canvas, left, top, dab, hot, x, y);
  });
}

void TCharcoalPainter::PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool, bool,
                                 TRect& outRect) {
  PaintOnCanvas(Canvas, rect.Left, rect.Top, area, pressure, outRect, [&] {
    SoftenUnderArea(Canvas, rect.Left, rect.Top, area);
    Canvas->DrawOver(rect.Left, rect.Top, area);
  });
}
