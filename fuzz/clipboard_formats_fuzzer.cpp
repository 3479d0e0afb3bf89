// Hands arbitrary bytes to the readers of the three private clipboard formats
// (whole documents, the phases of one document, the frames of one phase), as
// a paste reads a block another instance put there, then composes every
// frame it got. Errors are fine; crashes, overruns and huge allocations are
// not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "document/document_clipboard.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "fuzz/program_steps.h"
#include "fuzz/resource_check.h"
#include "platform/qt/qt_application.h"
#include "platform/streams.h"

namespace {

void ComposeFrames(const TPhase& phase) {
  for (int32_t f = 0; f < phase.GetFrameCount(); ++f) {
    const TFrame* frame = phase.GetFrame(f);
    if (fuzz_steps::Small(frame->Picture->Width, frame->Picture->Height))
      std::unique_ptr<TPixels> composed(frame->ComposePicture());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_resources::TResourceCheck check(size);
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApplication();  // the formats are registered with the clipboard
    fuzz_steps::EnsureTexts();
    InitializeDocumentClipboard();
    return true;
  }();
  (void)started;
  if (size > (size_t(1) << 18)) return 0;
  TMemoryStream stream;
  for (TClipboardFormat format : {ImagesClipboardFormat, ImageClipboardFormat, PhaseClipboardFormat}) {
    fuzz_steps::Try([&] {
      fuzz_steps::Fill(stream, data, size);
      std::unique_ptr<TObject> read(ReadDocumentClipboardData(format, stream));
      if (auto* images = dynamic_cast<TImages*>(read.get())) {
        fuzz_steps::UseImages(images);
      } else if (auto* image = dynamic_cast<TImage*>(read.get())) {
        for (int32_t p = 0; p < image->GetPhaseCount(); ++p) ComposeFrames(*image->GetPhase(p));
      } else if (auto* phase = dynamic_cast<TPhase*>(read.get())) {
        ComposeFrames(*phase);
      }
    });
  }
  return 0;
}
