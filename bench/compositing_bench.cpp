// Source-over compositing of a 2048 x 2048 picture: our straight-alpha
// DrawOver against pixman's premultiplied OVER on the same size, and against
// a memcpy of the same bytes (the memory-bandwidth limit); and the same
// through a mask: our DrawOverMasked (the mask's alpha scales the source's)
// against pixman's OVER with an a8 mask, and against our table form of the
// row (the scalar reference the vector row is tested against). The blend
// (colour moved toward the source by its alpha, alpha kept) runs against
// pixman's ATOP, the same operation on premultiplied pixels; the
// larger-alpha-wins row, which pixman has no operator for, against a memcpy
// of the same rows.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_check.h"
#include "bench/support/row_form_limit.h"
#include "platform/system.h"
#include "raster/compositing_rows.h"
#include "raster/pixels.h"

namespace {

constexpr int32_t kSize = 2048;

// Random colours with alphas over the whole range: almost every pixel is
// translucent, so neither side gets the transparent or opaque shortcuts.
void FillRandom(TPixels& p, uint32_t seed) {
  RandSeed = seed;
  for (int32_t y = 0; y < p.Height; ++y) {
    TBGRA* row = p.PixelAt(0, y);
    for (int32_t x = 0; x < p.Width; ++x)
      row[x] = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256))};
  }
}

// The same pixels premultiplied, top row first, for pixman's a8r8g8b8.
std::vector<uint32_t> Premultiplied(const TPixels& p) {
  std::vector<uint32_t> out(size_t(p.Width) * p.Height);
  for (int32_t y = 0; y < p.Height; ++y) {
    const TBGRA* row = p.PixelAt(0, y);
    for (int32_t x = 0; x < p.Width; ++x) {
      TBGRA c = row[x];
      auto pm = [&](uint8_t v) { return uint32_t((v * c.A + 127) / 255); };
      out[size_t(y) * p.Width + x] = (uint32_t(c.A) << 24) | (pm(c.R) << 16) | (pm(c.G) << 8) | pm(c.B);
    }
  }
  return out;
}

// A mask with alphas over the whole range, 0 and 255 included.
void FillMask(TPixels& p, uint32_t seed) {
  RandSeed = seed;
  for (int32_t y = 0; y < p.Height; ++y) {
    TBGRA* row = p.PixelAt(0, y);
    for (int32_t x = 0; x < p.Width; ++x) row[x] = TBGRA{0, 0, 0, uint8_t(Random(256))};
  }
}

// The mask's alphas, top row first, for pixman's a8.
std::vector<uint8_t> MaskAlphas(const TPixels& mask) {
  std::vector<uint8_t> alphas(size_t(kSize) * kSize);
  for (int32_t y = 0; y < kSize; ++y)
    for (int32_t x = 0; x < kSize; ++x) alphas[size_t(y) * kSize + x] = mask.PixelAt(0, y)[x].A;
  return alphas;
}

// Once per pair, outside the timing: one composite on each side from the
// same pictures (and mask), ours premultiplied as the reference premultiplies,
// and the largest channel difference (pixman rounds each premultiplied
// product on its own, ours rounds the straight colour).
template <typename TOurs>
void CheckAgainstPixman(const std::string& group, pixman_op_t op, bool masked, TOurs ours) {
  if (!FirstCheck(group)) return;
  TPixels source(kSize, kSize), dest(kSize, kSize), mask(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  FillMask(mask, 3);
  std::vector<uint32_t> src = Premultiplied(source), dst = Premultiplied(dest);
  std::vector<uint8_t> alphas = MaskAlphas(mask);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
  pixman_image_t* m =
      masked ? pixman_image_create_bits(PIXMAN_a8, kSize, kSize, reinterpret_cast<uint32_t*>(alphas.data()), kSize)
             : nullptr;
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dst.data(), kSize * 4);
  pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, kSize, kSize);
  pixman_image_unref(s);
  if (m) pixman_image_unref(m);
  pixman_image_unref(d);
  ours(dest, source, mask);
  const std::vector<uint32_t> result = Premultiplied(dest);
  int largest = 0;
  size_t differing = 0;
  for (size_t i = 0; i < result.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int diff = std::abs(int((result[i] >> shift) & 255) - int((dst[i] >> shift) & 255));
      differing += diff != 0;
      largest = std::max(largest, diff);
    }
  char text[160];
  std::snprintf(text, sizeof text, "vs pixman: largest difference %d, %.4f %% of channels differ", largest,
                100.0 * double(differing) / (double(result.size()) * 4));
  ReportCheck(group, text);
}

void CheckSourceOver() {
  CheckAgainstPixman("SourceOver2048", PIXMAN_OP_OVER, false,
                     [](TPixels& d, const TPixels& s, const TPixels&) { d.DrawOver(0, 0, &s); });
}
void CheckMaskedOver() {
  CheckAgainstPixman("MaskedOver2048", PIXMAN_OP_OVER, true,
                     [](TPixels& d, const TPixels& s, const TPixels& m) { d.DrawOverMasked(0, 0, &s, &m); });
}
void CheckBlendAgainstPixman() {
  CheckAgainstPixman("Blend2048", PIXMAN_OP_ATOP, false,
                     [](TPixels& d, const TPixels& s, const TPixels&) { d.Blend(0, 0, &s); });
}

void SourceOver2048Ours(benchmark::State& state) {
  CheckSourceOver();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  for (auto _ : state) {
    dest.DrawOver(0, 0, &source);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void SourceOver2048Pixman(benchmark::State& state) {
  CheckSourceOver();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  std::vector<uint32_t> src = Premultiplied(source), dst = Premultiplied(dest);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dst.data(), kSize * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSize, kSize);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void SourceOver2048Memcpy(benchmark::State& state) {
  CheckSourceOver();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  for (auto _ : state) {
    std::memcpy(dest.Bits.Memory, source.Bits.Memory, size_t(source.Bits.Size));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void MaskedOver2048Ours(benchmark::State& state) {
  CheckMaskedOver();
  TPixels source(kSize, kSize), dest(kSize, kSize), mask(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  FillMask(mask, 3);
  for (auto _ : state) {
    dest.DrawOverMasked(0, 0, &source, &mask);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void MaskedOver2048Tables(benchmark::State& state) {
  CheckMaskedOver();
  TPixels source(kSize, kSize), dest(kSize, kSize), mask(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  FillMask(mask, 3);
  for (auto _ : state) {
    for (int32_t y = 0; y < kSize; ++y)
      compositing_rows::DrawOverMaskedTables(dest.PixelAt(0, y), source.PixelAt(0, y), mask.PixelAt(0, y),
                                             kSize);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void MaskedOver2048Pixman(benchmark::State& state) {
  CheckMaskedOver();
  TPixels source(kSize, kSize), dest(kSize, kSize), mask(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  FillMask(mask, 3);
  std::vector<uint32_t> src = Premultiplied(source), dst = Premultiplied(dest);
  std::vector<uint8_t> alphas = MaskAlphas(mask);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
  pixman_image_t* m =
      pixman_image_create_bits(PIXMAN_a8, kSize, kSize, reinterpret_cast<uint32_t*>(alphas.data()), kSize);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dst.data(), kSize * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, kSize, kSize);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(m);
  pixman_image_unref(d);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

// Once: our larger-alpha-wins against its table form, which the reference
// side (a plain copy) cannot stand in for.
void CheckMaxAlphaAgainstTables() {
  const std::string group = "MaxAlpha2048";
  if (!FirstCheck(group)) return;
  TPixels source(kSize, kSize), ours(kSize, kSize), tables(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(ours, 2);
  FillRandom(tables, 2);
  ours.DrawMaxAlpha(0, 0, &source);
  for (int32_t y = 0; y < kSize; ++y)
    compositing_rows::DrawMaxAlphaTables(tables.PixelAt(0, y), source.PixelAt(0, y), kSize, 255);
  const bool same = std::memcmp(ours.Bits.Memory, tables.Bits.Memory, size_t(ours.Bits.Size)) == 0;
  ReportCheck(group, same ? "vs the table form: same bytes" : "FAILED: differs from the table form");
}

void Blend2048Ours(benchmark::State& state) {
  CheckBlendAgainstPixman();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  for (auto _ : state) {
    dest.Blend(0, 0, &source);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void Blend2048Pixman(benchmark::State& state) {
  CheckBlendAgainstPixman();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  std::vector<uint32_t> src = Premultiplied(source), dst = Premultiplied(dest);
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, dst.data(), kSize * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_ATOP, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSize, kSize);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(s);
  pixman_image_unref(d);
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

void MaxAlpha2048Ours(benchmark::State& state) {
  CheckMaxAlphaAgainstTables();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  for (auto _ : state) {
    dest.DrawMaxAlpha(0, 0, &source);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

// The same bytes copied in one go, as for source-over: the bandwidth limit
// (larger-alpha-wins reads two pictures and writes one, so it moves three
// times these bytes).
void MaxAlpha2048Memcpy(benchmark::State& state) {
  CheckMaxAlphaAgainstTables();
  TPixels source(kSize, kSize), dest(kSize, kSize);
  FillRandom(source, 1);
  FillRandom(dest, 2);
  for (auto _ : state) {
    std::memcpy(dest.Bits.Memory, source.Bits.Memory, size_t(source.Bits.Size));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kSize * kSize * 4);
}

}  // namespace

BENCHMARK(SourceOver2048Ours)->Name("SourceOver2048/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(SourceOver2048Pixman)->Name("SourceOver2048/pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(SourceOver2048Memcpy)->Name("SourceOver2048/memcpy")->Unit(benchmark::kMillisecond);
BENCHMARK(MaskedOver2048Ours)->Name("MaskedOver2048/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MaskedOver2048Pixman)->Name("MaskedOver2048/pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(MaskedOver2048Tables)->Name("MaskedOver2048/tables")->Unit(benchmark::kMillisecond);
BENCHMARK(Blend2048Ours)->Name("Blend2048/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Blend2048Pixman)->Name("Blend2048/pixman")->Unit(benchmark::kMillisecond);
BENCHMARK(MaxAlpha2048Ours)->Name("MaxAlpha2048/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MaxAlpha2048Memcpy)->Name("MaxAlpha2048/memcpy")->Unit(benchmark::kMillisecond);
