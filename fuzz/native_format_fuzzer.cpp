// Hands arbitrary bytes to the native document reader: as a document (whole
// and first-only, as previews read it, with every frame composed) and as a
// legacy QVW file, also through the loaders' first frames. Errors are
// fine; crashes, overruns, endless loops and huge allocations are not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/images.h"
#include "document/native_format.h"
#include "foundation/texts/text_tables.h"
#include "foundation/texts/txt_consts.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/streams.h"

namespace {

void Fill(TMemoryStream& stream, const uint8_t* data, size_t size) {
  stream.Clear();
  if (size) stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  // The reader holds what a file may make to its allowance, which for larger
  // inputs the sanitizer build cannot fill within the resource check's time.
  if (size > (size_t(1) << 18)) return 0;
  if (txtLoadFormatError.empty()) InitializeTextTables();
  TMemoryStream stream;
  for (bool firstOnly : {false, true}) {
    try {
      Fill(stream, data, size);
      TImages images(false);
      TLoadOptions options;
      options.IsFirstOnly = firstOnly;
      images.LoadFromStream(stream, options);
      fuzz_steps::UseImages(&images);
    } catch (const Exception&) {
    }
  }
  try {
    Fill(stream, data, size);
    TImage image;
    image.ReadLegacyQVW(stream, TLoadOptions{});
  } catch (const Exception&) {
  }
  fuzz_steps::Try([&] {
    Fill(stream, data, size);
    std::unique_ptr<TPixels> first = LoadNativeFirstFrame(stream);
  });
  fuzz_steps::Try([&] {
    Fill(stream, data, size);
    std::unique_ptr<TPixels> first = LoadQVWFirstFrame(stream);
  });
  return 0;
}
