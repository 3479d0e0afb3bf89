// The polygon mask: a closed boundary given as a dense point list turned into
// a picture whose alpha is the polygon's coverage. Every filled shape is drawn
// through it.
//
// Rows: the outline is cut into runs of consecutive points on one pixel row; a
// run whose neighbouring runs lie on opposite sides of its row crosses the
// row, and the crossings of a row, sorted by x, bound the interior spans in
// pairs. Smooth masks also find the crossings of every column, mark the points
// that end a span, and let every point spread a one-pixel box of coverage.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "raster/blend_ops.h"
#include "raster/pixel_rects.h"
#include "raster/pixels.h"
#include "raster/polygon_crossings.h"
#include "raster/rasters.h"

using namespace blend_ops;
using namespace pixel_rects;
using polygon_crossings::TCrossing;
using polygon_crossings::TCrossings;
using polygon_crossings::TRowForm;

namespace {

enum : uint8_t { kLeftEnd = 1, kRightEnd = 2, kTopEnd = 4, kBottomEnd = 8 };

constexpr int32_t Hi(int32_t v) { return v >> 16; }
inline uint32_t Frac(int32_t v) { return uint32_t(v >> 8) & 0xFF; }

// Words [From, To) of a row set to Value through the C library's fills, which
// store far wider than a plain loop: memset where the four bytes are alike,
// else the wide-character fill where a wide character is a 32-bit word.
void FillWords(uint32_t* row, int64_t from, int64_t to, uint32_t value) {
  if (from >= to) return;
  if (value == (value & 0xFF) * 0x01010101u) {
    std::memset(row + from, int(value & 0xFF), size_t(to - from) * 4);
  } else if constexpr (sizeof(wchar_t) == 4) {
    wchar_t w;
    std::memcpy(&w, &value, 4);
    std::wmemset(reinterpret_cast<wchar_t*>(row + from), w, size_t(to - from));
  } else {
    std::fill(row + from, row + to, value);
  }
}

// A line has few crossings: an insertion sort (stable, as the order of equal
// places must stay the walk's) without the buffer a library stable sort
// takes on every call.
template <bool Rows>
void SortLines(const TPoint* p, int32_t lines, TCrossings& c) {
  auto along = [p](int32_t i) { return Rows ? p[i].X : p[i].Y; };
  for (int32_t l = 0; l < lines; ++l) {
    TCrossing* b = c.Items.data() + c.Start[size_t(l)];
    TCrossing* e = c.Items.data() + c.Start[size_t(l) + 1];
    if (e - b > 64) {
      std::stable_sort(
          b, e, [&](const TCrossing& x, const TCrossing& y) { return along(x.First) < along(y.First); });
      continue;
    }
    for (TCrossing* k = b + 1; k < e; ++k) {
      const TCrossing item = *k;
      const int32_t at = along(item.First);
      TCrossing* j = k;
      for (; j > b && along((j - 1)->First) > at; --j) *j = *(j - 1);
      *j = item;
    }
  }
}

// The crossings of one axis, walking the points one by one (the plain form;
// polygon_crossings.cpp has the vector ones).
template <bool Rows>
void FindOnAxis(const TRaster& raster, int64_t low, int32_t lines, TCrossings& c) {
  const TPoint* p = raster.Points.data();
  int32_t n = raster.Count;
  auto line = [p](int32_t i) { return Rows ? Hi(p[i].Y) : Hi(p[i].X); };
  c.Start.assign(size_t(lines) + 1, 0);
  c.Items.clear();

  // Start just after the last point whose line differs from point 0's, so
  // that the walk begins at the start of a run.
  int32_t first = -1;
  int32_t line0 = line(0);
  for (int32_t i = n - 1; i > 0; --i)
    if (line(i) != line0) {
      first = i + 1;
      break;
    }
  if (first < 0) return;  // one run only: at a top and a bottom at once
  if (first == n) first = 0;

  // The runs in walking order: line and the first and last point.
  struct TRun {
    int32_t Line, First, Last;
  };
  std::vector<TRun> runs;
  runs.reserve(size_t(n));
  int32_t i = first;
  for (int32_t k = 0; k < n;) {
    TRun run{line(i), i, i};
    ++k;
    int32_t j = i + 1 == n ? 0 : i + 1;
    while (k < n && line(j) == run.Line) {
      run.Last = j;
      ++k;
      j = j + 1 == n ? 0 : j + 1;
    }
    runs.push_back(run);
    i = j;
  }

  // Crossing runs of the lines in range, counted per line, then placed.
  int32_t m = int32_t(runs.size());
  std::vector<int32_t> crossing;
  crossing.reserve(size_t(m));
  for (int32_t r = 0; r < m; ++r) {
    int32_t l = runs[r].Line;
    int32_t before = runs[r == 0 ? m - 1 : r - 1].Line, after = runs[r + 1 == m ? 0 : r + 1].Line;
    if (!((before < l && after > l) || (before > l && after < l))) continue;
    int64_t index = int64_t(l) - low;
    if (index < 0 || index >= lines) continue;
    crossing.push_back(r);
    ++c.Start[size_t(index) + 1];
  }
  for (int32_t l = 0; l < lines; ++l) c.Start[size_t(l) + 1] += c.Start[size_t(l)];
  c.Items.resize(crossing.size());
  std::vector<int32_t> fill(c.Start.begin(), c.Start.end() - 1);
  for (int32_t r : crossing) {
    const TRun& run = runs[size_t(r)];
    c.Items[size_t(fill[size_t(int64_t(run.Line) - low)]++)] = TCrossing{run.First, run.Last};
  }
  SortLines<Rows>(p, lines, c);
}

// The crossings of the lines Low..Low+Lines-1 of one axis in the given form.
void Find(TRowForm form, const TRaster& raster, bool rows, int64_t low, int32_t lines, TCrossings& c) {
  if (form != TRowForm::Portable)
    polygon_crossings::FindCrossings(form, raster, rows, low, lines, c);
  else if (rows)
    FindOnAxis<true>(raster, low, lines, c);
  else
    FindOnAxis<false>(raster, low, lines, c);
}

// The point of a run lying furthest out along its line (X on a row, Y on a
// column; the largest when Far, else the smallest), the first in walk order
// among equals. A run may turn back on its line (a spike, a sharp corner), so
// its ends need not be its extremes.
template <bool Rows, bool Far>
int32_t RunExtreme(const TPoint* p, int32_t n, const TCrossing& run) {
  auto along = [p](int32_t i) { return Rows ? p[i].X : p[i].Y; };
  int32_t best = run.First;
  for (int32_t i = run.First; i != run.Last;) {
    i = i + 1 == n ? 0 : i + 1;
    if (Far ? along(i) > along(best) : along(i) < along(best)) best = i;
  }
  return best;
}

// Horizontal (or vertical) weights of a point's box over the pixels
// hi - 1, hi, hi + 1, from its fraction and its end flags.
inline void BoxWeights(uint32_t f, bool startEnd, bool stopEnd, int32_t w[3]) {
  if (startEnd && !stopEnd) {
    if (f > 128) {
      w[0] = 0, w[1] = int32_t(384 - f), w[2] = 0;
    } else {
      w[0] = int32_t(128 - f), w[1] = 256, w[2] = 0;
    }
  } else if (stopEnd && !startEnd) {
    if (f > 128) {
      w[0] = 0, w[1] = 256, w[2] = int32_t(f - 128);
    } else {
      w[0] = 0, w[1] = int32_t(f + 128), w[2] = 0;
    }
  } else if (f > 128) {
    w[0] = 0, w[1] = int32_t(384 - f), w[2] = int32_t(f - 128);
  } else {
    w[0] = int32_t(128 - f), w[1] = int32_t(f + 128), w[2] = 0;
  }
}

void BuildMask(TRowForm form, const TRaster& raster, TRGBA color, TPixels& mask, int64_t offX, int64_t offY,
               bool smooth) {
  const TPoint* p = raster.Points.data();
  int32_t n = raster.Count;
  int32_t width = mask.Width, height = mask.Height;

  // Rows are filled as whole 32-bit words: transparent in the colour, the
  // spans at the inside alpha.
  TBGRA pixel = RGBAToPixel(color);
  pixel.A = 0;
  const uint32_t clear = pixel.Value();
  pixel.A = smooth ? 255 : color.A;
  const uint32_t inside = pixel.Value();
  if (form != TRowForm::Portable && !smooth) {
    // A hard mask needs its rows' crossings only for the rows, and then the
    // outline's pixels at the colour's alpha: the inside word.
    polygon_crossings::WriteHardRows(form, raster, mask, offX, offY, clear, inside);
    return polygon_crossings::MarkPoints(form, p, n, mask, offX, offY, inside);
  }
  TCrossings rows;
  Find(form, raster, true, offY, height, rows);
  if (form != TRowForm::Portable) {
    polygon_crossings::WriteRows(form, rows, p, mask, offX, clear, inside);
  } else {
    // Each pixel is written once where the spans come in order: the gap
    // before a span clear, the span inside. A span reaching back before the
    // part already written (outlines that cross themselves) only adds inside.
    for (int32_t y = 0; y < height; ++y) {
      uint32_t* line = reinterpret_cast<uint32_t*>(mask.ScanLine(y));
      int64_t written = 0;
      for (int32_t c = rows.Start[size_t(y)]; c + 1 < rows.Start[size_t(y) + 1]; c += 2) {
        const TCrossing& l = rows.Items[size_t(c)];
        const TCrossing& r = rows.Items[size_t(c) + 1];
        int64_t from = int64_t(std::max(Hi(p[l.First].X), Hi(p[l.Last].X))) + 1 - offX;
        int64_t to = int64_t(std::min(Hi(p[r.First].X), Hi(p[r.Last].X))) - 1 - offX;
        if (from < 0) from = 0;
        if (to >= width) to = width - 1;
        if (from > to) continue;
        FillWords(line, written, from, clear);
        FillWords(line, from, to + 1, inside);
        written = std::max(written, to + 1);
      }
      FillWords(line, written, width, clear);
    }
    if (!smooth) {
      for (int32_t i = 0; i < n; ++i) {
        int64_t x = Hi(p[i].X) - offX, y = Hi(p[i].Y) - offY;
        if (x >= 0 && x < width && y >= 0 && y < height) mask.PixelAt(int32_t(x), int32_t(y))->A = color.A;
      }
      return;
    }
  }

  // The points that end a span of at least one pixel, across rows and columns.
  std::vector<uint8_t> flags(size_t(n), 0);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t c = rows.Start[size_t(y)]; c + 1 < rows.Start[size_t(y) + 1]; c += 2) {
      const TCrossing& l = rows.Items[size_t(c)];
      const TCrossing& r = rows.Items[size_t(c) + 1];
      const int32_t left = RunExtreme<true, false>(p, n, l), right = RunExtreme<true, true>(p, n, r);
      if (((int64_t(p[left].X) - 0x8000) >> 16) + 1 < ((int64_t(p[right].X) + 0x8000) >> 16)) {
        flags[size_t(left)] |= kLeftEnd;
        flags[size_t(right)] |= kRightEnd;
      }
    }
  TCrossings columns;
  Find(form, raster, false, offX, width, columns);
  for (int32_t x = 0; x < width; ++x)
    for (int32_t c = columns.Start[size_t(x)]; c + 1 < columns.Start[size_t(x) + 1]; c += 2) {
      const TCrossing& u = columns.Items[size_t(c)];
      const TCrossing& d = columns.Items[size_t(c) + 1];
      const int32_t top = RunExtreme<false, false>(p, n, u), bottom = RunExtreme<false, true>(p, n, d);
      if (((int64_t(p[top].Y) - 0x8000) >> 16) + 1 < ((int64_t(p[bottom].Y) + 0x8000) >> 16)) {
        flags[size_t(top)] |= kTopEnd;
        flags[size_t(bottom)] |= kBottomEnd;
      }
    }

  // Every point spreads a one-pixel box over its 3 x 3 neighbourhood.
  for (int32_t i = 0; i < n; ++i) {
    int32_t wx[3], wy[3];
    uint8_t f = flags[size_t(i)];
    BoxWeights(Frac(p[i].X), f & kLeftEnd, f & kRightEnd, wx);
    BoxWeights(Frac(p[i].Y), f & kTopEnd, f & kBottomEnd, wy);
    int64_t cx = int64_t(Hi(p[i].X)) - offX, cy = int64_t(Hi(p[i].Y)) - offY;
    for (int j = 0; j < 3; ++j) {
      int64_t y = cy - 1 + j;
      if (y < 0 || y >= height || wy[j] == 0) continue;
      TBGRA* line = mask.PixelAt(0, int32_t(y));
      for (int k = 0; k < 3; ++k) {
        int64_t x = cx - 1 + k;
        if (x < 0 || x >= width) continue;
        uint32_t a = (uint32_t(wy[j]) * 255 * uint32_t(wx[k]) + 0x8000) >> 16;
        line[x].A = U(line[x].A, a);
      }
    }
  }
  // The coverage times the colour's alpha (nothing to do for an opaque colour).
  if (color.A == 255) return;
  if (form != TRowForm::Portable)
    polygon_crossings::MultiplyAlpha(form, mask, color.A);
  else
    mask.MultiplyAlpha(mask.Bounds, color.A);
}

}  // namespace

void TPixels::CreatePolygonMask(const TRaster& raster, TRGBA color, TPixels*& mask, TRect& bounds,
                                TPoint origin, TRect clipRect, bool smooth) {
  mask = nullptr;
  bounds = TRect{};
  if (raster.Count <= 0 || IsEmpty(clipRect)) return;
  TRect b;
  GetRasterBounds(raster, smooth, b);
  b = Intersect(Intersect(Offset(b, origin.X, origin.Y), clipRect),
                TRect{0, 0, MaxPixelsSize, MaxPixelsSize});
  if (IsEmpty(b)) return;
  std::unique_ptr<TPixels> result = std::make_unique<TPixels>(b.Width(), b.Height());
  // Mask pixel (0, 0) is raster pixel (b.Left - origin.X, b.Top - origin.Y).
  BuildMask(compositing_rows::WidestRowForm(), raster, color, *result, int64_t(b.Left) - origin.X,
            int64_t(b.Top) - origin.Y, smooth);
  mask = result.release();
  bounds = b;
}
