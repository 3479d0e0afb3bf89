// The platform layer's blit of a 1920 x 1080 bottom-up picture buffer to a
// screen-format target, against a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/blit_probe.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
  // The index is scrambled by the multiplier, and the OR forces the top byte to FF: index 0 gives
  // 0xFF000000, index 1 gives 0xFF9E3779.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  return pixels;
}

void Blit1080pOurs(benchmark::State& state) {
  std::vector<uint32_t> pixels = Picture();
  // Holds a raw pointer into the vector's storage, so pixels must not be resized or destroyed
  // before the loop ends.
  TSurface surface{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight};
  TBlitProbe probe(kWidth, kHeight);
  for (auto _ : state) {
    probe.Blit(surface);
    benchmark::ClobberMemory();
  }
  // Widened before multiplying: at 8,294,400 bytes a pass, a 32-bit product would overflow from
  // 259 iterations on.
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(Blit1080pOurs)->Name("Blit1080p/ours")->Unit(benchmark::kMicrosecond);

void Blit1080pMemcpy(benchmark::State& state) {
  std::vector<uint32_t> pixels = Picture();
  // Zero-filled here, so first-touch page faults stay outside the timing.
  std::vector<uint32_t> target(pixels.size());
  for (auto _ : state) {
    std::memcpy(target.data(), pixels.data(), pixels.size() * 4);
    // Lets the target's address escape; otherwise ClobberMemory need not keep the copy's stores
    // alive.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(Blit1080pMemcpy)->Name("Blit1080p/memcpy")->Unit(benchmark::kMicrosecond);

}  // namespace
