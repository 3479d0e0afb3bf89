/*
 * Keeps a list of documents in order, with its selection and the current image, phase and frame.
 * The slot methods open no bracket and report nothing, so their callers must do both. InsertImage,
 * DeleteImages and MoveImages show the pattern: check the range, open the bracket, rearrange the
 * slots, report flags, set the selection. RefreshCaches then derives the current objects when the
 * change is delivered. The enumerating methods share one walk over the selected phases, and their
 * frame pointers are borrowed.
 */
#include "document/document_list.h"

#include <memory>

#include "document/document_changes.h"
#include "document/image_defaults.h"
#include "document/tree_support.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/undo.h"

TImages* Images = nullptr;

void InitializeImages() {
  if (!Images) Images = new TImages(true);
}

void FinalizeImages() {
  ImageDefaults.SetPaperGraphic(nullptr);
  delete Images;
  // Cleared so that InitializeImages, which keeps an existing list, can create a new one later.
  Images = nullptr;
  ImageDefaults.PaperFileName.clear();
}

TImages::TImages(bool withUndo) : WithUndo(withUndo), Changes(std::make_unique<TImagesChanges>(this)) {}

// The images go before the notifier they report to.
TImages::~TImages() {
  FreeOwnedSlots(ImageList);
  Changes.reset();
}

TImage* TImages::GetImage(int32_t index) const { return OwnedSlotAt(ImageList, index); }

void TImages::PutImage(int32_t index, std::unique_ptr<TImage> image) {
  // The replaced image, if there was one, is held by old and freed on return.
  std::unique_ptr<TImage> old = PutOwnedSlot(ImageList, this, index, std::move(image));
}

std::unique_ptr<TImage> TImages::TakeImage(int32_t index) {
  // The slot stays behind empty, and the caller has to refill it or remove it with DeleteSlots
  // before others read the list.
  return PutOwnedSlot(ImageList, this, index, nullptr);
}

void TImages::InsertSlots(int32_t index, int32_t count) { InsertEmptySlots(ImageList, index, count); }

void TImages::DeleteSlots(int32_t index, int32_t count) { EraseOwnedSlots(ImageList, index, count); }

void TImages::NewImage(int32_t index, bool withPhase, bool withFrame, TNewFrameMode frameMode) {
  auto made = std::make_unique<TImage>();
  if (withPhase) made->InsertNewPhase(0, withFrame, frameMode);
  // Set after the phase has been inserted, so that this first insertion does not count as a
  // modification of the new document.
  made->IsModified = false;
  made->IsUntouched = true;
  InsertImage(index, std::move(made));
}

void TImages::InsertImage(int32_t index, std::unique_ptr<TImage> image) {
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > GetImageCount()) RaiseListIndexError(index);
  TUpdateScope scope(*Changes);
  if (WithUndo && !image->History) image->History = std::make_unique<TUndoHistory>();
  InsertSlots(index, 1);
  PutImage(index, std::move(image));
  Changes->Changed(dcAll);
  SetImageSelection(TRangeSelection{index, 1, index});
}

void TImages::DeleteImages(int32_t index, int32_t count) {
  if (count <= 0) return;
  // With five images, index 3 and count 3 fail, because 3 is more than the 2 images left, and the
  // error names index 5.
  if (index < 0 || count > GetImageCount() - index)
    RaiseListIndexError(index < 0 ? index : index + count - 1);
  // Copied before anything is removed, because SelectionAfterDelete works from the old selection
  // together with the new image count.
  const TRangeSelection old = ImageSelection;
  TUpdateScope scope(*Changes);
  for (int32_t i = index; i < index + count; ++i) TakeImage(i).reset();
  DeleteSlots(index, count);
  Changes->Changed(dcAll);
  SetImageSelection(SelectionAfterDelete(old, index, count, GetImageCount()));
}

// The target is a gap between images, counted before the move, from 0 to the image count. Moving
// two images from index 1 to target 4 in a list of five gives t = 4 - 2 = 2 and the order 0, 3, 1,
// 2, 4. A target inside or at either edge of the moved block changes nothing and returns early.
void TImages::MoveImages(int32_t index, int32_t target, int32_t count) {
  if (count == 0 || (index <= target && target <= index + count)) return;
  const int32_t n = GetImageCount();
  if (count < 0 || index < 0 || count > n - index) RaiseListIndexError(index);
  if (target < 0 || target > n) RaiseListIndexError(target);
  const TRangeSelection old = ImageSelection;
  TUpdateScope scope(*Changes);
  const int32_t t = target < index ? target : target - count;
  const std::vector<TImage*> images = BorrowedSlots(ImageList);
  std::vector<TImage*> order;
  order.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    if (i < index || i >= index + count) order.push_back(images[static_cast<size_t>(i)]);
  order.insert(order.begin() + t, images.begin() + index, images.begin() + index + count);
  // The order must hold each image of the list exactly once, as these are borrowed pointers to the
  // images the slots own.
  ArrangeOwnedSlots(ImageList, this, order);
  Changes->Changed(dcPhaseStructure);
  // The moved block becomes the selection, and its current end is kept: first if the first was
  // current before, otherwise last.
  SetImageSelection(TRangeSelection{t, count, old.Current == old.First ? t : t + count - 1});
}

void TImages::SetImageSelection(const TRangeSelection& selection) {
  if (selection == ImageSelection) return;
  TUpdateScope scope(*Changes);
  ImageSelection = selection;
  Changes->Changed(dcImagesImageSelection);
}

void TImages::SetPhaseSelection(const TRangeSelection& selection) {
  // Without a single current image there is nothing to select in, and the call does nothing.
  if (CurrentImage) CurrentImage->SetPhaseSelection(selection);
}

void TImages::SetFrameSelection(const TRangeSelection& selection) {
  if (CurrentPhase) CurrentPhase->SetFrameSelection(selection);
}

// A lower level is filled in only while exactly one item is selected above it. One image with
// three selected phases gives a phase range and leaves the frame fields at their defaults; one
// image with one phase gives a frame range as well.
TImagesSelection TImages::GetSelection() const {
  TImagesSelection s;
  s.ImageFirst = ImageSelection.First;
  s.ImageCount = ImageSelection.Count;
  if (s.ImageCount == 1) {
    s.AllPhases = false;
    s.PhaseFirst = PhaseSelection.First;
    s.PhaseCount = PhaseSelection.Count;
    if (s.PhaseCount == 1) {
      s.AllFrames = false;
      s.FrameFirst = FrameSelection.First;
      s.FrameCount = FrameSelection.Count;
    }
  }
  return s;
}

namespace {

// Calls Visit for every phase the selection covers, in order, until it returns false.
template <typename Visit>
void ForEachSelectedPhase(const TImages& images, const TImagesSelection& s, Visit&& visit) {
  for (int32_t i = s.ImageFirst; i < s.ImageFirst + s.ImageCount; ++i) {
    const TImage* image = images.GetImage(i);
    const int32_t n = image->GetPhaseCount();
    // An image without phases is skipped, which also keeps the remainder below from dividing by
    // zero.
    if (n == 0) continue;
    if (s.AllPhases) {
      for (int32_t p = 0; p < n; ++p)
        if (!visit(image->GetPhase(p))) return;
    } else {
      // Brings any start, even a negative one, into 0..n-1: a start of -1 with eight phases
      // becomes 7.
      int32_t p = ((s.PhaseFirst % n) + n) % n;
      for (int32_t k = 0; k < s.PhaseCount; ++k, p = NextIndex(p, n))
        if (!visit(image->GetPhase(p))) return;
    }
  }
}

}  // namespace

int32_t TImages::CountSelectedFrames(const TImagesSelection& selection) const {
  int32_t count = 0;
  ForEachSelectedPhase(*this, selection, [&](const TPhase* phase) {
    // Without AllFrames the length of the range is added for each phase, so three phases with
    // FrameCount 2 count as 6.
    count += selection.AllFrames ? phase->GetFrameCount() : selection.FrameCount;
    return true;
  });
  return count;
}

std::vector<TFrame*> TImages::GetSelectedFrames(const TImagesSelection& selection) const {
  std::vector<TFrame*> frames;
  ForEachSelectedPhase(*this, selection, [&](const TPhase* phase) {
    if (selection.AllFrames)
      for (const auto& frame : phase->Frames) frames.push_back(frame.get());
    else
      for (int32_t f = selection.FrameFirst; f < selection.FrameFirst + selection.FrameCount; ++f)
        frames.push_back(phase->GetFrame(f));
    return true;
  });
  return frames;
}

TFrame* TImages::FirstSelectedFrame(const TImagesSelection& selection) const {
  TFrame* result = nullptr;
  ForEachSelectedPhase(*this, selection, [&](const TPhase* phase) {
    // Returning true moves on to the next phase, so empty phases are passed over; the first frame
    // found ends the walk. The result is null when no phase yields one.
    if (phase->GetFrameCount() == 0) return true;
    if (selection.AllFrames) {
      result = phase->GetFrame(0);
    } else {
      if (selection.FrameCount <= 0) return true;
      result = phase->GetFrame(selection.FrameFirst);
    }
    return false;
  });
  return result;
}

// File names are compared exactly: a.png and A.png are two files here.
void TImages::RenumberTitles(const std::string& fileName) {
  int32_t last = -1, matches = 0;
  for (int32_t i = 0; i < GetImageCount(); ++i)
    if (ImageList[static_cast<size_t>(i)]->FileName == fileName) {
      last = i;
      ++matches;
    }
  if (last < 0) return;
  // A file open only once gets number 0. Several images with the same name, or any with an empty
  // name, are numbered from 1 in list order, so numbers 1 and 3 become 1 and 2.
  if (!fileName.empty() && matches == 1) {
    TImage* image = ImageList[static_cast<size_t>(last)].get();
    image->SetFileName(image->FileName, 0, false);
    return;
  }
  // Numbers already in order open no bracket: every change of the documents
  // puts a tool's edit still lying over the picture into it.
  int32_t expected = 1;
  bool inOrder = true;
  for (const auto& image : ImageList)
    if (image->FileName == fileName) inOrder = inOrder && image->DuplicateNumber == expected++;
  if (inOrder) return;
  TUpdateScope scope(*Changes);
  int32_t number = 1;
  for (const auto& image : ImageList)
    if (image->FileName == fileName) image->SetFileName(image->FileName, number++, false);
}

void TImages::RefreshCaches(int32_t flags) {
  // Flags outside the mask cannot alter which objects are current. A changed delay, 0x20, shares
  // no bit with 0xFE8FFFC0 and returns here, while a new frame selection, 0x800, goes on.
  if (!(flags & dcmCurrentObjects)) return;
  const int32_t current = ImageSelection.Current;
  // There is a current image only while exactly one is selected and its index lies in the list;
  // after a deletion the stored index may not.
  CurrentImage = ImageSelection.Count == 1 && current >= 0 && current < GetImageCount()
                     ? ImageList[static_cast<size_t>(current)].get()
                     : nullptr;
  if (CurrentImage) {
    // The image's and phase's own cached values are copied, so they must be up to date by now; the
    // nested notifiers see to that by refreshing their owner before they pass a change up.
    PhaseSelection = CurrentImage->PhaseSelection;
    CurrentPhase = CurrentImage->CurrentPhase;
  } else {
    PhaseSelection = TRangeSelection{};
    CurrentPhase = nullptr;
  }
  if (CurrentPhase) {
    FrameSelection = CurrentPhase->FrameSelection;
    CurrentFrame = CurrentPhase->CurrentFrame;
  } else {
    FrameSelection = TRangeSelection{};
    CurrentFrame = nullptr;
  }
}
