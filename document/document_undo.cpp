#include "document/document_undo.h"

#include <memory>
#include <utility>

#include "document/document_changes.h"
#include "document/image_list.h"
#include "document/tree_support.h"
#include "foundation/geometry.h"
#include "foundation/txt_consts.h"
#include "raster/pixels.h"

namespace {

void SelectImage(TImage* image) {
  if (image->Owner) image->Owner->SetImageSelection(TRangeSelection{image->Index, 1, image->Index});
}

void SelectPhase(TPhase* phase) {
  TImage* image = phase->Owner;
  if (!image) return;
  image->SetPhaseSelection(TRangeSelection{phase->Index, 1, phase->Index});
  SelectImage(image);
}

void SelectFrame(TFrame* frame) {
  TPhase* phase = frame->Owner;
  if (!phase) return;
  phase->SetFrameSelection(TRangeSelection{frame->Index, 1, frame->Index});
  SelectPhase(phase);
}

// Exchanges Sel with the current selection of a phase or an image.
void SwapFrameSelection(TPhase* phase, TRangeSelection& sel) {
  TRangeSelection current = phase->FrameSelection;
  phase->SetFrameSelection(sel);
  sel = current;
}

void SwapPhaseSelection(TImage* image, TRangeSelection& sel) {
  TRangeSelection current = image->PhaseSelection;
  image->SetPhaseSelection(sel);
  sel = current;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bases

TFrameUndo::TFrameUndo(const std::string& caption, TFrame* frame)
    : TUndo(frame->GetHistory(), caption), Frame(frame) {
  ++Frame->UndoReferences;
}

TFrameUndo::~TFrameUndo() {
  if (Frame) --Frame->UndoReferences;
}

void TFrameUndo::ForgetObject(TObject* obj) {
  if (obj == Frame) Frame = nullptr;
}

void TFrameUndo::SelectTarget() {
  if (Frame) SelectFrame(Frame);
}

TPhaseUndo::TPhaseUndo(const std::string& caption, TPhase* phase)
    : TUndo(phase->GetHistory(), caption), Phase(phase) {
  ++Phase->UndoReferences;
}

TPhaseUndo::~TPhaseUndo() {
  if (Phase) --Phase->UndoReferences;
}

void TPhaseUndo::ForgetObject(TObject* obj) {
  if (obj == Phase) Phase = nullptr;
}

void TPhaseUndo::SelectTarget() {
  if (Phase) SelectPhase(Phase);
}

TImageUndo::TImageUndo(const std::string& caption, TImage* image)
    : TUndo(image->History, caption), Image(image) {}

void TImageUndo::ForgetObject(TObject* obj) {
  if (obj == Image) Image = nullptr;
}

void TImageUndo::SelectTarget() {
  if (Image) SelectImage(Image);
}

// ---------------------------------------------------------------------------
// Frame records

TFrameSetupUndo::TFrameSetupUndo(TFrame* frame, bool savePicture, bool savePaper)
    : TFrameUndo(txtUndoSetupFrame, frame),
      SavePicture(savePicture),
      SavePaper(savePaper),
      PaperColor(frame->PaperColor),
      HotSpot(frame->HotSpot) {
  std::unique_ptr<TPixels> picture(savePicture ? CopyPixels(frame->Picture) : nullptr);
  std::unique_ptr<TPixels> paper(savePaper ? CopyPixels(frame->PaperPicture) : nullptr);
  Picture = picture.release();
  PaperPicture = paper.release();
}

TFrameSetupUndo::~TFrameSetupUndo() {
  delete Picture;
  delete PaperPicture;
}

void TFrameSetupUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  if (SavePicture) std::swap(Frame->Picture, Picture);
  std::swap(Frame->PaperColor, PaperColor);
  if (SavePaper) std::swap(Frame->PaperPicture, PaperPicture);
  std::swap(Frame->HotSpot, HotSpot);
  Frame->Changes->Changed(dcFrameAll);
  SelectTarget();
}

TFrameSetPaperUndo::TFrameSetPaperUndo(TFrame* frame)
    : TFrameUndo(txtUndoPaper, frame), PaperColor(frame->PaperColor), PaperPicture(nullptr) {
  PaperPicture = CopyPixels(frame->PaperPicture);
}

TFrameSetPaperUndo::~TFrameSetPaperUndo() { delete PaperPicture; }

void TFrameSetPaperUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  std::swap(Frame->PaperColor, PaperColor);
  std::swap(Frame->PaperPicture, PaperPicture);
  Frame->Changes->Changed(dcFramePaper);
  SelectTarget();
}

TFrameClearPictureRectUndo::TFrameClearPictureRectUndo(TFrame* frame)
    : TFrameUndo(txtUndoClearPicture, frame), Picture(nullptr) {
  Picture = CopyPixels(frame->Picture);
}

TFrameClearPictureRectUndo::~TFrameClearPictureRectUndo() { delete Picture; }

void TFrameClearPictureRectUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  Frame->DropThumbnail();
  Frame->Picture->SwapWith(0, 0, Picture);
  Frame->Changes->Changed(dcFramePictureAll);
  SelectTarget();
}

TFrameSetPictureRectUndo::TFrameSetPictureRectUndo(TFrame* frame, const TRect& rect)
    : TFrameUndo(txtUndoPaint, frame), Picture(nullptr) {
  Rect = IntersectRects(rect, frame->Picture->Bounds);
  if (IsEmptyRect(Rect)) Rect = TRect{};
  auto copy = std::make_unique<TPixels>(Rect.Width(), Rect.Height());
  copy->CopyFrom(-Rect.Left, -Rect.Top, frame->Picture);
  Picture = copy.release();
}

TFrameSetPictureRectUndo::~TFrameSetPictureRectUndo() { delete Picture; }

void TFrameSetPictureRectUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  TPixels* picture = Frame->Picture;
  picture->Origin = TPoint{Rect.Left, Rect.Top};
  picture->SwapWith(0, 0, Picture);
  picture->Origin = TPoint{};
  Frame->InvalidateRect(Rect);
  Frame->Changes->Changed(dcFramePicture);
  SelectTarget();
}

TFrameSetHotSpotUndo::TFrameSetHotSpotUndo(TFrame* frame)
    : TFrameUndo(txtUndoHotSpot, frame), HotSpot(frame->HotSpot) {}

void TFrameSetHotSpotUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  std::swap(Frame->HotSpot, HotSpot);
  Frame->Changes->Changed(dcFrameHotSpot);
  SelectTarget();
}

TFrameSetDelayUndo::TFrameSetDelayUndo(TFrame* frame)
    : TFrameUndo(txtUndoDelay, frame), Delay(frame->Delay) {}

void TFrameSetDelayUndo::Undo() {
  if (!Frame) return;
  TUpdateScope scope(*Frame->Changes);
  double current = Frame->Delay;
  Frame->Delay = Delay;
  Delay = current;
  Frame->Changes->Changed(dcFrameDelay);
  SelectTarget();
}

// ---------------------------------------------------------------------------
// Phase records

TPhaseInsertFrameUndo::TPhaseInsertFrameUndo(const std::string& caption, TPhase* phase, int32_t index,
                                             int32_t count)
    : TPhaseUndo(caption, phase), Index(index), Count(count), Sel(phase->FrameSelection) {
  Frames.reserve(static_cast<size_t>(count));
}

TPhaseInsertFrameUndo::~TPhaseInsertFrameUndo() {
  for (TFrame* frame : Frames) delete frame;
}

void TPhaseInsertFrameUndo::Undo() {
  if (!Phase) return;
  TUpdateScope scope(*Phase->Changes);
  for (int32_t i = Index; i < Index + Count; ++i) {
    TFrame* frame = Phase->GetFrame(i);
    Phase->PutFrame(i, nullptr);
    Frames.push_back(frame);
  }
  Phase->DeleteSlots(Index, Count);
  Phase->Changes->Changed(dcPhaseStructure);
  SwapFrameSelection(Phase, Sel);
}

void TPhaseInsertFrameUndo::Redo() {
  if (!Phase) return;
  TUpdateScope scope(*Phase->Changes);
  Phase->InsertSlots(Index, static_cast<int32_t>(Frames.size()));
  for (size_t k = 0; k < Frames.size(); ++k) Phase->PutFrame(Index + static_cast<int32_t>(k), Frames[k]);
  Frames.clear();
  Phase->Changes->Changed(dcPhaseStructure);
  SwapFrameSelection(Phase, Sel);
}

TPhaseDeleteFrameUndo::TPhaseDeleteFrameUndo(TPhase* phase, int32_t index, int32_t count)
    : TPhaseUndo(txtUndoDeleteFrames, phase), Index(index), Count(count), Sel(phase->FrameSelection) {
  Frames.reserve(static_cast<size_t>(count));
}

TPhaseDeleteFrameUndo::~TPhaseDeleteFrameUndo() {
  for (TFrame* frame : Frames) delete frame;
}

void TPhaseDeleteFrameUndo::AddFrame(TFrame* frame) { Frames.push_back(frame); }

void TPhaseDeleteFrameUndo::Undo() {
  if (!Phase) return;
  TUpdateScope scope(*Phase->Changes);
  const int32_t n = static_cast<int32_t>(Frames.size());
  Phase->InsertSlots(Index, n);
  for (int32_t k = 0; k < n; ++k) Phase->PutFrame(Index + k, Frames[static_cast<size_t>(k)]);
  Count = n;
  Frames.clear();
  Phase->Changes->Changed(dcPhaseStructure);
  SwapFrameSelection(Phase, Sel);
  SelectTarget();
}

void TPhaseDeleteFrameUndo::Redo() {
  if (!Phase) return;
  TUpdateScope scope(*Phase->Changes);
  for (int32_t i = Index; i < Index + Count; ++i) {
    TFrame* frame = Phase->GetFrame(i);
    Phase->PutFrame(i, nullptr);
    Frames.push_back(frame);
  }
  Phase->DeleteSlots(Index, Count);
  Phase->Changes->Changed(dcPhaseStructure);
  SwapFrameSelection(Phase, Sel);
  SelectTarget();
}

TPhaseReplaceFrameUndo::TPhaseReplaceFrameUndo(const std::string& caption, TPhase* phase, int32_t index,
                                               int32_t count)
    : TPhaseUndo(caption, phase), Index(index), Count(count) {
  Frames.reserve(static_cast<size_t>(count));
}

TPhaseReplaceFrameUndo::~TPhaseReplaceFrameUndo() {
  for (TFrame* frame : Frames) delete frame;
}

void TPhaseReplaceFrameUndo::AddFrame(TFrame* frame) {
  Frames.push_back(frame);
  if (frame && Phase) Phase->PutFrame(Index + static_cast<int32_t>(Frames.size()) - 1, nullptr);
}

void TPhaseReplaceFrameUndo::Undo() {
  if (!Phase) return;
  TUpdateScope scope(*Phase->Changes);
  for (size_t k = 0; k < Frames.size(); ++k) {
    if (!Frames[k]) continue;
    const int32_t slot = Index + static_cast<int32_t>(k);
    TFrame* current = Phase->GetFrame(slot);
    Phase->PutFrame(slot, Frames[k]);
    Frames[k] = current;
  }
  Phase->Changes->Changed(dcPhaseStructure);
}

// ---------------------------------------------------------------------------
// Image records

TImageInsertPhaseUndo::TImageInsertPhaseUndo(const std::string& caption, TImage* image, int32_t index,
                                             int32_t count)
    : TImageUndo(caption, image), Index(index), Count(count), Sel(image->PhaseSelection) {
  Phases.reserve(static_cast<size_t>(count));
}

TImageInsertPhaseUndo::~TImageInsertPhaseUndo() {
  for (TPhase* phase : Phases) delete phase;
}

void TImageInsertPhaseUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  for (int32_t i = Index; i < Index + Count; ++i) {
    TPhase* phase = Image->GetPhase(i);
    Image->PutPhase(i, nullptr);
    Phases.push_back(phase);
  }
  Image->DeleteSlots(Index, Count);
  Image->Changes->Changed(dcImageStructure);
  SwapPhaseSelection(Image, Sel);
}

void TImageInsertPhaseUndo::Redo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  Image->InsertSlots(Index, static_cast<int32_t>(Phases.size()));
  for (size_t k = 0; k < Phases.size(); ++k) Image->PutPhase(Index + static_cast<int32_t>(k), Phases[k]);
  Phases.clear();
  Image->Changes->Changed(dcImageStructure);
  SwapPhaseSelection(Image, Sel);
}

TImageDeletePhaseUndo::TImageDeletePhaseUndo(TImage* image, int32_t index, int32_t count)
    : TImageUndo(txtUndoDeletePhases, image), Index(index), Count(count), Sel(image->PhaseSelection) {
  Phases.reserve(static_cast<size_t>(count));
}

TImageDeletePhaseUndo::~TImageDeletePhaseUndo() {
  for (TPhase* phase : Phases) delete phase;
}

void TImageDeletePhaseUndo::AddPhase(TPhase* phase) { Phases.push_back(phase); }

void TImageDeletePhaseUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  const int32_t n = Image->GetPhaseCount();
  const int32_t m = static_cast<int32_t>(Phases.size());
  const int32_t total = n + m;
  if (total > 0) {
    // The held phases back at Index onwards (circularly), the others after them in their circular order.
    std::vector<TPhase*> order(static_cast<size_t>(total), nullptr);
    for (int32_t k = 0; k < m; ++k)
      order[static_cast<size_t>((Index + k) % total)] = Phases[static_cast<size_t>(k)];
    const int32_t start = Index < n ? Index : 0;
    for (int32_t j = 0; j < n; ++j)
      order[static_cast<size_t>((Index + m + j) % total)] =
          Image->Phases[static_cast<size_t>((start + j) % n)];
    Image->InsertSlots(n, m);
    for (int32_t i = 0; i < total; ++i) Image->PutPhase(i, nullptr);
    for (int32_t i = 0; i < total; ++i) Image->PutPhase(i, order[static_cast<size_t>(i)]);
  }
  Phases.clear();
  Image->Changes->Changed(dcImageStructure);
  SwapPhaseSelection(Image, Sel);
  SelectTarget();
}

void TImageDeletePhaseUndo::Redo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  const int32_t n = Image->GetPhaseCount();
  for (int32_t k = 0; k < Count && n > 0; ++k) {
    const int32_t i = (Index + k) % n;
    TPhase* phase = Image->GetPhase(i);
    Image->PutPhase(i, nullptr);
    Phases.push_back(phase);
  }
  Image->DeleteSlots(Index, Count);
  Image->Changes->Changed(dcImageStructure);
  SwapPhaseSelection(Image, Sel);
  SelectTarget();
}

TImageReplacePhaseUndo::TImageReplacePhaseUndo(const std::string& caption, TImage* image, int32_t index,
                                               int32_t count)
    : TImageUndo(caption, image), Index(index), Count(count) {
  Phases.reserve(static_cast<size_t>(count));
}

TImageReplacePhaseUndo::~TImageReplacePhaseUndo() {
  for (TPhase* phase : Phases) delete phase;
}

void TImageReplacePhaseUndo::AddPhase(TPhase* phase) {
  Phases.push_back(phase);
  if (phase && Image && Image->GetPhaseCount() > 0)
    Image->PutPhase((Index + static_cast<int32_t>(Phases.size()) - 1) % Image->GetPhaseCount(), nullptr);
}

void TImageReplacePhaseUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  const int32_t n = Image->GetPhaseCount();
  for (size_t k = 0; k < Phases.size() && n > 0; ++k) {
    if (!Phases[k]) continue;
    const int32_t slot = (Index + static_cast<int32_t>(k)) % n;
    TPhase* current = Image->GetPhase(slot);
    Image->PutPhase(slot, Phases[k]);
    Phases[k] = current;
  }
  Image->Changes->Changed(dcPhaseStructure);
}

TImageStructureUndo::TImageStructureUndo(const std::string& caption, TImage* image)
    : TImageUndo(caption, image) {
  TakeSnapshot(Clip);
}

void TImageStructureUndo::TakeSnapshot(TImageStructureUndoClip& clip) const {
  clip = TImageStructureUndoClip{};
  for (TPhase* phase : Image->Phases) {
    clip.Phases.push_back(
        TImageStructureUndoClip::TPhaseEntry{phase, phase->GetFrameCount(), phase->FrameSelection});
    clip.Frames.insert(clip.Frames.end(), phase->Frames.begin(), phase->Frames.end());
  }
  clip.PhaseCount = Image->GetPhaseCount();
  clip.PhaseSelection = Image->PhaseSelection;
  clip.FrameCount = static_cast<int32_t>(clip.Frames.size());
}

void TImageStructureUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  TImageStructureUndoClip current;
  TakeSnapshot(current);

  // Grow every list first, so that a failure leaves the image as it was.
  const int32_t oldPhaseCount = Image->GetPhaseCount();
  std::vector<int32_t> oldFrameCounts(Clip.Phases.size(), 0);
  size_t grown = 0;
  try {
    Image->InsertSlots(oldPhaseCount, Clip.PhaseCount);
    for (; grown < Clip.Phases.size(); ++grown) {
      TPhase* phase = Clip.Phases[grown].Phase;
      oldFrameCounts[grown] = phase->GetFrameCount();
      phase->InsertSlots(oldFrameCounts[grown], Clip.Phases[grown].FrameCount);
    }
  } catch (...) {
    for (size_t i = 0; i < grown; ++i) {
      TPhase* phase = Clip.Phases[i].Phase;
      phase->Frames.resize(static_cast<size_t>(oldFrameCounts[i]));
    }
    Image->Phases.resize(static_cast<size_t>(oldPhaseCount));
    throw;
  }

  // Drop the old slots.
  for (int32_t i = 0; i < oldPhaseCount; ++i) Image->PutPhase(i, nullptr);
  Image->Phases.erase(Image->Phases.begin(), Image->Phases.begin() + oldPhaseCount);
  for (size_t i = 0; i < Clip.Phases.size(); ++i) {
    TPhase* phase = Clip.Phases[i].Phase;
    for (int32_t j = 0; j < oldFrameCounts[i]; ++j) phase->PutFrame(j, nullptr);
    phase->Frames.erase(phase->Frames.begin(), phase->Frames.begin() + oldFrameCounts[i]);
  }

  // Fill in the stored arrangement.
  size_t next = 0;
  for (size_t i = 0; i < Clip.Phases.size(); ++i) {
    const TImageStructureUndoClip::TPhaseEntry& entry = Clip.Phases[i];
    Image->PutPhase(static_cast<int32_t>(i), entry.Phase);
    TUpdateScope phaseScope(*entry.Phase->Changes);
    for (int32_t j = 0; j < entry.FrameCount; ++j) entry.Phase->PutFrame(j, Clip.Frames[next++]);
    // A phase that lost its frames refreshes its caches too.
    if (entry.FrameCount > 0 || oldFrameCounts[i] > 0) entry.Phase->Changes->Changed(dcPhaseStructure);
    entry.Phase->SetFrameSelection(entry.FrameSelection);
  }
  Image->Changes->Changed(dcImageStructure);
  Image->SetPhaseSelection(Clip.PhaseSelection);
  Clip = std::move(current);
}

TImageConvertUndo::TImageConvertUndo(const std::string& caption, TImage* image, int32_t newPhaseCount,
                                     int32_t oldPhaseCount)
    : TImageStructureUndo(caption, image),
      NewPhases(static_cast<size_t>(newPhaseCount), nullptr),
      OldPhases(static_cast<size_t>(oldPhaseCount), nullptr) {}

TImageConvertUndo::~TImageConvertUndo() {
  for (TPhase* phase : OldPhases) delete phase;
}

void TImageConvertUndo::SetNewPhase(int32_t index, TPhase* phase) {
  NewPhases.at(static_cast<size_t>(index)) = phase;
}

void TImageConvertUndo::SetOldPhase(int32_t index, TPhase* phase) {
  OldPhases.at(static_cast<size_t>(index)) = phase;
}

void TImageConvertUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  TImageStructureUndo::Undo();
  for (TPhase* phase : NewPhases)
    if (phase) EmptyPhaseSlots(phase);
  std::swap(NewPhases, OldPhases);
}

TImageSetIsHeadingUndo::TImageSetIsHeadingUndo(TImage* image)
    : TImageUndo(txtUndoHeading, image), IsHeading(image->IsHeading) {}

void TImageSetIsHeadingUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->IsHeading, IsHeading);
  Image->Changes->Changed(dcImageIsHeading);
  SelectTarget();
}

TImageSetZeroAngleUndo::TImageSetZeroAngleUndo(TImage* image)
    : TImageUndo(txtUndoZeroAngle, image), ZeroAngle(image->ZeroAngle) {}

void TImageSetZeroAngleUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->ZeroAngle, ZeroAngle);
  Image->Changes->Changed(dcImageZeroAngle);
  SelectTarget();
}

TImageSetIsLoopUndo::TImageSetIsLoopUndo(TImage* image)
    : TImageUndo(txtUndoLoop, image), IsLoop(image->IsLoop) {}

void TImageSetIsLoopUndo::Undo() {
  if (!Image) return;
  TUpdateScope scope(*Image->Changes);
  std::swap(Image->IsLoop, IsLoop);
  Image->Changes->Changed(dcImageIsLoop);
  SelectTarget();
}
