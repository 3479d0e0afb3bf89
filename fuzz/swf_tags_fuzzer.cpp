// Hands arbitrary bytes to the Flash tag reader as a run of tag records, then
// writes what was read and reads that back: errors are fine; crashes, overruns,
// huge allocations and a second write that differs from the first are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "document/formats/swf_io.h"
#include "document/formats/swf_tags.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

// Reads records from Data until an end tag, the end of the data or an error.
void ReadAll(TSWFMovie& movie, const uint8_t* data, size_t size) {
  TMemoryStream stream;
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  TSWFStreamReader reader(stream);
  try {
    movie.ReadTags(reader, 100000);
  } catch (const Exception&) {
  }
}

void WriteAll(TSWFMovie& movie, TMemoryStream& out) {
  TSWFStreamWriter writer(out);
  movie.WriteTags(writer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  if (size > (size_t(1) << 20)) return 0;
  TSWFMovie first;
  ReadAll(first, data, size);
  TMemoryStream once;
  WriteAll(first, once);

  TSWFMovie second;
  ReadAll(second, once.Memory(), size_t(once.GetSize()));
  TMemoryStream twice;
  WriteAll(second, twice);
  if (once.GetSize() != twice.GetSize() ||
      (once.GetSize() && std::memcmp(once.Memory(), twice.Memory(), size_t(once.GetSize())) != 0))
    std::abort();
  return 0;
}
