// The routines the three organiser strips share: where a drag drops and
// where its marker stands, along both directions, and the range a Shift
// click makes from either end of the selection.
#include "controls/organizer_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCell {
  TRect Rect;
};

// Three cells of 10 pixels with 4-pixel gaps, across or down.
std::vector<TCell> Cells(bool vertical) {
  std::vector<TCell> cells;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t a = i * 14;
    cells.push_back({vertical ? TRect{0, a, 10, a + 10} : TRect{a, 0, a + 10, 10}});
  }
  return cells;
}

TEST(OrganizerSupport, DropPlaceAndMarkerFollowThePointerInBothDirections) {
  for (bool vertical : {false, true}) {
    const std::vector<TCell> cells = Cells(vertical);
    // Middles at 4, 18, 32 (the last pixel of a cell counts to its left half).
    struct Case {
      int32_t Offset, Pos, Index;
    } cases[] = {{0, 4, 0}, {0, 5, 1}, {0, 19, 2}, {0, 33, 3}, {-14, 5, 2}, {-14, 4, 1}};
    for (const Case& c : cases)
      EXPECT_EQ(DropIndexAt(cells, c.Offset, c.Pos, vertical), c.Index)
          << "vertical " << vertical << " pos " << c.Pos << " offset " << c.Offset;
  }
  const std::vector<TCell> cells = Cells(false);
  auto span = [](const TCell& cell) { return std::pair{cell.Rect.Left, cell.Rect.Right}; };
  // Before the first cell, centred on each gap (10..14, 24..28), inside the last one's end.
  const int32_t starts[] = {-2, 10, 24, 35, 35};
  for (int32_t index = 0; index < 5; ++index)
    EXPECT_EQ(DropMarkerStart(cells, index, span), starts[index]) << "index " << index;
}

TEST(OrganizerSupport, ShiftRangeRunsFromTheEndAwayFromTheCurrentItem) {
  struct Case {
    TRangeSelection Selection;
    int32_t Index;
    TRangeSelection Range;
  } cases[] = {
      {{2, 3, 2}, 6, {4, 3, 6}},  // current at the start: the anchor is the last item, 4
      {{2, 3, 4}, 0, {0, 3, 0}},  // current at the end: the anchor is the first item, 2
      {{2, 3, 4}, 5, {2, 4, 5}},
      {{5, 1, 5}, 5, {5, 1, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RangeFromAnchor(c.Selection, c.Index), c.Range) << "index " << c.Index;
}

}  // namespace
