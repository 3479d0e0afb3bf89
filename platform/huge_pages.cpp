/*
 * Gets aligned memory by mapping too much and trimming both ends.
 */
#include "platform/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

void* MapHugePages(size_t length) {
  // Keeps the sum below from wrapping to a small mapping.
  if (length > SIZE_MAX - HugePageBytes) return nullptr;
  // Mapped a huge page longer, then cut to a huge page's boundary.
  void* pages =
      mmap(nullptr, length + HugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(pages);
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(start) + HugePageBytes - 1) /
                                             HugePageBytes * HugePageBytes);
  if (aligned > start) munmap(start, size_t(aligned - start));
  // Never empty: if start lies 0.5 MB past a boundary, 1.5 MB goes in front and 0.5 MB here.
  munmap(aligned + length, size_t(start + HugePageBytes - aligned));
#ifdef MADV_HUGEPAGE
  // Only advice, so its result is ignored.
  madvise(aligned, length, MADV_HUGEPAGE);
#endif
  return aligned;
}

void UnmapHugePages(void* pages, size_t length) {
  if (pages) munmap(pages, length);
}
