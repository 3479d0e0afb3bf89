// Hands arbitrary bytes to the JPEG decoder; a damaged file must give an
// Exception, never a crash. What decodes is opened as a document and as
// paper. Frames above four million pixels are refused to keep the fuzzer
// fast: the size limit itself is tested in the unit tests.
#include <cstddef>
#include <cstdint>

#include "document/formats/jpeg_decoder.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  if (size > (1u << 22)) return 0;
  fuzz_steps::EnsureTexts();
  TMemoryStream stream;
  fuzz_steps::Fill(stream, data, size);
  TPixels pixels;
  fuzz_steps::Try([&] {
    TJPegDecoder decoder(pixels, stream);
    decoder.MaxPixels = int64_t(1) << 22;
    decoder.Decode();
    fuzz_steps::UsePicture(&pixels);
  });
  return 0;
}
