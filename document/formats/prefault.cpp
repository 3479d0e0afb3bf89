#include "document/formats/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

uintptr_t PageSize() {
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

void PrefaultForWriting(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = PageSize();
  // Only the whole pages inside the block: the pages it shares with other
  // blocks are the allocator's.
  const uintptr_t from = (uintptr_t(memory) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(memory) + bytes) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)memory;
  (void)bytes;
#endif
}

void PrefaultUnmappedForWriting(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const uintptr_t page = PageSize();
  const uintptr_t from = (uintptr_t(memory) + page - 1) & ~(page - 1);
  const uintptr_t to = (uintptr_t(memory) + bytes) & ~(page - 1);
  // Stretches of up to Pages pages: the residency of each in one call (a look
  // at the page tables, far cheaper than mapping), and the mapping of those
  // with a page missing.
  constexpr size_t Pages = 512;
  unsigned char resident[Pages];
  for (uintptr_t at = from; at < to; at += Pages * page) {
    const size_t length = std::min<uintptr_t>(to - at, Pages * page);
    void* stretch = reinterpret_cast<void*>(at);
    bool missing = mincore(stretch, length, resident) != 0;
    for (size_t i = 0; !missing && i < length / page; ++i) missing = !(resident[i] & 1);
    if (missing) madvise(stretch, length, MADV_POPULATE_WRITE);
  }
#else
  (void)memory;
  (void)bytes;
#endif
}
