#pragma once
// Anonymous memory on huge-page boundaries, asked to be backed by huge pages
// where the system has them: zero as handed over, and one fault clears 2 MB
// where 4 KB pages would fault 512 times.
#include <cstddef>

constexpr size_t HugePageBytes = size_t(2) << 20;

// Length rounded up to whole huge pages.
constexpr size_t WholeHugePages(size_t bytes) {
  return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

// Length (whole huge pages) of zeroed memory starting on a huge page's
// boundary; nullptr when the system has none to give.
void* MapHugePages(size_t length);
void UnmapHugePages(void* pages, size_t length);
