#pragma once
// The effect painters: they do not lay the current colour as a medium would
// but draw plainly, recolour, lighten, darken, soften, sharpen or trace the
// edges of what is already painted (collecting the stroke's coverage in the
// layer and applying the effect to the picture under it when the stroke
// ends), or erase and smear straight on the canvas.
#include <array>
#include <cstdint>

#include "brushes/layer_painters.h"
#include "brushes/smudging.h"

// The layer effects' base: positive dabs enter the layer keeping the larger
// alpha (no build-up within a stroke); the stroke end draws the layer over
// the restored picture.
class TBrushEffectLayerPainter : public TLayerPainter {
 public:
  using TLayerPainter::TLayerPainter;

 protected:
  void LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect& visible) override;
  // The stroke's coverage inside R as an alpha picture of R's size.
  void GetCoverage(const TRect& c, TPixels& mask) const;
  // Inside C: the picture restored, then Op applied under the coverage.
  void ApplyUnderCoverage(const TRect& c, TPixelOperator op);
  // Inside C: the picture restored, then moved toward the picture convolved
  // with Kernel by the coverage.
  void MixFilteredUnderCoverage(const TRect& c, const std::array<int32_t, 9>& kernel);
};

// Plain drawing in the current colour.
class TEffectDrawPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

// Visible picture pixels under the stroke take the stroke's colour.
class TEffectColorPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

class TEffectLightenPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

class TEffectDarkenPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

// The picture moves toward its softened or sharpened self by the coverage.
class TEffectSoftenPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

class TEffectSharpenPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

// The current colour painted only along the edges of what is already there.
class TEffectEdgesPainter : public TBrushEffectLayerPainter {
 public:
  using TBrushEffectLayerPainter::TBrushEffectLayerPainter;
  void CompositePart(const TRect& r) override;
};

// Positive pressure erases under the dab; negative (the eraser's other end)
// paints it. No layer, no sign lock.
class TEffectErasePainter : public TPainter {
 public:
  using TPainter::TPainter;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;
};

// Drags the canvas along from the previous dab; negative pressure erases.
class TEffectSmearPainter : public TSmudgingPainter<TPainter> {
 public:
  using TSmudgingPainter::TSmudgingPainter;
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;
};

// The 3 x 3 sharpen kernel.
constexpr std::array<int32_t, 9> SharpenKernel = {-1, -1, -1, -1, 9, -1, -1, -1, -1};

// Pixel operators given the destination twice and the coverage: each colour
// channel lightened (darkened) by half the coverage along the ramp tables,
// plus a one-step nudge so even a faint stroke changes what it covers.
TBGRA LightenEffect(TBGRA source, TBGRA dest, uint8_t amount);
TBGRA DarkenEffect(TBGRA source, TBGRA dest, uint8_t amount);
