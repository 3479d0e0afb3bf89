/*
 * Stores each pixel that DecodeRLE places into a plane of packed or byte-wide indices, bottom row
 * first.
 */
#include "raster/dib_rle.h"

void DecodeRLEToIndices(const uint8_t* data, size_t size, bool rle4, int32_t width, int32_t height,
                        uint8_t* bits, int32_t rowBytes) {
  if (!bits) return;
  if (rle4) {
    DecodeRLE(data, size, true, width, height, [&](int32_t x, int32_t y, uint8_t index) {
      uint8_t& b = bits[ptrdiff_t(y) * rowBytes + (x >> 1)];
      // Keeps the neighbour's nibble: x = 4 fills the high half of byte 2, x = 5 the low.
      b = (x & 1) ? uint8_t((b & 0xF0) | index) : uint8_t((b & 0x0F) | (index << 4));
    });
  } else {
    DecodeRLE(data, size, false, width, height,
              [&](int32_t x, int32_t y, uint8_t index) { bits[ptrdiff_t(y) * rowBytes + x] = index; });
  }
}
