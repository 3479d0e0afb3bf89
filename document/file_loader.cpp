#include "document/file_loader.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/file_types.h"
#include "document/formats/animation_frame.h"
#include "document/formats/bmp_alpha.h"
#include "document/formats/ico_writer.h"
#include "document/formats/jpeg_decoder.h"
#include "document/formats/load_allowance.h"
#include "document/image_defaults.h"
#include "document/load_progress.h"
#include "document/metafile_allowance.h"
#include "document/misnamed_files.h"
#include "document/native_format.h"
#include "document/picture_kinds.h"
#include "document/read_ahead_stream.h"
#include "document/safe_file_save.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/metafile.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/dib_pixels.h"
#include "raster/picture_limits.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "raster/png_conversions.h"
#include "raster/png_image.h"
#include "raster/png_messages.h"

namespace {

std::string FullPath(const std::string& fileName) {
  return std::filesystem::absolute(std::filesystem::path(fileName)).lexically_normal().string();
}

// Raises the load-format error for a file that is not a bitmap file at all
// (its header's bytes would be taken for a size) and the picture-too-large
// error for a bitmap file whose header asks for more than a picture may
// hold; leaves the stream where it was.
void CheckBitmapHeader(TStream& stream) {
  const int64_t start = stream.Seek(0, TSeekOrigin::soCurrent);
  uint8_t h[26] = {};
  const int32_t n = stream.Read(h, int32_t(sizeof h));
  stream.Seek(start, TSeekOrigin::soBeginning);
  if (n >= 2 && (h[0] != 'B' || h[1] != 'M')) RaiseLoadFormatError("not a BMP picture");
  if (n < 22) return;  // the reader reports the short file
  const uint32_t headerSize =
      uint32_t(h[14]) | uint32_t(h[15]) << 8 | uint32_t(h[16]) << 16 | uint32_t(h[17]) << 24;
  int64_t w, ht;
  if (headerSize == 12) {
    w = int64_t(uint32_t(h[18]) | uint32_t(h[19]) << 8);
    ht = int64_t(uint32_t(h[20]) | uint32_t(h[21]) << 8);
  } else {
    if (n < 26) return;
    w = int32_t(uint32_t(h[18]) | uint32_t(h[19]) << 8 | uint32_t(h[20]) << 16 | uint32_t(h[21]) << 24);
    ht = int32_t(uint32_t(h[22]) | uint32_t(h[23]) << 8 | uint32_t(h[24]) << 16 | uint32_t(h[25]) << 24);
  }
  CheckPictureSize(w, ht);
}

// The file's name as the progress dialog's caption shows it: without its
// folder, and without "%", which the caption keeps for the percentage.
std::string ShownName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  std::erase(name, '%');
  return name;
}

// The same limits as opening a document, for a picture taken from a file.
void CheckPictureOf(const TGraphic& picture) { CheckPictureSize(picture.GetWidth(), picture.GetHeight()); }

// Runs a read so that only the program's own errors leave it. A read that
// ran past the end of the file is said to be that, not a bare stream error.
template <typename TRead>
void Guarded(TRead&& read) {
  try {
    GuardReader(read,
                FormatText(txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %."
                                                      : txtLoadFormatError,
                           std::string())
                    .c_str());
  } catch (const EReadError&) {
    RaiseLoadFormatError(txtFileEndsEarly);
  }
}

// The allowance of one open of a file of Kind read from Stream's position:
// what the readers and the steps after them make is held to it. The native
// readers hold their own (it grows with what a document unpacks); a
// metafile is drawn rather than read, and TakeAsPixels holds its picture and
// working rows to the same allowance before it draws.
TLoadAllowance AllowanceOf(TFileKind kind, TStream& stream) {
  const TKindReading reading = PictureKindOf(kind).Reading;
  if (kind == fkMetafile || reading == TKindReading::Native || reading == TKindReading::Legacy)
    return TLoadAllowance(INT64_MAX, TLoadAllowance::TWords::Pictures);
  return TLoadAllowance(stream, reading == TKindReading::Picture ? TLoadAllowance::TWords::Picture
                                                                 : TLoadAllowance::TWords::Pictures);
}

// Reads one picture of Kind through its loader; the caller owns the result.
std::unique_ptr<TGraphic> ReadSinglePicture(TFileKind kind, TStream& stream) {
  const TPictureKind& row = PictureKindOf(kind);
  if (!row.ReadPicture) RaiseLoadFormatError(std::string());
  return row.ReadPicture(stream);
}

void InsertAndSelect(TImages& list, std::unique_ptr<TImage> image, int32_t index) {
  list.InsertImage(index, std::move(image));
  list.Changes->Changed(dcAll);
  list.SetImageSelection(TRangeSelection{index, 1, index});
}

// The graphic a reader gave as a TPixels of its own: a TPixels as it is, a
// PNG picture turned into one in its own memory, any other graphic converted
// (a metafile only within what a file of its size may make).
// A metafile's drawing reports each band to Progress, whose Cancel stops it.
std::unique_ptr<TPixels> TakeAsPixels(std::unique_ptr<TGraphic> picture, TFrameProgress* progress) {
  if (auto* pixels = dynamic_cast<TPixels*>(picture.get())) {
    picture.release();
    return std::unique_ptr<TPixels>(pixels);
  }
  if (auto* png = dynamic_cast<TPNGImage*>(picture.get())) return TakePNGPixels(*png);
  if (auto* metafile = dynamic_cast<TMetafile*>(picture.get())) {
    CheckMetafileAllowance(*metafile, MetafileAllowance(*metafile));
    auto pixels = std::make_unique<TPixels>();
    pixels->SetSize(metafile->Width(), metafile->Height());
    TPixelsStoredForms::RenderGraphic(*pixels, metafile, true, [progress](int32_t done, int32_t total) {
      if (progress) progress->FramesRead(done, total);
    });
    return pixels;
  }
  auto pixels = std::make_unique<TPixels>();
  pixels->Assign(picture.get());
  return pixels;
}

// The frame of a new document keeps Picture itself rather than a copy; the
// picture's clip and origin start afresh as those of a copy would.
void TakeIntoFrame(TFrame& frame, std::unique_ptr<TPixels> picture) {
  if (!picture) {
    frame.Picture->SetSize(0, 0);
    return;
  }
  picture->SetSize(picture->Width, picture->Height);
  frame.Picture = std::move(picture);
}

// The picture of a one-picture file as a TPixels of its own. A BMP file is
// read straight into one, without a DIB of it beside the picture.
std::unique_ptr<TPixels> ReadSinglePixels(TFileKind kind, TStream& stream, TFrameProgress* progress) {
  if (kind == fkBMP) return LoadBitmapPixels(stream);
  std::unique_ptr<TGraphic> picture = ReadSinglePicture(kind, stream);
  CheckPictureOf(*picture);
  return TakeAsPixels(std::move(picture), progress);
}

// One document of one phase with one frame holding the picture.
void ImportSingle(TImages& list, TFileKind kind, TStream& stream, const TLoadOptions& options,
                  TFrameProgress* progress) {
  TUpdateScope scope(*list.Changes);
  std::unique_ptr<TPixels> picture = ReadSinglePixels(kind, stream, progress);
  const int32_t w = picture->Width, h = picture->Height;
  // A bitmap reader gives no pixels for a file that stops after its header;
  // a metafile that never says its size has no pixels either, whole as it is.
  if (w <= 0 || h <= 0)
    RaiseLoadFormatError(kind == fkMetafile ? "the metafile gives its picture no size" : txtFileEndsEarly);
  auto image = std::make_unique<TImage>();
  image->SetIsHeading(false);
  image->InsertNewPhase(0, true, nfBlank);
  TFrame* frame = image->GetPhase(0)->GetFrame(0);
  TakeIntoFrame(*frame, std::move(picture));
  frame->Setup(frame->Picture.get(), frame->PaperColor, TPoint{w / 2, h / 2}, frame->PaperPicture.get());
  InsertAndSelect(list, std::move(image), options.ImageIndex);
}

// One document of one phase with a frame per source picture. The document
// is made only once every frame is read, so a load stopped on the way (by
// Progress, or by a bad block) leaves nothing behind.
void ImportMulti(TImages& list, TFileKind kind, TStream& stream, const TLoadOptions& options,
                 TFrameProgress* progress) {
  std::unique_ptr<TAnimationFrameList> frames =
      PictureKindOf(kind).ReadFrames(stream, options.IsFirstOnly, progress);
  auto image = std::make_unique<TImage>();
  image->SetIsHeading(false);
  image->InsertNewPhase(0, false, nfBlank);
  TPhase* phase = image->GetPhase(0);
  const int32_t n = options.IsFirstOnly && frames->Count() > 0 ? 1 : frames->Count();
  {
    // The phase's caches go over all its frames: refreshed once for the whole
    // file, not once for every frame it gains.
    TUpdateScope scope(*phase->Changes);
    for (int32_t i = 0; i < n; ++i) {
      TAnimationFrame record;
      frames->GetFrame(i, record);
      phase->InsertNewFrame(i, nfBlank);
      TFrame* frame = phase->GetFrame(i);
      // Each picture leaves the reader's list as it joins the document, so no
      // frame is ever held twice.
      TakeIntoFrame(*frame, frames->TakePicture(i));
      frame->Setup(frame->Picture.get(), frame->PaperColor, TPoint{record.HotSpotX, record.HotSpotY},
                   frame->PaperPicture.get());
      frame->SetDelay(record.Delay);
    }
    if (n > 0) phase->SetFrameSelection(TRangeSelection{0, 1, 0});
  }
  InsertAndSelect(list, std::move(image), options.ImageIndex);
}

void ImportQVW(TImages& list, TStream& stream, const TLoadOptions& options) {
  auto image = std::make_unique<TImage>();
  image->ReadLegacyQVW(stream, options);
  InsertAndSelect(list, std::move(image), options.ImageIndex);
}

// Reads the file into List at Options.ImageIndex by its kind; the frame
// readers report to Progress when it is given.
void ReadInto(TImages& list, TFileKind kind, TStream& stream, const TLoadOptions& options,
              TFrameProgress* progress = nullptr) {
  const TLoadAllowance allowance = AllowanceOf(kind, stream);
  switch (PictureKindOf(kind).Reading) {
    case TKindReading::Native:
      list.LoadFromStream(stream, options);
      break;
    case TKindReading::Legacy:
      ImportQVW(list, stream, options);
      break;
    case TKindReading::Frames:
      ImportMulti(list, kind, stream, options, progress);
      break;
    case TKindReading::Picture:
      ImportSingle(list, kind, stream, options, progress);
      break;
  }
}

std::unique_ptr<TImages> LoadAsImageList(TFileKind kind, TStream& stream, bool firstOnly) {
  auto list = std::make_unique<TImages>(false);
  TLoadOptions options;
  options.IsFirstOnly = firstOnly;
  ReadInto(*list, kind, stream, options);
  return list;
}

// The image a one-document save writes: the current image, else the current
// one of the image selection; nil when there is none.
TImage* ImageToSave(const TImages& list) {
  if (list.CurrentImage) return list.CurrentImage;
  const TRangeSelection& s = list.ImageSelection;
  if (s.Count > 0 && s.Current >= 0 && s.Current < list.GetImageCount()) return list.GetImage(s.Current);
  return nullptr;
}

// ImageToSave, raising the nothing-selected error when there is none.
TImage* SavedImage(const TImages& list) {
  if (TImage* image = ImageToSave(list)) return image;
  RaiseError(txtNothingSelected, std::string());
}

// Raises the nothing-selected error before any file is touched when the
// save has nothing to write.
void CheckSavedContent(TFileKind kind, const TImage& image) {
  if (PictureKindOf(kind).IsMultiPicture()) {
    if (!CurrentPhaseOf(image)) RaiseError(txtNothingSelected, std::string());
  } else {
    SavedFrame(image);
  }
}

// Whether a picture file of Kind holds every frame of Image, so that the
// document may take the file's name and count as saved.
bool HoldsWholeImage(TFileKind kind, const TImage& image) {
  if (image.GetPhaseCount() != 1) return false;
  return PictureKindOf(kind).IsMultiPicture() || image.GetPhase(0)->GetFrameCount() == 1;
}

// Whether a picture file of Kind holds all that is selected: one image, whole.
// Of several selected images it takes only the one it writes.
bool HoldsWholeSelection(const TImages& list, TFileKind kind, const TImage& image) {
  return list.ImageSelection.Count <= 1 && HoldsWholeImage(kind, image);
}

}  // namespace

void TImages::LoadFromFile(const std::string& fileName, bool assignFileName) {
  // A folder is a folder, whatever its name ends with.
  std::error_code error;
  if (std::filesystem::is_directory(fileName, error)) RaiseError(txtOpenFolder, std::string());
  const int32_t k = FileTypeOf(fileName);
  if (k < 0 || !FileTypes[k].CanLoad) {
    const std::string e = FileExtensionUpper(fileName);
    RaiseError(txtLoadFormatError, e.empty() ? std::string() : "*" + e);
  }
  TLoadOptions options;
  InitLoadOptions(options);
  options.ImageIndex = ImageSelection.First + ImageSelection.Count;
  TUpdateScope scope(*Changes);
  const std::string path = FullPath(fileName);
  const int32_t n0 = GetImageCount();
  try {
    Guarded([&] {
      TReadAheadStream buffered(path);
      // Some readers take no bytes for no picture; a file is never that.
      if (buffered.GetSize() == 0) RaiseLoadFormatError(txtFileEmpty);
      TLoadProgressStream stream(buffered, FormatText(txtProgressOpen, ShownName(path)));
      ReadInto(*this, FileTypes[k].Kind, stream, options, &stream);
    });
  } catch (const EAbort&) {
    throw;
  } catch (const Exception&) {
    RaiseIfNamedAsAnotherKind(path, FileTypes[k].Kind);
    throw;
  }
  const int32_t added = GetImageCount() - n0;
  for (int32_t i = 0; i < added; ++i) {
    TImage* image = GetImage(options.ImageIndex + i);
    if (assignFileName) image->SetFileName(path, 0, true);
    image->IsModified = false;
  }
}

bool TImages::SavesWhole(const std::string& fileName) const {
  const int32_t k = FileTypeOf(fileName);
  if (k < 0 || !FileTypes[k].CanSave) return false;
  const TPictureKind& row = PictureKindOf(FileTypes[k].Kind);
  if (row.IsNative()) return true;
  const TImage* image = ImageToSave(*this);
  return image && HoldsWholeSelection(*this, row.Kind, *image);
}

void TImages::SaveToFile(const std::string& fileName, bool assignFileName) {
  const int32_t k = FileTypeOf(fileName);
  const std::string e = FileExtensionUpper(fileName);
  if (k < 0 || !FileTypes[k].CanSave) RaiseError(txtCannotSave, "*" + e);
  const TFileKind kind = FileTypes[k].Kind;
  TUpdateScope scope(*Changes);
  const std::string path = FullPath(fileName);
  // The content is made in memory and written whole beside the old file,
  // which it replaces only when everything is on the disk.
  const TPictureKind& row = PictureKindOf(kind);
  if (row.IsNative()) {
    TSaveOptions options;
    InitSaveOptions(options);
    options.ImageFirst = ImageSelection.First;
    options.ImageCount = ImageSelection.Count;
    if (options.ImageCount == 0) RaiseError(txtNothingSelected, std::string());
    options.IsLegacyFormat = kind != fkPVX;
    SaveFileSafely(path, [&](TStream& file) { SaveToStream(file, options); });
    for (int32_t i = 0; i < options.ImageCount; ++i) {
      TImage* image = GetImage(options.ImageFirst + i);
      if (assignFileName) image->SetFileName(path, 0, true);
      image->IsModified = false;
    }
  } else {
    TImage* image = SavedImage(*this);
    CheckSavedContent(kind, *image);
    // No writer for this kind: say so rather than report a save that wrote nothing.
    if (!row.Write) RaiseError(txtCannotSave, "*" + e + " (no writer for " + e.substr(1) + " files)");
    // The picture is called in the file by the name it takes from it; a
    // file it does not take its name from calls it by its own.
    const bool whole = HoldsWholeSelection(*this, kind, *image);
    const std::string name = assignFileName && whole   ? std::filesystem::path(path).filename().string()
                             : image->FileName.empty() ? std::string()
                                                       : image->Title;
    SaveFileSafely(path, [&](TStream& file) { row.Write(*image, file, name); });
    // A file with only part of the document is an export: the document keeps
    // its own name and its modified mark, so closing still offers to save it.
    if (whole) {
      if (assignFileName) image->SetFileName(path, 0, true);
      image->IsModified = false;
    }
  }
}

// ---- The stream loaders ----

namespace {

// Reads a bitmap file through Read. The picture units' own word for a header
// or pixels they cannot take ("DIB is invalid", "The picture is not valid.")
// is said as every reader's damaged file is, keeping which check it was.
template <typename TRead>
auto ReadBitmapFile(TStream& stream, TRead&& read) {
  // The picture limit is said before the DIB reader meets its own, larger one.
  CheckBitmapHeader(stream);
  try {
    return read();
  } catch (const Exception& e) {
    // The unit's "DIB is invalid" may go on to say what is wrong.
    if (!e.Message.starts_with("DIB is invalid") && e.Message != FormatText(txtInvalidPicture, std::string()))
      throw;
    throw Exception(FormatText(txtLoadFormatError, "the BMP picture is damaged"),
                    e.Reason.empty() ? e.Message : e.Reason);
  }
}

// A 32-bit BMP file without alpha bit fields holds its fourth byte as the
// program stores pictures, 255 - alpha, so that the 0 most other writers
// leave there is opaque. Other writers fill it with 255 as well: a file whose
// every fourth byte is 255 is an opaque picture too, not an invisible one.
void OpaqueWhenFourthBytesAreAll255(TDIB& dib) {
  if (dib.BitCount != 32 || dib.IsCompressed() || dib.ImageSize <= 0) return;
  uint8_t* bits = dib.Bits();
  const size_t size = size_t(dib.ImageSize);
  for (size_t i = 3; i < size; i += 4)
    if (bits[i] != 255) return;
  for (size_t i = 3; i < size; i += 4) bits[i] = 0;
}

// The same for the file read straight into a picture, where that byte has
// become alpha 0 throughout. No other BMP file gives a picture without a
// visible pixel.
void OpaqueWhenWhollyTransparent(TPixels& pixels) {
  if (pixels.Width > 0 && pixels.Height > 0 && !pixels.AnyAlpha()) pixels.FillAlpha(pixels.Bounds, 255);
}

}  // namespace

std::unique_ptr<TDIB> LoadBitmap(TStream& stream) {
  return ReadBitmapFile(stream, [&] {
    if (std::unique_ptr<TDIB> alpha = ReadAlphaBMP(stream)) return alpha;
    auto dib = std::make_unique<TDIB>();
    dib->LoadFromStream(stream);
    OpaqueWhenFourthBytesAreAll255(*dib);
    return dib;
  });
}

std::unique_ptr<TPixels> LoadBitmapPixels(TStream& stream) {
  return ReadBitmapFile(stream, [&] {
    if (std::unique_ptr<TPixels> alpha = ReadAlphaBMPPixels(stream)) return alpha;
    auto pixels = std::make_unique<TPixels>();
    LoadBitmapFileIntoPixels(stream, *pixels);
    OpaqueWhenWhollyTransparent(*pixels);
    return pixels;
  });
}

std::unique_ptr<TPixels> LoadDIB(TStream& stream) {
  // TPixels limits its own size, so the file's size is checked before it is read.
  return ReadBitmapFile(stream, [&] {
    auto p = std::make_unique<TPixels>();
    p->LoadFromStream(stream);
    return p;
  });
}

namespace {

// What a file the metafile unit refused is, from its first bytes: no
// metafile at all, or a WMF or EMF picture that is damaged.
std::string MetafileRefusal(TStream& stream, int64_t start) {
  uint8_t h[44] = {};
  stream.Seek(start, TSeekOrigin::soBeginning);
  const int32_t n = stream.Read(h, int32_t(sizeof h));
  switch (MetafileHeaderOf(h, size_t(std::max(n, 0)))) {
    case TMetafileHeader::Enhanced:
      return "the EMF picture is damaged";
    case TMetafileHeader::Placeable:
    case TMetafileHeader::Plain:
      return "the WMF picture is damaged";
    case TMetafileHeader::None:
      break;
  }
  return "not a WMF or EMF picture";
}

}  // namespace

std::unique_ptr<TMetafile> LoadMetafile(TStream& stream) {
  auto m = std::make_unique<TMetafile>();
  m->Enhanced = true;
  const int64_t start = stream.GetPosition();
  try {
    m->LoadFromStream(stream);
  } catch (const EInvalidGraphic& e) {
    // The unit's own word for every refusal says neither which kind of file
    // this was nor what is wrong with it.
    const std::string what = MetafileRefusal(stream, start);
    throw Exception(FormatText(txtLoadFormatError, what), e.Message);
  }
  return m;
}

std::unique_ptr<TPNGImage> LoadPNG(TStream& stream) {
  auto png = std::make_unique<TPNGImage>();
  // Laid out to become a TPixels where it is: opening holds one picture.
  png->RowsAsPixels = true;
  try {
    png->LoadFromStream(stream);
  } catch (const Exception& e) {
    // The unit says "Invalid PNG structure." of a file that is no PNG at all,
    // of one cut short and of a damaged one alike; a person is told which.
    if (e.Message != EPNGInvalidFileHeaderText) throw;
    const std::string what = e.Reason == "signature" ? "not a PNG picture"
                             : e.Reason == "chunk cut short" || e.Reason == "end before the image data"
                                 ? txtFileEndsEarly
                                 : "the PNG picture is damaged";
    throw Exception(FormatText(txtLoadFormatError, what), e.Reason);
  }
  return png;
}

namespace {

// A copy of the first frame's picture of the first image; nil without one.
std::unique_ptr<TPixels> FirstFramePicture(const TImages& list) {
  if (list.GetImageCount() == 0) return nullptr;
  const TImage* image = list.GetImage(0);
  if (image->GetPhaseCount() == 0 || image->GetPhase(0)->GetFrameCount() == 0) return nullptr;
  return std::unique_ptr<TPixels>(CopyPixels(image->GetPhase(0)->GetFrame(0)->Picture.get()));
}

// The first record's picture of a multi-picture file, taken from the reader's
// list (not copied); nil without one.
std::unique_ptr<TPixels> FirstAnimationPicture(TFileKind kind, TStream& stream) {
  const TLoadAllowance allowance = AllowanceOf(kind, stream);
  std::unique_ptr<TAnimationFrameList> frames = PictureKindOf(kind).ReadFrames(stream, true, nullptr);
  if (frames->Count() == 0) return nullptr;
  return frames->TakePicture(0);
}

}  // namespace

std::unique_ptr<TImages> LoadNativeAsImages(TStream& stream) { return LoadAsImageList(fkPVX, stream, false); }
std::unique_ptr<TPixels> LoadNativeFirstFrame(TStream& stream) {
  return FirstFramePicture(*LoadAsImageList(fkPVX, stream, true));
}
std::unique_ptr<TImages> LoadQVWAsImages(TStream& stream) { return LoadAsImageList(fkQVW, stream, false); }
std::unique_ptr<TPixels> LoadQVWFirstFrame(TStream& stream) {
  return FirstFramePicture(*LoadAsImageList(fkQVW, stream, true));
}
std::unique_ptr<TImages> LoadGIFAsImages(TStream& stream) { return LoadAsImageList(fkGIF, stream, false); }
std::unique_ptr<TPixels> LoadGIFFirstFrame(TStream& stream) { return FirstAnimationPicture(fkGIF, stream); }
std::unique_ptr<TImages> LoadICOAsImages(TStream& stream) { return LoadAsImageList(fkICO, stream, false); }
std::unique_ptr<TPixels> LoadICOFirstFrame(TStream& stream) { return FirstAnimationPicture(fkICO, stream); }
std::unique_ptr<TImages> LoadCURAsImages(TStream& stream) { return LoadAsImageList(fkCUR, stream, false); }
std::unique_ptr<TPixels> LoadCURFirstFrame(TStream& stream) { return FirstAnimationPicture(fkCUR, stream); }
std::unique_ptr<TImages> LoadANIAsImages(TStream& stream) { return LoadAsImageList(fkANI, stream, false); }
std::unique_ptr<TPixels> LoadANIFirstFrame(TStream& stream) { return FirstAnimationPicture(fkANI, stream); }

namespace {

// The whole file by its kind's loader: a document list or a graphic.
std::unique_ptr<TObject> LoadStreamAsImages(TFileKind kind, TStream& stream) {
  if (const auto load = PictureKindOf(kind).LoadAsImages) return load(stream);
  const TLoadAllowance allowance = AllowanceOf(kind, stream);
  std::unique_ptr<TGraphic> picture = ReadSinglePicture(kind, stream);
  CheckPictureOf(*picture);
  return picture;
}

// The first picture by its kind's loader.
std::unique_ptr<TGraphic> LoadStreamFirstPicture(TFileKind kind, TStream& stream) {
  if (const auto load = PictureKindOf(kind).LoadFirstFrame) return load(stream);
  const TLoadAllowance allowance = AllowanceOf(kind, stream);
  std::unique_ptr<TGraphic> picture = ReadSinglePicture(kind, stream);
  CheckPictureOf(*picture);
  return picture;
}

TObject* ReadFileAsImages(const std::string& fileName) {
  const int32_t k = FileTypeOf(fileName);
  if (k < 0) return nullptr;
  TReadAheadStream stream(fileName);
  return LoadStreamAsImages(FileTypes[k].Kind, stream).release();
}

TGraphic* ReadFileAsGraphic(const std::string& fileName) {
  const int32_t k = FileTypeOf(fileName);
  if (k < 0) return nullptr;
  TReadAheadStream stream(fileName);
  return LoadStreamFirstPicture(FileTypes[k].Kind, stream).release();
}

}  // namespace

TObject* LoadFileAsImages(const std::string& fileName) {
  TObject* result = nullptr;
  Guarded([&] { result = ReadFileAsImages(fileName); });
  return result;
}

TGraphic* LoadFileAsGraphic(const std::string& fileName) {
  TGraphic* result = nullptr;
  Guarded([&] { result = ReadFileAsGraphic(fileName); });
  return result;
}

TPixels* LoadFileAsPixels(const std::string& fileName) {
  std::unique_ptr<TGraphic> graphic(LoadFileAsGraphic(fileName));
  if (!graphic) return nullptr;
  return TakeAsPixels(std::move(graphic), nullptr).release();
}

std::unique_ptr<TPixels> LoadPixelsFromStream(TFileKind kind, TStream& stream) {
  std::unique_ptr<TPixels> result;
  Guarded([&] {
    const TLoadAllowance allowance = AllowanceOf(kind, stream);
    std::unique_ptr<TGraphic> picture = ReadSinglePicture(kind, stream);
    CheckPictureOf(*picture);
    result = TakeAsPixels(std::move(picture), nullptr);
  });
  return result;
}

namespace {

TReducedPicture ReadFileAsThumbnail(const std::string& fileName, int32_t boxWidth, int32_t boxHeight) {
  TReducedPicture result;
  const int32_t k = FileTypeOf(fileName);
  if (k < 0) return result;
  TReadAheadStream stream(fileName);
  if (FileTypes[k].Kind == fkJPEG) {
    auto pixels = std::make_unique<TPixels>();
    LoadJPegPixels(stream, *pixels, boxWidth, boxHeight, &result.FullWidth, &result.FullHeight);
    result.Picture = std::move(pixels);
    return result;
  }
  // A one-picture file is read into plain pixels of its own (a BMP file
  // without a DIB, whose empty image the whole process shares), so that a
  // thumbnail made on another thread shares nothing with the interface. A
  // metafile stays one: it is drawn at the thumbnail's size.
  const TFileKind kind = FileTypes[k].Kind;
  if (PictureKindOf(kind).Reading == TKindReading::Picture && kind != fkMetafile) {
    const TLoadAllowance allowance = AllowanceOf(kind, stream);
    result.Picture = ReadSinglePixels(kind, stream, nullptr);
  } else
    result.Picture = LoadStreamFirstPicture(kind, stream);
  if (result.Picture) {
    result.FullWidth = result.Picture->GetWidth();
    result.FullHeight = result.Picture->GetHeight();
  }
  return result;
}

}  // namespace

TReducedPicture LoadFileAsThumbnail(const std::string& fileName, int32_t boxWidth, int32_t boxHeight) {
  TReducedPicture result;
  Guarded([&] { result = ReadFileAsThumbnail(fileName, boxWidth, boxHeight); });
  return result;
}
