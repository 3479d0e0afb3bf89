#include "shell/print_command.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "canvas/document_container.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/changes.h"
#include "foundation/error_messages.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_file_edit.h"
#include "platform/forms.h"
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

// The PDF file the print dialog offers: the picture's name in the picture
// dialogs' folder.
std::string OfferedPdfFileName() {
  std::string name = Images->CurrentImage ? Images->CurrentImage->Title : std::string();
  std::replace(name.begin(), name.end(), '/', '_');
  if (name.empty()) name = txtPrintPdfDefaultName;
  return PictureDialogsFolder() + name + ".pdf";
}

}  // namespace

void PrintSelectedFrames(TCommand* command) {
  std::vector<TFrame*> frames = FramesToPrint(command);
  if (frames.empty()) return;
  // A frame without pixels has no page.
  std::erase_if(frames, [](const TFrame* frame) { return frame->Picture->GetEmpty(); });
  std::vector<std::unique_ptr<TPixels>> pages;
  // Made once the dialog lets the job through: the frames as a save writes
  // them, with an edit still lying over the picture (a moved or pasted float,
  // typed text) put in first, and a job called off leaves that edit alone.
  auto makePages = [&] {
    SettlePendingEdits();
    std::vector<TPrintPicture> pictures;
    for (TFrame* frame : frames) {
      pages.push_back(PageOf(frame));
      pictures.push_back(TPrintPicture{pages.back()->Bits.Memory, pages.back()->Width, pages.back()->Height});
    }
    return pictures;
  };
  const std::string title =
      FormatText(txtPrintJobName, Images->CurrentImage ? Images->CurrentImage->Title : "");
  TPrintChoice choice;
  choice.OutputFileName = OfferedPdfFileName();
  TPrintResult printed;
  {
    const TSystemDialogScope dialog;
    printed = PrintPictures(int32_t(frames.size()), makePages, title, choice);
  }
  switch (printed) {
    case TPrintResult::Cancelled:
      return;
    case TPrintResult::Failed:
      ShowInfoDialog(txtPrintFailed);
      return;
    case TPrintResult::Printed:
      // Said, so that a PDF file can be found and a job looked for.
      ShowInfoDialog(choice.OutputFileName.empty() ? FormatText(txtPrintedOnPrinter, choice.PrinterName)
                                                   : FormatText(txtPrintedToFile, choice.OutputFileName));
      return;
  }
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
