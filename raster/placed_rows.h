#pragma once
// Row walkers of the placed-source operations: the work area (the placed
// source, and mask, intersected with ClipRect), self-sources read through a
// copy, and one call of a row function per row of the work area.
#include "raster/pixel_rects.h"
#include "raster/pixels.h"

namespace placed_rows {

// Op(d, s, count) per row; Within (plus Origin) further limits the area.
template <typename Op>
void ForEachPlacedRow(TPixels& dest, int32_t x, int32_t y, const TPixels* source, const TRect* within,
                      Op&& op) {
  TRect w = dest.PlaceRect(x, y, source);
  if (within) w = pixel_rects::Intersect(w, dest.ClipToDrawing(*within));
  if (pixel_rects::IsEmpty(w)) return;
  TPixels::TPlacedSource s = dest.PlaceSource(x, y, source, w);
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row) op(dest.PixelAt(w.Left, row), s.At(w.Left, row), n);
}

// A source and a mask placed at the same point: Op(d, s, m, count) per row.
template <typename Op>
void ForEachMaskedRow(TPixels& dest, int32_t x, int32_t y, const TPixels* source, const TPixels* mask,
                      Op&& op) {
  TRect w = pixel_rects::Intersect(dest.PlaceRect(x, y, source), dest.PlaceRect(x, y, mask));
  if (pixel_rects::IsEmpty(w)) return;
  TPixels::TPlacedSource s = dest.PlaceSource(x, y, source, w);
  TPixels::TPlacedSource m = dest.PlaceSource(x, y, mask, w);
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row)
    op(dest.PixelAt(w.Left, row), s.At(w.Left, row), m.At(w.Left, row), n);
}

// Op(d, count) per row of an area in stored coordinates (ClipRect or inside it).
template <typename Op>
void ForEachAreaRow(TPixels& dest, const TRect& area, Op&& op) {
  if (pixel_rects::IsEmpty(area)) return;
  int32_t n = area.Width();
  for (int32_t row = area.Top; row < area.Bottom; ++row) op(dest.PixelAt(area.Left, row), n);
}

// Op(d, count) per row of Rect plus Origin, clipped.
template <typename Op>
void ForEachRectRow(TPixels& dest, const TRect& rect, Op&& op) {
  TRect w = dest.ClipToDrawing(rect);
  if (pixel_rects::IsEmpty(w)) return;
  int32_t n = w.Width();
  for (int32_t row = w.Top; row < w.Bottom; ++row) op(dest.PixelAt(w.Left, row), n);
}

}  // namespace placed_rows
