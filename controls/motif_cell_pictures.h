#pragma once
// The pictures the motif layout and its orientation popup paint their cells
// with: the editor motif's preview turned as a cell's item is, and the
// highlight colour at a given alpha.
#include <cstdint>
#include <memory>

#include "foundation/rgba_colors.h"

class TPixels;

// The 64 x 64 motif preview mirrored and transposed as asked (width and
// height exchanged when transposed); nil without an editor or a readable motif.
std::unique_ptr<TPixels> OrientedMotifPreview(bool flipHorz, bool flipVert, bool rotate);
// The highlight colour, intensified for compositing at Alpha.
TRGBA MotifHighlight(uint8_t alpha);
