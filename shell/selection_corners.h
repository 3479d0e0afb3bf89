#pragma once
// The corner arithmetic of the selection's flip, stretch and turn commands:
// pure functions of the four corners, so that the turns can be checked to
// keep the float on the pixel grid.
#include "raster/pixels.h"

enum class TCornerTransform { FlipHorz, FlipVert, Stretch50, Expand200, Rotate90, Rotate180, Rotate270 };

// The corners after Transform, about the mean of the four corners. The
// quarter turns move that centre by the swap of its fractions, so a float
// whose edges lay on pixel boundaries has them there again.
TQuad TransformCorners(const TQuad& corners, TCornerTransform transform);
