// The smooth polygon mask against a plain rendering of its rule, written
// step by step here without the mask's own shortcuts: runs and crossings per
// row and column, spans, the points that end a span (the furthest out of
// each run, even where the run turns back on its line), and the one-pixel
// boxes they spread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "raster/pixels.h"
#include "raster/rasters.h"

namespace {

int32_t Hi(int64_t v) { return int32_t(v >> 16); }
int32_t Frac(int32_t v) { return (v >> 8) & 0xFF; }
int32_t Union(int32_t a, int32_t b) { return a + b - (a * b + 127) / 255; }

struct TRun {
  int32_t Line;
  std::vector<int32_t> Points;  // in walk order
};

// The crossing runs of every line Low..Low+Count-1, each line's sorted by
// the place of its run's first point (stable: equal places in walk order).
std::vector<std::vector<TRun>> Crossings(const TRaster& r, bool rows, int32_t low, int32_t count) {
  const int32_t n = r.Count;
  auto line = [&](int32_t i) { return rows ? Hi(r.Points[i].Y) : Hi(r.Points[i].X); };
  auto along = [&](int32_t i) { return rows ? r.Points[i].X : r.Points[i].Y; };
  auto lines = std::vector<std::vector<TRun>>(size_t(count));
  int32_t start = -1;
  for (int32_t i = n - 1; i > 0 && start < 0; --i)
    if (line(i) != line(0)) start = (i + 1) % n;
  if (start < 0) return lines;
  std::vector<TRun> runs;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t i = (start + k) % n;
    if (runs.empty() || runs.back().Line != line(i)) runs.push_back(TRun{line(i), {}});
    runs.back().Points.push_back(i);
  }
  const size_t m = runs.size();
  for (size_t k = 0; k < m; ++k) {
    const int32_t before = runs[(k + m - 1) % m].Line, after = runs[(k + 1) % m].Line, at = runs[k].Line;
    if (!((before < at && after > at) || (before > at && after < at))) continue;
    if (at < low || at >= low + count) continue;
    lines[size_t(at - low)].push_back(runs[k]);
  }
  for (auto& l : lines)
    std::stable_sort(l.begin(), l.end(),
                     [&](const TRun& a, const TRun& b) { return along(a.Points[0]) < along(b.Points[0]); });
  return lines;
}

// The furthest point of a run along its line, the first of equals.
int32_t Extreme(const TRaster& r, const TRun& run, bool rows, bool far) {
  int32_t best = run.Points[0];
  for (int32_t i : run.Points) {
    const int32_t a = rows ? r.Points[i].X : r.Points[i].Y, b = rows ? r.Points[best].X : r.Points[best].Y;
    if (far ? a > b : a < b) best = i;
  }
  return best;
}

void Weights(int32_t f, bool startEnd, bool stopEnd, int32_t w[3]) {
  const bool start = startEnd && !stopEnd, stop = stopEnd && !startEnd;
  if (f > 128) {
    w[0] = 0, w[1] = stop ? 256 : 384 - f, w[2] = start ? 0 : f - 128;
  } else {
    w[0] = stop ? 0 : 128 - f, w[1] = start ? 256 : f + 128, w[2] = 0;
  }
}

// The alphas of an opaque smooth mask over Bounds, row by row.
std::vector<uint8_t> Reference(const TRaster& r, const TRect& b) {
  const int32_t w = b.Width(), h = b.Height(), n = r.Count;
  std::vector<uint8_t> alpha(size_t(w) * size_t(h), 0);
  std::vector<uint8_t> flags(size_t(n), 0);
  const auto rows = Crossings(r, true, b.Top, h);
  for (int32_t y = 0; y < h; ++y)
    for (size_t c = 0; c + 1 < rows[size_t(y)].size(); c += 2) {
      const TRun& left = rows[size_t(y)][c];
      const TRun& right = rows[size_t(y)][c + 1];
      const int32_t from =
          std::max(Hi(r.Points[left.Points.front()].X), Hi(r.Points[left.Points.back()].X)) + 1;
      const int32_t to =
          std::min(Hi(r.Points[right.Points.front()].X), Hi(r.Points[right.Points.back()].X)) - 1;
      for (int32_t x = std::max(from, b.Left); x <= std::min(to, b.Right - 1); ++x)
        alpha[size_t(y) * size_t(w) + size_t(x - b.Left)] = 255;
      const int32_t l = Extreme(r, left, true, false), rr = Extreme(r, right, true, true);
      if (Hi(int64_t(r.Points[l].X) - 0x8000) + 1 < Hi(int64_t(r.Points[rr].X) + 0x8000))
        flags[size_t(l)] |= 1, flags[size_t(rr)] |= 2;
    }
  const auto columns = Crossings(r, false, b.Left, w);
  for (int32_t x = 0; x < w; ++x)
    for (size_t c = 0; c + 1 < columns[size_t(x)].size(); c += 2) {
      const int32_t t = Extreme(r, columns[size_t(x)][c], false, false);
      const int32_t d = Extreme(r, columns[size_t(x)][c + 1], false, true);
      if (Hi(int64_t(r.Points[t].Y) - 0x8000) + 1 < Hi(int64_t(r.Points[d].Y) + 0x8000))
        flags[size_t(t)] |= 4, flags[size_t(d)] |= 8;
    }
  for (int32_t i = 0; i < n; ++i) {
    int32_t wx[3], wy[3];
    Weights(Frac(r.Points[i].X), flags[size_t(i)] & 1, flags[size_t(i)] & 2, wx);
    Weights(Frac(r.Points[i].Y), flags[size_t(i)] & 4, flags[size_t(i)] & 8, wy);
    for (int32_t j = 0; j < 3; ++j)
      for (int32_t k = 0; k < 3; ++k) {
        const int32_t x = Hi(r.Points[i].X) - 1 + k, y = Hi(r.Points[i].Y) - 1 + j;
        if (x < b.Left || x >= b.Right || y < b.Top || y >= b.Bottom) continue;
        uint8_t& a = alpha[size_t(y - b.Top) * size_t(w) + size_t(x - b.Left)];
        a = uint8_t(Union(a, (wy[j] * 255 * wx[k] + 0x8000) >> 16));
      }
  }
  return alpha;
}

struct TMask {
  std::unique_ptr<TPixels> Pixels;
  TRect Bounds;
  std::vector<uint8_t> Alpha() const {
    std::vector<uint8_t> a;
    for (int32_t y = 0; y < Pixels->Height; ++y)
      for (int32_t x = 0; x < Pixels->Width; ++x) a.push_back(Pixels->PixelAt(x, y)->A);
    return a;
  }
};

TMask SmoothMask(const TRaster& r) {
  TPixels* mask = nullptr;
  TRect bounds;
  TPixels::CreatePolygonMask(r, TRGBA{0, 0, 0, 255}, mask, bounds, TPoint{}, TRect{0, 0, 16384, 16384}, true);
  return TMask{std::unique_ptr<TPixels>(mask), bounds};
}

// A dense closed outline through 16.16 vertices: steps of at most a pixel.
TRaster Outline(const std::vector<TPoint>& vertices) {
  TRaster r;
  for (size_t k = 0; k < vertices.size(); ++k) {
    const TPoint a = vertices[k], b = vertices[(k + 1) % vertices.size()];
    const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
    const int64_t steps = std::max(std::abs(dx), std::abs(dy)) / 65536 + 1;
    for (int64_t t = 0; t < steps; ++t)
      r.Points.push_back(TPoint{int32_t(a.X + dx * t / steps), int32_t(a.Y + dy * t / steps)});
  }
  r.Count = int32_t(r.Points.size());
  return r;
}

int32_t Fixed(double v) { return int32_t(v * 65536); }

// A spike into the row 5 whose run goes left to the tip at x 8.25 and turns
// back: the tip, not either end of the run, is the span's left end. Its box
// (fraction 64) then gives its own pixel the full 256 (alpha 255) where an
// unflagged point gives 64 + 128 (alpha 191), and the pixel left of it 64.
TEST(SmoothMaskEnds, ASpikesTipEndsItsRowsSpan) {
  std::vector<TPoint> v = {{Fixed(10.9), Fixed(4.5)},
                           {Fixed(9.5), Fixed(5.2)},
                           {Fixed(8.25), Fixed(5.5)},
                           {Fixed(9.6), Fixed(5.8)},
                           {Fixed(10.9), Fixed(6.5)}};
  TRaster r;
  r.Points = v;
  for (double x = 11.5; x <= 20.5; x += 1) r.Points.push_back({Fixed(x), Fixed(6.5)});
  r.Points.push_back({Fixed(20.5), Fixed(5.5)});
  for (double x = 20.5; x >= 11.5; x -= 1) r.Points.push_back({Fixed(x), Fixed(4.5)});
  r.Count = int32_t(r.Points.size());
  const TMask m = SmoothMask(r);
  ASSERT_TRUE(m.Pixels);
  auto alphaAt = [&](int32_t x, int32_t y) {
    return m.Pixels->PixelAt(x - m.Bounds.Left, y - m.Bounds.Top)->A;
  };
  EXPECT_EQ(alphaAt(8, 5), 255);
  EXPECT_EQ(alphaAt(7, 5), 64);
  EXPECT_EQ(m.Alpha(), Reference(r, m.Bounds));
}

// Random outlines with sub-pixel vertices, many of them with sharp corners
// and runs that turn back; and the program's own smoothed outlines and
// closed splines.
TEST(SmoothMaskEnds, RandomOutlinesFollowTheRule) {
  std::mt19937 rng(5);
  std::vector<TRaster> rasters;
  for (int shape = 0; shape < 200; ++shape) {
    std::vector<TPoint> v;
    for (int i = 0; i < 3 + shape % 9; ++i)
      v.push_back(
          TPoint{int32_t(2 * 65536 + rng() % (40 * 65536)), int32_t(2 * 65536 + rng() % (30 * 65536))});
    rasters.push_back(Outline(v));
    std::vector<TPoint> whole;
    for (const TPoint& p : v) whole.push_back(TPoint{p.X >> 16, p.Y >> 16});
    TRaster polygon, smoothed, spline;
    RasterPolygon(int32_t(whole.size()), whole.data(), true, polygon);
    SmoothRaster(polygon, true, smoothed);
    rasters.push_back(smoothed);
    RasterSpline(int32_t(whole.size()), whole.data(), true, spline);
    rasters.push_back(spline);
  }
  int32_t differing = 0;
  for (size_t k = 0; k < rasters.size(); ++k) {
    if (rasters[k].Count == 0) continue;
    const TMask m = SmoothMask(rasters[k]);
    ASSERT_TRUE(m.Pixels);
    differing += m.Alpha() != Reference(rasters[k], m.Bounds);
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
