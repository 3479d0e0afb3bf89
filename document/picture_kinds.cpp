/*
 * Ties the picture formats to one table whose rows hold function pointers. A kind number picks its
 * row by position, and a file's first bytes can be matched against the rows' signatures. Small
 * adapters fit the separate format readers and writers to the table's function types. Writers of a
 * single frame go through SavedFrame and refuse an empty picture before output starts, while the
 * icon, cursor, animated cursor and GIF writers are handed the whole image.
 */
#include "document/picture_kinds.h"

#include <cstring>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/ani_reader.h"
#include "document/formats/ani_writer.h"
#include "document/formats/bmp_alpha.h"
#include "document/formats/gif_reader.h"
#include "document/formats/gif_writer.h"
#include "document/formats/ico_writer.h"
#include "document/formats/jpeg_decoder.h"
#include "document/formats/jpeg_encoder.h"
#include "document/formats/tga_reader.h"
#include "document/formats/tga_writer.h"
#include "document/image_defaults.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"

// With exactly one frame selected, CurrentFrame answers. With several it is nil, so the
// selection's Current is used if in range: Count 3 and Current 4 give frame 4. Without a phase, a
// selection or a Current in range it raises, so callers need not test for nil.
TFrame* SavedFrame(const TImage& image) {
  if (const TPhase* phase = CurrentPhaseOf(image)) {
    if (phase->CurrentFrame) return phase->CurrentFrame;
    const TRangeSelection& s = phase->FrameSelection;
    if (s.Count > 0 && s.Current >= 0 && s.Current < phase->GetFrameCount())
      return phase->GetFrame(s.Current);
  }
  RaiseError(txtNothingSelected, std::string());
}

namespace {

// ---- Reading ----

std::unique_ptr<TGraphic> ReadBMP(TStream& stream) { return LoadBitmap(stream); }
std::unique_ptr<TGraphic> ReadDIB(TStream& stream) { return LoadDIB(stream); }
std::unique_ptr<TGraphic> ReadJPEG(TStream& stream) { return LoadJPEG(stream); }
std::unique_ptr<TGraphic> ReadMetafile(TStream& stream) { return LoadMetafile(stream); }
std::unique_ptr<TGraphic> ReadTGA(TStream& stream) { return LoadTGA(stream); }
std::unique_ptr<TGraphic> ReadPNG(TStream& stream) { return LoadPNG(stream); }

// TGIF is itself the frame list, so the loaded reader is returned as it stands. Progress and
// IsFirstOnly are set before LoadGIF because that call takes neither as an argument.
std::unique_ptr<TAnimationFrameList> ReadGIFFrames(TStream& stream, bool firstOnly,
                                                   TFrameProgress* progress) {
  auto gif = std::make_unique<TGIF>();
  gif->Progress = progress;
  gif->IsFirstOnly = firstOnly;
  gif->LoadGIF(stream);
  return gif;
}

std::unique_ptr<TAnimationFrameList> ReadIconFrames(TStream& stream, bool firstOnly,
                                                    TFrameProgress* progress) {
  auto ani = std::make_unique<TANI>();
  ani->Progress = progress;
  ani->LoadIconDirectory(stream, firstOnly);
  return ani;
}

std::unique_ptr<TAnimationFrameList> ReadANIFrames(TStream& stream, bool firstOnly,
                                                   TFrameProgress* progress) {
  auto ani = std::make_unique<TANI>();
  ani->Progress = progress;
  ani->LoadANI(stream, firstOnly);
  return ani;
}

// ---- Writing ----

// The frame a one-picture file of Kind holds. A frame of no pixels makes no
// file any reader opens, so it is refused before anything is written.
const TFrame& FramePicturedAs(TImage& image, const char* kind) {
  const TFrame& frame = *SavedFrame(image);
  if (frame.Picture->GetEmpty())
    throw EInvalidGraphic(std::string("An empty picture cannot be saved as ") + kind + ".");
  return frame;
}

// The frame's picture over its paper picture and paper colour, opaque.
std::unique_ptr<TPixels> FlattenedPicture(const TFrame& frame) {
  std::unique_ptr<TPixels> p(frame.ComposePicture());
  p->FlattenRect(p->Bounds, frame.PaperColor);
  return p;
}

void WritePNGFrame(TImage& image, TStream& stream, const std::string&) {
  const TFrame& frame = FramePicturedAs(image, "PNG");
  TPNGImage png;
  // With alpha the frame's own picture is written, and neither its paper picture nor its paper
  // colour reaches the file.
  if (ImageDefaults.IsPNGAlphaChannel) {
    AssignPixelsToPNG(*frame.Picture, png);
  } else {
    // Without alpha the transparent parts show the paper, as on the canvas.
    const std::unique_ptr<TPixels> flat = FlattenedPicture(frame);
    png.InitTrueColor(flat->Width, flat->Height, false);
    for (int32_t y = 0; y < flat->Height; ++y) {
      const uint8_t* s = flat->ScanLine(y);
      uint8_t* d = png.RowAddress(y);
      // A source pixel is four bytes and a PNG one here three, so the fourth is dropped and the
      // others keep their order: pixel 2 goes from bytes 8..10 to bytes 6..8.
      for (int32_t x = 0; x < flat->Width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
  }
  png.SaveToStream(stream);
}

// JPEG holds no transparency, so the picture is flattened whatever the defaults say. The empty
// check runs first, as an argument of the flattening.
void WriteJPEGFrame(TImage& image, TStream& stream, const std::string&) {
  WriteJPEG(*FlattenedPicture(FramePicturedAs(image, "JPEG")), ImageDefaults.JPegQuality, stream);
}

// Alpha as other programs read it; the DIB kind keeps the stored form.
void WriteBMPFrame(TImage& image, TStream& stream, const std::string&) {
  WriteAlphaBMP(*FramePicturedAs(image, "BMP").Picture, stream);
}
void WriteDIBFrame(TImage& image, TStream& stream, const std::string&) {
  FramePicturedAs(image, "DIB").Picture->SaveToStream(stream);
}
void WriteTGAFrame(TImage& image, TStream& stream, const std::string&) {
  WriteTGA(*FramePicturedAs(image, "TGA").Picture, stream);
}
// The flag is the only difference between the icon and the cursor writer here.
void WriteICOPhase(TImage& image, TStream& stream, const std::string&) { WriteICO(image, stream, false); }
void WriteCURPhase(TImage& image, TStream& stream, const std::string&) { WriteICO(image, stream, true); }
// Of the writers in the table, only this one passes the name on.
void WriteANIPhase(TImage& image, TStream& stream, const std::string& name) { WriteANI(image, stream, name); }
void WriteGIFPhase(TImage& image, TStream& stream, const std::string&) { WriteGIF(image, stream); }

using R = TKindReading;

// Indexed by kind.
const TPictureKind Kinds[PictureKindCount] = {
    {fkPVX, "PVX", R::Native, nullptr, nullptr, LoadNativeAsImages, LoadNativeFirstFrame, nullptr, "QVF", 3},
    {fkQVF, "QVF", R::Native, nullptr, nullptr, LoadNativeAsImages, LoadNativeFirstFrame, nullptr, "QVF", 3},
    {fkIMP, "IMP", R::Native, nullptr, nullptr, LoadNativeAsImages, LoadNativeFirstFrame, nullptr, nullptr,
     0},
    {fkQVW, "QVW", R::Legacy, nullptr, nullptr, LoadQVWAsImages, LoadQVWFirstFrame, nullptr, nullptr, 0},
    {fkBMP, "BMP", R::Picture, ReadBMP, nullptr, nullptr, nullptr, WriteBMPFrame, "BM", 2},
    {fkDIB, "DIB", R::Picture, ReadDIB, nullptr, nullptr, nullptr, WriteDIBFrame, "BM", 2},
    {fkJPEG, "JPEG", R::Picture, ReadJPEG, nullptr, nullptr, nullptr, WriteJPEGFrame, "\xFF\xD8\xFF", 3},
    {fkGIF, "GIF", R::Frames, nullptr, ReadGIFFrames, LoadGIFAsImages, LoadGIFFirstFrame, WriteGIFPhase,
     "GIF8", 4},
    {fkICO, "ICO", R::Frames, nullptr, ReadIconFrames, LoadICOAsImages, LoadICOFirstFrame, WriteICOPhase,
     "\0\0\1\0", 4},
    {fkCUR, "CUR", R::Frames, nullptr, ReadIconFrames, LoadCURAsImages, LoadCURFirstFrame, WriteCURPhase,
     "\0\0\2\0", 4},
    {fkMetafile, "Metafile", R::Picture, ReadMetafile, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    {fkTGA, "TGA", R::Picture, ReadTGA, nullptr, nullptr, nullptr, WriteTGAFrame, nullptr, 0},
    {fkANI, "ANI", R::Frames, nullptr, ReadANIFrames, LoadANIAsImages, LoadANIFirstFrame, WriteANIPhase,
     "RIFF", 4},
    {fkPNG, "PNG", R::Picture, ReadPNG, nullptr, nullptr, nullptr, WritePNGFrame, "\x89PNG\r\n\x1A\n", 8},
};

}  // namespace

// Kind is a position in the table, 0 to 13, so a row placed out of order would give another
// format's functions. The -1 that SniffPictureKind returns raises the format error here.
const TPictureKind& PictureKindOf(TFileKind kind) {
  if (kind < 0 || kind >= PictureKindCount) RaiseError(txtLoadFormatError, std::string());
  return Kinds[kind];
}

// Rows are tried in table order and the first match wins, so of kinds sharing a signature the
// earlier is returned: QVF gives fkPVX, never fkQVF, and BM gives fkBMP, never fkDIB. Size is
// tested before the compare, so a start shorter than a signature cannot match it. The signature
// lengths are stored because the icon and cursor ones contain zero bytes.
TFileKind SniffPictureKind(const uint8_t* bytes, size_t size) {
  for (const TPictureKind& k : Kinds)
    if (k.Signature && size >= k.SignatureSize && std::memcmp(bytes, k.Signature, k.SignatureSize) == 0)
      return k.Kind;
  return -1;
}
