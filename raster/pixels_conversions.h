#pragma once
// Decoding the pixel data of a DIB of any depth and compression into 32-bit
// pixels (blue, green, red, alpha): the one place that knows every stored
// DIB layout. The DIB picture unit draws and converts through it, and TPixels
// reads the BMP forms it has no direct path for.
#include <cstddef>
#include <cstdint>

#include "platform/bitmap_headers.h"

// A DIB's pixel data as stored.
struct TDIBSource {
  int32_t Width = 0;
  int32_t Height = 0;               // positive: rows bottom-up; negative: top-down
  int32_t BitCount = 0;             // 1, 4, 8, 16, 24 or 32
  uint32_t Compression = BI_RGB;    // BI_RGB, BI_BITFIELDS, BI_RLE8 or BI_RLE4
  uint32_t Masks[3] = {0, 0, 0};    // red, green, blue of BI_BITFIELDS
  uint32_t AlphaMask = 0;           // of BI_BITFIELDS at 32 bits, read only when alpha is kept
  const RGBQUAD* Colors = nullptr;  // 256 entries for depths up to 8
  const uint8_t* Data = nullptr;
  size_t Size = 0;
};

// How a bit-field channel of other than 8 bits becomes 8 bits wide.
enum class TFieldWidening {
  RepeatBits,  // its bits repeated from the top down (a run wider than 8 keeps its top 8)
  Round,       // value * 255 / (mask shifted down), to the nearest: icon entries
};

// The choices of one decoding; the defaults are those of BMP files.
struct TDIBDecodeOptions {
  TFieldWidening Widening = TFieldWidening::RepeatBits;
  // 32-bit pixels keep their fourth byte (plain) or their AlphaMask field (bit
  // fields; no mask reads 0) in place of being opaque.
  bool KeepAlpha = false;
};

// Bytes of one stored row: ((Width * BitCount + 31) div 32) * 4, in 64 bits.
inline int64_t DIBRowBytes(int64_t width, int64_t bitCount) { return ((width * bitCount + 31) >> 5) * 4; }

// Whether DecodeDIBToBGRA knows the depth and compression (bit fields only
// at 16 and 32 bits, RLE8 only at 8 and RLE4 only at 4 bits).
bool CanDecodeDIB(const TDIBSource& source);

// Writes the top-left OutWidth x OutHeight pixels of Source (at most its own
// size) as opaque 32-bit pixels: picture row 0 (the top) at Top, Step bytes
// from a row to the one below. Bits-per-pixel below 16 read Colors (black
// without it); 32-bit data loses its fourth byte unless Options keep it. Rows
// the data does not hold (short data, or pixels that run-length data skips)
// are left as they are.
void DecodeDIBToBGRA(const TDIBSource& source, uint8_t* top, ptrdiff_t step, int32_t outWidth,
                     int32_t outHeight, const TDIBDecodeOptions& options = {});
