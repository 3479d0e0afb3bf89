#pragma once
// The writer of icon and cursor files: one directory entry per frame of the
// image's current phase, each a 32-bit picture with alpha and an AND mask made
// from the alpha (transparent where alpha is 0); 256-pixel frames are stored
// as PNG. Cursor entries carry the frame's hot spot.
#include <cstddef>
#include <vector>

class TFrame;
class TImage;
class TPhase;
class TStream;

// The largest side of an icon or cursor picture.
constexpr int IconMaxSide = 256;

// The phase a save writes: the image's current phase, else the current one of
// its phase selection; nil when no phase is selected.
TPhase* CurrentPhaseOf(const TImage& image);

// Raises unless the frame's picture is 1 to 256 pixels each way; Index counts from 0.
void CheckIconFrame(const TFrame* frame, size_t index);

// The frames of the current phase as an icon (Cursor false) or cursor file.
// Raises when no phase is selected, the phase has no frames, or a frame is
// empty or larger than 256 pixels either way.
void WriteICO(const TImage& image, TStream& stream, bool cursor);
// The same for a given list of frames; without PNGForLargest the 256-pixel
// frames are bitmaps too (animated cursors: more readers take those).
void WriteIconDirectory(const std::vector<const TFrame*>& frames, TStream& stream, bool cursor,
                        bool pngForLargest = true);
