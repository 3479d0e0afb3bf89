#pragma once
// What one input of a picture target may cost. A reader that turns a small
// file into a huge allocation or a long decode is a fault even when it ends
// in a clean error, so an input of N bytes that holds more than FixedBytes
// plus BytesPerInputByte * N of heap at once, or takes more than MaxSeconds
// of processor time (and as much again for every HeldBytesPerSecond it held
// at its peak), aborts the target with a message saying which limit it
// passed. Filling memory the input may hold is not the slowness sought
// (under the sanitizer every fresh page of a large picture costs a fault); a
// decode that takes long for what it holds is. The heap is watched at every
// allocation through the sanitizer's hooks, so a blow-up stops at the limit
// rather than at the machine's memory. A target whose use of a picture works
// on each of its pixels (blending a texture over it) says how many, and gets
// the time that work takes too. Processor time, not the clock on the
// wall: the fuzz runs share a loaded machine, and a hang is the fuzzer's own
// timeout to catch.
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/peak_memory.h"

namespace fuzz_resources {

// Room for a few copies of the largest picture the targets step through
// (4M pixels), and for a compressed picture to unfold about a thousandfold.
constexpr int64_t FixedBytes = int64_t(256) << 20;
constexpr int64_t BytesPerInputByte = 1024;
constexpr int64_t HeldBytesPerSecond = int64_t(32) << 20;
// About a tenth of what the release build blends, as the sanitizers run it.
constexpr int64_t WorkedPixelsPerSecond = int64_t(2) << 20;
#if defined(PICTAVO_FUZZ_REPLAY)
// The replay of the kept inputs runs in the debug test build, beside the
// other tests running in parallel: a wider margin.
constexpr double MaxSeconds = 3.0;
#else
constexpr double MaxSeconds = 1.0;
#endif

inline size_t InputSize = 0;

inline double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

[[noreturn]] inline void Fail(const char* what) {
  // Written without the heap: this may run inside an allocation.
  const ssize_t ignored = write(2, what, std::strlen(what));
  (void)ignored;
  std::abort();
}

inline void PastMemoryLimit(int64_t heldBytes) {
  char message[200];
  std::snprintf(message, sizeof message,
                "fuzz resource check: an input of %zu bytes holds %lld MiB of heap, past its limit of %lld MiB\n",
                InputSize, static_cast<long long>(heldBytes >> 20),
                static_cast<long long>((FixedBytes + BytesPerInputByte * int64_t(InputSize)) >> 20));
  Fail(message);
}

// Watches the memory and time of one input from construction to destruction.
class TResourceCheck {
 public:
  explicit TResourceCheck(size_t size) : FStart(ProcessorSeconds()) {
    InputSize = size;
#if PICTAVO_PEAK_BY_HOOKS
    FBase = peak_memory::StartWatching();
    peak_memory::OnPastCeiling = PastMemoryLimit;
    peak_memory::Ceiling = FBase + FixedBytes + BytesPerInputByte * int64_t(size);
#endif
  }
  ~TResourceCheck() {
    int64_t held = 0;
#if PICTAVO_PEAK_BY_HOOKS
    peak_memory::Ceiling = INT64_MAX;
    held = peak_memory::Peak.load() - FBase;
#endif
    const double seconds = ProcessorSeconds() - FStart;
    const double allowed = MaxSeconds * (1.0 + double(held) / double(HeldBytesPerSecond) +
                                         double(FWorkedPixels) / double(WorkedPixelsPerSecond));
    if (seconds <= allowed) return;
    char message[240];
    std::snprintf(message, sizeof message,
                  "fuzz resource check: an input of %zu bytes took %.2f s of processor time holding at most "
                  "%lld MiB, past its limit of %.2f s\n",
                  InputSize, seconds, static_cast<long long>(held >> 20), allowed);
    Fail(message);
  }
  TResourceCheck(const TResourceCheck&) = delete;
  TResourceCheck& operator=(const TResourceCheck&) = delete;

  // The input's use works on each of Pixels pixels.
  void AllowWorkOn(int64_t pixels) { FWorkedPixels += pixels > 0 ? pixels : 0; }

 private:
  double FStart;
  int64_t FBase = 0;
  int64_t FWorkedPixels = 0;
};

}  // namespace fuzz_resources
