// A contiguous flood fill of a 4096 x 4096 picture against one memcpy pass
// over it, on three regions: one white region sprinkled with 1 % black pixels
// (the fill walks spans around them), a maze (a corridor two pixels wide that
// winds through the whole picture, so the fill turns at every wall) and a
// region with square holes of 24 x 24 every 64 pixels. The tolerance is
// 20 %, so the black pixels go through the full colour distance (pixels equal
// to the seed need not).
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

// Walls of black rows with one gap, on alternate sides, every fourth row;
// and black columns of walls inside each corridor band, each with a gap, so
// the corridor snakes up and down too.
void FillMaze(TPixels& p) {
  const TBGRA open{250, 245, 240, 255}, wall{0, 0, 0, 255};
  for (int32_t y = 0; y < p.Height; ++y) {
    const bool wallRow = y % 4 == 3;
    const bool gapLeft = (y / 4) % 2 == 1;
    for (int32_t x = 0; x < p.Width; ++x) {
      bool isWall = wallRow && (gapLeft ? x >= 2 : x < p.Width - 2);
      // Inside a band: a post every 16 columns, open above or below in turn.
      if (!wallRow && x % 16 == 15 && x < p.Width - 2)
        isWall = ((x / 16) % 2 == 0) ? (y % 4 != 0) : (y % 4 != 2);
      *p.PixelAt(x, y) = isWall ? wall : open;
    }
  }
}

void FillHoles(TPixels& p) {
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      const bool hole = x % 64 >= 20 && x % 64 < 44 && y % 64 >= 20 && y % 64 < 44;
      *p.PixelAt(x, y) = hole ? TBGRA{0, 0, 0, 255} : TBGRA{250, 245, 240, 255};
    }
}

void FloodFillOurs(benchmark::State& state, void (*fill)(TPixels&)) {
  TPixels source(Size, Size), mask(Size, Size);
  fill(source);
  // The mask's pages touched before the timing, as memcpy's buffers are: a
  // first touch costs a page fault per page, which on a virtual machine can
  // cost more than the fill.
  mask.Clear();
  int64_t filled = 0;
  for (auto _ : state) {
    TRect bounds;
    FloodFill(mask, source, 0, 0, 20, TRGBA{255, 0, 0, 255}, false, false, bounds);
    benchmark::DoNotOptimize(bounds);
    benchmark::ClobberMemory();
  }
  for (int32_t y = 0; y < Size; ++y)
    for (int32_t x = 0; x < Size; ++x) filled += mask.PixelAt(x, y)->A != 0;
  state.counters["filled_px"] = double(filled);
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

BENCHMARK_CAPTURE(FloodFillOurs, speckled, FillSpeckled)
    ->Name("FloodFill4096/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillMemcpy)->Name("FloodFill4096/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FloodFillOurs, maze, FillMaze)
    ->Name("FloodFill4096Maze/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillMemcpy)->Name("FloodFill4096Maze/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FloodFillOurs, holes, FillHoles)
    ->Name("FloodFill4096Holes/ours")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FloodFillMemcpy)->Name("FloodFill4096Holes/memcpy")->Unit(benchmark::kMillisecond);
