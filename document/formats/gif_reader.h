#pragma once
// TGIF: reads a GIF87a or GIF89a file into fully composed frames, one 32-bit
// picture of the logical screen's size per image, with delay, hot spot and
// background colour, and the looping flag of the application extension.
#include <string>

#include "document/formats/animation_frame.h"

class TStream;

class TGIF : public TAnimationFrameList {
 public:
  TGIF() = default;

  // Set by a looping "NETSCAPE2.0" or "ANIMEXTS1.0" extension.
  bool Looping = false;
  // Stops after the first image: a thumbnail or a brush picture needs no more.
  bool IsFirstOnly = false;

  // Reads the whole file from the stream's position and appends its frames.
  // Frames already appended stay when a later block is bad.
  void LoadGIF(TStream& stream);
};

// Raises the GIF error with the detail Arg.
[[noreturn]] void RaiseGIFError(const std::string& arg);
