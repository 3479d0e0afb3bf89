/*
 * Keeps the pixel storage in private anonymous mappings, which the system hands out filled with
 * zeros, and replaces it just when the byte count changes.
 */
#include "brushes/zeroed_pixels.h"

#include <sys/mman.h>

#include "platform/exceptions.h"
#include "raster/allocation_budget.h"

TZeroedPixels::~TZeroedPixels() { FreeBits(Bits); }

void TZeroedPixels::AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) {
  const int64_t bytes = int64_t(width) * height * 4;
  if (bytes != bits.Size) {
    uint8_t* memory = nullptr;
    if (bytes != 0) {
      TAllocationBudget::Charge(bytes);
      void* pages = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (pages == MAP_FAILED) throw EOutOfMemory("Out of memory");
      memory = static_cast<uint8_t*>(pages);
    }
    // The old block is released after the new mapping has succeeded, so a failed mmap throws with
    // Bits still intact.
    FreeBits(bits);
    bits.Memory = memory;
    bits.Size = int32_t(bytes);
  }
  TPixels::AllocBits(width, height, bits, header);  // the storage fits: sizes the header
}

void TZeroedPixels::FreeBits(TPixelBits& bits) {
  if (bits.Memory) munmap(bits.Memory, size_t(bits.Size));
  bits.Memory = nullptr;
  bits.Size = 0;
}
