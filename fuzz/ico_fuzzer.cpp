// Hands arbitrary bytes to the icon and cursor reader, then, for what reads,
// to the loaders that open it as an icon and as a cursor document and take
// its first picture. Errors are fine; crashes, overruns and huge allocations
// are not.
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
      data, size, fuzz_steps::ReadWithCursorReader(&TANI::LoadIconFile),
      {[](TMemoryStream& stream) { fuzz_steps::UseImages(LoadICOAsImages(stream).get()); },
       [](TMemoryStream& stream) { fuzz_steps::UseImages(LoadCURAsImages(stream).get()); },
       [](TMemoryStream& stream) { fuzz_steps::UsePicture(LoadICOFirstFrame(stream).get()); }});
  return 0;
}
