#pragma once
// A picture as the bytes of a PNG file, as another program would put it on
// the clipboard or write it to disk.
#include <cstdint>
#include <vector>

#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/png_image.h"

namespace test_support {

inline std::vector<uint8_t> PngFileBytes(TPixels& picture) {
  TPNGImage png;
  png.Assign(&picture);
  TMemoryStream stream;
  png.SaveToStream(stream);
  std::vector<uint8_t> bytes(size_t(stream.GetSize()));
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

}  // namespace test_support
