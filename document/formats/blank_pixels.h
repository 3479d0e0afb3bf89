#pragma once
// TBlankPixels: a picture whose storage starts clear (transparent black)
// without being written. Fresh memory from the system reads as zero until
// written, so the pages no drawing reaches are never mapped: a large
// animation frame that holds a small image costs the pages of that image,
// not a write of the whole frame. The storage comes from the heap's calloc
// rather than fresh anonymous pages (as the brushes' TZeroedPixels does): a
// program opening file after file gets the heap's freed frames back cleared,
// which costs less than faulting fresh pages in for every frame again.
#include <cstdint>

#include "raster/pixels.h"

class TBlankPixels : public TPixels {
 public:
  TBlankPixels(int32_t width, int32_t height);

  // Storage is always replaced by clear storage (contents not kept).
  void AllocBits(int32_t width, int32_t height, TPixelBits& bits, BITMAPINFOHEADER& header) override;
};
