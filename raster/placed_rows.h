#pragma once
// Row walkers of the placed-source operations: the work area (the placed
// source, and mask, intersected with ClipRect), self-sources read through a
// copy, and one call of a row function per row of the work area (or per run
// of rows that adjoin in memory).
#include <algorithm>
#include <cstdint>

#include "raster/pixel_rects.h"
#include "raster/pixels.h"

namespace placed_rows {

// Whether the rows of P, N pixels wide, lie end to end in memory: whole rows
// of a bottom-up picture N pixels wide.
inline bool RowsAdjoin(const TPixels& p, int32_t n) {
  return p.Width == n && p.ScanLineStep == -int64_t(n) * 4;
}

// Call(row, count) for rows Top..Bottom-1 of N pixels. Where the rows adjoin
// in every picture involved they go as one run (as long as a count can say),
// given by its lowest row in memory (the bottom one): the row functions treat
// every pixel on its own, and one long run walks memory forward without the
// restart and the tail of every row.
template <typename Call>
void ForEachRun(int32_t top, int32_t bottom, int32_t n, bool adjoin, Call&& call) {
  if (!adjoin) {
    for (int32_t row = top; row < bottom; ++row) call(row, n);
    return;
  }
  const int32_t rowsPerRun = INT32_MAX / n;
  for (int32_t end = bottom; end > top;) {
    const int32_t rows = std::min(end - top, rowsPerRun);
    call(end - 1, rows * n);
    end -= rows;
  }
}

// Op(d, s, count) per row; Within (plus Origin) further limits the area.
template <typename Op>
void ForEachPlacedRow(TPixels& dest, int32_t x, int32_t y, const TPixels* source, const TRect* within,
                      Op&& op) {
  TRect w = dest.PlaceRect(x, y, source);
  if (within) w = pixel_rects::Intersect(w, dest.ClipToDrawing(*within));
  if (pixel_rects::IsEmpty(w)) return;
  TPixels::TPlacedSource s = dest.PlaceSource(x, y, source, w);
  int32_t n = w.Width();
  ForEachRun(w.Top, w.Bottom, n, RowsAdjoin(dest, n) && RowsAdjoin(*s.Pixels, n),
             [&](int32_t row, int32_t count) { op(dest.PixelAt(w.Left, row), s.At(w.Left, row), count); });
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
  ForEachRun(w.Top, w.Bottom, n, RowsAdjoin(dest, n) && RowsAdjoin(*s.Pixels, n) && RowsAdjoin(*m.Pixels, n),
             [&](int32_t row, int32_t count) {
               op(dest.PixelAt(w.Left, row), s.At(w.Left, row), m.At(w.Left, row), count);
             });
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
