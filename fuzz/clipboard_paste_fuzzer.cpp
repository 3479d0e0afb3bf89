// Hands arbitrary bytes to the paste of a picture another program put on the
// clipboard: once as a PNG and once as a device-independent bitmap, through
// the platform's clipboard and the program's own readers, pasted as a new
// document whose frame is then composed. Errors are fine; crashes, overruns
// and huge allocations are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "foundation/clipboard.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/clipboard_bridge.h"
#include "platform/forms.h"
#include "platform/qt/qt_application.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApplication();
    fuzz_steps::EnsureTexts();
    InitializeForms();
    InitializeClipboard();
    InitializeDocumentClipboard();
    return true;
  }();
  (void)started;
  if (size > (size_t(1) << 20)) return 0;
  fuzz_resources::TResourceCheck check(size);
  const std::vector<uint8_t> bytes(data, data + size);
  for (TClipboardFormat format : {ClipboardPNGFormat, ClipboardDIBFormat}) {
    if (!WriteClipboard({{format, bytes}})) return 0;
    fuzz_steps::Try([] {
      TImages list(false);
      list.PasteAsImages(TLoadOptions{});
      fuzz_steps::UseImages(&list);
    });
  }
  return 0;
}
