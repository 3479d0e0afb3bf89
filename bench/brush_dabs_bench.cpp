// Dab making along a stroke: 1000 dabs of a nib of size 5, 25 or 100 (the
// benchmark's argument), a fifth of a pixel apart (so that every dab has a new position inside its pixel and
// is built anew), each made by the nib and laid over a 1400 x 320 canvas by a painter that composites it with
// DrawOver. The reference is libmypaint drawing the same round dabs (radius half the size, half hardness,
// opaque) on its fixed tiled surface, on one thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "brushes/bristle_nibs.h"
#include "brushes/editor.h"
#include "brushes/painter.h"
#include "bench/support/row_form_limit.h"
#include "brushes/pen_nibs.h"
#include "brushes/textured_nibs.h"
#include "raster/pixels.h"

#ifdef PICTAVO_HAVE_LIBMYPAINT
extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}
#endif

namespace {

constexpr int32_t CanvasWidth = 1400, CanvasHeight = 320;
constexpr int32_t DabCount = 1000;

// Dab I of the stroke: from x = 150 to the right in steps of 0.2 pixel, a
// little downhill, in 16.16.
int32_t StrokeX(int32_t i) { return 150 * 65536 + i * 13107; }
int32_t StrokeY(int32_t i) { return 160 * 65536 + 0x3000 + i * 1311; }

class TOverPainter : public TPainter {
 public:
  TOverPainter() : TPainter("bench") {}
  void PaintDab(int32_t x, int32_t y, int32_t, const TPixels* dab, const TPoint& hot, bool, bool,
                TRect& rect) override {
    const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
    Canvas->DrawOver(left, top, dab);
    rect = MakeBounds(left, top, dab->Width, dab->Height);
  }
};

template <typename TNibClass>
void StrokeOurs(benchmark::State& state, int32_t hardness) {
  InitializeEditor();
  {
    TNibClass nib;
    TOverPainter painter;
    TPixels canvas(CanvasWidth, CanvasHeight), picture(CanvasWidth, CanvasHeight);
    canvas.Clear();
    Editor->SetColor(MakeRGBA(40, 90, 200, 255));
    Editor->SetNib(&nib);
    nib.SetSize(int32_t(state.range(0)));
    if (hardness >= 0) nib.SetHardness(hardness);
    Editor->SetPainter(&painter);
    Editor->BeginSession(&canvas, &picture, TRGBA{}, nullptr);
    for (auto _ : state) {
      nib.BeginSession();  // the bristle nibs refill
      painter.BeginStroke();
      for (int32_t i = 0; i < DabCount; ++i) painter.Dab(StrokeX(i), StrokeY(i), 128);
      painter.EndStroke();
      benchmark::DoNotOptimize(canvas.Bits.Memory);
    }
    Editor->EndSession();
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
  }
  FinalizeEditor();
  state.SetItemsProcessed(state.iterations() * DabCount);
}

#ifdef PICTAVO_HAVE_LIBMYPAINT
void StrokeMyPaint(benchmark::State& state) {
  setenv("OMP_NUM_THREADS", "1", 1);  // one thread, as ours
  MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(CanvasWidth, CanvasHeight);
  MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
  for (auto _ : state) {
    mypaint_surface_begin_atomic(surface);
    for (int32_t i = 0; i < DabCount; ++i)
      mypaint_surface_draw_dab(surface, StrokeX(i) / 65536.0f, StrokeY(i) / 65536.0f,
                               float(state.range(0)) / 2.0f, 0.16f, 0.35f, 0.78f, 1.0f, 0.5f, 1.0f, 1.0f,
                               0.0f, 0.0f, 0.0f);
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(surface, &roi);
    benchmark::DoNotOptimize(roi);
  }
  mypaint_surface_unref(surface);
  state.SetItemsProcessed(state.iterations() * DabCount);
}
#define REFERENCE(group)          \
  BENCHMARK(StrokeMyPaint)        \
      ->Name(group "/libmypaint") \
      ->Arg(5)                    \
      ->Arg(25)                   \
      ->Arg(100)                  \
      ->Unit(benchmark::kMillisecond)
#else
#define REFERENCE(group)
#endif

void StrokeRound(benchmark::State& s) { StrokeOurs<TRoundNib>(s, 50); }
void StrokeSquare(benchmark::State& s) { StrokeOurs<TSquareNib>(s, 50); }
void StrokeAcrylic(benchmark::State& s) { StrokeOurs<TAcrylicNib>(s, -1); }
void StrokeColorTubs(benchmark::State& s) { StrokeOurs<TColorTubsNib>(s, -1); }
void StrokeFelt(benchmark::State& s) { StrokeOurs<TFeltNib>(s, -1); }
void StrokeWaxCrayon(benchmark::State& s) { StrokeOurs<TWaxCrayonNib>(s, -1); }
void StrokeChalk(benchmark::State& s) { StrokeOurs<TChalkNib>(s, -1); }
void StrokeSpray(benchmark::State& s) { StrokeOurs<TSprayNib>(s, -1); }

#define PAIR(group, function)                                                                         \
  BENCHMARK(function)->Name(group "/ours")->Arg(5)->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond); \
  REFERENCE(group)

PAIR("StrokeRound", StrokeRound);
PAIR("StrokeSquare", StrokeSquare);
PAIR("StrokeAcrylic", StrokeAcrylic);
PAIR("StrokeColorTubs", StrokeColorTubs);
PAIR("StrokeFelt", StrokeFelt);
PAIR("StrokeWaxCrayon", StrokeWaxCrayon);
PAIR("StrokeChalk", StrokeChalk);
PAIR("StrokeSpray", StrokeSpray);

}  // namespace
