#pragma once
// The selection's private clipboard block, little-endian:
//   kind (1 byte: 1 a 32-bit picture, 2 an enhanced metafile),
//   the graphic's own file (a 32-bit BMP file or an EMF; both carry their length),
//   the content rectangle (4 signed 32-bit), the background colour (32 bits),
//   the float's present corners (8 doubles: x, y of top-left, top-right,
//   bottom-right, bottom-left).
// Any program can put data under the format's name, so the reader checks
// the whole block before it makes anything of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "raster/pixels.h"

class TStream;

enum : uint8_t { sbPixels = 1, sbMetafile = 2 };

struct TSelectionBlock {
  uint8_t Kind = 0;
  std::unique_ptr<TGraphic> Graphic;  // a TPixels or an enhanced TMetafile
  TRect Rect{};
  TColor BackgroundColor = 0;
  TQuad Corners{};
};

// Writes the block of a TPixels or TMetafile content; False (nothing
// written) for any other graphic.
bool WriteSelectionBlock(TStream& stream, TGraphic* graphic, const TRect& rect, TColor backgroundColor,
                         const TQuad& corners);
// Reads a block. False for a block of an unknown kind (nothing to paste);
// a damaged block raises the damaged-selection error: a short block, a
// graphic length that disagrees with the block, a picture that is not a
// 32-bit BMP within the picture size limit, a metafile that does not read,
// an inverted or oversized rectangle, corners that are not finite or not a
// valid quadrilateral.
bool ReadSelectionBlock(const uint8_t* data, size_t size, TSelectionBlock& block);
