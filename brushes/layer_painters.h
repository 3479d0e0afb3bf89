#pragma once
// Layer painters: media whose stroke builds up in a canvas-sized layer and is
// laid onto the untouched picture when the stroke ends, so that repeated
// strokes of one session do not pile their translucency up. The wet and
// smudging media add an underlay, a copy of the canvas taken the first time
// each part is touched, into which they mix paint.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "brushes/painter.h"
#include "platform/types.h"
#include "raster/pixels.h"

// The canvas pixel of the previous dab of a smudging painter.
struct TLastDab {
  bool IsSet = false;
  int32_t X = 0;
  int32_t Y = 0;
};

// One memory of the previous dab per mirrored copy, indexed [MirrorY][MirrorX].
struct TLastDabs {
  TLastDab Dabs[2][2];
  TLastDab& operator()(bool mirrorY, bool mirrorX) { return Dabs[mirrorY][mirrorX]; }
  void Clear() {
    for (auto& row : Dabs)
      for (TLastDab& dab : row) dab.IsSet = false;
  }
};

// The canvas rectangle of Piece's visible pixels (alpha > 0) when its first
// pixel lies at (Left, Top), clipped to Canvas: what laying it can change.
TRect VisiblePieceRect(int32_t left, int32_t top, const TPixels* piece, const TPixels* canvas);

// Source-over of Piece (first pixel at Left, Top) onto Layer within Visible,
// a rectangle inside both the placed piece and Layer: the bytes of
// Layer.DrawOverWithin, short rows laid as whole eight-pixel steps.
void LayPieceWithin(TPixels& layer, int32_t left, int32_t top, const TPixels* piece, const TRect& visible);

// Dest := the part of Source under a picture of Dest's size whose first
// pixel lies at (Left, Top) of Source; transparent outside Source.
void CopyPictureUnder(TPixels& dest, int32_t left, int32_t top, const TPixels* source);

// Smudges Target: the picture under the previous dab (first pixel at
// PrevLeft, PrevTop; transparent outside Target) is mixed into Target at
// (Left, Top) by Mask's alpha.
void SmudgeFromPrevious(TPixels* target, int32_t left, int32_t top, const TPixels* mask, int32_t prevLeft,
                        int32_t prevTop);

// The 3 x 3 soften kernel of the smudging media and effects.
constexpr std::array<int32_t, 9> SoftenKernel = {1, 2, 1, 2, 2, 2, 1, 2, 1};

class TLayerPainter : public TPainter {
 public:
  explicit TLayerPainter(const std::string& caption);
  ~TLayerPainter() override;

  // Releases the layer's memory.
  void Deselected() override;
  // Sign := 0; the layer follows the canvas size (cleared when resized).
  void BeginSession(TPixels* canvas, TPixels* picture) override;
  // Clears the used part of the layer.
  void EndSession() override;
  // Restores the picture under the stroke and lays the whole layer over it,
  // where the stroke touched (see CompositePart).
  void DoEndStroke() override;
  // Zero pressure or the other sign than the session's: nothing. Negative:
  // erases the canvas under the dab. Positive: the dab goes into the layer.
  void PaintDab(int32_t x, int32_t y, int32_t pressure, const TPixels* dab, const TPoint& hot, bool mirrorY,
                bool mirrorX, TRect& rect) override;
  void PaintArea(int32_t pressure, const TRect& rect, const TPixels* area, bool mirrorY, bool mirrorX,
                 TRect& outRect) override;

  int32_t Sign = 0;                // -1, 0, +1: the sign of the session's first pressure
  std::unique_ptr<TPixels> Layer;  // canvas-sized stroke layer
  TRect LayerRect{};               // the part of Layer that holds paint

 protected:
  // Applies the sign lock: false when Pressure is 0 or of the other sign.
  bool TakeSign(int32_t pressure);
  // Notes the canvas area a dab or area changed (in the layer, the underlay
  // or the canvas). DoEndStroke recomposites only the noted parts of the
  // stroke's rectangle: every pixel elsewhere would come out as it is.
  void MarkChanged(const TRect& r);
  // Piece placed at (Left, Top), clipped to the canvas.
  TRect PlacedRect(int32_t left, int32_t top, const TPixels* piece) const;
  // Recomposites one part of the stroke's rectangle (inside StrokeRect,
  // LayerRect and the canvas): here the picture restored and the layer
  // drawn over it. Every medium and effect composites pixel by pixel, so
  // doing it part by part gives what one pass over the rectangle gives.
  virtual void CompositePart(const TRect& r);
  // Inside R: the canvas := Op(layer pixel, Base pixel, Amount), or the Base
  // pixel where the layer is transparent (every operator of the media leaves
  // its destination alone under a transparent source): the restore and the
  // composite in one pass.
  void RestoreAndApply(const TRect& r, const TPixels* base, TPixelOperator op, uint8_t amount);
  // Inside R: the picture restored and the layer drawn over it.
  void RestoreAndDrawOver(const TRect& r);
  // How a positive dab or area enters the layer (DrawOver here). Visible is
  // the canvas rectangle of the piece's visible pixels: outside it the piece
  // is transparent and leaves the layer as it is.
  virtual void LayIntoLayer(int32_t left, int32_t top, const TPixels* piece, const TRect& visible);

 private:
  // Per 8 x 8 tile of the canvas: bit 0 touched by the running stroke,
  // bit 1 by the session (so EndSession clears only what was used).
  std::vector<uint8_t> Tiles;
  int32_t TilesX = 0, TilesY = 0;
  // Results of the composite operator for recent layer and base pixels, by
  // a hash of both, for the operator and amount it was filled with.
  struct TBlendMemo {
    uint32_t Source = 0, Base = 0;
    TBGRA Result{};
  };
  static constexpr int32_t BlendMemoBits = 10, BlendMemoSize = 1 << BlendMemoBits;
  std::vector<TBlendMemo> BlendMemo;
  TPixelOperator BlendMemoOp = nullptr;
  uint8_t BlendMemoAmount = 0;
  void ClearStrokeTiles(const TRect& r);
  // Starts the loads of the canvas and picture rows under R.
  void WarmComposite(const TRect& r);
};

class TEffectLayerPainter : public TLayerPainter {
 public:
  explicit TEffectLayerPainter(const std::string& caption);
  ~TEffectLayerPainter() override;

  // Also releases the underlay.
  void Deselected() override;
  // Also sizes the underlay to the canvas (not cleared: only UnderlayRect is valid).
  void BeginSession(TPixels* canvas, TPixels* picture) override;
  // Brings the underlay up to the whole layer first (a medium that paints
  // the layer without extending the underlay, a lone dab or a filled area,
  // is caught up here), then composites.
  void DoEndStroke() override;

  // Copies the canvas into the underlay inside R where it is not yet valid.
  void ExtendUnderlay(const TRect& r);

  std::unique_ptr<TPixels> Underlay;  // copy of the canvas, mixed into
  TRect UnderlayRect{};               // the valid part of Underlay
};
