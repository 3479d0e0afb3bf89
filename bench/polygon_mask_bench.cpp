// Scan conversion of a filled 1000-point polygon into a coverage mask: our
// CreatePolygonMask of the polygon's closed outline raster against pixman's
// trapezoid rasteriser over the same polygon cut into trapezoids, in the same
// binary. Both inputs are prepared once; each iteration makes a new mask of
// the polygon's bounds and fills it.
//
// "PolygonMask1000": anti-aliased, our 32-bit mask (colour plus coverage)
// against pixman's a8 image. "PolygonMask1000Hard": hard-edged, against
// pixman's a1 image. PICTAVO_BENCH_ROW_FORM=avx2 (or =portable) holds the
// mask's vector parts to the eight-lane (or the plain) form.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/support/bench_check.h"
#include "bench/support/row_form_limit.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

namespace {

constexpr int32_t kPoints = 1000;
constexpr int32_t kBox = 512;

// A star-shaped polygon around the box centre: vertices in angle order with
// a wavy radius, so the outline is simple but crosses most rows many times.
std::vector<TPoint> MakePolygon() {
  std::vector<TPoint> points;
  for (int32_t i = 0; i < kPoints; ++i) {
    double a = 2 * M_PI * i / kPoints;
    double r = 170 + 60 * std::sin(9 * a) + 20 * std::sin(31 * a + 1);
    points.push_back(TPoint{int32_t(std::lround(kBox / 2 + r * std::cos(a))),
                            int32_t(std::lround(kBox / 2 + r * std::sin(a)))});
  }
  return points;
}

// The polygon's edges through the pixel centres of its vertices (our raster
// runs through the same centres), cut at every vertex row into trapezoids,
// paired by the even-odd rule as a vector library would hand them to pixman.
std::vector<pixman_trapezoid_t> Trapezoids(const std::vector<TPoint>& points) {
  struct Edge {
    double x1, y1, x2, y2;
  };
  std::vector<Edge> edges;
  std::vector<double> ys;
  size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % n];
    ys.push_back(a.Y + 0.5);
    if (a.Y == b.Y) continue;
    if (a.Y < b.Y)
      edges.push_back(Edge{a.X + 0.5, a.Y + 0.5, b.X + 0.5, b.Y + 0.5});
    else
      edges.push_back(Edge{b.X + 0.5, b.Y + 0.5, a.X + 0.5, a.Y + 0.5});
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  auto fixed = [](double v) { return pixman_double_to_fixed(v); };
  std::vector<pixman_trapezoid_t> traps;
  for (size_t band = 0; band + 1 < ys.size(); ++band) {
    double top = ys[band], bottom = ys[band + 1], mid = (top + bottom) / 2;
    std::vector<std::pair<double, const Edge*>> active;
    for (const Edge& e : edges)
      if (e.y1 <= top && e.y2 >= bottom)
        active.emplace_back(e.x1 + (e.x2 - e.x1) * (mid - e.y1) / (e.y2 - e.y1), &e);
    std::sort(active.begin(), active.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k + 1 < active.size(); k += 2) {
      const Edge& l = *active[k].second;
      const Edge& r = *active[k + 1].second;
      pixman_trapezoid_t t;
      t.top = fixed(top);
      t.bottom = fixed(bottom);
      t.left = pixman_line_fixed_t{{fixed(l.x1), fixed(l.y1)}, {fixed(l.x2), fixed(l.y2)}};
      t.right = pixman_line_fixed_t{{fixed(r.x1), fixed(r.y1)}, {fixed(r.x2), fixed(r.y2)}};
      traps.push_back(t);
    }
  }
  return traps;
}

struct TInput {
  TRaster Outline;
  std::vector<pixman_trapezoid_t> Traps;
  TRect Bounds;  // the pixels of the polygon, widened by half a pixel
  TInput() {
    std::vector<TPoint> points = MakePolygon();
    RasterPolygon(kPoints, points.data(), true, Outline);
    Traps = Trapezoids(points);
    GetRasterBounds(Outline, true, Bounds);
  }
};

const TInput& Input() {
  static const TInput input;
  return input;
}

// Once per pair, outside the timing: our mask's alphas against pixman's
// coverage pixel by pixel over both bounds (outside a mask: 0), the largest
// difference and how many pixels differ. The two scan converters sample and
// round coverage their own ways along the edges.
void CheckMasks(const char* group, bool smooth) {
  if (!FirstCheck(group)) return;
  const TInput& in = Input();
  TPixels* mask = nullptr;
  TRect bounds;
  TPixels::CreatePolygonMask(in.Outline, TRGBA{255, 255, 255, 255}, mask, bounds, TPoint{}, TRect{0, 0, kBox, kBox},
                             smooth);
  const pixman_format_code_t format = smooth ? PIXMAN_a8 : PIXMAN_a1;
  const int32_t w = in.Bounds.Width(), h = in.Bounds.Height();
  pixman_image_t* image = pixman_image_create_bits(format, w, h, nullptr, 0);
  pixman_add_trapezoids(image, int16_t(-in.Bounds.Left), -in.Bounds.Top, int(in.Traps.size()), in.Traps.data());
  const uint8_t* data = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
  const int stride = pixman_image_get_stride(image);
  auto theirs = [&](int32_t x, int32_t y) -> int {
    x -= in.Bounds.Left, y -= in.Bounds.Top;
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return smooth ? data[y * stride + x] : 255 * ((data[y * stride + x / 8] >> (x % 8)) & 1);
  };
  auto ours = [&](int32_t x, int32_t y) -> int {
    x -= bounds.Left, y -= bounds.Top;
    if (x < 0 || y < 0 || x >= mask->Width || y >= mask->Height) return 0;
    return mask->PixelAt(x, y)->A;
  };
  int largest = 0;
  int64_t differing = 0, pixels = 0;
  for (int32_t y = std::min(bounds.Top, in.Bounds.Top); y < std::max(bounds.Bottom, in.Bounds.Bottom); ++y)
    for (int32_t x = std::min(bounds.Left, in.Bounds.Left); x < std::max(bounds.Right, in.Bounds.Right); ++x) {
      const int diff = std::abs(ours(x, y) - theirs(x, y));
      differing += diff != 0;
      largest = std::max(largest, diff);
      ++pixels;
    }
  pixman_image_unref(image);
  delete mask;
  char text[160];
  std::snprintf(text, sizeof text, "vs pixman: largest alpha difference %d, %.2f %% of pixels differ", largest,
                100.0 * double(differing) / double(pixels));
  ReportCheck(group, text);
}

void Ours(benchmark::State& state, bool smooth) {
  CheckMasks(smooth ? "PolygonMask1000" : "PolygonMask1000Hard", smooth);
  const TInput& in = Input();
  int64_t coverage = 0;
  for (auto _ : state) {
    TPixels* mask = nullptr;
    TRect bounds;
    TPixels::CreatePolygonMask(in.Outline, TRGBA{255, 255, 255, 255}, mask, bounds, TPoint{},
                               TRect{0, 0, kBox, kBox}, smooth);
    benchmark::DoNotOptimize(mask->ScanLine0);
    if (coverage == 0) coverage = mask->SumAlpha();
    delete mask;
  }
  state.counters["coverage_px"] = double(coverage) / 255;
  state.counters["points"] = in.Outline.Count;
  state.counters["mask_px"] = double(in.Bounds.Width()) * in.Bounds.Height();
}

void Pixman(benchmark::State& state, pixman_format_code_t format) {
  CheckMasks(format == PIXMAN_a8 ? "PolygonMask1000" : "PolygonMask1000Hard", format == PIXMAN_a8);
  const TInput& in = Input();
  int32_t w = in.Bounds.Width(), h = in.Bounds.Height();
  int64_t coverage = 0;
  for (auto _ : state) {
    // A new cleared image of the same bounds, as ours makes a new mask.
    pixman_image_t* image = pixman_image_create_bits(format, w, h, nullptr, 0);
    pixman_add_trapezoids(image, int16_t(-in.Bounds.Left), -in.Bounds.Top, int(in.Traps.size()),
                          in.Traps.data());
    benchmark::DoNotOptimize(pixman_image_get_data(image));
    if (coverage == 0) {
      const uint8_t* data = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
      int stride = pixman_image_get_stride(image);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          coverage +=
              format == PIXMAN_a8 ? data[y * stride + x] : 255 * ((data[y * stride + x / 8] >> (x % 8)) & 1);
    }
    pixman_image_unref(image);
  }
  state.counters["coverage_px"] = double(coverage) / 255;
  state.counters["traps"] = double(in.Traps.size());
}

void PolygonMaskOurs(benchmark::State& state) { Ours(state, true); }
void PolygonMaskPixman(benchmark::State& state) { Pixman(state, PIXMAN_a8); }
void PolygonMaskHardOurs(benchmark::State& state) { Ours(state, false); }
void PolygonMaskHardPixman(benchmark::State& state) { Pixman(state, PIXMAN_a1); }

}  // namespace

BENCHMARK(PolygonMaskOurs)->Name("PolygonMask1000/ours");
BENCHMARK(PolygonMaskPixman)->Name("PolygonMask1000/pixman");
BENCHMARK(PolygonMaskHardOurs)->Name("PolygonMask1000Hard/ours");
BENCHMARK(PolygonMaskHardPixman)->Name("PolygonMask1000Hard/pixman");
