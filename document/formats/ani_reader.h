#pragma once
// TANI: reads animated cursors (RIFF "ACON") and icon and cursor files (an
// icon directory of BMP or PNG entries) into a list of frames, each a 32-bit
// picture with a delay and a hot spot. Every size, count and offset of the
// file is checked; a bad file gives the load-format error.
#include "document/formats/animation_frame.h"

class TStream;

// Its methods are also in ico_reader.cpp.
class TANI : public TAnimationFrameList {
 public:
  TANI() = default;

  // Appends one frame per animation step (only the first with FirstOnly).
  void LoadANI(TStream& stream, bool firstOnly);
  void LoadANI(TStream& stream) { LoadANI(stream, false); }
  // Appends one frame per directory entry (only the first with FirstOnly),
  // reading the directory from the stream's position.
  void LoadIconDirectory(TStream& stream, bool firstOnly);
  void LoadIconFile(TStream& stream) { LoadIconDirectory(stream, false); }
  void LoadCursorFile(TStream& stream) { LoadIconDirectory(stream, false); }
};
