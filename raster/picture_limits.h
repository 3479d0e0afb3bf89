#pragma once
// The limits every reader holds a picture to before it allocates anything:
// the largest side a picture may have, and how much run-length data a
// picture of a given size needs at least.
#include <cstdint>

// Raises the picture-too-large error ("... at most 16384 x 16384 ...") when
// either side is above 16384. Call it before any side is multiplied.
void CheckPictureSize(int64_t width, int64_t height);

// Whether Size bytes of run-length data can cover a Width x Height picture.
// A run pair sets at most 255 pixels, and every encoder writes one at least
// per 255 pixels of each row; data of less than an eighth of that (or none)
// leaves most of the picture unset and is refused, so that a short header
// cannot make a huge empty picture.
bool RunLengthDataCanCover(int64_t size, int64_t width, int64_t height);
