#include "platform/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {

// The whole pages inside a block, [From, To): the pages it shares with other
// blocks are the allocator's.
struct TWholePages {
  uintptr_t Page, From, To;
  TWholePages(void* memory, size_t bytes) {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    Page = page;
    From = (uintptr_t(memory) + page - 1) & ~(page - 1);
    To = (uintptr_t(memory) + bytes) & ~(page - 1);
  }
};

}  // namespace

namespace {

// The whole pages of the block given to madvise with Advice, in one call.
[[maybe_unused]] void Populate(void* memory, size_t bytes, int advice) {
  const TWholePages pages(memory, bytes);
  if (pages.To > pages.From) madvise(reinterpret_cast<void*>(pages.From), pages.To - pages.From, advice);
}

}  // namespace

void PrefaultForWriting([[maybe_unused]] void* memory, [[maybe_unused]] size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  Populate(memory, bytes, MADV_POPULATE_WRITE);
#endif
}

void PrefaultForReading([[maybe_unused]] void* memory, [[maybe_unused]] size_t bytes) {
#ifdef MADV_POPULATE_READ
  Populate(memory, bytes, MADV_POPULATE_READ);
#endif
}

void PrefaultUnmappedForWriting(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const TWholePages pages(memory, bytes);
  const uintptr_t page = pages.Page, from = pages.From, to = pages.To;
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
