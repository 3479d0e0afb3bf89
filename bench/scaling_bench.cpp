// Smooth StretchDraw against pixman's bilinear scaling, shrinking a
// 1536 x 1536 picture to 512 x 512 and enlarging 512 x 512 to 1536 x 1536;
// the shrink also against pixman's box convolution, the same filter as ours.
// Both sides work on the same opaque, photo-like pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "raster/pixels.h"

namespace {

// Smooth gradients with a little noise, opaque: what a photo looks like to a
// resampler.
void FillPhoto(TPixels& p) {
  std::mt19937 rng(1);
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      uint32_t n = rng() & 15;
      uint8_t r = uint8_t(128 + 100 * std::sin(x * 0.01) + n);
      uint8_t g = uint8_t(128 + 100 * std::cos(y * 0.013) + n);
      uint8_t b = uint8_t((x + y) / 8 + n);
      *p.PixelAt(x, y) = TBGRA{b, g, r, 255};
    }
}

void StretchOurs(benchmark::State& state, int32_t from, int32_t to) {
  TPixels src(from, from), dst(to, to);
  FillPhoto(src);
  for (auto _ : state) {
    dst.StretchDraw(TRect{0, 0, to, to}, &src, true);
    benchmark::DoNotOptimize(dst.Bits.Memory);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// Bilinear, or with Box an area average like ours (separable box convolution).
void StretchPixman(benchmark::State& state, int32_t from, int32_t to, bool box = false) {
  TPixels photo(from, from);
  FillPhoto(photo);
  std::vector<uint32_t> srcBits(size_t(from) * from), dstBits(size_t(to) * to);
  for (int32_t y = 0; y < from; ++y)
    std::memcpy(&srcBits[size_t(y) * from], photo.ScanLine(y), size_t(from) * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, from, from, srcBits.data(), from * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, to, to, dstBits.data(), to * 4);
  // The transform maps destination positions to source positions.
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(from) / to),
                              pixman_double_to_fixed(double(from) / to));
  pixman_image_set_transform(src, &t);
  if (box) {
    int n = 0;
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(double(from) / to), pixman_double_to_fixed(double(from) / to),
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
    pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    free(params);
  } else {
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, to, to);
    benchmark::DoNotOptimize(dstBits.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
  pixman_image_unref(src);
  pixman_image_unref(dst);
}

void StretchDown3xOurs(benchmark::State& state) { StretchOurs(state, 1536, 512); }
void StretchDown3xPixman(benchmark::State& state) { StretchPixman(state, 1536, 512); }
void StretchDown3xPixmanBox(benchmark::State& state) { StretchPixman(state, 1536, 512, true); }
void StretchUp3xOurs(benchmark::State& state) { StretchOurs(state, 512, 1536); }
void StretchUp3xPixman(benchmark::State& state) { StretchPixman(state, 512, 1536); }

}  // namespace

BENCHMARK(StretchDown3xOurs)->Name("StretchDown3x/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xPixman)->Name("StretchDown3x/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xPixmanBox)->Name("StretchDown3x/pixman_box")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchUp3xOurs)->Name("StretchUp3x/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchUp3xPixman)->Name("StretchUp3x/pixman")->Unit(benchmark::kMicrosecond);
