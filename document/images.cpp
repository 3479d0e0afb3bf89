/*
 * Keeps an image as an ordered row of owned phases together with its title, flags and selection,
 * and carries out the edits on them. The structural methods check their arguments, open a
 * TUpdateScope, build an undo object only when History is set, and do the work inside
 * RecordedChange. There phases move in and out of slots, the structure change is reported and the
 * selection is set last. In several methods a block of phases may run past the last one and go on
 * at phase 0. RefreshCaches brings derived fields such as CurrentPhase and MaxPhaseSize back in
 * line with the phases.
 */
#include "document/images.h"

#include <cmath>
#include <memory>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/document_undo.h"
#include "document/tree_support.h"
#include "foundation/numbers.h"
#include "foundation/text_conversion.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/undo.h"
#include "raster/pixels.h"

namespace {

// The file name without its folder.
std::string ExtractName(const std::string& path) {
  // The colon counts as a separator too, so a drive prefix without a slash is also cut off.
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

// The setters use Changes without a null check, so it has to exist from construction on.
TImage::TImage() : Changes(std::make_unique<TImageChanges>(this)) {}

// In this order: the history, the phases, the notifier.
TImage::~TImage() {
  History.reset();
  FreeOwnedSlots(Phases);
  Changes.reset();
}

TPhase* TImage::GetPhase(int32_t index) const { return OwnedSlotAt(Phases, index); }

// The replaced phase stays in the local until the method returns, so it is freed only after the
// slot holds the new one.
void TImage::PutPhase(int32_t index, std::unique_ptr<TPhase> phase) {
  std::unique_ptr<TPhase> old = PutOwnedSlot(Phases, this, index, std::move(phase));
}

// Leaves an empty slot behind, so the indexes of the other phases hold until DeleteSlots closes
// the gap.
std::unique_ptr<TPhase> TImage::TakePhase(int32_t index) {
  return PutOwnedSlot(Phases, this, index, nullptr);
}

void TImage::InsertSlots(int32_t index, int32_t count) { InsertEmptySlots(Phases, index, count); }

// Removes slots circularly and frees whatever they still hold; a caller that wants to keep the
// phases takes them out first. With count equal to the number of phases the index does not matter.
void TImage::DeleteSlots(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  if (count == n) {
    Phases.clear();
    return;
  }
  CheckSlotIndex(index, n);
  // With 5 slots, index 3 and count 4, wrapped is 2: slots 3 and 4 go, then 0 and 1, leaving the
  // old slot 2. The tail goes first because erasing at the front would shift index.
  if (index + count > n) {
    const int32_t wrapped = index + count - n;
    Phases.erase(Phases.begin() + index, Phases.end());
    Phases.erase(Phases.begin(), Phases.begin() + wrapped);
  } else {
    Phases.erase(Phases.begin() + index, Phases.begin() + index + count);
  }
  RenumberOwnedSlots(Phases, 0);
}

// The phase is built and filled completely before InsertPhase records the change, so the undo step
// covers only the insertion.
void TImage::InsertNewPhase(int32_t index, bool withFrame, TNewFrameMode frameMode) {
  // Before the copy, as for a new frame: a pending edit goes into its frame first.
  TUpdateScope scope(*Changes);
  auto made = std::make_unique<TPhase>();
  if (withFrame) {
    made->InsertNewFrame(0, nfBlank);
    TFrame* frame = made->GetFrame(0);
    const int32_t n = GetPhaseCount();
    const TFrame* source = nullptr;
    // The neighbour that touches the new phase supplies the picture: the last frame of the phase
    // before, or the first frame of the phase after.
    if (frameMode == nfCopyPreceding && n > 0) {
      TPhase* phase = GetPhase(PrevIndex(index, n));
      if (phase->GetFrameCount() > 0) source = phase->GetFrame(phase->GetFrameCount() - 1);
    } else if (frameMode == nfCopyFollowing && n > 0) {
      TPhase* phase = GetPhase(index);
      if (phase->GetFrameCount() > 0) source = phase->GetFrame(0);
    }
    // A copy mode that finds no frame to copy, as in an image without phases, falls back to a
    // default frame; nfBlank keeps the blank one.
    if (source)
      frame->AssignFrame(source);
    else if (frameMode != nfBlank)
      frame->NewDefault();
  }
  InsertPhase(index, std::move(made));
}

// An index equal to the number of phases appends. The inserted phase becomes the whole selection.
void TImage::InsertPhase(int32_t index, std::unique_ptr<TPhase> phase) {
  if (index < 0 || index > GetPhaseCount()) RaiseListIndexError(index);
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageInsertPhaseUndo(txtUndoInsertPhase, this, index, 1) : nullptr;
  RecordedChange(undo, [&] {
    InsertSlots(index, 1);
    PutPhase(index, std::move(phase));
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{index, 1, index});
  });
}

// A count of zero or less is ignored, while one above the number of phases is an error.
void TImage::DeletePhases(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  CheckSlotIndex(index, n);
  const TRangeSelection old = PhaseSelection;
  TUpdateScope scope(*Changes);
  TImageDeletePhaseUndo* undo = History ? new TImageDeletePhaseUndo(this, index, count) : nullptr;
  RecordedChange(undo, [&] {
    // Walks the block circularly, matching DeleteSlots. Without an undo object each phase is freed
    // at the end of its turn; with one, the undo object takes it over.
    for (int32_t k = 0, i = index; k < count; ++k, i = NextIndex(i, n)) {
      std::unique_ptr<TPhase> phase = TakePhase(i);
      if (undo) undo->AddPhase(std::move(phase));
    }
    DeleteSlots(index, count);
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(SelectionAfterDelete(old, index, count, GetPhaseCount()));
  });
}

// Builds the complete new order as borrowed pointers first and changes the slots only at the end,
// so the early returns and index errors leave the image as it was.
void TImage::MovePhases(int32_t index, int32_t target, int32_t count) {
  if (count == 0) return;
  const int32_t n = GetPhaseCount();
  if (count < 0 || count > n) RaiseListIndexError(count);
  CheckSlotIndex(index, n);
  const std::vector<TPhase*> phases = BorrowedSlots(Phases);
  std::vector<TPhase*> order;
  order.reserve(static_cast<size_t>(n));
  int32_t first = 0;
  if (!IsHeading && index + count <= n) {
    // Here target is a gap between phases, 0 to n, so a gap inside or at the edge of the block
    // means no move.
    if (index <= target && target <= index + count) return;
    if (target < 0 || target > n) RaiseListIndexError(target);
    // Taking the block out shifts later gaps down by count. With 5 phases, index 1, count 2 and
    // target 4, first is 2 and the order becomes 0, 3, 1, 2, 4.
    first = target < index ? target : target - count;
    for (int32_t i = 0; i < n; ++i)
      if (i < index || i >= index + count) order.push_back(phases[static_cast<size_t>(i)]);
    order.insert(order.begin() + first, phases.begin() + index, phases.begin() + index + count);
  } else if (!IsHeading) {
    // The block wraps: phases Index..n-1, then 0..w-1.
    const int32_t w = index + count - n;
    // Only a gap strictly inside the phases that stay, w to index - 1, moves a wrapped block. With
    // 6 phases, index 4, count 3 and target 2, w is 1 and the order becomes 1, 2, 4, 5, 0, 3.
    if (!(w < target && target < index)) return;
    // The block starts at Target where it fits, else as far on as it fits.
    first = IntMin(target, n - count);
    order.assign(phases.begin() + w, phases.begin() + index);
    std::vector<TPhase*> block(phases.begin() + index, phases.end());
    block.insert(block.end(), phases.begin(), phases.begin() + w);
    order.insert(order.begin() + first, block.begin(), block.end());
  } else {
    // For a heading image target is a phase position, not a gap, so n itself is out of range.
    if (index == target) return;
    CheckSlotIndex(target, n);
    // The block at Target onwards, circularly; the other phases keep their
    // order in the positions left, from position 0 on.
    order.assign(static_cast<size_t>(n), nullptr);
    std::vector<bool> moved(static_cast<size_t>(n), false);
    for (int32_t k = 0; k < count; ++k) {
      order[static_cast<size_t>((target + k) % n)] = phases[static_cast<size_t>((index + k) % n)];
      moved[static_cast<size_t>((index + k) % n)] = true;
    }
    // The free positions are exactly as many as the unmoved phases, so the search for an empty one
    // cannot run off the end. With 5 phases, index 0, count 2 and target 3, the order becomes 2,
    // 3, 4, 0, 1.
    size_t free = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (moved[static_cast<size_t>(i)]) continue;
      while (order[free]) ++free;
      order[free] = phases[static_cast<size_t>(i)];
    }
    first = target;
  }
  const TRangeSelection old = PhaseSelection;
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageStructureUndo(txtUndoMovePhases, this) : nullptr;
  RecordedChange(undo, [&] {
    ArrangeOwnedSlots(Phases, this, order);
    Changes->Changed(dcImageStructure);
    // The current phase stays at the end of the block where it was: the first if it was the first
    // of the old selection, otherwise the last. The modulo covers a heading block that wraps.
    const int32_t last = (first + count - 1) % n;
    SetPhaseSelection(TRangeSelection{first, count, old.Current == old.First ? first : last});
  });
}

// Joins the frames of all phases, in order, into one new phase. The slots are counted beforehand:
// phases of 2 and 3 frames give 5 slots, filled from 0 to 4 by the running k.
void TImage::ConvertPhasesToFrames() {
  const int32_t n = GetPhaseCount();
  int32_t total = 0;
  for (const auto& phase : Phases) total += phase->GetFrameCount();
  TUpdateScope scope(*Changes);
  TImageConvertUndo* undo = History ? new TImageConvertUndo(txtUndoPhasesToFrames, this, 1, n) : nullptr;
  RecordedChange(undo, [&] {
    auto joined = std::make_unique<TPhase>();
    joined->InsertSlots(0, total);
    std::vector<std::unique_ptr<TPhase>> old;
    old.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) old.push_back(TakePhase(i));
    DeleteSlots(0, n);
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
      TPhase* phase = old[static_cast<size_t>(i)].get();
      for (int32_t j = 0; j < phase->GetFrameCount(); ++j) joined->PutFrame(k++, phase->TakeFrame(j));
      EmptyPhaseSlots(phase);
      if (undo)
        undo->SetOldPhase(i, std::move(old[static_cast<size_t>(i)]));
      else
        old[static_cast<size_t>(i)].reset();
    }
    joined->SetFrameSelection(TRangeSelection{0, total, 0});
    InsertSlots(0, 1);
    TPhase* phase = joined.get();
    PutPhase(0, std::move(joined));
    // The undo object gets a plain pointer to the new phase, since the image owns it, but takes
    // over the emptied old phases.
    if (undo) undo->SetNewPhase(0, phase);
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{0, 1, 0});
  });
}

// Gives each frame of the block a phase of its own, so count phases become total phases; a phase
// without frames simply disappears.
void TImage::ConvertFramesToPhases(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  CheckSlotIndex(index, n);
  const std::vector<TPhase*> phases = BorrowedSlots(Phases);
  std::vector<TPhase*> block;
  int32_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    block.push_back(phases[static_cast<size_t>((index + k) % n)]);
    total += block.back()->GetFrameCount();
  }
  TUpdateScope scope(*Changes);
  TImageConvertUndo* undo =
      History ? new TImageConvertUndo(txtUndoFramesToPhases, this, total, count) : nullptr;
  RecordedChange(undo, [&] {
    // Everything that allocates comes first, so that no frame is moved unless all fit.
    std::vector<std::unique_ptr<TPhase>> fresh;
    fresh.reserve(static_cast<size_t>(total));
    for (int32_t k = 0; k < total; ++k) {
      fresh.push_back(std::make_unique<TPhase>());
      fresh.back()->InsertSlots(0, 1);
    }
    std::vector<TPhase*> order;
    order.reserve(static_cast<size_t>(n - count + total));
    int32_t first;
    if (index + count <= n) {
      // The new phases take the block's place.
      first = index;
      order.assign(phases.begin(), phases.begin() + index);
      for (auto& phase : fresh) order.push_back(phase.get());
      order.insert(order.end(), phases.begin() + index + count, phases.end());
    } else {
      // A block that wraps: the other phases keep their order, the new ones follow them.
      const int32_t w = index + count - n;
      // With 5 phases, index 3 and count 3, w is 1: phases 1 and 2 stay in front and the new ones
      // start at position 2.
      order.assign(phases.begin() + w, phases.begin() + index);
      first = static_cast<int32_t>(order.size());
      for (auto& phase : fresh) order.push_back(phase.get());
    }
    // Holds old and new phases together while the slots are rebuilt, so that each can be fetched
    // by its pointer in the new order. The reserves belong to the allocation done before any frame
    // moves.
    TTakenItems<TPhase> taken;
    taken.Reserve(static_cast<size_t>(n + total));
    Phases.reserve(order.size());
    int32_t k = 0;
    for (TPhase* phase : block)
      for (int32_t j = 0; j < phase->GetFrameCount(); ++j, ++k) {
        fresh[static_cast<size_t>(k)]->PutFrame(0, phase->TakeFrame(j));
        fresh[static_cast<size_t>(k)]->SetFrameSelection(TRangeSelection{0, 1, 0});
      }
    for (int32_t i = 0; i < n; ++i) taken.Add(TakePhase(i));
    for (k = 0; k < total; ++k) {
      if (undo) undo->SetNewPhase(k, fresh[static_cast<size_t>(k)].get());
      taken.Add(std::move(fresh[static_cast<size_t>(k)]));
    }
    Phases.clear();
    Phases.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) PutPhase(static_cast<int32_t>(i), taken.Take(order[i]));
    // What is left in taken now is the converted block. Its emptied phases go to the undo object,
    // or are freed here when there is none.
    for (k = 0; k < count; ++k) {
      TPhase* phase = block[static_cast<size_t>(k)];
      std::unique_ptr<TPhase> old = taken.Take(phase);
      EmptyPhaseSlots(phase);
      if (undo) undo->SetOldPhase(k, std::move(old));
    }
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{first, total, first});
  });
}

// Records no undo step. An unchanged selection returns without a report, which is why the
// structural methods report dcImageStructure themselves.
void TImage::SetPhaseSelection(const TRangeSelection& selection) {
  if (selection == PhaseSelection) return;
  TUpdateScope scope(*Changes);
  PhaseSelection = selection;
  Changes->Changed(dcImagePhaseSelection);
}

// Derives the title from the name and number, without an undo step. Number 2 turns a file called
// walk into "walk <2>", and an untitled image gets " 2" after the untitled text.
void TImage::SetFileName(const std::string& fileName, int32_t duplicateNumber, bool renumber) {
  if (fileName == FileName && duplicateNumber == DuplicateNumber) return;
  TUpdateScope scope(*Changes);
  const bool withRenumber = renumber && Owner;
  const std::string oldName = FileName;
  FileName = fileName;
  DuplicateNumber = duplicateNumber;
  if (!FileName.empty()) {
    std::string name = ExtractName(FileName);
    size_t dot = name.find_last_of('.');
    // Only the document extension is dropped; any other one stays visible in the title.
    if (dot != std::string::npos && SameKeyText(name.substr(dot), txtDocumentExtension)) name.erase(dot);
    if (DuplicateNumber > 0) name += " <" + std::to_string(DuplicateNumber) + ">";
    Title = name;
  } else {
    Title = txtUntitled;
    if (DuplicateNumber > 0) Title += " " + std::to_string(DuplicateNumber);
  }
  // The image leaves the group sharing the old name and joins that of the new one, so both are
  // renumbered, after its own fields are set.
  if (withRenumber) {
    Owner->RenumberTitles(oldName);
    Owner->RenumberTitles(fileName);
  }
  Changes->Changed(dcImageFileName);
}

// The flag also changes how MovePhases reads its target and whether a moved block may wrap.
void TImage::SetIsHeading(bool value) {
  if (value == IsHeading) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageSetIsHeadingUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    IsHeading = value;
    Changes->Changed(dcImageIsHeading);
  });
}

void TImage::SetZeroAngle(double value) {
  // fmod in place of repeated steps of 360: exact, and no endless loop on a huge angle.
  if (!std::isfinite(value)) value = 0;
  // The result keeps the sign of value: 725 gives 5, and -30 gives -30, which the next step turns
  // into 330.
  value = std::fmod(value, 360.0);
  if (value < 0) value += 360.0;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0 to keep
  // the range from 0 up to but not including 360.
  if (value >= 360.0) value -= 360.0;
  if (value == ZeroAngle) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageSetZeroAngleUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    ZeroAngle = value;
    Changes->Changed(dcImageZeroAngle);
  });
}

void TImage::SetIsLoop(bool value) {
  if (value == IsLoop) return;
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageSetIsLoopUndo(this) : nullptr;
  RecordedChange(undo, [&] {
    IsLoop = value;
    Changes->Changed(dcImageIsLoop);
  });
}

// Empty slots and phases without frames pass, so an image without phases gives true.
bool TImage::IsOneFramePerPhase() const {
  for (const auto& phase : Phases)
    if (phase && phase->GetFrameCount() > 1) return false;
  return true;
}

// Reads the cached MaxFrameSize, CurrentFrame and FrameSelection of the phases, so those must be
// up to date first.
void TImage::RefreshCaches(int32_t flags) {
  if (flags & dcmImageModified) {
    IsModified = true;
    IsUntouched = false;
  }
  if (flags & dcmCurrentObjects) {
    const int32_t current = PhaseSelection.Current;
    // There is a current phase only when exactly one is selected and its index is valid; otherwise
    // the frame selection and current frame are cleared too.
    CurrentPhase = PhaseSelection.Count == 1 && current >= 0 && current < GetPhaseCount()
                       ? Phases[static_cast<size_t>(current)].get()
                       : nullptr;
    if (CurrentPhase) {
      FrameSelection = CurrentPhase->FrameSelection;
      CurrentFrame = CurrentPhase->CurrentFrame;
    } else {
      FrameSelection = TRangeSelection{};
      CurrentFrame = nullptr;
    }
  }
  // Done whatever the flags are. Width and height are taken separately, so phases of 100 x 50 and
  // 60 x 80 give 100 x 80.
  TSize size;
  for (const auto& phase : Phases)
    if (phase) {
      size.cx = IntMax(size.cx, phase->MaxFrameSize.cx);
      size.cy = IntMax(size.cy, phase->MaxFrameSize.cy);
    }
  if (size == MaxPhaseSize) return;
  MaxPhaseSize = size;
  // A changed maximum drops the thumbnails of all phases, not just of the phase that caused it.
  for (const auto& phase : Phases)
    if (phase) phase->DropThumbnail();
}
