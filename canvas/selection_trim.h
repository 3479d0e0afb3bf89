#pragma once
// The auto-trim of a lifted rectangle: rows and columns along its edges that
// look like the background around the object are cut away. Each candidate
// strip is compared with statistics of the four border strips: the spread
// between colour channels, the tent-weighted deviation and neighbour step,
// and how far it differs from the strip before it.
#include <array>
#include <cstdint>
#include <vector>

#include "raster/pixels.h"

// Channel order of the statistics: red, green, blue, alpha.
struct TStripStats {
  std::array<int32_t, 3> DiffMin{};  // |R-G|, |G-B|, |B-R|
  std::array<int32_t, 3> DiffMax{};
  std::array<double, 4> Mean{};
  std::array<double, 4> Deviation{};
  std::array<double, 4> Step{};
  std::array<int32_t, 4> MaxStep{};
};

void GetStripStats(const std::vector<TBGRA>& strip, TStripStats& stats);

// Sides in the order left, top, right, bottom.
enum : int { sdLeft = 0, sdTop = 1, sdRight = 2, sdBottom = 3 };

// The part of Composite (the colours the user sees, with the picture's
// alpha) left after trimming; a side marked Clipped is never trimmed. An
// empty rectangle when everything looks like background.
TRect TrimToObject(const TPixels& composite, const std::array<bool, 4>& clipped);
