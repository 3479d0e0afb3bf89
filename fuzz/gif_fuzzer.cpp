// Hands arbitrary bytes to the GIF reader, then, for what reads, to the
// loaders that open it as a document and take its first frame. Errors are
// fine; crashes, overruns and huge allocations are not. Screens past 4M
// pixels are left out, and the frames of one input may take 16 MB: each
// frame is a whole screen, so a wide screen with many tiny frames would only
// measure memory copies (seconds a run under the sanitizers).
#include <cstddef>
#include <cstdint>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/gif_reader.h"
#include "fuzz/program_steps.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 10 && uint32_t(data[6] | (data[7] << 8)) * uint32_t(data[8] | (data[9] << 8)) > (1u << 22))
    return 0;
  fuzz_steps::ReadThenLoad(
      data, size,
      [](TMemoryStream& stream) {
        TGIF gif;
        gif.BudgetLimit = int64_t(1) << 24;
        gif.LoadGIF(stream);
      },
      {[](TMemoryStream& stream) { fuzz_steps::UseImages(LoadGIFAsImages(stream).get()); },
       [](TMemoryStream& stream) { fuzz_steps::UsePicture(LoadGIFFirstFrame(stream).get()); }});
  return 0;
}
