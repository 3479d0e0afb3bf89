#pragma once
// Measures the most memory a piece of work holds at once: the heap's high
// mark through the sanitizer's allocation hooks when the tests run under
// AddressSanitizer, else the process's peak resident size (reset first).
// Under the hooks a ceiling may be set too: the allocation that takes the
// heap past it calls OnPastCeiling at once, before the work goes on.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define PICTAVO_PEAK_BY_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)  // clang says it this way
#define PICTAVO_PEAK_BY_HOOKS 1
#endif
#endif
#if PICTAVO_PEAK_BY_HOOKS
// The sanitizer runtime's allocation interface (declared here: not every
// compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
#endif

namespace peak_memory {

#if PICTAVO_PEAK_BY_HOOKS
inline std::atomic<int64_t> Current{0}, Peak{0};
inline std::atomic<bool> Installed{false};
inline std::atomic<int64_t> Ceiling{INT64_MAX};
inline void (*OnPastCeiling)(int64_t heldBytes) = nullptr;
inline void OnMalloc(const volatile void*, size_t size) {
  const int64_t now = Current += int64_t(size);
  if (now > Ceiling.load(std::memory_order_relaxed) && OnPastCeiling) {
    Ceiling = INT64_MAX;  // once: what it reports may allocate
    OnPastCeiling(now);
  }
  int64_t peak = Peak.load();
  while (now > peak && !Peak.compare_exchange_weak(peak, now)) {
  }
}
inline void OnFree(const volatile void* p) {
  if (p) Current -= int64_t(__sanitizer_get_allocated_size(p));
}
#endif

// Kilobytes of a "Vm...:" line of /proc/self/status.
inline int64_t StatusKB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::string(key).size()));
  return 0;
}

struct TUsage {
  int64_t PeakBytes = 0;  // above what was held before
  double Seconds = 0;
};

#if PICTAVO_PEAK_BY_HOOKS
// The hooks installed and the high mark reset; the heap held now.
inline int64_t StartWatching() {
  if (!Installed.exchange(true)) __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  const int64_t base = Current.load();
  Peak = base;
  return base;
}
#endif

// Runs Work and reports its time and the most memory it held above the start.
template <typename TWork>
TUsage Measure(TWork&& work) {
  TUsage usage;
#if PICTAVO_PEAK_BY_HOOKS
  const int64_t base = StartWatching();
#else
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const int64_t base = StatusKB("VmRSS:") * 1024;
#endif
  const auto start = std::chrono::steady_clock::now();
  work();
  usage.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
#if PICTAVO_PEAK_BY_HOOKS
  usage.PeakBytes = Peak.load() - base;
#else
  usage.PeakBytes = StatusKB("VmHWM:") * 1024 - base;
#endif
  return usage;
}

}  // namespace peak_memory
