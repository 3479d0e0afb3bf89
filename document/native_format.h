#pragma once
// The program's own chunked document format: what and how to write
// (TSaveOptions), where to put what is read (TLoadOptions), and the tags.
// The readers and writers are members of TImages, TImage, TPhase and TFrame
// (document/native_reader.cpp, document/native_writer.cpp).
#include <cstdint>

#include "document/selections.h"

struct TSaveOptions : TImagesSelection {
  bool IsLegacyFormat = false;  // write the older variant ("QVF04")
  bool IsZip = false;           // compress
};

struct TLoadOptions {
  int32_t ImageIndex = 0;  // content is inserted before this image, phase and frame
  int32_t PhaseIndex = 0;
  int32_t FrameIndex = 0;
  bool IsFirstOnly = false;  // only the first image, first non-empty phase and first frame
};

// One image, all phases, all frames; current variant; IsZip from ImageDefaults.
void InitSaveOptions(TSaveOptions& options);
void InitLoadOptions(TLoadOptions& options);

// Chunk tags as they appear in the file.
using TChunkTag = uint32_t;
constexpr TChunkTag MakeChunkTag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}
constexpr TChunkTag ctImage = MakeChunkTag("IM 1");
constexpr TChunkTag ctImageZip = MakeChunkTag("IMZ1");
constexpr TChunkTag ctFrames = MakeChunkTag("FS 1");
constexpr TChunkTag ctFrame = MakeChunkTag("F  1");
constexpr TChunkTag ctPicture = MakeChunkTag("FD 1");
constexpr TChunkTag ctPictureZip = MakeChunkTag("FZ 1");
constexpr TChunkTag ctPaper = MakeChunkTag("FP 1");
constexpr TChunkTag ctPaperZip = MakeChunkTag("FPZ1");
constexpr TChunkTag ctLegacyImage = MakeChunkTag("FI 1");
constexpr TChunkTag ctLegacyMask = MakeChunkTag("FM 1");
constexpr TChunkTag ctPaperColor = MakeChunkTag("FE 1");
constexpr TChunkTag ctPaperColor2 = MakeChunkTag("FE 2");

// The load-format error of the native reader (no detail).
[[noreturn]] void RaiseNativeFormatError();
