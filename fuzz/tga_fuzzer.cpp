// Hands arbitrary bytes to the TGA reader, then opens what it read as a
// document and as paper. Errors are fine; crashes, overruns and huge
// allocations are not.
#include <cstddef>
#include <cstdint>

#include "document/formats/tga_reader.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  if (size > (size_t(1) << 20)) return 0;
  fuzz_steps::EnsureTexts();
  TMemoryStream stream;
  fuzz_steps::Fill(stream, data, size);
  fuzz_steps::Try([&] { fuzz_steps::UsePicture(LoadTGA(stream).get()); });
  return 0;
}
