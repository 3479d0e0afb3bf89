#include <algorithm>
#include <memory>

#include "canvas/document_container.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/frames.h"
#include "document/image_defaults.h"
#include "document/paper_layouts.h"
#include "document/wait_form.h"
#include "foundation/changes.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/texts/txt_paper.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/paper_properties_form.h"

namespace {

constexpr int32_t MaxFrameSize = 16384;

// A frame side after the dialog: the given value (in percent of Side) or Side.
int32_t TargetSide(int32_t side, bool isSet, bool isPercent, int32_t value) {
  int32_t target = !isSet ? side : isPercent ? MulDivRound(side, value, 100) : value;
  return ClampInt(target, 1, MaxFrameSize);
}

// Ends the progress dialog on every path.
class TProgressScope {
 public:
  TProgressScope(const std::string& caption, int32_t max) {
    if (WaitForm && !WaitForm->GetActive()) {
      WaitForm->ExecuteBegin(caption, 0, max);
      Active = true;
    }
  }
  ~TProgressScope() {
    if (Active && WaitForm) WaitForm->ExecuteEnd();
  }
  // False once the user cancelled.
  bool Progress(int32_t position) { return !Active || !WaitForm || WaitForm->Progress(position); }

 private:
  bool Active = false;
};

// The new paper source, as the dialog chose it; nil for none. Owned tells
// whether the caller frees it.
const TGraphic* PaperSourceOf(const TPaperPropertiesForm& form, std::unique_ptr<TGraphic>& owned) {
  if (form.Layout == plNone) return nullptr;
  if (!form.LayoutFileName.empty()) {
    if (form.IsDefault) return ImageDefaults.PaperGraphic.get();
    const std::string path = MakeAbsolutePath(form.LayoutFileName);
    // A missing file gives no source; one that cannot be read raises here,
    // before any frame changed. The name may spell the file with "\" or in
    // other letters.
    if (!IsExistingFile(path)) return nullptr;
    owned.reset(LoadFileAsGraphic(ResolvePath(path)));
    return owned.get();
  }
  if (form.LayoutGraphic) {
    owned.reset(CopyPixels(form.LayoutGraphic));
    return owned.get();
  }
  return nullptr;
}

}  // namespace

void TCommands::ApplyPaperProperties(const std::vector<TFrame*>& frames) {
  if (frames.empty()) return;
  int32_t largestWidth = 0, largestHeight = 0;
  for (const TFrame* frame : frames) {
    largestWidth = std::max(largestWidth, frame->Picture->Width);
    largestHeight = std::max(largestHeight, frame->Picture->Height);
  }
  TPaperPropertiesForm* form = GetPaperPropertiesForm();
  const TFrame* first = frames.front();
  form->PaperWidth = largestWidth, form->IsWidthSet = true, form->IsWidthPercent = false;
  form->PaperHeight = largestHeight, form->IsHeightSet = true, form->IsHeightPercent = false;
  form->PaperColor = first->PaperColor;
  form->LayoutFileName.clear();
  if (first->PaperPicture) {
    form->Layout = plCenter;
    form->LayoutGraphic = first->PaperPicture.get();
  } else {
    form->Layout = plNone;
    form->LayoutGraphic = nullptr;
  }
  // The kept dialog must not point at a frame's picture after this run,
  // since the frames' pictures are replaced.
  struct TForgetGraphic {
    TPaperPropertiesForm* Form;
    ~TForgetGraphic() { Form->LayoutGraphic = nullptr; }
  } forget{form};
  if (!form->Execute()) return;

  auto targetOf = [&](const TFrame* frame) {
    return TSize{
        TargetSide(frame->Picture->Width, form->IsWidthSet, form->IsWidthPercent, form->PaperWidth),
        TargetSide(frame->Picture->Height, form->IsHeightSet, form->IsHeightPercent, form->PaperHeight)};
  };
  if (form->IsDefault) {
    const TSize size = targetOf(first);
    ImageDefaults.Width = size.cx;
    ImageDefaults.Height = size.cy;
    ImageDefaults.PaperColor = form->PaperColor;
    SetPaper(form->LayoutFileName, form->Layout);
  }
  std::unique_ptr<TGraphic> ownedSource;
  const TGraphic* sourceGraphic = PaperSourceOf(*form, ownedSource);
  std::unique_ptr<TPaperSource> source;
  if (sourceGraphic) source = std::make_unique<TPaperSource>(sourceGraphic);

  // The document list's update ends on every path; the first exception wins.
  TUpdateScope update(Images ? Images->Changes.get() : nullptr);
  TProgressScope progress(txtPaperProgress, int32_t(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) {
    TFrame* frame = frames[i];
    const int32_t w = frame->Picture->Width, h = frame->Picture->Height;
    const TSize target = targetOf(frame);
    const bool resized = target.cx != w || target.cy != h;
    TPixels* picture = frame->Picture.get();
    std::unique_ptr<TPixels> newPicture;
    TPoint hotSpot = frame->HotSpot;
    if (resized) {
      // Centred on the new size: cropped when shrinking, transparent around when growing.
      const int32_t dx = (target.cx - w) / 2, dy = (target.cy - h) / 2;
      newPicture = std::make_unique<TPixels>(target.cx, target.cy);
      newPicture->Clear();
      newPicture->CopyFrom(dx, dy, frame->Picture.get());
      picture = newPicture.get();
      hotSpot = {hotSpot.X + dx, hotSpot.Y + dy};
    }
    TPixels* paper = nullptr;
    std::unique_ptr<TPixels> newPaper;
    if (form->Layout != plNone) {
      if (source) {
        newPaper = LayOutPaper(*source, form->Layout, target.cx, target.cy);
        paper = newPaper.get();
      } else if (frame->PaperPicture && !resized) {
        paper = frame->PaperPicture.get();
      } else if (frame->PaperPicture) {
        TPaperSource own(frame->PaperPicture.get());
        newPaper = LayOutPaper(own, form->Layout, target.cx, target.cy);
        paper = newPaper.get();
      }
    }
    frame->Setup(picture, form->PaperColor, hotSpot, paper);
    if (!progress.Progress(int32_t(i) + 1)) break;
  }
}
