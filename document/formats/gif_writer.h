#pragma once
// The GIF writer: the frames of an image's current phase as a GIF89a
// animation. Each frame keeps its delay (in hundredths of a second), its
// transparency (alpha below 128 is transparent, the rest opaque) and gets a
// colour table of its own: exact when the pixels it draws have at most 256
// colours (255 with a transparent index), quantised with error diffusion
// otherwise. A looping image gets the "NETSCAPE2.0" loop extension.
//
// Frames are written as changes: a frame draws only the rectangle where it
// differs from what the previous one left, with unchanged pixels transparent,
// and a frame that turns pixels transparent makes its predecessor clear
// itself (disposal to background) first. Read back and composed, every frame
// shows exactly its own picture (within the quantisation of a frame with more
// colours). The frames lie on the logical screen by their hot spots, as the
// preview plays them, on a screen that just holds them all (frames whose hot
// spots lie too far apart for a picture's largest size lie at its top left).
#include "platform/streams.h"

class TImage;
class TPhase;

// The current phase of Image: the selected one, or the phase at the selection's
// current index, or the first. Raises EInvalidGraphic when there is no frame
// to write.
void WriteGIF(const TImage& image, TStream& stream);

// The frames of Phase, with the loop extension when Loop.
void WriteGIFPhase(const TPhase& phase, bool loop, TStream& stream);
