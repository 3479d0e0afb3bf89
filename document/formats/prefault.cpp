#include "document/formats/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PrefaultForWriting(void* memory, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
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
