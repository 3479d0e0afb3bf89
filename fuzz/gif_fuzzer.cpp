// Hands arbitrary bytes to the GIF reader as opening a document reads it
// (every frame composed) and as the loader of the first frame takes it.
// Errors are fine; crashes, overruns and huge allocations are not. The reader
// keeps its own memory budget: a small file whose screen and frames multiply
// into a large allocation or a long decode is caught by the resource check.
#include <cstddef>
#include <cstdint>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  fuzz_steps::ReadThenLoad(
      data, size, [](TMemoryStream& stream) { fuzz_steps::UseImages(LoadGIFAsImages(stream).get()); }, {});
  // The first frame alone stops after the first image: it may read where the
  // whole file is refused.
  fuzz_steps::ReadThenLoad(
      data, size, [](TMemoryStream& stream) { fuzz_steps::UsePicture(LoadGIFFirstFrame(stream).get()); }, {});
  return 0;
}
