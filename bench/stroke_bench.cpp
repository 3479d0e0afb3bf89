// The stroke machinery per dab: TPainter::Dab with a 16 x 16 dab laid by
// DrawOver on a 512 x 512 canvas, against the bare DrawOver of the same dab
// at the same places (the floor: what the painter itself costs). Variants:
// plain, with paper texture and motif, and with four-way symmetry (whose
// floor is four DrawOvers).
#include <benchmark/benchmark.h>

#include <memory>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/nib.h"
#include "brushes/painter.h"
#include "brushes/paper_texture.h"
#include "raster/pixels.h"

namespace {

constexpr int32_t CanvasSize = 512;
constexpr int32_t DabSize = 16;

std::unique_ptr<TPixels> MakeDab() {
  auto dab = std::make_unique<TPixels>(DabSize, DabSize);
  // Alpha is x * y: zero along the top row and left column, and 15 * 15 = 225 at the far corner,
  // so the mask never cuts a value at this size.
  for (int32_t y = 0; y < DabSize; ++y)
    for (int32_t x = 0; x < DabSize; ++x) *dab->PixelAt(x, y) = TBGRA{200, 50, 20, uint8_t((x * y) & 255)};
  return dab;
}

class TBenchNib : public TNib {
 public:
  // Lends out the same dab whatever the arguments. The nib keeps ownership, so the pointer is good
  // only while the nib lives.
  void GetDab(int32_t, int32_t, int32_t, TPixels*& dab, TPoint& hot) override {
    dab = Dab.get();
    hot = TPoint{DabSize / 2, DabSize / 2};
  }
  std::unique_ptr<TPixels> Dab = MakeDab();
};

class TBenchPainter : public TPainter {
 public:
  TBenchPainter() : TPainter("bench") {}
  void PaintDab(int32_t x, int32_t y, int32_t, const TPixels* dab, const TPoint& hot, bool, bool,
                TRect& rect) override {
    // Positions are 16.16 fixed point. For i = 0, x is 32.5, the shift gives 32, and the hot spot
    // of 8 puts the left edge at 24.
    const int32_t left = (x >> 16) - hot.X, top = (y >> 16) - hot.Y;
    Canvas->DrawOver(left, top, dab);
    rect = MakeBounds(left, top, dab->Width, dab->Height);
  }
};

// The dab positions of a diagonal stroke across the canvas.
int32_t Position(int64_t i) { return int32_t(32 + (i * 7) % (CanvasSize - 64)) * 65536 + 0x8000; }

void DabOurs(benchmark::State& state, bool textured, bool symmetric) {
  InitializeEditor();
  {
    // The inner block destroys these locals before FinalizeEditor runs.
    TBenchNib nib;
    TBenchPainter painter;
    TPixels canvas(CanvasSize, CanvasSize), picture(CanvasSize, CanvasSize);
    canvas.Clear();
    Editor->SetNib(&nib);
    Editor->SetPainter(&painter);
    Editor->BeginSession(&canvas, &picture, TRGBA{}, nullptr);
    if (textured) {
      auto paper = std::make_unique<TPixels>(CanvasSize, CanvasSize);
      paper->Fill(MakeRGBA(120, 120, 120, 180));
      // The canvas-sized picture is handed over ready-made and flagged valid, so no image file is
      // read here. The motif below is set up the same way.
      Editor->Bump->FileName = "bench";
      Editor->Bump->CanvasPicture.Adopt(std::move(paper));
      Editor->Bump->IsCanvasPictureValid = true;
      auto tiling = std::make_unique<TPixels>(CanvasSize, CanvasSize);
      tiling->Fill(MakeRGBA(10, 200, 90, 255));
      Editor->Motif->FileName = "bench";
      Editor->Motif->CanvasTiling.Adopt(std::move(tiling));
      Editor->Motif->IsTilingValid = true;
    }
    Editor->SetIsSymmetry(symmetric);
    painter.BeginStroke();
    int64_t i = 0;
    for (auto _ : state) {
      // Since 7 * 64 = 448, the positions repeat every 64 dabs. y runs three steps ahead, starting
      // at 53 against 32 for x, and wraps earlier.
      painter.Dab(Position(i), Position(i + 3), 128);
      ++i;
      benchmark::DoNotOptimize(canvas.Bits.Memory);
    }
    painter.EndStroke();
    Editor->EndSession();
    // The editor was given addresses of locals, so they are withdrawn before the block ends.
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
  }
  FinalizeEditor();
  state.SetItemsProcessed(state.iterations());
}

void DabDrawOver(benchmark::State& state, int32_t copies) {
  TPixels canvas(CanvasSize, CanvasSize);
  canvas.Clear();
  auto dab = MakeDab();
  int64_t i = 0;
  for (auto _ : state) {
    // Same top left corner as PaintDab computes: 24, 45 for i = 0.
    const int32_t x = (Position(i) >> 16) - DabSize / 2, y = (Position(i + 3) >> 16) - DabSize / 2;
    canvas.DrawOver(x, y, dab.get());
    // The extra copies start from the mirrored x and shift by k: for i = 0 the first lands at 486,
    // 46, still wholly on the canvas. With copies = 1 the loop does nothing.
    for (int32_t k = 1; k < copies; ++k) canvas.DrawOver(CanvasSize - 1 - x - k, y + k, dab.get());
    ++i;
    benchmark::DoNotOptimize(canvas.Bits.Memory);
  }
  // An item is one iteration, so four copies count as one, like one symmetric Dab.
  state.SetItemsProcessed(state.iterations());
}

// The reporter pairs names by the part before the slash, so both sides must share it.
BENCHMARK_CAPTURE(DabOurs, plain, false, false)->Name("Dab16/ours");
BENCHMARK_CAPTURE(DabDrawOver, plain, 1)->Name("Dab16/drawover");
BENCHMARK_CAPTURE(DabOurs, textured, true, false)->Name("Dab16Textured/ours");
BENCHMARK_CAPTURE(DabDrawOver, textured, 1)->Name("Dab16Textured/drawover");
BENCHMARK_CAPTURE(DabOurs, symmetric, false, true)->Name("Dab16Symmetric/ours");
BENCHMARK_CAPTURE(DabDrawOver, symmetric, 4)->Name("Dab16Symmetric/drawover");

}  // namespace
