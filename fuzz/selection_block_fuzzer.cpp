// Hands arbitrary bytes to the reader of the selection's private clipboard
// block, which any program can put on the clipboard under the format's name.
// Errors are fine; crashes, overruns and huge allocations are not. What
// reads must also write back and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "canvas/selection_block.h"
#include "foundation/texts/text_tables.h"
#include "fuzz/resource_check.h"
#include "platform/exceptions.h"
#include "platform/qt/qt_application.h"
#include "platform/streams.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApplication();  // metafile text needs the font machinery
    InitializeTextTables();
    return true;
  }();
  (void)started;
  if (size > (size_t(1) << 20)) return 0;
  TSelectionBlock block;
  try {
    if (!ReadSelectionBlock(data, size, block)) return 0;
  } catch (const Exception&) {
    return 0;
  }
  TMemoryStream stream;
  if (!WriteSelectionBlock(stream, block.Graphic.get(), block.Rect, block.BackgroundColor, block.Corners))
    abort();
  std::vector<uint8_t> again(size_t(stream.GetSize()));
  stream.SetPosition(0);
  stream.ReadBuffer(again.data(), int32_t(again.size()));
  TSelectionBlock second;
  if (!ReadSelectionBlock(again.data(), again.size(), second)) abort();
  if (second.Graphic->GetWidth() != block.Graphic->GetWidth()) abort();
  return 0;
}
