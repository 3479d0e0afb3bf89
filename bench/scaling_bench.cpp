// Smooth StretchDraw against pixman's bilinear scaling, shrinking a
// 1536 x 1536 picture to 512 x 512 and enlarging 512 x 512 to 1536 x 1536;
// the shrink also against pixman's box convolution, the same filter as ours.
// Both sides work on the same opaque, photo-like pixels. "StretchSkinFrame"
// times ours alone on a button picture's frame as the start-up shrinks it
// (72 x 72, an opaque disc with a soft edge on transparent corners, to
// 23 x 23). The shrink runs
// twice: on a source the caches hold, and on one flushed from them before
// every run, as a busy machine's shared cache leaves it. "TransformHalf12MP"
// halves a 4000 x 3000 photo as Animation|Transform at 50 % does (a new
// picture, the source drawn through the rescale's quad): ours, ours through
// the quad's coverage mask (the road every quad took before), and pixman's
// bilinear filter at exactly 2, which averages the same 2 x 2 pixels.
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "raster/pixels.h"
#include "raster/transform_rectangle.h"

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

// pixman's side: the photo as a8r8g8b8 and a destination, with the scale
// transform (destination positions to source positions) and the filter:
// bilinear, or with Box an area average like ours (separable box convolution).
struct TPixmanScaling {
  std::vector<uint32_t> SrcBits, DstBits;
  pixman_image_t* Src = nullptr;
  pixman_image_t* Dst = nullptr;
  int32_t To;

  TPixmanScaling(int32_t from, int32_t to, bool box)
      : SrcBits(size_t(from) * from), DstBits(size_t(to) * to), To(to) {
    TPixels photo(from, from);
    FillPhoto(photo);
    for (int32_t y = 0; y < from; ++y)
      std::memcpy(&SrcBits[size_t(y) * from], photo.ScanLine(y), size_t(from) * 4);
    Src = pixman_image_create_bits(PIXMAN_a8r8g8b8, from, from, SrcBits.data(), from * 4);
    Dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, to, to, DstBits.data(), to * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(from) / to),
                                pixman_double_to_fixed(double(from) / to));
    pixman_image_set_transform(Src, &t);
    if (box) {
      int n = 0;
      pixman_fixed_t* params = pixman_filter_create_separable_convolution(
          &n, pixman_double_to_fixed(double(from) / to), pixman_double_to_fixed(double(from) / to),
          PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 0, 0);
      pixman_image_set_filter(Src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
      free(params);
    } else {
      pixman_image_set_filter(Src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    pixman_image_set_repeat(Src, PIXMAN_REPEAT_PAD);
  }
  ~TPixmanScaling() {
    pixman_image_unref(Src);
    pixman_image_unref(Dst);
  }
  void Run() { pixman_image_composite32(PIXMAN_OP_SRC, Src, nullptr, Dst, 0, 0, 0, 0, 0, 0, To, To); }
};

// Once per pair, outside the timing: our result against each reference's,
// the largest channel difference and how many channels differ (the filters
// are not the same: bilinear reads 2 x 2 source pixels, at exactly 3 only
// one row of them; ours and the box convolution the whole box, and each
// rounds its own way).
void CheckScaling(const char* group, int32_t from, int32_t to, bool withBox) {
  if (!FirstCheck(group)) return;
  TPixels src(from, from), dst(to, to);
  FillPhoto(src);
  dst.StretchDraw(TRect{0, 0, to, to}, &src, true);
  std::string text;
  for (bool box : {false, true}) {
    if (box && !withBox) continue;
    TPixmanScaling reference(from, to, box);
    reference.Run();
    int largest = 0;
    size_t differing = 0;
    for (int32_t y = 0; y < to; ++y) {
      const uint8_t* ours = reinterpret_cast<const uint8_t*>(dst.ScanLine(y));
      const uint8_t* theirs = reinterpret_cast<const uint8_t*>(&reference.DstBits[size_t(y) * to]);
      for (int32_t i = 0; i < to * 4; ++i) {
        const int diff = std::abs(int(ours[i]) - int(theirs[i]));
        differing += diff != 0;
        largest = std::max(largest, diff);
      }
    }
    char line[160];
    std::snprintf(line, sizeof line, "%svs pixman %s: largest difference %d, %.2f %% of channels differ",
                  text.empty() ? "" : "; ", box ? "box" : "bilinear", largest,
                  100.0 * double(differing) / (double(to) * to * 4));
    text += line;
  }
  ReportCheck(group, text);
}

// Every cache line of the block written back and dropped from every cache.
void FlushFromCaches(const void* memory, size_t bytes) {
  const char* p = static_cast<const char*>(memory);
  for (size_t i = 0; i < bytes; i += 64) _mm_clflush(p + i);
  _mm_mfence();
}

void StretchOurs(benchmark::State& state, int32_t from, int32_t to, bool fromMemory = false) {
  TPixels src(from, from), dst(to, to);
  FillPhoto(src);
  for (auto _ : state) {
    if (fromMemory) {
      state.PauseTiming();
      FlushFromCaches(src.Bits.Memory, size_t(src.Bits.Size));
      state.ResumeTiming();
    }
    dst.StretchDraw(TRect{0, 0, to, to}, &src, true);
    benchmark::DoNotOptimize(dst.Bits.Memory);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

void StretchPixman(benchmark::State& state, int32_t from, int32_t to, bool box = false,
                   bool fromMemory = false) {
  TPixmanScaling pixman(from, to, box);
  for (auto _ : state) {
    if (fromMemory) {
      state.PauseTiming();
      FlushFromCaches(pixman.SrcBits.data(), pixman.SrcBits.size() * 4);
      state.ResumeTiming();
    }
    pixman.Run();
    benchmark::DoNotOptimize(pixman.DstBits.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(to) * to);
}

// The 50 % rescale of a 12-megapixel photo: each run makes its picture anew,
// as the command makes a new frame.
constexpr int32_t kPhotoW = 4000, kPhotoH = 3000;

const TPixels& Photo12MP() {
  static TPixels* photo = [] {
    auto* p = new TPixels(kPhotoW, kPhotoH);
    FillPhoto(*p);
    return p;
  }();
  return *photo;
}

TQuad HalfQuad() {
  const double e = 1.0 / 131072, w = kPhotoW / 2, h = kPhotoH / 2;
  return TQuad{TFloatPoint{e, e}, TFloatPoint{w - e, e}, TFloatPoint{w - e, h - e}, TFloatPoint{e, h - e}};
}

void TransformHalf(benchmark::State& state, bool throughMask) {
  const TPixels& photo = Photo12MP();
  for (auto _ : state) {
    TPixels made(kPhotoW / 2, kPhotoH / 2);
    made.Clear();
    if (throughMask)
      DrawTransformedThroughMask(made, &photo, HalfQuad(), true);
    else
      made.DrawTransformed(&photo, HalfQuad(), true);
    benchmark::DoNotOptimize(made.Bits.Memory);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPhotoW / 2) * (kPhotoH / 2));
}

void TransformHalfOurs(benchmark::State& state) {
  if (FirstCheck("TransformHalf12MP")) {
    TPixels fast(kPhotoW / 2, kPhotoH / 2), masked(kPhotoW / 2, kPhotoH / 2);
    fast.DrawTransformed(&Photo12MP(), HalfQuad(), true);
    DrawTransformedThroughMask(masked, &Photo12MP(), HalfQuad(), true);
    ReportCheck("TransformHalf12MP",
                std::memcmp(fast.Bits.Memory, masked.Bits.Memory, size_t(fast.Bits.Size)) == 0
                    ? "ours and through the mask: the same bytes"
                    : "ours and through the mask DIFFER");
  }
  TransformHalf(state, false);
}
void TransformHalfMask(benchmark::State& state) { TransformHalf(state, true); }

void TransformHalfPixman(benchmark::State& state) {
  const TPixels& photo = Photo12MP();
  std::vector<uint32_t> bits(size_t(kPhotoW) * kPhotoH);
  for (int32_t y = 0; y < kPhotoH; ++y)
    std::memcpy(&bits[size_t(y) * kPhotoW], photo.ScanLine(y), size_t(kPhotoW) * 4);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPhotoW, kPhotoH, bits.data(), kPhotoW * 4);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_int_to_fixed(2), pixman_int_to_fixed(2));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  for (auto _ : state) {
    // pixman's own new, cleared image, as ours is.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPhotoW / 2, kPhotoH / 2, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kPhotoW / 2, kPhotoH / 2);
    benchmark::DoNotOptimize(pixman_image_get_data(dst));
    benchmark::ClobberMemory();
    pixman_image_unref(dst);
  }
  pixman_image_unref(src);
  state.SetItemsProcessed(state.iterations() * int64_t(kPhotoW / 2) * (kPhotoH / 2));
}

// A disc of radius 30 in the middle of a 72 x 72 frame: opaque inside, the
// alpha falling over two pixels at its edge, transparent outside.
void StretchSkinFrame(benchmark::State& state) {
  TPixels src(72, 72), dst(23, 23);
  for (int32_t y = 0; y < 72; ++y)
    for (int32_t x = 0; x < 72; ++x) {
      const double r = std::hypot(x - 35.5, y - 35.5);
      const uint8_t a = uint8_t(std::clamp((32.0 - r) / 2.0, 0.0, 1.0) * 255);
      *src.PixelAt(x, y) = a ? TBGRA{uint8_t(x * 3), uint8_t(y * 3), 90, a} : TBGRA{0, 0, 0, 0};
    }
  for (auto _ : state) {
    dst.StretchDraw(TRect{0, 0, 23, 23}, &src, true);
    benchmark::DoNotOptimize(dst.Bits.Memory);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 23 * 23);
}

void CheckDown() { CheckScaling("StretchDown3x", 1536, 512, true); }
void CheckUp() { CheckScaling("StretchUp3x", 512, 1536, false); }
void StretchDown3xOurs(benchmark::State& state) { CheckDown(), StretchOurs(state, 1536, 512); }
void StretchDown3xPixman(benchmark::State& state) { CheckDown(), StretchPixman(state, 1536, 512); }
void StretchDown3xPixmanBox(benchmark::State& state) { CheckDown(), StretchPixman(state, 1536, 512, true); }
void StretchDown3xFromMemoryOurs(benchmark::State& state) {
  CheckDown(), StretchOurs(state, 1536, 512, true);
}
void StretchDown3xFromMemoryPixman(benchmark::State& state) {
  CheckDown(), StretchPixman(state, 1536, 512, false, true);
}
void StretchUp3xOurs(benchmark::State& state) { CheckUp(), StretchOurs(state, 512, 1536); }
void StretchUp3xPixman(benchmark::State& state) { CheckUp(), StretchPixman(state, 512, 1536); }

}  // namespace

BENCHMARK(StretchDown3xOurs)->Name("StretchDown3x/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xPixman)->Name("StretchDown3x/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xPixmanBox)->Name("StretchDown3x/pixman_box")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xFromMemoryOurs)->Name("StretchDown3xFromMemory/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDown3xFromMemoryPixman)
    ->Name("StretchDown3xFromMemory/pixman")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchUp3xOurs)->Name("StretchUp3x/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchUp3xPixman)->Name("StretchUp3x/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK(TransformHalfOurs)->Name("TransformHalf12MP/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TransformHalfMask)->Name("TransformHalf12MP/mask")->Unit(benchmark::kMillisecond);
BENCHMARK(TransformHalfPixman)->Name("TransformHalf12MP/pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(StretchSkinFrame)->Name("StretchSkinFrame/ours")->Unit(benchmark::kMicrosecond);
