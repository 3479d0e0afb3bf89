/*
 * Gives a picture zeroed storage from calloc and sets its header to match.
 */
#include "document/formats/blank_pixels.h"

#include <cstdlib>

#include "platform/exceptions.h"
#include "raster/allocation_budget.h"

TBlankPixels::TBlankPixels(int32_t width, int32_t height) { SetSize(width, height); }

void TBlankPixels::AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) {
  const int32_t bytes = int32_t(int64_t(width) * height * 4);  // at most 2^30
  uint8_t* memory = nullptr;
  // An empty picture gets null storage and charges nothing.
  if (bytes != 0) {
    TAllocationBudget::Charge(bytes);
    memory = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (!memory) throw EOutOfMemory("Out of memory");
  }
  // The old storage goes only now, so a raise above leaves bits and header as they were.
  FreeBits(bits);
  bits.Memory = memory;
  bits.Size = bytes;
  header.biWidth = width;
  header.biHeight = height;
  header.biSizeImage = uint32_t(bytes);
}
