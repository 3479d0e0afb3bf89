// Hands arbitrary bytes to the JPEG decoder; a damaged file must give an
// Exception, never a crash. Frames above four million pixels are refused to
// keep the fuzzer fast: the size limit itself is tested in the unit tests.
#include <cstddef>
#include <cstdint>

#include "document/formats/jpeg_decoder.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  TPixels pixels;
  try {
    TJPegDecoder decoder(pixels, stream);
    decoder.MaxPixels = int64_t(1) << 22;
    decoder.Decode();
  } catch (const Exception&) {
  }
  return 0;
}
