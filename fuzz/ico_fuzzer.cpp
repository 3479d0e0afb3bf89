// Hands arbitrary bytes to the icon and cursor reader, then, for what reads,
// to the loaders that open it as an icon and as a cursor document and take
// its first picture. Errors are fine; crashes, overruns and huge allocations
// are not.
#include <cstddef>
#include <cstdint>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/ani_reader.h"
#include "fuzz/program_steps.h"
#include "platform/streams.h"
#include "raster/pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  fuzz_steps::EnsureTexts();
  TMemoryStream stream;
  fuzz_steps::Fill(stream, data, size);
  bool read = false;
  fuzz_steps::Try([&] {
    TANI ani;
    ani.BudgetLimit = int64_t(1) << 26;
    ani.LoadIconFile(stream);
    read = true;
  });
  if (!read) return 0;
  fuzz_steps::Try([&] {
    fuzz_steps::Fill(stream, data, size);
    fuzz_steps::UseImages(LoadICOAsImages(stream).get());
  });
  fuzz_steps::Try([&] {
    fuzz_steps::Fill(stream, data, size);
    fuzz_steps::UseImages(LoadCURAsImages(stream).get());
  });
  fuzz_steps::Try([&] {
    fuzz_steps::Fill(stream, data, size);
    fuzz_steps::UsePicture(LoadICOFirstFrame(stream).get());
  });
  return 0;
}
