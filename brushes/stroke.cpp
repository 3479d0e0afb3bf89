// The stroke operations written once for every medium: TPainter::Dab and
// TPainter::PaintShape with motif, paper texture and symmetry.
#include "brushes/stroke.h"

#include <algorithm>
#include <memory>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "brushes/paper_texture.h"
#include "platform/system.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

// Returns twice the axis position, so an axis between two pixels stays whole: 0.5 over 100 pixels
// gives 99, meaning 49.5.
int32_t SymmetryAxisPixels(double axis, int32_t size) { return RoundInt(2.0 * axis * double(size - 1)); }

void GetSymmetryAxes(const TEditorSymmetry& symmetry, const TPixels& canvas, int32_t& axisXPix,
                     int32_t& axisYPix) {
  axisXPix = SymmetryAxisPixels(symmetry.AxisX, canvas.Width);
  axisYPix = SymmetryAxisPixels(symmetry.AxisY, canvas.Height);
}

namespace {

// The piece actually laid: Source itself without paper and motif, else a
// temporary picture with the motif's colours and the paper's relief.
// (Left, Top) places Source on the canvas; only that much of the
// canvas-sized paper and tiling is read, so only that much is built.
class TPiece {
 public:
  TPiece(const TPixels* source, int32_t left, int32_t top, int32_t pressure) {
    Laid = source;
    const TRect under = MakeBounds(left, top, source->Width, source->Height);
    const TPixels* paper = Editor->Bump->GetCanvasPicture(under);
    const TPixels* tiling = Editor->Motif->GetCanvasTiling(under);
    // The common plain case costs no copy; Laid then points at the caller's picture, which must
    // outlive this piece.
    if (!paper && !tiling) return;
    Temporary = std::make_unique<TPixels>(source->Width, source->Height);
    if (tiling) {
      Temporary->Clear();
      Temporary->CopyFrom(-left, -top, tiling);
      // The tiling supplies the colours, and Source now contributes its alpha as the shape.
      Temporary->MaskAlpha(0, 0, source);
    } else {
      Temporary->CopyFrom(0, 0, source);
    }
    // Applied last so that the relief also works on the motif. The negative offsets bring canvas
    // pixel (left, top) to the piece's first pixel.
    if (paper) Temporary->ApplyBump(-left, -top, paper, PressureMagnitude(pressure));
    Laid = Temporary.get();
  }
  const TPixels* Laid;

 private:
  std::unique_ptr<TPixels> Temporary;
};

}  // namespace

// Fetches one dab from the nib and lays it at the position, then lays up to three mirrored copies
// of it. The nib owns the dab, so AfterDab, which may invalidate it, has to come after the last
// copy.
void TPainter::Dab(int32_t x, int32_t y, int32_t pressure) {
  if (!IsStroking) return;
  TNib* nib = Editor->Nib;
  TPixels* dab = nullptr;
  TPoint hot{0, 0};
  nib->GetDab(x, y, PressureMagnitude(pressure), dab, hot);
  if (!dab) return;

  int64_t sum = 0;
  int32_t count = 0;
  const bool wantsCoverage = nib->WantsCoverage;
  auto lay = [&](const TPixels* source, int32_t px, int32_t py, TPoint h, bool mirrorY, bool mirrorX) {
    // Each copy gets its own piece for its own place, so paper and motif stay fixed to the canvas
    // and are not mirrored with the dab.
    TPiece piece(source, (px >> 16) - h.X, (py >> 16) - h.Y, pressure);
    TRect rect{};
    PaintDab(px, py, pressure, piece.Laid, h, mirrorY, mirrorX, rect);
    StrokeRect = UnionRects(StrokeRect, rect);
    // Coverage is summed from the laid piece, after motif and paper have changed its alpha.
    if (wantsCoverage) {
      sum += piece.Laid->SumAlpha();
      ++count;
    }
  };

  lay(dab, x, y, hot, false, false);

  if (Editor->IsSymmetry && Canvas) {
    const TEditorSymmetry& symmetry = *Editor->Symmetry;
    int32_t axisXPix, axisYPix;
    GetSymmetryAxes(symmetry, *Canvas, axisXPix, axisYPix);
    const int32_t mx = MirrorFixed(x, axisXPix), my = MirrorFixed(y, axisYPix);
    // The same dab pixel counted from the opposite edges: in a dab 6 wide, hot column 2 becomes
    // column 3.
    const TPoint mirHot{dab->Width - 1 - hot.X, dab->Height - 1 - hot.Y};
    if (symmetry.IsHorz || symmetry.IsVert) {
      TPixels mirrored(dab->Width, dab->Height);
      if (symmetry.IsHorz) {
        // CopyOriented takes the left-right flag first, while lay takes the up-down flag first.
        // IsHorz flips up-down and IsVert left-right.
        mirrored.CopyOriented(0, 0, dab, false, true, false);
        lay(&mirrored, x, my, TPoint{hot.X, mirHot.Y}, true, false);
      }
      if (symmetry.IsVert) {
        mirrored.CopyOriented(0, 0, dab, true, false, false);
        lay(&mirrored, mx, y, TPoint{mirHot.X, hot.Y}, false, true);
      }
      if (symmetry.IsHorz && symmetry.IsVert) {
        mirrored.CopyOriented(0, 0, dab, true, true, false);
        lay(&mirrored, mx, my, mirHot, true, true);
      }
    }
  }

  // Rounded up, so faint coverage does not vanish: a sum of 1 over 4 copies gives 1. It is 0 when
  // the nib wants no coverage.
  const int32_t mean = count > 0 ? static_cast<int32_t>((sum + count - 1) / count) : 0;
  nib->AfterDab(mean);
}

// Builds the filled shape once, lets the nib work on it, then lays it and its mirrored copies.
// Rect is in mask coordinates, and dx, dy move it onto the canvas: with rect.Left 10 and dx 5,
// mask column 10 is area column 0 and canvas column 15.
void TPainter::PaintShape(int32_t x, int32_t y, int32_t pressure, int32_t dx, int32_t dy, const TPixels* mask,
                          const TRect& rect) {
  if (!mask || IsEmptyRect(rect)) return;
  const TRect target = OffsetRectXY(rect, dx, dy);
  const int32_t width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;

  TPixels area(width, height);
  area.Clear();
  area.FillRectColor(area.Bounds, Editor->Color);
  // Must follow the fill, which sets the colour's alpha everywhere; the mask's alpha then gives
  // the shape.
  area.CopyAlphaFrom(-rect.Left, -rect.Top, mask);
  Editor->Nib->ApplyToArea(x, y, PressureMagnitude(pressure), target.Left, target.Top, &area);

  auto lay = [&](const TPixels* source, const TRect& at, bool mirrorY, bool mirrorX) {
    // The mirrored copies repeat the nib's result, random speckles included, but paper and motif
    // are applied anew at each copy's place.
    TPiece piece(source, at.Left, at.Top, pressure);
    TRect out{};
    PaintArea(pressure, at, piece.Laid, mirrorY, mirrorX, out);
    StrokeRect = UnionRects(StrokeRect, out);
  };

  lay(&area, target, false, false);

  if (Editor->IsSymmetry && Canvas) {
    const TEditorSymmetry& symmetry = *Editor->Symmetry;
    int32_t axisXPix, axisYPix;
    GetSymmetryAxes(symmetry, *Canvas, axisXPix, axisYPix);
    if (symmetry.IsHorz || symmetry.IsVert) {
      TPixels mirrored(width, height);
      if (symmetry.IsHorz) {
        mirrored.CopyOriented(0, 0, &area, false, true, false);
        lay(&mirrored, MirrorRect(target, axisXPix, axisYPix, false, true), true, false);
      }
      if (symmetry.IsVert) {
        mirrored.CopyOriented(0, 0, &area, true, false, false);
        lay(&mirrored, MirrorRect(target, axisXPix, axisYPix, true, false), false, true);
      }
      if (symmetry.IsHorz && symmetry.IsVert) {
        mirrored.CopyOriented(0, 0, &area, true, true, false);
        lay(&mirrored, MirrorRect(target, axisXPix, axisYPix, true, true), true, true);
      }
    }
  }
}

void DabRaster(TPainter& painter, const TRaster& raster, int32_t startPressure, int32_t endPressure) {
  // Bounded by the points really present, so a larger Count cannot index past them.
  const int32_t count = std::min<int32_t>(raster.Count, int32_t(raster.Points.size()));
  const int64_t span = int64_t(endPressure) - startPressure;
  for (int32_t k = 0; k < count; ++k) {
    // Runs linearly so that the last point gets exactly endPressure; 0 to 10 over 4 points gives
    // 0, 3, 6, 10. A single point takes startPressure, which also avoids dividing by zero.
    const int64_t pressure = count > 1 ? startPressure + span * k / (count - 1) : startPressure;
    painter.Dab(raster.Points[k].X, raster.Points[k].Y, int32_t(pressure));
  }
}
