#include "widgets/file_dialogs.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/file_types.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/metafile_allowance.h"
#include "document/phases.h"
#include "foundation/error_messages.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/program_paths.h"
#include "foundation/texts/txt_consts.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/metafile.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"
#include "raster/text_layout.h"
#include "widgets/appearance.h"
#include "widgets/common_controls.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Where the name part's extension starts (its last dot), or npos.
size_t ExtensionStart(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

// The patterns of the filter pair Index (from 1); empty beyond the filter.
std::vector<std::string> FilterPatterns(const std::string& filter, int32_t index) {
  if (index < 1) return {};
  std::vector<std::string> parts = Split(filter, '|');
  size_t at = static_cast<size_t>(index) * 2 - 1;
  if (at >= parts.size()) return {};
  return Split(parts[at], ';');
}

// "*.png" names one extension; "*.*" and "" do not.
bool IsConcretePattern(const std::string& pattern) {
  return pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 &&
         pattern.find_first_of("*?", 2) == std::string::npos;
}

// The 1-based index of the first filter pair whose concrete patterns hold
// FileName's extension; 0 when none does or the name has no extension.
int32_t FilterIndexOfName(const std::string& filter, const std::string& fileName) {
  const size_t dot = ExtensionStart(fileName);
  if (dot == std::string::npos || dot + 1 == fileName.size()) return 0;
  const std::string extension = fileName.substr(dot);
  for (int32_t index = 1;; ++index) {
    const std::vector<std::string> patterns = FilterPatterns(filter, index);
    if (patterns.empty()) return 0;
    for (const std::string& p : patterns)
      if (IsConcretePattern(p) && SameTextAscii(p.substr(1), extension)) return index;
  }
}

}  // namespace

// ---- The pane ----

void TPreviewPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

TPreviewPanel::TPreviewPanel(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  SetBounds(0, 0, 200, 240);
}

void TPreviewPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (!Parent()) {
    params.Style = WS_POPUP | WS_CLIPCHILDREN;
    params.WndParent = 0;
  }
}

void TPreviewPanel::Paint() {
  Canvas()->Brush.SetStyle(bsSolid);
  Canvas()->Brush.SetColor(RGBAToColor(SystemScheme.Face));
  Canvas()->FillRect(GetClientRect());
}

void TPreviewPanel::Resize() {
  TCustomControl::Resize();
  if (OnResize) OnResize(this);
}

// ---- The open dialog ----

TFileOpenDialog::TFileOpenDialog(TComponent* owner) : TOpenDialog(owner) {
  Panel = std::make_unique<TPreviewPanel>(nullptr);
  CheckBox = std::make_unique<TCommonCheckBox>(nullptr);
  CheckBox->SetParent(Panel.get());
  CheckBox->SetAlign(alBottom);
  CheckBox->SetChecked(ShowPreview);
  ShowCaption();
  CheckBox->OnClick = TNotifyEvent(this, &TFileOpenDialog::PreviewCheckBoxClick);
  PaintBox = std::make_unique<TPreviewPaintBox>(nullptr);
  PaintBox->SetParent(Panel.get());
  PaintBox->OnPaint = TNotifyEvent(this, &TFileOpenDialog::PaintPreview);
  Panel->OnResize = TNotifyEvent(this, &TFileOpenDialog::PlacePane);
  Pixels = std::make_unique<TPixels>();
  Images = std::make_unique<TImages>(false);
  Timer = std::make_unique<TTimer>(nullptr);
  Timer->SetEnabled(false);
  Timer->SetOnTimer(TNotifyEvent(this, &TFileOpenDialog::NextPreviewFrame));
  PlacePane();
}

TFileOpenDialog::~TFileOpenDialog() {
  Timer->SetEnabled(false);
  Frames.clear();
  // Gone, and nil, before the panel and paint box go: a late paint finds no
  // picture.
  Images.reset();
  Pixels.reset();
}

std::string TFileOpenDialog::CaptionFor(const std::string& title) const {
  return FormatText(txtFileDialogPreview, title);
}

void TFileOpenDialog::ShowCaption() {
  std::string caption = CaptionFor(PreviewTitle);
  // The width beside the box's tick mark, as its preferred size counts it;
  // none yet before the pane is laid out.
  const int32_t room = CheckBox->ClientWidth() - 22;
  auto fits = [&](const std::string& text) {
    TRect r;
    GetFontTextRect(text, *CheckBox->Font(), r);
    return r.Width() <= room;
  };
  if (room > 0 && !PreviewTitle.empty() && !fits(caption)) {
    // The title's characters (not bytes), so that no character is cut in two.
    std::vector<std::string> letters;
    for (size_t i = 0; i < PreviewTitle.size();) {
      size_t n = 1;
      while (i + n < PreviewTitle.size() && (uint8_t(PreviewTitle[i + n]) & 0xC0) == 0x80) ++n;
      letters.push_back(PreviewTitle.substr(i, n));
      i += n;
    }
    for (size_t keep = letters.size(); keep-- > 0;) {
      std::string shortened;
      for (size_t i = 0; i < (keep + 1) / 2; ++i) shortened += letters[i];
      shortened += "\u2026";
      for (size_t i = letters.size() - keep / 2; i < letters.size(); ++i) shortened += letters[i];
      caption = CaptionFor(shortened);
      if (fits(caption)) break;
    }
  }
  CheckBox->SetCaption(caption);
}

bool TFileOpenDialog::Execute() {
  ExtraPane = Options.Contains(ofOldStyleDialog) ? nullptr : Panel.get();
  PreviewTitle.clear();
  ShowCaption();
  LookInLabel = txtFileDialogLookIn;
  FileNameLabel = txtFileDialogFileName;
  FileTypeLabel = txtFileDialogFileType;
  AcceptLabel = IsSaveDialog() ? txtFileDialogSave : txtFileDialogOpen;
  RejectLabel = txtFileDialogCancel;
  return TOpenDialog::Execute();
}

// The paint box fills the pane above the bottom-aligned check box, with 27
// pixels free above it and 6 between it and the check box.
void TFileOpenDialog::PlacePane(TObject*) {
  int32_t h = Panel->ClientHeight() - 27 - CheckBox->Height() - 6;
  PaintBox->SetBounds(0, 27, Panel->ClientWidth(), std::max(h, 0));
  // A wider or narrower pane shows more or less of the name.
  ShowCaption();
}

void TFileOpenDialog::DoShow() {
  PlacePane();
  Shown = true;
  TOpenDialog::DoShow();
}

void TFileOpenDialog::DoSelectionChange() {
  if (ShowPreview) LoadPreview();
  TOpenDialog::DoSelectionChange();
}

void TFileOpenDialog::DoClose() {
  TOpenDialog::DoClose();
  ClearPreview();
  Shown = false;
  if (Application) Application->CancelHint();
}

void TFileOpenDialog::PreviewCheckBoxClick(TObject*) {
  CheckBox->SetChecked(!CheckBox->GetChecked());
  ShowPreview = CheckBox->GetChecked();
  if (ShowPreview)
    LoadPreview();
  else
    ClearPreview();
}

void TFileOpenDialog::InvalidatePaintBox() {
  if (!Panel->HandleAllocated()) return;
  Panel->InvalidateRect(InflateRectXY(PaintBox->BoundsRect(), -1, -1));
}

namespace {

// The frames that play: every frame phase by phase, or the frames of phase 0
// only for a heading image whose phases are animated.
std::vector<TFrame*> FramesToPlay(const TImage* image) {
  std::vector<TFrame*> frames;
  bool firstOnly = image->IsHeading && !image->IsOneFramePerPhase();
  int32_t phases = firstOnly ? std::min(image->GetPhaseCount(), 1) : image->GetPhaseCount();
  for (int32_t p = 0; p < phases; ++p) {
    const TPhase* phase = image->GetPhase(p);
    for (int32_t f = 0; f < phase->GetFrameCount(); ++f) frames.push_back(phase->GetFrame(f));
  }
  return frames;
}

// An icon or cursor file holds one picture in several sizes and depths, not
// the steps of an animation.
bool HoldsSizesOfOnePicture(const std::string& name) {
  const int32_t k = FileTypeOf(name);
  return k >= 0 && (FileTypes[k].Kind == fkICO || FileTypes[k].Kind == fkCUR);
}

bool FileTooLarge(const std::string& name) {
  std::error_code error;
  auto size = std::filesystem::file_size(name, error);
  return error || size > uint64_t(TFileOpenDialog::PreviewFileSizeLimit);
}

}  // namespace

void TFileOpenDialog::LoadPreview() {
  if (!Shown) return;
  const std::string name = CurrentFile;
  if (name == LoadedName) return;
  ClearPreview();
  bool loaded = false;
  if (IsExistingFile(name)) {
    CannotPreview = true;
    try {
      // Read within the budget: a file that claims huge pictures fails before
      // it takes the memory.
      TAllocationBudget budget(PreviewMemoryLimit);
      if (FileTooLarge(name)) throw EOutOfResources("The file is too large to preview");
      std::unique_ptr<TObject> object(LoadFileAsImages(name));
      if (auto* images = dynamic_cast<TImages*>(object.get())) {
        object.release();
        Images.reset(images);
      } else if (auto* metafile = dynamic_cast<TMetafile*>(object.get())) {
        int32_t w = 0, h = 0;
        ShrinkSize(metafile->Width(), metafile->Height(), PaintBox->Width(), PaintBox->Height(), w, h);
        if (w > 0 && h > 0) {
          // Smoothed when that is quick, else plain (a sixteenth of the
          // drawing), else not at all.
          const TRect box{0, 0, w, h};
          const bool smooth = MetafileDrawingCost(*metafile, box, w, h, true) <= PreviewDrawingLimit;
          if (!smooth && MetafileDrawingCost(*metafile, box, w, h, false) > PreviewDrawingLimit)
            throw EOutOfResources("The picture takes too long to draw for a preview");
          Images->NewImage(0, true, true, nfBlank);
          TPixels* picture = Images->GetImage(0)->GetPhase(0)->GetFrame(0)->Picture.get();
          picture->SetSize(w, h);
          picture->RenderGraphic(metafile, smooth);
        }
      } else if (auto* graphic = dynamic_cast<TGraphic*>(object.get())) {
        Images->NewImage(0, true, true, nfBlank);
        Images->GetImage(0)->GetPhase(0)->GetFrame(0)->Picture->Assign(graphic);
      }
      loaded = Images->GetImageCount() > 0;
    } catch (...) {
      // Not previewed: whatever was made of it goes.
      Images->DeleteImages(0, Images->GetImageCount());
      loaded = false;
    }
    CannotPreview = !loaded;
  }
  if (loaded) {
    const TImage* image = Images->GetImage(0);
    LoadedName = name;
    // A document read for the preview has no title of its own: it is named by its file.
    const std::string title =
        image->Title.empty() ? std::filesystem::path(name).filename().string() : image->Title;
    PreviewTitle = title;
    ShowCaption();
    Frames = FramesToPlay(image);
    // Its sizes would flash by one after another: the first stands still, as opening shows it.
    if (HoldsSizesOfOnePicture(name) && Frames.size() > 1) Frames.resize(1);
    PreviewRect = {};
    for (const TFrame* f : Frames)
      PreviewRect = UnionRects(
          PreviewRect, MakeBounds(-f->HotSpot.X, -f->HotSpot.Y, f->Picture->Width, f->Picture->Height));
    if (Frames.size() > 1) {
      SetPreviewInterval();
      Timer->SetEnabled(true);
    }
  }
  InvalidatePaintBox();
}

void TFileOpenDialog::ClearPreview() {
  PreviewTitle.clear();
  ShowCaption();
  Timer->SetEnabled(false);
  Frames.clear();
  FrameIndex = 0;
  PreviewRect = {};
  CannotPreview = false;
  Images->DeleteImages(0, Images->GetImageCount());
  LoadedName.clear();
  InvalidatePaintBox();
}

void TFileOpenDialog::SetPreviewInterval() {
  if (Frames.empty()) return;
  double delay = static_cast<double>(Frames[static_cast<size_t>(FrameIndex)]->Delay);
  Timer->SetInterval(static_cast<uint32_t>(std::max(1, RoundInt(delay))));
}

void TFileOpenDialog::NextPreviewFrame(TObject*) {
  if (Frames.empty()) return;
  FrameIndex = NextIndex(FrameIndex, static_cast<int32_t>(Frames.size()));
  SetPreviewInterval();
  // The picture is made now; the paint box shows it at its next paint.
  PaintPreview();
  if (Panel->HandleAllocated()) PaintBox->Invalidate();
}

void TFileOpenDialog::PaintPreview(TObject*) {
  const int32_t pw = PaintBox->Width(), ph = PaintBox->Height();
  if (!Pixels || pw <= 0 || ph <= 0) return;  // nothing to paint while the dialog goes
  if (Pixels->Width != pw || Pixels->Height != ph) Pixels->SetSize(pw, ph);
  Pixels->SetClipRect(Pixels->Bounds);
  const TRGBA face = SystemScheme.Face;
  const TRect bounds{0, 0, pw, ph};
  const int32_t rw = PreviewRect.Width(), rh = PreviewRect.Height();
  // Frames whose pictures are all empty leave nothing to scale: the face only.
  if (!Frames.empty() && rw > 0 && rh > 0) {
    int32_t nw = 0, nh = 0;
    ShrinkSize(rw, rh, pw - 2, ph - 2, nw, nh);
    nw = std::max(nw, 1);
    nh = std::max(nh, 1);
    const TFrame* f = Frames[static_cast<size_t>(FrameIndex)];
    int32_t x = (pw - nw) / 2 - MulDiv64(PreviewRect.Left + f->HotSpot.X, nw, rw);
    int32_t y = (ph - nh) / 2 - MulDiv64(PreviewRect.Top + f->HotSpot.Y, nh, rh);
    TRect d = MakeBounds(x, y, MulDiv64(f->Picture->Width, nw, rw), MulDiv64(f->Picture->Height, nh, rh));
    std::unique_ptr<TPixels> composed(f->PaperPicture ? f->ComposePicture() : nullptr);
    Pixels->Clear();
    Pixels->StretchDraw(d, composed ? composed.get() : f->Picture.get(), true);
    Pixels->FlattenRect(d, RGBAToColor(face));
    Pixels->FillRectAround(bounds, d, face);
  } else {
    Pixels->Fill(face);
  }
  TRGBA shadow = SystemScheme.Shadow;
  Pixels->FrameRectOver(bounds, MakeRGBA(shadow.R, shadow.G, shadow.B, 128));
  TCanvas* canvas = PaintBox->Canvas();
  if (!canvas) return;
  Pixels->Draw(canvas, bounds);
  if (CannotPreview) {
    const std::string text = txtFileDialogCannotPreview;
    canvas->Font.Assign(PaintBox->Font());
    canvas->Font.SetColor(clGrayText);
    canvas->Brush.SetStyle(bsClear);
    TSize size = canvas->TextExtent(text);
    canvas->TextOut((pw - size.cx) / 2, (ph - size.cy) / 2, text);
  }
}

TFileSaveDialog::TFileSaveDialog(TComponent* owner) : TFileOpenDialog(owner) {}

std::string TFileSaveDialog::GetFilterExtension() const {
  std::vector<std::string> patterns = FilterPatterns(Filter, FilterIndex);
  return patterns.empty() ? std::string() : patterns.front();
}

void TFileSaveDialog::TypeChanged() {
  std::string typed = GetTypedName();
  const std::string pattern = GetFilterExtension();
  if (typed.empty()) {
    typed = pattern;
  } else {
    size_t dot = ExtensionStart(typed);
    if (dot != std::string::npos) typed.erase(dot);
    size_t patternDot = ExtensionStart(pattern);
    if (patternDot != std::string::npos) typed += pattern.substr(patternDot);
  }
  SetTypedName(typed);
  TFileOpenDialog::TypeChanged();
}

std::string TFileSaveDialog::FitToFilter(const std::string& fileName) const {
  const std::vector<std::string> patterns = FilterPatterns(Filter, FilterIndex);
  if (patterns.empty() || !IsConcretePattern(patterns.front())) return fileName;
  const size_t dot = ExtensionStart(fileName);
  if (dot != std::string::npos) {
    const std::string extension = fileName.substr(dot);
    for (const std::string& p : patterns)
      if (IsConcretePattern(p) && SameTextAscii(p.substr(1), extension)) return fileName;
    // Another type the dialog offers, typed on purpose ("walk.ani" with the
    // PNG type chosen): that type is meant.
    if (FilterIndexOfName(Filter, fileName) != 0) return fileName;
  }
  const std::string wanted = patterns.front().substr(1);
  if (dot == std::string::npos) return fileName + wanted;
  if (dot + 1 == fileName.size() || FileTypeOf(fileName) >= 0) return fileName.substr(0, dot) + wanted;
  return fileName + wanted;
}

void TFileSaveDialog::ChooseFilterOf(const std::string& fileName) {
  if (const int32_t index = FilterIndexOfName(Filter, fileName)) FilterIndex = index;
}

bool TFileSaveDialog::OffersTypeOf(const std::string& fileName) const {
  return FilterIndexOfName(Filter, fileName) != 0;
}

bool TFileSaveDialog::Execute() {
  for (;;) {
    if (!TFileOpenDialog::Execute()) return false;
    const std::string fitted = FitToFilter(FileName);
    if (fitted == FileName) return true;
    // The dialog asked about the name it returned, not about this one. Not
    // replaced, the dialog comes back in that folder with that name for
    // another choice, as after its own question.
    if (Options.Contains(ofOverwritePrompt) && IsExistingFile(fitted) &&
        MessageDlg(FormatText(txtReplaceFilePrompt, fitted), mtConfirmation, mbYesNo) != mrYes) {
      InitialDir = std::filesystem::path(fitted).parent_path().string();
      FileName = fitted;
      continue;
    }
    FileName = fitted;
    Files = {fitted};
    return true;
  }
}
