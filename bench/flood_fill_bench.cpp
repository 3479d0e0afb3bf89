// A contiguous flood fill of a 4096 x 4096 picture against one memcpy pass
// over it. The picture is one white region sprinkled with 1 % black pixels,
// so the fill walks spans around holes; the tolerance is 20 %, so the holes
// go through the full colour distance (pixels equal to the seed need not).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/flood_fill.h"
#include "raster/pixels.h"

namespace {

constexpr int32_t Size = 4096;

void FillSpeckled(TPixels& p) {
  std::mt19937 rng(7);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x)
      *p.PixelAt(x, y) = rng() % 100 == 0 ? TBGRA{0, 0, 0, 255} : TBGRA{250, 245, 240, 255};
  *p.PixelAt(0, 0) = TBGRA{250, 245, 240, 255};
}

void FloodFillOurs(benchmark::State& state) {
  TPixels source(Size, Size), mask(Size, Size);
  FillSpeckled(source);
  for (auto _ : state) {
    TRect bounds;
    FloodFill(mask, source, 0, 0, 20, TRGBA{255, 0, 0, 255}, false, false, bounds);
    benchmark::DoNotOptimize(bounds);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Size) * Size);
}

void FloodFillMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(Size) * Size * 4, 1), to(size_t(Size) * Size * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(Size) * Size);
}

}  // namespace

BENCHMARK(FloodFillOurs)->Name("FloodFill4096/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillMemcpy)->Name("FloodFill4096/memcpy")->Unit(benchmark::kMillisecond);
