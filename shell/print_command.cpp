#include "shell/print_command.h"

#include <memory>
#include <vector>

#include "document/document_list.h"
#include "document/images.h"
#include "foundation/changes.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_file_edit.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/file_edit_support.h"
#include "widgets/command.h"
#include "widgets/message_dialog.h"

namespace {

std::vector<TFrame*> FramesToPrint(TCommand* command) {
  if (fileedit::IsBusy() || !CommandSet) return {};
  TImagesSelection range;
  CommandSet->GetTargetRange(command, range);
  return Images->GetSelectedFrames(range);
}

// The frame as it looks: paper picture and picture over the opaque paper colour.
std::unique_ptr<TPixels> PageOf(const TFrame* frame) {
  std::unique_ptr<TPixels> page(frame->ComposePicture());
  const uint8_t paper[3] = {uint8_t(frame->PaperColor >> 16), uint8_t(frame->PaperColor >> 8),
                            uint8_t(frame->PaperColor)};
  uint8_t* p = page->Bits.Memory;
  const size_t count = size_t(page->Width) * size_t(page->Height);
  for (size_t i = 0; i < count; ++i, p += 4) {
    const uint32_t a = p[3];
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + paper[c] * (255 - a) + 127) / 255);
    p[3] = 255;
  }
  return page;
}

// Where the pages go without a printer; '' when the user cancelled.
std::string AskPdfFileName() {
  TSaveDialog dialog(nullptr);
  dialog.Title = txtPrintPdfTitle;
  dialog.Filter = txtPrintPdfFilter;
  dialog.DefaultExt = "pdf";
  dialog.Options.Include(ofOverwritePrompt);
  return dialog.Execute() ? dialog.FileName : std::string();
}

}  // namespace

void PrintSelectedFrames(TCommand* command) {
  const std::vector<TFrame*> frames = FramesToPrint(command);
  if (frames.empty()) return;
  std::string pdf;
  if (!PrinterAvailable()) {
    pdf = AskPdfFileName();
    if (pdf.empty()) return;
  }
  std::vector<std::unique_ptr<TPixels>> pages;
  std::vector<TPrintPicture> pictures;
  for (TFrame* frame : frames) {
    pages.push_back(PageOf(frame));
    pictures.push_back(TPrintPicture{pages.back()->Bits.Memory, pages.back()->Width, pages.back()->Height});
  }
  const std::string title =
      FormatText(txtPrintJobName, Images->CurrentImage ? Images->CurrentImage->Title : "");
  if (!PrintPictures(pictures, title, pdf) && !pdf.empty()) ShowInfoDialog(txtPrintFailed);
}

void PrintUpdate(TCommand* command) {
  bool any = false;
  if (!fileedit::IsBusy() && CommandSet) {
    TImagesSelection range;
    CommandSet->GetTargetRange(command, range);
    any = Images->CountSelectedFrames(range) > 0;
  }
  command->SetEnabled(any);
}
