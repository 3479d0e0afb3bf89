// Hands arbitrary bytes to the reader of the single-instance hand-over block,
// as a second start (or any process of the user) sends it, then takes each
// name it accepts the way opening does first: its file type. A refused block
// is fine; crashes, overruns and huge allocations are not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/file_types.h"
#include "foundation/single_instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> names;
  if (!ReadFileListCopyData(size ? data : nullptr, size, names)) return 0;
  for (const std::string& name : names) (void)FileTypeOf(name);
  // What was read goes back into the same block.
  if (BuildFileListCopyData(names) != std::vector<uint8_t>(data, data + size)) __builtin_trap();
  return 0;
}
