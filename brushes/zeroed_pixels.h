#pragma once
// TZeroedPixels: a picture whose new storage comes zeroed, straight from the
// system's anonymous pages: transparent without a pass over it, and the pages
// are only made when first touched, so a canvas-sized picture costs the pages
// that are actually drawn or read and its first use on a large picture does
// not wait for the whole of it to be cleared. (The heap's calloc clears
// blocks it reuses and medium blocks it takes from its own top, page by page.)
// Storage of the same byte size is kept as it is, so only a fresh object or a
// new size is guaranteed to start zeroed.
#include <cstdint>

#include "raster/pixels.h"

class TZeroedPixels : public TPixels {
 public:
  TZeroedPixels() = default;
  // The storage is its own: freed here, before the base would free it.
  ~TZeroedPixels() override;

  void AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) override;
  void FreeBits(TPixelBits& bits) override;
};
