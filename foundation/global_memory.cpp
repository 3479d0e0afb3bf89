/*
 * Implements memory handles as a small heap record that owns a malloc buffer. The record stays put
 * while its buffer may move, so a handle survives resizing but an address taken from it may not.
 * Locks are merely counted; resizing and freeing do not consult them.
 */
#include "foundation/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct TGlobalBlock {
  uint8_t* Data = nullptr;
  uint64_t Size = 0;
  int32_t Locks = 0;
};

HGLOBAL GlobalAlloc(uint32_t flags, uint64_t size) {
  // The limit also keeps the size from being cut when size_t is narrower than 64 bits.
  if (size > static_cast<uint64_t>(SIZE_MAX / 2)) return nullptr;
  TGlobalBlock* block = new (std::nothrow) TGlobalBlock;
  if (!block) return nullptr;
  // One byte at least, so that an empty block still has an address.
  block->Data = static_cast<uint8_t*>((flags & GMEM_ZEROINIT) ? std::calloc(size ? size : 1, 1)
                                                              : std::malloc(size ? size : 1));
  if (!block->Data) {
    delete block;
    return nullptr;
  }
  block->Size = size;
  return block;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, uint64_t size, uint32_t flags) {
  if (!block || size > static_cast<uint64_t>(SIZE_MAX / 2)) return nullptr;
  uint8_t* data = static_cast<uint8_t*>(std::realloc(block->Data, size ? size : 1));
  // A failed realloc leaves the old buffer valid, so the record is changed only after this test.
  if (!data) return nullptr;
  // Clears only the added bytes, and so must run while Size still holds the old value.
  if ((flags & GMEM_ZEROINIT) && size > block->Size) std::memset(data + block->Size, 0, size - block->Size);
  block->Data = data;
  block->Size = size;
  return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block) {
    std::free(block->Data);
    delete block;
  }
  return nullptr;
}

void* GlobalDetach(HGLOBAL block) {
  if (!block) return nullptr;
  void* memory = block->Data;
  delete block;
  return memory;
}

uint64_t GlobalSize(HGLOBAL block) { return block ? block->Size : 0; }

void* GlobalLock(HGLOBAL block) {
  if (!block) return nullptr;
  ++block->Locks;
  return block->Data;
}

bool GlobalUnlock(HGLOBAL block) {
  if (!block || block->Locks == 0) return false;
  --block->Locks;
  return block->Locks > 0;
}
