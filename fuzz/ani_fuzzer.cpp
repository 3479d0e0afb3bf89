// Hands arbitrary bytes to the animated cursor reader, then, for what reads,
// to the loader that opens it as a document; and to the loader of its first
// frame.
// Errors are fine; crashes, overruns and huge allocations are not.
#include <cstddef>
#include <cstdint>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "fuzz/cursor_reader_step.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  fuzz_steps::ReadThenLoad(
      data, size, fuzz_steps::ReadWithCursorReader(&TANI::LoadANI),
      {[](TMemoryStream& stream) { fuzz_steps::UseImages(LoadANIAsImages(stream).get()); }});
  // The first frame alone decodes only its own icon: it may read where the
  // whole file is refused.
  fuzz_steps::ReadThenLoad(
      data, size, [](TMemoryStream& stream) { fuzz_steps::UsePicture(LoadANIFirstFrame(stream).get()); }, {});
  return 0;
}
