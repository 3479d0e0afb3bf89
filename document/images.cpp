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
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

TImage::TImage() : Changes(std::make_unique<TImageChanges>(this)) {}

// In this order: the history, the phases, the notifier.
TImage::~TImage() {
  History.reset();
  FreeOwnedSlots(Phases);
  Changes.reset();
}

TPhase* TImage::GetPhase(int32_t index) const {
  CheckSlotIndex(index, GetPhaseCount());
  return Phases[static_cast<size_t>(index)];
}

void TImage::PutPhase(int32_t index, TPhase* phase) { PutOwnedSlot(Phases, this, index, phase); }

void TImage::InsertSlots(int32_t index, int32_t count) { InsertEmptySlots(Phases, index, count); }

void TImage::DeleteSlots(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  if (count == n) {
    Phases.clear();
    return;
  }
  CheckSlotIndex(index, n);
  if (index + count > n) {
    const int32_t wrapped = index + count - n;
    Phases.erase(Phases.begin() + index, Phases.end());
    Phases.erase(Phases.begin(), Phases.begin() + wrapped);
  } else {
    Phases.erase(Phases.begin() + index, Phases.begin() + index + count);
  }
  for (int32_t i = 0; i < GetPhaseCount(); ++i)
    if (TPhase* phase = Phases[static_cast<size_t>(i)]) phase->Index = i;
}

void TImage::InsertNewPhase(int32_t index, bool withFrame, TNewFrameMode frameMode) {
  auto made = std::make_unique<TPhase>();
  if (withFrame) {
    made->InsertNewFrame(0, nfBlank);
    TFrame* frame = made->GetFrame(0);
    const int32_t n = GetPhaseCount();
    const TFrame* source = nullptr;
    if (frameMode == nfCopyPreceding && n > 0) {
      TPhase* phase = GetPhase(PrevIndex(index, n));
      if (phase->GetFrameCount() > 0) source = phase->GetFrame(phase->GetFrameCount() - 1);
    } else if (frameMode == nfCopyFollowing && n > 0) {
      TPhase* phase = GetPhase(index);
      if (phase->GetFrameCount() > 0) source = phase->GetFrame(0);
    }
    if (source)
      frame->AssignFrame(source);
    else if (frameMode != nfBlank)
      frame->NewDefault();
  }
  TPhase* phase = made.release();
  try {
    InsertPhase(index, phase);
  } catch (...) {
    if (phase->Owner != this) delete phase;
    throw;
  }
}

void TImage::InsertPhase(int32_t index, TPhase* phase) {
  if (index < 0 || index > GetPhaseCount()) RaiseListIndexError(index);
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageInsertPhaseUndo(txtUndoInsertPhase, this, index, 1) : nullptr;
  RecordedChange(undo, [&] {
    InsertSlots(index, 1);
    PutPhase(index, phase);
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{index, 1, index});
  });
}

void TImage::DeletePhases(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  CheckSlotIndex(index, n);
  const TRangeSelection old = PhaseSelection;
  TUpdateScope scope(*Changes);
  TImageDeletePhaseUndo* undo = History ? new TImageDeletePhaseUndo(this, index, count) : nullptr;
  RecordedChange(undo, [&] {
    for (int32_t k = 0, i = index; k < count; ++k, i = NextIndex(i, n)) {
      TPhase* phase = Phases[static_cast<size_t>(i)];
      PutPhase(i, nullptr);
      if (undo)
        undo->AddPhase(phase);
      else
        delete phase;
    }
    DeleteSlots(index, count);
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(SelectionAfterDelete(old, index, count, GetPhaseCount()));
  });
}

void TImage::MovePhases(int32_t index, int32_t target, int32_t count) {
  if (count == 0) return;
  const int32_t n = GetPhaseCount();
  if (count < 0 || count > n) RaiseListIndexError(count);
  CheckSlotIndex(index, n);
  std::vector<TPhase*> order;
  order.reserve(static_cast<size_t>(n));
  int32_t first = 0;
  if (!IsHeading && index + count <= n) {
    if (index <= target && target <= index + count) return;
    if (target < 0 || target > n) RaiseListIndexError(target);
    first = target < index ? target : target - count;
    for (int32_t i = 0; i < n; ++i)
      if (i < index || i >= index + count) order.push_back(Phases[static_cast<size_t>(i)]);
    order.insert(order.begin() + first, Phases.begin() + index, Phases.begin() + index + count);
  } else if (!IsHeading) {
    // The block wraps: phases Index..n-1, then 0..w-1.
    const int32_t w = index + count - n;
    if (!(w < target && target < index)) return;
    // The block starts at Target where it fits, else as far on as it fits.
    first = IntMin(target, n - count);
    order.assign(Phases.begin() + w, Phases.begin() + index);
    std::vector<TPhase*> block(Phases.begin() + index, Phases.end());
    block.insert(block.end(), Phases.begin(), Phases.begin() + w);
    order.insert(order.begin() + first, block.begin(), block.end());
  } else {
    if (index == target) return;
    CheckSlotIndex(target, n);
    // The block at Target onwards, circularly; the other phases keep their
    // order in the positions left, from position 0 on.
    order.assign(static_cast<size_t>(n), nullptr);
    std::vector<bool> moved(static_cast<size_t>(n), false);
    for (int32_t k = 0; k < count; ++k) {
      order[static_cast<size_t>((target + k) % n)] = Phases[static_cast<size_t>((index + k) % n)];
      moved[static_cast<size_t>((index + k) % n)] = true;
    }
    size_t free = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (moved[static_cast<size_t>(i)]) continue;
      while (order[free]) ++free;
      order[free] = Phases[static_cast<size_t>(i)];
    }
    first = target;
  }
  const TRangeSelection old = PhaseSelection;
  TUpdateScope scope(*Changes);
  TUndo* undo = History ? new TImageStructureUndo(txtUndoMovePhases, this) : nullptr;
  RecordedChange(undo, [&] {
    for (int32_t i = 0; i < n; ++i) PutPhase(i, nullptr);
    for (int32_t i = 0; i < n; ++i) PutPhase(i, order[static_cast<size_t>(i)]);
    Changes->Changed(dcImageStructure);
    const int32_t last = (first + count - 1) % n;
    SetPhaseSelection(TRangeSelection{first, count, old.Current == old.First ? first : last});
  });
}

void TImage::ConvertPhasesToFrames() {
  const int32_t n = GetPhaseCount();
  int32_t total = 0;
  for (TPhase* phase : Phases) total += phase->GetFrameCount();
  TUpdateScope scope(*Changes);
  TImageConvertUndo* undo = History ? new TImageConvertUndo(txtUndoPhasesToFrames, this, 1, n) : nullptr;
  RecordedChange(undo, [&] {
    auto joined = std::make_unique<TPhase>();
    joined->InsertSlots(0, total);
    const std::vector<TPhase*> old = Phases;
    for (int32_t i = 0; i < n; ++i) PutPhase(i, nullptr);
    DeleteSlots(0, n);
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
      TPhase* phase = old[static_cast<size_t>(i)];
      for (int32_t j = 0; j < phase->GetFrameCount(); ++j) {
        TFrame* frame = phase->Frames[static_cast<size_t>(j)];
        phase->PutFrame(j, nullptr);
        joined->PutFrame(k++, frame);
      }
      EmptyPhaseSlots(phase);
      if (undo)
        undo->SetOldPhase(i, phase);
      else
        delete phase;
    }
    joined->SetFrameSelection(TRangeSelection{0, total, 0});
    InsertSlots(0, 1);
    TPhase* phase = joined.release();
    PutPhase(0, phase);
    if (undo) undo->SetNewPhase(0, phase);
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{0, 1, 0});
  });
}

void TImage::ConvertFramesToPhases(int32_t index, int32_t count) {
  const int32_t n = GetPhaseCount();
  if (count <= 0) return;
  if (count > n) RaiseListIndexError(count - 1);
  CheckSlotIndex(index, n);
  std::vector<TPhase*> block;
  int32_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    block.push_back(Phases[static_cast<size_t>((index + k) % n)]);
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
      order.assign(Phases.begin(), Phases.begin() + index);
      for (auto& phase : fresh) order.push_back(phase.get());
      order.insert(order.end(), Phases.begin() + index + count, Phases.end());
    } else {
      // A block that wraps: the other phases keep their order, the new ones follow them.
      const int32_t w = index + count - n;
      order.assign(Phases.begin() + w, Phases.begin() + index);
      first = static_cast<int32_t>(order.size());
      for (auto& phase : fresh) order.push_back(phase.get());
    }
    int32_t k = 0;
    for (TPhase* phase : block)
      for (int32_t j = 0; j < phase->GetFrameCount(); ++j, ++k) {
        TFrame* frame = phase->Frames[static_cast<size_t>(j)];
        phase->PutFrame(j, nullptr);
        fresh[static_cast<size_t>(k)]->PutFrame(0, frame);
        fresh[static_cast<size_t>(k)]->SetFrameSelection(TRangeSelection{0, 1, 0});
      }
    for (int32_t i = 0; i < n; ++i) PutPhase(i, nullptr);
    Phases.assign(order.size(), nullptr);
    for (size_t i = 0; i < order.size(); ++i) PutPhase(static_cast<int32_t>(i), order[i]);
    for (k = 0; k < total; ++k) {
      TPhase* phase = fresh[static_cast<size_t>(k)].release();
      if (undo) undo->SetNewPhase(k, phase);
    }
    for (k = 0; k < count; ++k) {
      TPhase* phase = block[static_cast<size_t>(k)];
      EmptyPhaseSlots(phase);
      if (undo)
        undo->SetOldPhase(k, phase);
      else
        delete phase;
    }
    Changes->Changed(dcImageStructure);
    SetPhaseSelection(TRangeSelection{first, total, first});
  });
}

void TImage::SetPhaseSelection(const TRangeSelection& selection) {
  if (selection == PhaseSelection) return;
  TUpdateScope scope(*Changes);
  PhaseSelection = selection;
  Changes->Changed(dcImagePhaseSelection);
}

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
    if (dot != std::string::npos && SameKeyText(name.substr(dot), txtDocumentExtension)) name.erase(dot);
    if (DuplicateNumber > 0) name += " <" + std::to_string(DuplicateNumber) + ">";
    Title = name;
  } else {
    Title = txtUntitled;
    if (DuplicateNumber > 0) Title += " " + std::to_string(DuplicateNumber);
  }
  if (withRenumber) {
    Owner->RenumberTitles(oldName);
    Owner->RenumberTitles(fileName);
  }
  Changes->Changed(dcImageFileName);
}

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
  value = std::fmod(value, 360.0);
  if (value < 0) value += 360.0;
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

bool TImage::IsOneFramePerPhase() const {
  for (TPhase* phase : Phases)
    if (phase && phase->GetFrameCount() > 1) return false;
  return true;
}

void TImage::RefreshCaches(int32_t flags) {
  if (flags & dcmImageModified) {
    IsModified = true;
    IsUntouched = false;
  }
  if (flags & dcmCurrentObjects) {
    const int32_t current = PhaseSelection.Current;
    CurrentPhase = PhaseSelection.Count == 1 && current >= 0 && current < GetPhaseCount()
                       ? Phases[static_cast<size_t>(current)]
                       : nullptr;
    if (CurrentPhase) {
      FrameSelection = CurrentPhase->FrameSelection;
      CurrentFrame = CurrentPhase->CurrentFrame;
    } else {
      FrameSelection = TRangeSelection{};
      CurrentFrame = nullptr;
    }
  }
  TSize size;
  for (TPhase* phase : Phases)
    if (phase) {
      size.cx = IntMax(size.cx, phase->MaxFrameSize.cx);
      size.cy = IntMax(size.cy, phase->MaxFrameSize.cy);
    }
  if (size == MaxPhaseSize) return;
  MaxPhaseSize = size;
  for (TPhase* phase : Phases)
    if (phase) phase->DropThumbnail();
}
