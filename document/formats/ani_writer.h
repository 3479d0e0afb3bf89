#pragma once
// The writer of animated cursors (RIFF "ACON"): the frames of the image's
// current phase as cursor frames with their hot spots (32-bit bitmaps with
// alpha and an AND mask, also at 256 pixels). Equal frames are
// stored once and a sequence lists the steps only when some repeat; each
// step's rate is its delay in 1/60 s, rounded, at least 1, written per step
// only when the rates differ. Name, when not empty, goes into the name of an
// "INFO" list.
#include <cstdint>
#include <string>

class TImage;
class TStream;

// A delay in milliseconds as a rate in 1/60 s: rounded to the nearest step, at least 1.
uint32_t DelayToJiffies(double delay);

// Raises as WriteICO does for a missing phase, no frames or a frame of the wrong size.
void WriteANI(const TImage& image, TStream& stream, const std::string& name = std::string());
