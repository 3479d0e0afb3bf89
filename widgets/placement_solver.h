#pragma once
// The two stages that lay out the boxes of a border dock, in the frame of a
// top dock (rows stack downward from y = 0; other borders map in and back):
// the placement solver puts each box into a row near its anchor, resolving
// overlaps, and the row packer places the boxes along their rows, squeezing
// those that do not fit and stretching expandable ones to the row end.
#include <cstdint>
#include <vector>

#include "platform/controls.h"
#include "platform/types.h"

// Maps a rectangle of a dock aligned to Side into the top-dock frame (and
// back): top unchanged, bottom y negated, left transposed, right transposed
// with the new y negated.
TRect ToCanonical(TAlign side, const TRect& rect);
TRect FromCanonical(TAlign side, const TRect& rect);

// One box for the solver, in the canonical frame.
struct TPlaceEntry {
  TRect Anchor;          // where the box should be
  TRect Work;            // where the layout has it now
  TRect Around;          // the committed rectangle (the drop rectangle of a box just dropped)
  bool Pending = false;  // just dropped: its anchor is not confirmed yet
};

// The row of every entry: the rectangles (canonical) in entry order.
std::vector<TRect> SolvePlaces(const std::vector<TPlaceEntry>& entries);

// Whether a just-dropped anchor A lies in the same row as anchor B.
bool SameRow(const TRect& a, const TRect& b);

// One box for the row packer, in the canonical frame.
struct TRowEntry {
  TRect Anchor;  // its left is where the box wants to start
  TRect Work;    // the solved row (top and bottom) and the box's width
  bool Expandable = false;
  bool Shrinkable = false;
  bool IsPreview = false;
};

// The boxes placed along their rows of Length pixels: rectangles in entry order.
std::vector<TRect> PackRows(const std::vector<TRowEntry>& entries, int32_t length);
