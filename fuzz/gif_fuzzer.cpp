// Hands arbitrary bytes to the GIF reader. Errors are fine; crashes, overruns
// and huge allocations are not. Screens past 4M pixels are left out: each
// frame is a whole screen and would only measure memory.
#include <cstddef>
#include <cstdint>

#include "document/formats/gif_reader.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  if (size >= 10 && uint32_t(data[6] | (data[7] << 8)) * uint32_t(data[8] | (data[9] << 8)) > (1u << 22))
    return 0;
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  try {
    TGIF gif;
    gif.BudgetLimit = int64_t(1) << 26;
    gif.LoadGIF(stream);
  } catch (const Exception&) {
  }
  return 0;
}
