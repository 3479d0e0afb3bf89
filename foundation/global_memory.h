#pragma once
// Movable, shareable memory blocks, standing in for the system's global
// memory: a handle names a heap block of known size that can be locked for
// its address, resized and freed. The clipboard and picture data travel in
// such blocks; a handle passed on belongs to its receiver.
#include <cstdint>

struct TGlobalBlock;
using HGLOBAL = TGlobalBlock*;

enum : uint32_t {
  GMEM_FIXED = 0x0000,
  GMEM_MOVEABLE = 0x0002,
  GMEM_ZEROINIT = 0x0040,
  GMEM_DDESHARE = 0x2000
};

// A new block of Size bytes (zeroed with GMEM_ZEROINIT); nullptr when memory runs out.
HGLOBAL GlobalAlloc(uint32_t flags, uint64_t size);
// Resizes the block, keeping its first bytes; nullptr (block unchanged) when memory runs out.
HGLOBAL GlobalReAlloc(HGLOBAL block, uint64_t size, uint32_t flags);
// Frees the block; returns nullptr.
HGLOBAL GlobalFree(HGLOBAL block);
// Frees the handle but not its memory, which the caller takes over (from
// malloc, to be freed with free()); nullptr for nullptr.
void* GlobalDetach(HGLOBAL block);
// The block's size in bytes; 0 for nullptr.
uint64_t GlobalSize(HGLOBAL block);
// The block's address (counts a lock); nullptr for nullptr.
void* GlobalLock(HGLOBAL block);
// Drops one lock; true while locks remain.
bool GlobalUnlock(HGLOBAL block);
