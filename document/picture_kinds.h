#pragma once
// The picture kinds the program reads and writes, one row each: how a file
// of the kind becomes documents, its stream loaders, its writer, the bytes
// its files start with and its flags. The file-type table (file_types.h)
// finds a kind by a file's extension; the file loader asks here for the
// rest. Adding a kind is one row here and its reader and writer files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "document/file_types.h"

class TAnimationFrameList;
class TFrameProgress;
class TFrame;
class TGraphic;
class TImage;
class TImages;
class TPixels;
class TStream;

// How a file of the kind becomes documents.
enum class TKindReading {
  Native,  // the native format's own documents
  Legacy,  // a legacy QVW file: one phase per frame
  Frames,  // one document, one phase, a frame per picture of the file
  Picture  // one document with one frame holding the picture
};

struct TPictureKind {
  TFileKind Kind;
  const char* Name;
  TKindReading Reading;
  // Picture kinds: the graphic the kind's loader reads (nullptr otherwise).
  std::unique_ptr<TGraphic> (*ReadPicture)(TStream& stream);
  // Frames kinds: the pictures with their delays and hot spots, the first
  // only when asked; the reader reports to Progress when it is given.
  std::unique_ptr<TAnimationFrameList> (*ReadFrames)(TStream& stream, bool firstOnly,
                                                     TFrameProgress* progress);
  // The stream loaders of the document kinds (nullptr for picture kinds,
  // whose loaders give ReadPicture's graphic).
  std::unique_ptr<TImages> (*LoadAsImages)(TStream& stream);
  std::unique_ptr<TPixels> (*LoadFirstFrame)(TStream& stream);
  // Writes the current phase or frame of Image; nullptr: no writer. The
  // native kinds are written by the document list itself. Name: what the
  // picture is called in the file (an animated cursor keeps it); empty: none.
  void (*Write)(TImage& image, TStream& stream, const std::string& name);
  // What the kind's files start with (nullptr: nothing to tell them by).
  const char* Signature;
  size_t SignatureSize;

  bool IsNative() const { return Reading == TKindReading::Native; }
  bool IsMultiPicture() const { return Reading == TKindReading::Frames; }
};

constexpr int32_t PictureKindCount = 14;
// The row of Kind (fkPVX .. fkPNG).
const TPictureKind& PictureKindOf(TFileKind kind);
// The first kind whose files start as Bytes do; -1 when none is known.
// Kinds without a signature (TGA, metafiles) are not told by their start,
// and may look like another kind's (a TGA file can start as a cursor does).
TFileKind SniffPictureKind(const uint8_t* bytes, size_t size);

// The frame a one-picture save writes: the current frame of the current
// phase; raises the nothing-selected error without one.
TFrame* SavedFrame(const TImage& image);
