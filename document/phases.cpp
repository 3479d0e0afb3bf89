/*
 * Edits a phase's ordered frames in two layers. Slot primitives change ownership and numbering and
 * report nothing themselves. The operations above them check the range, open a TUpdateScope, make
 * an undo record when there is a history, and do the slot work inside RecordedChange, where they
 * also report dcPhaseStructure and set the new selection. The notifier comes back through
 * RefreshCaches to bring the borrowed CurrentFrame and the largest frame size into line with the
 * slots.
 */
#include "document/phases.h"

#include <memory>

#include "document/document_changes.h"
#include "document/document_undo.h"
#include "document/images.h"
#include "document/tree_support.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "foundation/undo.h"
#include "raster/pixels.h"

TPhase::TPhase() : Changes(std::make_unique<TPhaseChanges>(this)) {}

// The frames go first and the notifier last, after the undo records have
// forgotten the phase.
TPhase::~TPhase() {
  FreeOwnedSlots(Frames);
  Thumbnail.reset();
  ForgetInUndoRecords(this);
  Changes.reset();
}

TFrame* TPhase::GetFrame(int32_t index) const { return OwnedSlotAt(Frames, index); }

void TPhase::PutFrame(int32_t index, std::unique_ptr<TFrame> frame) {
  // The replaced frame is held until the function ends, so it is destroyed only after the slot has
  // its new one.
  std::unique_ptr<TFrame> old = PutOwnedSlot(Frames, this, index, std::move(frame));
}

// The slot stays behind empty, so the count and later indexes do not change; the caller must fill
// it or remove it with DeleteSlots.
std::unique_ptr<TFrame> TPhase::TakeFrame(int32_t index) {
  return PutOwnedSlot(Frames, this, index, nullptr);
}

void TPhase::InsertSlots(int32_t index, int32_t count) { InsertEmptySlots(Frames, index, count); }

void TPhase::DeleteSlots(int32_t index, int32_t count) { EraseOwnedSlots(Frames, index, count); }

void TPhase::InsertNewFrame(int32_t index, TNewFrameMode mode) {
  // Opened before the copy is taken: an edit still lying over the picture (a
  // float, typed text) goes into the frame when the documents begin to change,
  // and the copy shows what the user sees.
  TUpdateScope scope(*Changes);
  auto made = std::make_unique<TFrame>();
  const int32_t n = GetFrameCount();
  switch (mode) {
    case nfDefault:
      made->NewDefault();
      break;
    case nfCopyPreceding:
      if (n > 0)
        made->AssignFrame(GetFrame(PrevIndex(index, n)));
      else
        made->NewDefault();
      break;
    case nfCopyFollowing:
      if (n > 0)
        made->AssignFrame(GetFrame(index));
      else
        made->NewDefault();
      break;
    default:
      break;
  }
  InsertFrame(index, std::move(made));
}

// Index may equal the frame count, which appends. The slot is opened before PutFrame, which would
// otherwise replace and free the frame now at Index.
void TPhase::InsertFrame(int32_t index, std::unique_ptr<TFrame> frame) {
  if (index < 0 || index > GetFrameCount()) RaiseListIndexError(index);
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TPhaseInsertFrameUndo(txtUndoInsertFrame, this, index, 1) : nullptr;
  RecordedChange(undo, [&] {
    InsertSlots(index, 1);
    PutFrame(index, std::move(frame));
    Changes->Changed(dcPhaseStructure);
    SetFrameSelection(TRangeSelection{index, 1, index});
  });
}

void TPhase::DeleteFrames(int32_t index, int32_t count) {
  if (count <= 0) return;
  if (index < 0 || count > GetFrameCount() - index)
    RaiseListIndexError(index < 0 ? index : index + count - 1);
  const TRangeSelection old = FrameSelection;
  TUpdateScope scope(*Changes);
  TPhaseDeleteFrameUndo* undo = GetHistory() ? new TPhaseDeleteFrameUndo(this, index, count) : nullptr;
  RecordedChange(undo, [&] {
    // With an undo record the frames move into it and live on; without one each is freed at the
    // end of its turn. Indexes hold still until DeleteSlots.
    for (int32_t i = index; i < index + count; ++i) {
      std::unique_ptr<TFrame> frame = TakeFrame(i);
      if (undo) undo->AddFrame(std::move(frame));
    }
    DeleteSlots(index, count);
    Changes->Changed(dcPhaseStructure);
    // The old selection was copied before the change, while the count passed here is already the
    // reduced one.
    SetFrameSelection(SelectionAfterDelete(old, index, count, GetFrameCount()));
  });
}

void TPhase::MoveFrames(int32_t index, int32_t target, int32_t count) {
  if (count == 0 || (index <= target && target <= index + count)) return;
  const int32_t n = GetFrameCount();
  if (count < 0 || index < 0 || count > n - index) RaiseListIndexError(index);
  if (target < 0 || target > n) RaiseListIndexError(target);
  const TRangeSelection old = FrameSelection;
  TUpdateScope scope(*Changes);
  TUndo* undo = GetHistory() ? new TImageStructureUndo(txtUndoMoveFrames, Owner) : nullptr;
  RecordedChange(undo, [&] {
    // Target counts slots with the block still in place, t with it lifted out. For A B C D E,
    // index 1, count 2 and target 4, t is 2: the rest is A D E and the result A D B C E.
    const int32_t t = target < index ? target : target - count;
    const std::vector<TFrame*> frames = BorrowedSlots(Frames);
    std::vector<TFrame*> order;
    order.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
      if (i < index || i >= index + count) order.push_back(frames[static_cast<size_t>(i)]);
    order.insert(order.begin() + t, frames.begin() + index, frames.begin() + index + count);
    ArrangeOwnedSlots(Frames, this, order);
    Changes->Changed(dcPhaseStructure);
    SetFrameSelection(TRangeSelection{t, count, old.Current == old.First ? t : t + count - 1});
  });
}

void TPhase::SetFrameSelection(const TRangeSelection& selection) {
  if (selection == FrameSelection) return;
  TUpdateScope scope(*Changes);
  FrameSelection = selection;
  Changes->Changed(dcPhaseFrameSelection);
}

TUndoHistory* TPhase::GetHistory() const { return Owner ? Owner->History.get() : nullptr; }

void TPhase::RefreshCaches(int32_t flags) {
  if (flags & dcmPhaseCurrentFrame) {
    const int32_t current = FrameSelection.Current;
    CurrentFrame = FrameSelection.Count == 1 && current >= 0 && current < GetFrameCount()
                       ? Frames[static_cast<size_t>(current)].get()
                       : nullptr;
  }
  // Width and height are measured apart: frames of 32 x 16 and 16 x 48 give 32 x 48. Empty slots
  // are skipped.
  TSize size;
  for (const auto& frame : Frames)
    if (frame) {
      if (frame->Picture->Width > size.cx) size.cx = frame->Picture->Width;
      if (frame->Picture->Height > size.cy) size.cy = frame->Picture->Height;
    }
  // A changed maximum drops the thumbnails of all frames, even those whose own picture did not
  // change.
  if (!(flags & dcmPhaseDropThumbnails) && size == MaxFrameSize) return;
  MaxFrameSize = size;
  if (Frames.empty()) DropThumbnail();
  for (const auto& frame : Frames)
    if (frame) frame->DropThumbnail();
}

// Frees the frames without an undo record and leaves FrameSelection as it was, unlike
// DeleteFrames.
void EmptyPhaseSlots(TPhase* phase) {
  TUpdateScope scope(*phase->Changes);
  phase->DeleteSlots(0, phase->GetFrameCount());
  phase->Changes->Changed(dcPhaseStructure);
}
