#include "platform/zeroed_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/huge_pages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Each block starts with its capacity; the caller's bytes follow, aligned as
// malloc aligns.
constexpr size_t HeaderBytes = alignof(std::max_align_t);
// A fresh block of at least ReserveFrom bytes reserves ReserveBytes or its
// size, so that a later, larger paint finds its block ready.
constexpr size_t ReserveBytes = size_t(8) << 20;
constexpr size_t ReserveFrom = size_t(64) << 10;
constexpr size_t KeptCount = 4;
constexpr size_t KeptBytesLimit = size_t(64) << 20;

struct TKept {
  uint8_t* Base = nullptr;
  size_t Capacity = 0;
};

std::mutex Lock;
TKept Kept[KeptCount];

// The blocks made ahead, untouched by any taker, so still all zero. A
// start-up takes five large blocks: three for the new picture, two in its
// first paint.
constexpr size_t AheadCount = 5;
uint8_t* Ahead[AheadCount] = {};

// Joined when the program ends, should nobody have finished it: a process that
// starts its units and exits without stopping them must not die on a joinable
// thread. Declared after the lock and the blocks, so destroyed before them.
struct TAheadMaker {
  std::thread Thread;
  ~TAheadMaker() {
    if (Thread.joinable()) Thread.join();
  }
};
TAheadMaker AheadMaker;

size_t CapacityOf(uint8_t* base) {
  size_t capacity;
  std::memcpy(&capacity, base, sizeof capacity);
  return capacity;
}

// Under the address sanitizer a block's bytes past the size asked for, and
// every byte of a kept block, are marked unusable, so that overruns and uses
// after the give-back are caught as on the heap; the marks go before the
// memory goes back to the system.
void MarkUsable(uint8_t* bytes, size_t count, bool usable) {
#if defined(__SANITIZE_ADDRESS__)
  if (usable)
    ASAN_UNPOISON_MEMORY_REGION(bytes, count);
  else
    ASAN_POISON_MEMORY_REGION(bytes, count);
#else
  (void)bytes, (void)count, (void)usable;
#endif
}
void MarkInUse(uint8_t* block, size_t size, size_t capacity) {
  MarkUsable(block, size, true);
  MarkUsable(block + size, capacity - size, false);
}

// Large blocks are mapped pages of their own, zero and made only where they
// are touched, in huge pages where the system has them. Small blocks come
// from the heap.
bool IsMapped(size_t capacity) { return capacity >= ReserveFrom; }
size_t MappedLength(size_t capacity) { return WholeHugePages(capacity + HeaderBytes); }

uint8_t* FreshBase(size_t size) {
  if (size > SIZE_MAX / 2) return nullptr;
  const size_t capacity = IsMapped(size) ? std::max(size, ReserveBytes) : size;
  uint8_t* base = IsMapped(capacity) ? static_cast<uint8_t*>(MapHugePages(MappedLength(capacity)))
                                     : static_cast<uint8_t*>(std::calloc(capacity + HeaderBytes, 1));
  if (base) std::memcpy(base, &capacity, sizeof capacity);
  return base;
}

// A fresh block with its first huge page faulted in (4 KB pages one by one
// where there are no huge pages); writing zeros keeps it zero.
uint8_t* FaultedFreshBase() {
  uint8_t* base = FreshBase(ReserveBytes);
  if (!base) return nullptr;
  for (size_t offset = HeaderBytes; offset < HugePageBytes; offset += 4096)
    reinterpret_cast<volatile uint8_t*>(base)[offset] = 0;
  MarkUsable(base + HeaderBytes, ReserveBytes, false);
  return base;
}

void FreeBase(uint8_t* base) {
  if (!base) return;
  const size_t capacity = CapacityOf(base);
  MarkUsable(base + HeaderBytes, capacity, true);
  if (IsMapped(capacity))
    UnmapHugePages(base, MappedLength(capacity));
  else
    std::free(base);
}

}  // namespace

uint8_t* TakeZeroedBlock(size_t size) {
  if (size == 0) return nullptr;
  uint8_t* base = nullptr;
  {
    std::lock_guard<std::mutex> guard(Lock);
    TKept* best = nullptr;
    for (TKept& kept : Kept)
      if (kept.Base && kept.Capacity >= size && (!best || kept.Capacity < best->Capacity)) best = &kept;
    if (best) {
      base = best->Base;
      *best = TKept{};
    }
  }
  if (base) {
    MarkInUse(base + HeaderBytes, size, CapacityOf(base));
    std::memset(base + HeaderBytes, 0, size);
    return base + HeaderBytes;
  }
  if (IsMapped(size) && size <= ReserveBytes) {
    std::lock_guard<std::mutex> guard(Lock);
    for (uint8_t*& ahead : Ahead)
      if (ahead) {
        std::swap(base, ahead);
        break;
      }
  }
  if (base) {
    MarkInUse(base + HeaderBytes, size, CapacityOf(base));
    return base + HeaderBytes;
  }
  base = FreshBase(size);
  if (!base) return nullptr;
  MarkInUse(base + HeaderBytes, size, CapacityOf(base));
  return base + HeaderBytes;
}

void GiveBackZeroedBlock(uint8_t* block) {
  if (!block) return;
  uint8_t* base = block - HeaderBytes;
  const size_t capacity = CapacityOf(base);
  {
    std::lock_guard<std::mutex> guard(Lock);
    // Kept in place of the smallest kept block when all places are taken,
    // as long as the kept blocks stay within their limit.
    TKept* place = nullptr;
    size_t total = capacity;
    for (TKept& kept : Kept) {
      total += kept.Capacity;
      if (!place || kept.Capacity < place->Capacity) place = &kept;
    }
    if (place && place->Capacity < capacity && total - place->Capacity <= KeptBytesLimit) {
      MarkUsable(block, capacity, false);
      std::swap(base, place->Base);
      place->Capacity = capacity;
    }
  }
  FreeBase(base);  // the block kept out, or this one
}

void StartMakingZeroedBlocksAhead() {
  if (AheadMaker.Thread.joinable()) return;
  try {
    AheadMaker.Thread = std::thread([] {
      for (size_t i = 0; i < AheadCount; ++i) {
        uint8_t* base = FaultedFreshBase();
        if (!base) return;
        std::lock_guard<std::mutex> guard(Lock);
        std::swap(base, Ahead[i]);
        FreeBase(base);  // a block left from an earlier start, if any
      }
    });
  } catch (const std::system_error&) {
    // Fresh blocks are made as they are taken instead.
  }
}

void FinishMakingZeroedBlocksAhead() {
  if (AheadMaker.Thread.joinable()) AheadMaker.Thread.join();
  uint8_t* left[AheadCount] = {};
  {
    std::lock_guard<std::mutex> guard(Lock);
    std::swap(left, Ahead);
  }
  for (uint8_t* base : left) FreeBase(base);
}
