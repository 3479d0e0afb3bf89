/*
 * Crops frames to their visible pixels and reverses the order of phases or frames. Cropping builds
 * a new frame and leaves the old one as it was; Minimize hands that function to
 * ReplaceSelectedFrames. Reversing works in place by swapping slots from both ends inwards, at the
 * level LevelOf finds for the selection. Each reversal runs inside an update bracket and, where
 * the image has a history, with an undo object made before the first swap. The selection is set
 * last, in the same recorded change.
 */
#include "document/crop_reverse.h"

#include <memory>
#include <utility>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/document_undo.h"
#include "document/frames.h"
#include "document/generate_transform.h"
#include "document/images.h"
#include "document/level_walk.h"
#include "document/phases.h"
#include "document/tree_support.h"
#include "foundation/changes.h"
#include "foundation/geometry.h"
#include "foundation/numbers.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"

namespace {

// Exchanges frames A and B of Phase.
void SwapFrames(TPhase* phase, int32_t a, int32_t b) {
  // Both frames are held here before either is put back, so no put meets a slot that is still
  // filled. The indexes must differ: with equal ones the second take would find the slot already
  // emptied. The loops below keep to this by stopping before the middle.
  std::unique_ptr<TFrame> fa = phase->TakeFrame(a);
  std::unique_ptr<TFrame> fb = phase->TakeFrame(b);
  phase->PutFrame(b, std::move(fa));
  phase->PutFrame(a, std::move(fb));
}

void SwapPhases(TImage* image, int32_t a, int32_t b) {
  std::unique_ptr<TPhase> pa = image->TakePhase(a);
  std::unique_ptr<TPhase> pb = image->TakePhase(b);
  image->PutPhase(b, std::move(pa));
  image->PutPhase(a, std::move(pb));
}

void ReverseFrames(TPhase* phase) {
  const int32_t n = phase->GetFrameCount();
  TUpdateScope scope(*phase->Changes);
  // With five frames this swaps 0 with 4 and 1 with 3, and frame 2 stays where it is.
  for (int32_t i = 0; i < n / 2; ++i) SwapFrames(phase, i, n - 1 - i);
  phase->Changes->Changed(dcPhaseStructure);
}

}  // namespace

// Rows are scanned first for top and bottom, then only those rows for left and right; bottom and
// right lie one past the last visible pixel. Visible pixels in columns 3 to 6 and rows 2 to 4 give
// left 3, right 7, top 2, bottom 5, so a picture of 4 by 3, and a hot spot at (5, 4) moves to (2,
// 2). The caller owns the result.
TFrame* MinimizeFrame(TFrame* frame) {
  const TPixels* p = frame->Picture.get();
  const int32_t w = p->Width, h = p->Height;
  int32_t top = -1, bottom = -1;
  for (int32_t y = 0; y < h; ++y) {
    const TBGRA* row = p->PixelAt(0, y);
    bool visible = false;
    for (int32_t x = 0; x < w && !visible; ++x) visible = row[x].A > 0;
    if (visible) {
      if (top < 0) top = y;
      bottom = y + 1;
    }
  }
  if (top < 0) return nullptr;
  int32_t left = w, right = 0;
  for (int32_t y = top; y < bottom; ++y) {
    const TBGRA* row = p->PixelAt(0, y);
    // Only columns outside the bounds found so far are searched, so a row can widen them but not
    // narrow them.
    for (int32_t x = 0; x < left; ++x)
      if (row[x].A > 0) {
        left = x;
        break;
      }
    for (int32_t x = w - 1; x >= right; --x)
      if (row[x].A > 0) {
        right = x + 1;
        break;
      }
  }
  auto result = std::make_unique<TFrame>();
  TPixels* picture = result->Picture.get();
  picture->SetSize(right - left, bottom - top);
  picture->CopyFrom(-left, -top, p);
  std::unique_ptr<TPixels> paper;
  if (const TPixels* old = frame->PaperPicture.get()) {
    // The old paper picture sat centred on the old picture.
    paper = std::make_unique<TPixels>(right - left, bottom - top);
    // The area may start at a negative position: with w 10, an old paper 6 wide and left 3 it
    // starts at 2 - 3 = -1, and the first paper column is cut off. What the old paper does not
    // reach is filled with TRGBA{} before the copy.
    const TRect area =
        MakeBounds((w - old->Width) / 2 - left, (h - old->Height) / 2 - top, old->Width, old->Height);
    paper->FillRectAround(paper->Bounds, area, TRGBA{});
    paper->CopyFrom(area.Left, area.Top, old);
  }
  result->Setup(picture, frame->PaperColor, TPoint{frame->HotSpot.X - left, frame->HotSpot.Y - top},
                paper.get());
  // Setup is not given the delay, so it has to be carried over separately.
  result->SetDelay(frame->Delay);
  return result.release();
}

void TImages::Minimize(const TImagesSelection& selection) {
  ReplaceSelectedFrames(*this, selection, txtUndoMinimize, txtProgressMinimize, MinimizeFrame);
}

void TImages::Reverse(const TImagesSelection& s) {
  switch (LevelOf(s)) {
    case TSelectionLevel::Documents: {
      TUpdateScope scope(*Changes);
      for (int32_t i = s.ImageFirst; i < s.ImageFirst + s.ImageCount; ++i) {
        TImage* image = GetImage(i);
        TUpdateScope imageScope(*image->Changes);
        const int32_t n = image->GetPhaseCount();
        // When every phase holds one frame, reversing frames inside the phases would change
        // nothing, so the phases themselves are swapped; otherwise the phases keep their places
        // and each has its frames reversed.
        const bool phases = image->IsOneFramePerPhase();
        TUndo* undo = image->History ? new TImageStructureUndo(
                                           phases ? txtUndoReversePhases : txtUndoReverseFrames, image)
                                     : nullptr;
        RecordedChange(undo, [&] {
          if (phases) {
            for (int32_t k = 0; k < n / 2; ++k) SwapPhases(image, k, n - 1 - k);
            image->Changes->Changed(dcImageStructure);
          } else {
            for (const auto& phase : image->Phases) ReverseFrames(phase.get());
          }
          image->SetPhaseSelection(TRangeSelection{0, n, n - 1});
        });
      }
      break;
    }
    case TSelectionLevel::Phases: {
      TImage* image = GetImage(s.ImageFirst);
      const std::vector<int32_t> slots = CircularSlots(*image, s.PhaseFirst, s.PhaseCount);
      if (slots.empty()) return;
      TUpdateScope scope(*image->Changes);
      const bool phases = image->IsOneFramePerPhase();
      TUndo* undo = image->History
                        ? new TImageStructureUndo(phases ? txtUndoReversePhases : txtUndoReverseFrames, image)
                        : nullptr;
      RecordedChange(undo, [&] {
        if (phases) {
          // The slots may run over the end of the image: of eight phases, four starting at 6 are
          // slots 6, 7, 0 and 1, so 6 changes with 1 and 7 with 0.
          for (size_t k = 0; k < slots.size() / 2; ++k)
            SwapPhases(image, slots[k], slots[slots.size() - 1 - k]);
          image->Changes->Changed(dcImageStructure);
        } else {
          for (int32_t slot : slots) ReverseFrames(image->GetPhase(slot));
        }
        // With a single phase chosen, the frame selection is set to all its frames, or to an empty
        // selection when it has none.
        if (!s.AllPhases && s.PhaseCount == 1) {
          TPhase* phase = image->GetPhase(slots.front());
          const int32_t n = phase->GetFrameCount();
          phase->SetFrameSelection(n > 0 ? TRangeSelection{0, n, n - 1} : TRangeSelection{});
        }
        image->SetPhaseSelection(TRangeSelection{slots.front(), s.PhaseCount, slots.back()});
      });
      break;
    }
    case TSelectionLevel::Frames: {
      TImage* image = GetImage(s.ImageFirst);
      TPhase* phase = image->GetPhase(s.PhaseFirst);
      if (s.FrameCount <= 0) return;
      // Both ends are checked before the bracket and the undo object exist, so a range refused
      // here leaves the phase as it was.
      CheckSlotIndex(s.FrameFirst, phase->GetFrameCount());
      CheckSlotIndex(s.FrameFirst + s.FrameCount - 1, phase->GetFrameCount());
      TUpdateScope scope(*phase->Changes);
      TUndo* undo = image->History ? new TImageStructureUndo(txtUndoReverseFrames, image) : nullptr;
      RecordedChange(undo, [&] {
        for (int32_t i = 0; i < s.FrameCount / 2; ++i)
          SwapFrames(phase, s.FrameFirst + i, s.FrameFirst + s.FrameCount - 1 - i);
        phase->Changes->Changed(dcPhaseStructure);
        phase->SetFrameSelection(
            TRangeSelection{s.FrameFirst, s.FrameCount, s.FrameFirst + s.FrameCount - 1});
      });
      break;
    }
  }
}
