#pragma once
// What the header of a stored DIB says about its pixel data, read and
// checked once for every reader of DIBs: the TDIB image and the direct
// reader of BMP files into a TPixels.
#include <cstdint>

#include "raster/dib.h"

class TStream;

struct TDIBLayout {
  int32_t Width = 0;
  int32_t Rows = 0;      // the height without its sign
  bool TopDown = false;  // a negative height: rows stored top row first
  int32_t BitCount = 0;
  bool Compressed = false;        // BI_RLE8 or BI_RLE4 at its own depth
  uint32_t Compression = BI_RGB;  // as the header says
  TDIBChannelFormat Format;       // of 16-bit pixels (8:8:8 at the other depths)
  TDIBColorTable Colors{};        // the file's colours, the rest zero
  int64_t Payload = 0;            // bytes of pixel data the stream must hold
};

// Reads a bare DIB's header (from its size field), masks and colours,
// raising the errors of a header TDIB cannot read; the stream is left at the
// pixel data. False when the stream holds nothing at all.
bool ReadDIBLayout(TStream& stream, TDIBLayout& layout);
