// Hands arbitrary bytes to the metafile reader as Windows metafiles (plain or placeable) and plays
// what it accepts onto a small canvas, straight and mirrored. Errors are fine;
// crashes, overruns and huge allocations are not.
#include <cstddef>
#include <cstdint>

#include "fuzz/metafile_fuzz_support.h"
#include "fuzz/resource_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  LoadAndPlayMetafile(data, size);
  return 0;
}
