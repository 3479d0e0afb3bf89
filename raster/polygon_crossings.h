#pragma once
// The parts of the polygon mask (polygon_masks.cpp) that have vector forms,
// eight lanes a step (AVX2) or sixteen (AVX-512), chosen at run time by the
// form of the compositing rows (compositing_rows::WidestRowForm, which the
// tests and the benchmarks may hold to a narrower one). Each gives the plain
// form's result exactly; the tests compare them.
#include <cstdint>
#include <vector>

#include "raster/compositing_rows.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

namespace polygon_crossings {

using compositing_rows::TRowForm;

// A run of points on one line (row or column) that crosses it: the indexes of
// its first and last point in walking order.
struct TCrossing {
  int32_t First;
  int32_t Last;
};

// The crossings of every line Low..Low+Lines-1 of one axis (rows, else
// columns), bucketed by line and, inside a line, sorted by the other
// coordinate of the run's first point. Line L's crossings are
// Items[Start[L - Low] .. Start[L - Low + 1] - 1].
struct TCrossings {
  std::vector<TCrossing> Items;
  std::vector<int32_t> Start;
};

// The vector forms; Form is AVX2 or AVX512 and at most WidestRowForm().

// TCrossings of the raster's lines Low..Low+Lines-1 (rows when Rows).
void FindCrossings(TRowForm form, const TRaster& raster, bool rows, int64_t low, int32_t lines,
                   TCrossings& crossings);
// Every mask row written to the plain form's words: Clear outside the spans
// between the row's crossings in pairs, Inside within them (mask pixel x is
// raster column x + OffX).
void WriteRows(TRowForm form, const TCrossings& rows, const TPoint* p, TPixels& mask, int64_t offX,
               uint32_t clear, uint32_t inside);
// The rows of a hard mask as WriteRows writes them, from the raster's
// crossings of its rows (found as FindCrossings finds them, each row's
// sorted as the row is written).
void WriteHardRows(TRowForm form, const TRaster& raster, TPixels& mask, int64_t offX, int64_t offY,
                   uint32_t clear, uint32_t inside);
// The word Inside at every point of the raster that falls in the mask.
void MarkPoints(TRowForm form, const TPoint* p, int32_t n, TPixels& mask, int64_t offX, int64_t offY,
                uint32_t inside);
// Every alpha of the mask times Amount (blend_ops::M).
void MultiplyAlpha(TRowForm form, TPixels& mask, uint8_t amount);
// The smallest and largest X and Y of Count (> 0) points.
void Extremes(TRowForm form, const TPoint* p, int32_t count, TPoint& least, TPoint& most);

}  // namespace polygon_crossings
