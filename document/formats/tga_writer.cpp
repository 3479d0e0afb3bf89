#include "document/formats/tga_writer.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/streams.h"
#include "raster/pixels.h"

void WriteTGA(const TPixels& pixels, TStream& stream) {
  const int32_t width = pixels.Width, height = pixels.Height;
  uint8_t header[18] = {};
  header[2] = 2;  // uncompressed true colour
  header[12] = uint8_t(width), header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height), header[15] = uint8_t(height >> 8);
  header[16] = 32;
  header[17] = 8;  // 8 alpha bits, bottom-up, left to right
  stream.WriteBuffer(header, 18);
  // The stored rows are already blue, green, red, alpha: written bottom row first.
  const int32_t rowBytes = width * 4;
  for (int32_t y = height - 1; y >= 0 && rowBytes > 0; --y) stream.WriteBuffer(pixels.ScanLine(y), rowBytes);
  // No extension or developer area; the signature marks the alpha as meant.
  uint8_t footer[26] = {};
  std::memcpy(footer + 8, "TRUEVISION-XFILE.", 18);
  stream.WriteBuffer(footer, 26);
}
