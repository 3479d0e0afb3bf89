// Hands arbitrary bytes to the icon and cursor reader. Errors are fine;
// crashes, overruns and huge allocations are not.
#include <cstddef>
#include <cstdint>

#include "document/formats/ani_reader.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t(1) << 20)) return 0;
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  try {
    TANI ani;
    ani.BudgetLimit = int64_t(1) << 26;
    ani.LoadIconFile(stream);
  } catch (const Exception&) {
  }
  return 0;
}
