// Dabs per second of whole brush strokes: 1000 pen samples along a wave on a
// 1024 x 768 canvas, each laid by the real brush (its nib and painter, driven
// as the free-hand tool drives them: session, stroke, dabs, stroke end), at
// nib sizes 5, 25 and 100. The reference draws plain dabs of the same radius
// and hardness at the same places onto its own fixed tiled surface (one
// thread: its tile processing runs on the calling thread here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/painter.h"
#include "bench/support/row_form_limit.h"
#include "brushes/pen_nibs.h"
#include "platform/system.h"
#include "raster/pixels.h"

#ifdef PICTAVO_HAVE_LIBMYPAINT
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#endif

namespace {

constexpr int32_t CanvasWidth = 1024, CanvasHeight = 768;
constexpr int32_t Samples = 1000;

// Sample I of the stroke in pixels.
double SampleX(int32_t i) { return 40.0 + i * 0.94; }
double SampleY(int32_t i) { return 384.0 + 250.0 * std::sin(i / 90.0); }

// Selects the brush: a medium's pair, or an effect painter with the round
// nib of its set; the nib gets Size.
void PrepareBrush(TBrushKind kind, int32_t size) {
  SelectBrush(kind);
  TPenNib* nib;
  if (IsEffectBrush(kind)) {
    nib = static_cast<TEffectNibs*>(GetBrush(kind).NibSet)->GetNib(nkRound);
    Editor->SetNib(nib);
  } else {
    nib = static_cast<TPenNib*>(GetBrush(kind).Nib);
  }
  nib->SetSize(size);
}

// A picture of smooth colour waves with a little noise, where neighbouring
// pixels differ as in a photograph or a painting (the flat picture lets the
// smudging media skip mixing a colour with itself).
void FillVaried(TPixels& picture) {
  uint32_t noise = 12345;
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int32_t n = int32_t(noise >> 28) - 8;
      auto wave = [&](double fx, double fy, double phase) {
        return uint8_t(std::clamp(int32_t(128 + 100 * std::sin(x * fx + y * fy + phase)) + n, 0, 255));
      };
      *picture.PixelAt(x, y) =
          MakePixel(wave(0.011, 0.007, 0), wave(0.005, 0.013, 1), wave(0.009, -0.006, 2), 255);
    }
}

void StrokeOurs(benchmark::State& state, TBrushKind kind, bool varied) {
  const int32_t size = int32_t(state.range(0));
  InitializeEditor();
  InitializeBrushes();
  {
    Editor->SetColor(MakeRGBA(40, 90, 200, 255));
    PrepareBrush(kind, size);
    TPixels canvas(CanvasWidth, CanvasHeight), picture(CanvasWidth, CanvasHeight);
    if (varied)
      FillVaried(picture);
    else
      picture.Fill(MakeRGBA(250, 245, 235, 255));
    canvas.CopyFrom(0, 0, &picture);
    std::vector<TPoint> positions;
    for (int32_t i = 0; i < Samples; ++i)
      positions.push_back(
          TPoint{int32_t(std::lround(SampleX(i) * 65536)), int32_t(std::lround(SampleY(i) * 65536))});
    RandSeed = 1;
    for (auto _ : state) {
      Editor->BeginSession(&canvas, &picture, TRGBA{}, nullptr);
      TPainter* painter = Editor->Painter;
      painter->BeginStroke();
      for (const TPoint& p : positions) painter->Dab(p.X, p.Y, 128);
      painter->EndStroke();
      Editor->EndSession();
      benchmark::DoNotOptimize(canvas.Bits.Memory);
    }
  }
  FinalizeBrushes();
  FinalizeEditor();
  state.SetItemsProcessed(state.iterations() * Samples);
}

#ifdef PICTAVO_HAVE_LIBMYPAINT
void StrokeLibMyPaint(benchmark::State& state, double hardness) {
  const double radius = double(state.range(0)) / 2;
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(CanvasWidth, CanvasHeight);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  for (auto _ : state) {
    mypaint_surface_begin_atomic(surface);
    for (int32_t i = 0; i < Samples; ++i)
      mypaint_surface_draw_dab(surface, float(SampleX(i)), float(SampleY(i)), float(radius), 40 / 255.f,
                               90 / 255.f, 200 / 255.f, 1.f, float(hardness), 1.f, 1.f, 0.f, 0.f, 0.f);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
    benchmark::DoNotOptimize(roi);
  }
  mypaint_surface_unref(surface);
  state.SetItemsProcessed(state.iterations() * Samples);
}
#define REFERENCE_GROUP(Group, Hardness)               \
  BENCHMARK_CAPTURE(StrokeLibMyPaint, Group, Hardness) \
      ->Name(#Group "/libmypaint")                     \
      ->Arg(5)                                         \
      ->Arg(25)                                        \
      ->Arg(100)                                       \
      ->Unit(benchmark::kMillisecond);
#else
#define REFERENCE_GROUP(Group, Hardness)
#endif

// Hardness is the nib's, as the reference's 0..1.
#define BRUSH_GROUP(Group, Kind, Hardness)          \
  BENCHMARK_CAPTURE(StrokeOurs, Group, Kind, false) \
      ->Name(#Group "/ours")                        \
      ->Arg(5)                                      \
      ->Arg(25)                                     \
      ->Arg(100)                                    \
      ->Unit(benchmark::kMillisecond);              \
  REFERENCE_GROUP(Group, Hardness)

BRUSH_GROUP(PencilDabs, bkPencil, 1.0)
BRUSH_GROUP(BristleDabs, bkAcrylic, 1.0)
BRUSH_GROUP(WaterColorDabs, bkWaterColor, 1.0)
BRUSH_GROUP(SmearDabs, bkEffectSmear, 0.01)

// The other media that mix paint into an underlay copy of the canvas; their
// reference is the same plain dab as the bristle brush's above. The
// "...OnVaried" groups paint all four wet media over the varied picture.
#define OURS_GROUP(Group, Kind, Varied)              \
  BENCHMARK_CAPTURE(StrokeOurs, Group, Kind, Varied) \
      ->Name(#Group "/ours")                         \
      ->Arg(5)                                       \
      ->Arg(25)                                      \
      ->Arg(100)                                     \
      ->Unit(benchmark::kMillisecond);

OURS_GROUP(ColorTubsDabs, bkColorTubs, false)
OURS_GROUP(QuorinDabs, bkQuorin, false)
OURS_GROUP(OilPastelDabs, bkOilPastel, false)
OURS_GROUP(WaterColorOnVaried, bkWaterColor, true)
OURS_GROUP(ColorTubsOnVaried, bkColorTubs, true)
OURS_GROUP(QuorinOnVaried, bkQuorin, true)
OURS_GROUP(OilPastelOnVaried, bkOilPastel, true)

}  // namespace
