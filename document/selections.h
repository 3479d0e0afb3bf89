#pragma once
// Selections in the document tree: a range of frames, phases or images with
// its current item, and the selection of a whole command (which images, which
// of their phases, which of those phases' frames).
#include <cstdint>

// Items First .. First+Count-1 selected, Current the current one; Count 0
// selects nothing.
struct TRangeSelection {
  int32_t First = 0;
  int32_t Count = 0;
  int32_t Current = 0;
  friend bool operator==(const TRangeSelection&, const TRangeSelection&) = default;
};

// The phase range applies to each selected image (all phases when AllPhases),
// taken circularly; the frame range to each selected phase (all frames when
// AllFrames), taken linearly.
struct TImagesSelection {
  int32_t ImageFirst = 0;
  int32_t ImageCount = 0;
  bool AllPhases = true;
  int32_t PhaseFirst = 0;
  int32_t PhaseCount = 0;
  bool AllFrames = true;
  int32_t FrameFirst = 0;
  int32_t FrameCount = 0;
  friend bool operator==(const TImagesSelection&, const TImagesSelection&) = default;
};

// The selection after deleting Count items from Index of a list that now has
// NewCount items. Selected items that remain stay selected; a selection edge
// inside the deleted block moves to the item after it (the last item at the
// end); Current stays on the First edge when it was there, else on the last.
// Nothing left gives (0, 0, 0). A block that wraps past the end of the list
// (circular phase ranges) counts as its tail and then its wrapped head.
TRangeSelection SelectionAfterDelete(const TRangeSelection& selection, int32_t index, int32_t count,
                                     int32_t newCount);
