// The border docks' two layout stages on their own: rows chosen by the
// placement solver, positions along a row by the row packer, and the maps
// between each border and the top-dock frame they work in.
#include "widgets/placement_solver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TPlaceEntry Settled(TRect r) { return {r, r, r, false}; }
TPlaceEntry Dropped(TRect r) { return {r, r, r, true}; }

TEST(PlacementSolver, BoxesGoIntoRowsNearTheirAnchors) {
  struct Case {
    const char* Name;
    std::vector<TPlaceEntry> Entries;
    std::vector<TRect> Expected;
  };
  const TRect rowA{0, 0, 600, 30}, rowB{0, 30, 600, 60};
  const Case cases[] = {
      {"settled rows stay", {Settled(rowA), Settled(rowB)}, {rowA, rowB}},
      {"a gap closes", {Settled(rowA), Settled({0, 45, 600, 75})}, {rowA, rowB}},
      {"a drop onto a row joins it",
       {Settled({0, 0, 200, 30}), Dropped({300, 0, 500, 30})},
       {{0, 0, 200, 30}, {300, 0, 500, 30}}},
      {"a drop a little off a row snaps into it",
       {Settled({0, 0, 200, 30}), Dropped({300, 6, 500, 36})},
       {{0, 0, 200, 30}, {300, 0, 500, 30}}},
      // Over the lower half of the first row: a new row below it; the row
      // that was there moves down.
      {"a drop between rows opens a new row",
       {Settled(rowA), Settled(rowB), Dropped({300, 20, 500, 50})},
       {rowA, {0, 60, 600, 90}, {300, 30, 500, 60}}},
      {"a drop above the dock becomes the first row",
       {Settled(rowA), Dropped({100, -25, 300, 5})},
       {{0, 30, 600, 60}, {100, 0, 300, 30}}},
      {"side by side boxes share a row",
       {Settled({0, 0, 200, 30}), Settled({250, 0, 400, 24})},
       {{0, 0, 200, 30}, {250, 0, 400, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SolvePlaces(c.Entries), c.Expected);
  }
}

TEST(PlacementSolver, SameRowNeedsEnoughOverlapOrTheSameStart) {
  struct Case {
    TRect A, B;
    bool Same;
  };
  const Case cases[] = {
      {{300, 0, 500, 30}, {0, 0, 200, 30}, false},   // no overlap at all
      {{0, 20, 200, 50}, {300, 0, 600, 30}, false},  // side by side
      {{300, 10, 500, 40}, {0, 0, 600, 30}, true},   // a third to two thirds overlap
      {{300, 25, 500, 55}, {0, 0, 600, 30}, false},  // a sixth only
      {{10, 25, 210, 55}, {0, 0, 600, 30}, true},    // starts where the other starts
      {{300, 0, 500, 60}, {0, 0, 600, 30}, true},    // much taller than the row
      {{300, -20, 500, 10}, {0, 0, 600, 30}, true},  // above the dock by two thirds
      {{300, -5, 500, 25}, {0, 0, 600, 30}, false},  // above the dock by a sixth
  };
  for (const Case& c : cases) EXPECT_EQ(SameRow(c.A, c.B), c.Same) << c.A.Left << "," << c.A.Top;
}

TEST(PlacementSolver, RowsPackAlongTheirLength) {
  auto box = [](int32_t left, int32_t width, bool expandable, bool shrinkable) {
    TRowEntry e;
    e.Anchor = {left, 0, left + width, 30};
    e.Work = e.Anchor;
    e.Expandable = expandable;
    e.Shrinkable = shrinkable;
    return e;
  };
  struct Case {
    const char* Name;
    std::vector<TRowEntry> Entries;
    int32_t Length;
    std::vector<TRect> Expected;
  };
  const Case cases[] = {
      {"fixed boxes stay at their anchors",
       {box(0, 100, false, false), box(150, 100, false, false)},
       400,
       {{0, 0, 100, 30}, {150, 0, 250, 30}}},
      {"the last expandable box fills the row",
       {box(0, 100, false, false), box(150, 100, true, true)},
       400,
       {{0, 0, 100, 30}, {150, 0, 400, 30}}},
      {"a box past the row end slides back",
       {box(0, 100, false, false), box(250, 100, false, false)},
       300,
       {{0, 0, 100, 30}, {200, 0, 300, 30}}},
      // Too long a row: the boxes overlap from the right, each keeping 100 pixels.
      {"an overfull row overlaps its boxes",
       {box(0, 200, true, true), box(150, 200, true, true)},
       300,
       {{0, 0, 150, 30}, {150, 0, 300, 30}}},
      // Boxes that may not shrink keep their length; the last one runs past the end.
      {"an overfull row never covers a box that may not shrink",
       {box(0, 300, true, false), box(150, 100, true, false)},
       350,
       {{0, 0, 300, 30}, {300, 0, 400, 30}}},
      {"a box before the start moves in", {box(-40, 100, false, false)}, 300, {{0, 0, 100, 30}}},
      {"a box over its neighbour moves past the neighbour's 100 pixels",
       {box(0, 200, false, true), box(50, 100, false, true)},
       400,
       {{0, 0, 100, 30}, {100, 0, 200, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PackRows(c.Entries, c.Length), c.Expected);
  }
}

TEST(PlacementSolver, EveryBorderMapsIntoTheTopFrameAndBack) {
  const TRect r{10, 20, 40, 70};
  const TRect expected[] = {r, {10, -70, 40, -20}, {20, 10, 70, 40}, {20, -40, 70, -10}};
  const TAlign sides[] = {alTop, alBottom, alLeft, alRight};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ToCanonical(sides[i], r), expected[i]) << i;
    EXPECT_EQ(FromCanonical(sides[i], ToCanonical(sides[i], r)), r) << i;
  }
}

}  // namespace
