#pragma once
// Whole picture files for the rest of the program: as documents or a single
// graphic, as the first picture, or as the first picture in a TPixels. Each
// returns a new object the caller frees, or nil for an unknown extension.
// Pictures are held to the limits of opening a document (16384 x 16384).
#include <cstdint>
#include <memory>
#include <string>

class TObject;
class TGraphic;
class TPixels;
class TImages;
class TDIB;
class TMetafile;
class TPNGImage;
class TStream;

// A TImages for native, QVW, GIF, ICO, CUR and ANI files; a graphic otherwise
// (TDIB, TPixels, TPNGImage, TMetafile). Callers tell them apart by class.
TObject* LoadFileAsImages(const std::string& fileName);
// The first picture; nil when the file holds none.
TGraphic* LoadFileAsGraphic(const std::string& fileName);
// The first picture as a TPixels; nil when the file holds none.
TPixels* LoadFileAsPixels(const std::string& fileName);
// The picture of a one-picture kind (fkBMP, fkPNG, ...; file_types.h) read
// from Stream as opening a file of that kind reads it, with the same limits
// and the same errors, as a TPixels of its own.
std::unique_ptr<TPixels> LoadPixelsFromStream(int32_t kind, TStream& stream);

// A picture read for a thumbnail decodes only what the thumbnail needs: the
// first frame of an animation, a JPEG at 1/2, 1/4 or 1/8 of its size where
// that still covers the box.
struct TReducedPicture {
  std::unique_ptr<TGraphic> Picture;  // nil when the file holds none
  int32_t FullWidth = 0;              // the picture's own size
  int32_t FullHeight = 0;
};
// The first picture for a thumbnail fitted into BoxWidth x BoxHeight.
TReducedPicture LoadFileAsThumbnail(const std::string& fileName, int32_t boxWidth, int32_t boxHeight);

// The loaders of one kind each, reading a whole file from Stream. The
// ...AsImages ones give a document list made as opening the file makes it;
// the ...FirstFrame ones a copy of the first picture, nil when there is none.
// LoadJPEG and LoadTGA live with their readers.
std::unique_ptr<TImages> LoadNativeAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadNativeFirstFrame(TStream& stream);
std::unique_ptr<TImages> LoadQVWAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadQVWFirstFrame(TStream& stream);
std::unique_ptr<TDIB> LoadBitmap(TStream& stream);
// The same BMP file as the picture LoadBitmap's DIB becomes, read without
// the DIB: what opening a BMP file as a document uses.
std::unique_ptr<TPixels> LoadBitmapPixels(TStream& stream);
std::unique_ptr<TPixels> LoadDIB(TStream& stream);
std::unique_ptr<TImages> LoadGIFAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadGIFFirstFrame(TStream& stream);
std::unique_ptr<TImages> LoadICOAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadICOFirstFrame(TStream& stream);
std::unique_ptr<TImages> LoadCURAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadCURFirstFrame(TStream& stream);
std::unique_ptr<TMetafile> LoadMetafile(TStream& stream);
std::unique_ptr<TImages> LoadANIAsImages(TStream& stream);
std::unique_ptr<TPixels> LoadANIFirstFrame(TStream& stream);
std::unique_ptr<TPNGImage> LoadPNG(TStream& stream);
