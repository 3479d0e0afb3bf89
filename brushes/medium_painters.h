#pragma once
// The painters of the traditional media. Each pairs with a medium nib and
// decides how its dabs and filled areas reach the picture:
//  - pencil, felt, acrylic, wax crayon and spray build the stroke in the
//    layer and composite it over the untouched picture at the stroke's end,
//    each with its own paint-mixing operator;
//  - colour tubs, quorin and oil pastel also smudge paint along from the
//    previous dab, and watercolour runs, over an underlay copy of the canvas;
//  - chalk and charcoal work straight on the canvas and smudge it.
#include <cstdint>
#include <vector>

#include "brushes/layer_painters.h"
#include "brushes/smudging.h"

class TPencilPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;
  void CompositePart(const TRect& r) override;  // BlendPaintOver over the picture
};

class TFeltPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;
  void CompositePart(const TRect& r) override;  // FeltBlend over the picture
};

class TAcrylicPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;
  void CompositePart(const TRect& r) override;  // AcrylicBlend over the picture
};

class TWaxCrayonPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;
  void CompositePart(const TRect& r) override;  // WaxCrayonBlend over the picture
};

// Dabs keep the largest alpha, so a stroke never gets stronger than its
// strongest dab; the layer is drawn over the picture.
class TSprayPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;

 protected:
  void LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect& visible) override;
};

// Thick paint: each dab drags the underlay and the layer along from the
// previous dab; AcrylicBlend over the underlay.
class TColorTubsPainter : public TSmudgingPainter<TEffectLayerPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void CompositePart(const TRect& r) override;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
};

// Drags the layer along from the previous dab; QuorinBlend over the underlay.
class TQuorinPainter : public TSmudgingPainter<TEffectLayerPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void CompositePart(const TRect& r) override;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
};

// Smears the underlay along from the previous dab; BlendPaintOver over it.
class TOilPastelPainter : public TSmudgingPainter<TEffectLayerPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void CompositePart(const TRect& r) override;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;
};

// Wet paint that runs: from each dab random runs carry the layer's colour
// outward and move the colours of the underlay; WaterColorBlend over the
// underlay with the colour's alpha.
class TWaterColorPainter : public TEffectLayerPainter {
 public:
  using TEffectLayerPainter::TEffectLayerPainter;
  void CompositePart(const TRect& r) override;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;

 private:
  // Lays Piece at (Left, Top) into the layer and runs the paint from it;
  // returns the changed rectangle.
  TRect LayAndRun(int32_t left, int32_t top, const TPixels* piece, int32_t pressure);

  // The piece's visible canvas pixels, where runs start; kept between dabs
  // so that its memory is reused.
  struct TRunStart {
    int32_t X, Y;
    uint8_t Alpha;
  };
  std::vector<TRunStart> RunStarts;
};

// Scrapes part of what is under it, smudges the canvas from the previous dab
// and draws over; no layer and no sign lock.
class TChalkPainter : public TSmudgingPainter<TPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;
};

// Draws over, then smudges the canvas from the previous dab; no layer and no
// sign lock.
class TCharcoalPainter : public TSmudgingPainter<TPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;
};

// The two passes of running watercolour paint (medium_painters_wet.cpp).
// Exposed for tests: a deposit of Colour with Amount at a 16.16 position
// into Layer (weighed against Canvas's alpha) or into Underlay; each touches
// the four pixels around the position inside Clip and grows Changed by the
// pixels it gave a non-zero weight.
void DepositIntoLayer(TPixels& layer, const TPixels& canvas, const TRect& clip, int32_t x, int32_t y,
                      TBGRA color, uint8_t amount, TRect& changed);
void DepositIntoUnderlay(TPixels& underlay, const TRect& clip, int32_t x, int32_t y, TBGRA color,
                         uint8_t amount, TRect& changed);
