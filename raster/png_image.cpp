// TPNGImage: the picture, its chunk sequence, pixel access and the graphic
// operations. The image data reader and writer are in png_reader.cpp and
// png_writer.cpp, the conversions in png_conversions.cpp.
#include "raster/png_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/error_messages.h"
#include "foundation/load_notes.h"
#include "foundation/texts/txt_consts.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "platform/system.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"
#include "raster/png_conversions.h"
#include "raster/png_messages.h"

namespace {

// Reason: which check refused the file (several share one message).
[[noreturn]] void Fail(const char* text, const char* reason) { throw Exception(text, reason); }

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Bits per stored pixel for a colour type and bit depth; 0 without a stored form.
int32_t StoredDepthOf(uint8_t colorType, uint8_t bitDepth) {
  switch (colorType) {
    case 0:
    case 3:
      switch (bitDepth) {
        case 1:
          return 1;
        // A DIB has no 2-bit form, so 2-bit samples are widened to 4 bits in memory, while
        // PNGRowBytes still counts them as 2 bits in the file form.
        case 2:
        case 4:
          return 4;
        case 8:
        case 16:
          return 8;
        default:
          return 0;
      }
    case 2:
      return bitDepth == 8 || bitDepth == 16 ? 24 : 0;
    case 4:
    case 6:
      return bitDepth == 8 || bitDepth == 16 ? 32 : 0;
    // A depth of 0 makes PrepareImage return without memory, and HasStoredForm then answers false.
    default:
      return 0;
  }
}

// With table[i] = i a sample passes through unchanged; this is the state of both gamma tables
// until BuildGammaTables gets a gamma other than 0.
void FillIdentity(std::array<uint8_t, 256>& table) {
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
}

// Reads and drops Count bytes; the stream ending first is a structure error.
void SkipBytes(TStream& stream, int64_t count) {
  // Read may deliver less than asked, so only what arrived is subtracted. With full reads, 10000
  // bytes go as 4096, 4096 and 1808.
  uint8_t block[4096];
  while (count > 0) {
    int32_t n = stream.Read(block, int32_t(std::min<int64_t>(count, sizeof block)));
    if (n <= 0) Fail(EPNGUnexpectedEndText, "chunk cut short");
    count -= n;
  }
}

// TColor keeps red in the low byte: red 1, green 2, blue 3 gives 0x030201.
TColor ColorOf(const RGBQUAD& c) {
  return TColor(c.rgbRed) | (TColor(c.rgbGreen) << 8) | (TColor(c.rgbBlue) << 16);
}

}  // namespace

int64_t PNGRowBytes(int64_t width, uint8_t colorType, uint8_t bitDepth) {
  switch (colorType) {
    case 0:
    case 3:
      // Samples below 8 bits are packed, and a started byte counts whole: 10 pixels of 1 bit give
      // (10 + 7) / 8 = 2 bytes.
      return (width * bitDepth + 7) / 8;
    case 2:
      // With samples of 8 or 16 bits the division leaves no remainder: 5 pixels of 16 bits give 5
      // * 16 * 3 / 8 = 30 bytes.
      return width * bitDepth * 3 / 8;
    case 4:
      return width * bitDepth * 2 / 8;
    case 6:
      return width * bitDepth * 4 / 8;
    default:
      return 0;
  }
}

// The chunk list exists from here until the destructor, so the other methods use Chunks without a
// null test. The gamma tables have no initializer of their own and are filled here.
TPNGImage::TPNGImage() : Chunks(new TPNGChunkList(this)) {
  FillIdentity(GammaTable);
  FillIdentity(InverseGammaTable);
}

TPNGImage::~TPNGImage() {
  // Must come before the list is deleted, since it walks the list to delete the chunks; it frees
  // the stored picture too.
  ClearChunks();
  delete Chunks;
}

// Width, Height, Header and Colors keep their values. A null Bits is what GetPixel, SetPixel and
// Draw test to find that there is no picture.
void TPNGImage::FreeImage() {
  std::free(Bits);
  Bits = nullptr;
  RowBytes = 0;
  StoredDepth = 0;
  KeyedPixels.Clear();
}

uint8_t* TPNGImage::ReleaseBits() {
  uint8_t* bits = Bits;
  // Cleared first so that FreeImage, which resets the rest, does not free the memory now owned by
  // the caller. The caller releases it with std::free; the result is null if there was no stored
  // picture.
  Bits = nullptr;
  FreeImage();
  return bits;
}

void TPNGImage::ClearChunks() {
  FillIdentity(GammaTable);
  FillIdentity(InverseGammaTable);
  // The image owns the chunks: they are deleted one by one here, and the list is then emptied so
  // that no dangling pointers stay in it.
  for (int32_t i = 0; i < Chunks->Count(); ++i) delete Chunks->Item(i);
  Chunks->Clear();
  FreeImage();
}

TPNGChunkHeader* TPNGImage::HeaderChunk() const {
  if (Chunks->Count() == 0) Fail(EPNGNotExistsText, "no chunks");
  // The cast is unchecked and relies on the header being item 0. LoadFromStream refuses any other
  // first chunk, and InitTrueColor and AssignBitmap add the header first.
  return static_cast<TPNGChunkHeader*>(Chunks->Item(0));
}

void TPNGImage::PrepareImage(int32_t width, int32_t height, uint8_t bitDepth, uint8_t colorType) {
  // The old picture goes before any check, so a refused size leaves the image without a stored
  // picture rather than with one that no longer fits the header values.
  FreeImage();
  Header = BITMAPINFOHEADER{};
  Colors.fill(RGBQUAD{0, 0, 0, 0});
  IsIndexed = colorType == 0 || colorType == 3;
  if (width < 0 || height < 0 || width > 65535 || height > 65535) Fail(EPNGSizeExceedsText, "picture size");
  int32_t depth = StoredDepthOf(colorType, bitDepth);
  if (depth == 0) return;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
  // 32 * 4 = 16 bytes for 15 bytes of data. The 64-bit type keeps this and the size below from
  // overflowing.
  int64_t rowBytes = (int64_t(depth) * width + 31) / 32 * 4;
  if (RowsAsPixels && width <= MaxPixelsSize && height <= MaxPixelsSize) rowBytes = int64_t(width) * 4;
  int64_t size = rowBytes * height;
  if (size > MaxPNGStoredSize) Fail(EPNGTooLargeText, "stored form too large");
  Header.biSize = sizeof(BITMAPINFOHEADER);
  Header.biWidth = width;
  Header.biHeight = height;
  Header.biPlanes = 1;
  Header.biBitCount = uint16_t(depth);
  Header.biCompression = BI_RGB;
  // A picture with no columns or no rows takes no memory: Bits stays null although StoredDepth is
  // set, so HasStoredForm being true does not promise that Bits can be used.
  if (size > 0) {
    // Charged here, before the data is inflated into it: a risky read of a
    // small file that claims a huge picture stops before taking the memory.
    TAllocationBudget::Charge(size);
    Bits = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    if (!Bits) Fail(EPNGTooLargeText, "no memory for the stored form");
  }
  // Set last, so that a raise above leaves RowBytes and StoredDepth at 0, matching the null Bits.
  RowBytes = rowBytes;
  StoredDepth = depth;
}

void TPNGImage::GetRowLayout(int64_t& rowBytes, int32_t& pixelBytes) const {
  // Width, ColorType and BitDepth outlive ClearChunks, so without chunks they may belong to an
  // earlier picture and are not used.
  if (Chunks->Count() == 0) {
    rowBytes = 0, pixelBytes = 0;
    return;
  }
  rowBytes = PNGRowBytes(Width, ColorType, BitDepth);
  switch (ColorType) {
    case 0:
      // Packed samples below 8 bits use a distance of 1, because the filters work on whole bytes.
      pixelBytes = BitDepth == 16 ? 2 : 1;
      break;
    case 3:
      pixelBytes = 1;
      break;
    case 2:
      pixelBytes = BitDepth * 3 / 8;
      break;
    case 4:
      // Two samples per pixel: 8 bits give 2 bytes, 16 bits give 4. Type 6 below has four samples
      // and gives 4 and 8.
      pixelBytes = BitDepth / 4;
      break;
    case 6:
      pixelBytes = BitDepth / 2;
      break;
    default:
      pixelBytes = 0;
      break;
  }
}

void TPNGImage::BuildGammaTables(uint32_t gamma) {
  if (gamma == 0) return;
  // A gamma of 45455 gives an exponent of about 1, nearly the identity. 100000 gives about 0.4545,
  // which brightens: input 64 becomes 136.
  double exponent = 1.0 / (double(gamma) / 100000.0 * 2.2);
  GammaTable[0] = 0;
  for (int i = 1; i < 256; ++i) {
    double v = Round(255.0 * std::pow(i / 255.0, exponent));
    GammaTable[size_t(i)] = uint8_t(std::clamp(v, 0.0, 255.0));
  }
  // Each output value maps back to the nearest input.
  auto mid = [&](int j) { return (GammaTable[size_t(j)] + GammaTable[size_t(j) + 1]) >> 1; };
  // One cursor runs over the output values through all three loops, so each entry is written once.
  // This relies on GammaTable never decreasing. If inputs 10 and 11 map to 60 and 63, the midpoint
  // is 61: output 61 goes back to 10 and 62 to 11. Where several inputs share an output, the
  // lowest one wins.
  int at = 0;
  for (; at <= mid(0); ++at) InverseGammaTable[size_t(at)] = 0;
  for (int j = 1; j <= 254; ++j)
    for (; at <= mid(j); ++at) InverseGammaTable[size_t(at)] = uint8_t(j);
  for (; at <= 255; ++at) InverseGammaTable[size_t(at)] = 255;
}

void TPNGImage::SetMaxIdatSize(int32_t value) { MaxIdatSize = std::max(value, 65535); }

int32_t TPNGImage::TransparencyMode() const {
  auto* t = Chunks->FindClass<TPNGChunkTransparency>();
  switch (ColorType) {
    case 0:
    case 2:
      return t ? 1 : 0;
    case 3:
      return t && t->IsBitTransparency ? 1 : 2;
    case 4:
    case 6:
      return 2;
    default:
      return 0;
  }
}

// ---- Reading and writing the chunk sequence ----

void TPNGImage::LoadFromStream(TStream& stream) {
  // The previous picture is dropped before the signature is checked, so a refused stream leaves
  // the image empty, not unchanged.
  ClearChunks();
  IsCutShort = false;
  uint8_t signature[8];
  if (stream.Read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
    Fail(EPNGInvalidFileHeaderText, "signature");
  // Divides the two ways of treating a short file: until it is true a premature end raises,
  // afterwards what was read is kept and IsCutShort is set.
  bool hasImageData = false;
  for (;;) {
    uint8_t head[8];
    if (IsCutShort) break;  // the image data ran into the end of the file
    if (stream.Read(head, 8) != 8) {
      // Once the image data is read, a file cut short keeps what it has.
      if (!hasImageData) Fail(EPNGUnexpectedEndText, "end before the image data");
      IsCutShort = true;
      break;
    }
    uint32_t length = ReadPNGCardinal(head);
    // Lengths of 2^31 and more are not PNG: refused rather than wrapped.
    if (length > MaxPNGChunkLength) Fail(EPNGInvalidFileHeaderText, "chunk length");
    std::string type(reinterpret_cast<const char*>(head + 4), 4);
    if (Chunks->Count() == 0 && type != TPNGChunkHeader::ClassName())
      Fail(EPNGIHDRNotFirstText, "header not first");
    // These chunks are passed over and not kept, so SaveToStream does not write them back. The 4
    // added to the length is the checksum that follows the chunk's data.
    if (type == "cHRM" || (type == TPNGChunkImageData::ClassName() && hasImageData)) {
      if (hasImageData && stream.GetSize() - stream.GetPosition() < int64_t(length) + 4) {
        IsCutShort = true;
        break;
      }
      SkipBytes(stream, int64_t(length) + 4);
      continue;
    }
    TPNGChunk* chunk = CreatePNGChunk(this, type);
    // Bit 0x20 is the lower-case bit of the first type letter, which marks a chunk as optional:
    // 'a' (0x61) has it, 'I' (0x49) does not. Unknown optional chunks are kept, unknown required
    // ones refused.
    if (dynamic_cast<TPNGUnknownChunk*>(chunk) && !(uint8_t(type[0]) & 0x20)) {
      delete chunk;
      Fail(EPNGUnknownCriticalChunkText, "unknown critical chunk");
    }
    // A chunk after the image data that the file cuts off is left out.
    if (hasImageData && stream.GetSize() - stream.GetPosition() < int64_t(length) + 4) {
      delete chunk;
      IsCutShort = true;
      break;
    }
    // Listed before it is loaded, so the header is already reachable through HeaderChunk while it
    // reads itself. If loading raises, the chunk is unlisted and deleted, leaving no half-read
    // chunk behind.
    Chunks->Add(chunk);
    try {
      chunk->LoadFromStream(stream, int32_t(length));
    } catch (...) {
      Chunks->Remove(chunk);
      delete chunk;
      throw;
    }
    if (type == TPNGChunkImageData::ClassName()) hasImageData = true;
    if (type == TPNGChunkEnd::ClassName()) break;
  }
  // Reached without image data when the end chunk comes first; a stream that simply stops has
  // already raised inside the loop.
  if (!hasImageData) Fail(EPNGNoImageDataText, "no image data");
  if (IsCutShort)
    NoteLoadDamage(
        FormatText(txtPictureCutShort.empty() ? "The % picture is cut short." : txtPictureCutShort, "PNG"));
}

void TPNGImage::SaveToStream(TStream& stream) {
  stream.WriteBuffer(kSignature, 8);
  // The list order is the file order, so whoever builds the list must put the header first and the
  // end chunk last.
  for (int32_t i = 0; i < Chunks->Count(); ++i) Chunks->Item(i)->SaveToStream(stream);
}

void TPNGImage::InitTrueColor(int32_t width, int32_t height, bool hasAlpha) {
  ClearChunks();
  Chunks->Add(new TPNGChunkHeader(this));
  Chunks->Add(new TPNGChunkImageData(this));
  Chunks->Add(new TPNGChunkEnd(this));
  Width = width;
  Height = height;
  BitDepth = 8;
  ColorType = hasAlpha ? 6 : 2;
  FilterMethod = 0;
  InterlaceMethod = 0;
  PrepareImage(width, height, BitDepth, ColorType);
}

// ---- Copies and assignment ----

void TPNGImage::CopyFrom(const TPNGImage& source) {
  // Without this test a self-copy would destroy its own source in ClearChunks.
  if (&source == this) return;
  ClearChunks();
  Width = source.Width;
  Height = source.Height;
  BitDepth = source.BitDepth;
  ColorType = source.ColorType;
  FilterMethod = source.FilterMethod;
  InterlaceMethod = source.InterlaceMethod;
  RowsAsPixels = source.RowsAsPixels;  // the same row layout, copied whole
  PrepareImage(Width, Height, BitDepth, ColorType);
  // Both pictures have the same RowBytes, because RowsAsPixels and the header values were copied
  // before PrepareImage. Either pointer may be null, for a picture of size zero or one whose
  // memory was handed out by ReleaseBits.
  if (Bits && source.Bits) std::memcpy(Bits, source.Bits, size_t(RowBytes * Height));
  // Must follow PrepareImage, which clears the colour table and, through FreeImage, the key mask.
  Colors = source.Colors;
  KeyedPixels = source.KeyedPixels;
  MaxIdatSize = source.MaxIdatSize;
  Filters = source.Filters;
  for (int32_t i = 0; i < source.Chunks->Count(); ++i) {
    const TPNGChunk* from = source.Chunks->Item(i);
    TPNGChunk* chunk = from->NewChunk(this);
    Chunks->Add(chunk);
    try {
      chunk->Assign(from);
    } catch (...) {
      Chunks->Remove(chunk);
      delete chunk;
      throw;
    }
  }
}

void TPNGImage::AssignBitmap(const TBitmap& bitmap, bool transparent, TColor color) {
  ClearChunks();
  try {
    int32_t bits = bitmap.BitsPerPixel();
    // The chunks are added in the order in which they will be saved: header, palette,
    // transparency, image data, end.
    bool indexed = bits < 16;
    Chunks->Add(new TPNGChunkHeader(this));
    TPNGChunkPalette* palette = nullptr;
    if (indexed) Chunks->Add(palette = new TPNGChunkPalette(this));
    TPNGChunkTransparency* transparency = nullptr;
    if (transparent) Chunks->Add(transparency = new TPNGChunkTransparency(this));
    Chunks->Add(new TPNGChunkImageData(this));
    Chunks->Add(new TPNGChunkEnd(this));
    Width = bitmap.GetWidth();
    Height = bitmap.GetHeight();
    BitDepth = uint8_t(indexed ? bits : 8);
    ColorType = indexed ? 3 : 2;
    FilterMethod = 0;
    InterlaceMethod = 0;
    PrepareImage(Width, Height, BitDepth, ColorType);
    // One entry for each index the depth can express: 4 bits give 16.
    if (palette) palette->Count = 1 << bits;
    FillFromBitmap(*this, bitmap);
    // The colours must be known to find the transparent one.
    if (transparency) transparency->SetTransparentColor(color);
  } catch (...) {
    // A failure leaves an empty image instead of a chunk list without a finished picture.
    ClearChunks();
    throw;
  }
}

void TPNGImage::Assign(TPersistent* source) {
  if (auto* png = dynamic_cast<TPNGImage*>(source)) {
    CopyFrom(*png);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    bool transparent = bitmap->GetTransparent();
    AssignBitmap(*bitmap, transparent, transparent ? bitmap->GetTransparentColor() : 0);
  } else if (auto* pixels = dynamic_cast<TPixels*>(source)) {
    AssignPixelsToPNG(*pixels, *this);
  } else {
    TGraphic::Assign(source);
  }
}

// A bitmap destination is only filled when this image has chunks; otherwise it falls through to
// the later branches.
void TPNGImage::AssignTo(TPersistent* dest) {
  if (auto* png = dynamic_cast<TPNGImage*>(dest)) {
    png->CopyFrom(*this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest); bitmap && Chunks->Count() > 0) {
    AssignPNGToBitmap(*this, *bitmap);
  } else if (auto* pixels = dynamic_cast<TPixels*>(dest)) {
    AssignPNGToPixels(*this, *pixels);
  } else {
    TGraphic::AssignTo(dest);
  }
}

// ---- Graphic operations ----

void TPNGImage::Draw(TCanvas* canvas, const TRect& rect) {
  if (!canvas || Chunks->Count() == 0 || !Bits || Width == 0 || Height == 0) return;
  // The stored limit does not cover this copy, which takes 4 bytes per pixel whatever the depth.
  // At 1 bit, 65535 x 65535 pixels need only about 512 MiB stored but about 16 GiB here. The
  // 64-bit product avoids overflow.
  if (int64_t(Width) * Height * 4 > MaxPNGStoredSize) Fail(EPNGTooLargeText, "picture too large");
  std::vector<uint8_t> pixels(size_t(Width) * size_t(Height) * 4);
  // The surface is bottom-up: its first row is the picture's last.
  for (int32_t y = 0; y < Height; ++y)
    PNGStoredRowToBGRA(*this, y, pixels.data() + size_t(Height - 1 - y) * size_t(Width) * 4, true);
  TSurface surface{pixels.data(), Width, Height};
  // The canvas belongs to the caller, so its copy mode is put back on both the normal and the
  // exception path.
  TCopyMode mode = canvas->CopyMode;
  canvas->CopyMode = cmSrcCopy;
  try {
    canvas->DrawSurface(rect, surface, TRect{0, 0, Width, Height});
  } catch (...) {
    canvas->CopyMode = mode;
    throw;
  }
  canvas->CopyMode = mode;
}

const RGBQUAD* TPNGImage::GetPalette() const {
  return (ColorType == 0 || ColorType == 3) && Chunks->Count() > 0 ? Colors.data() : nullptr;
}

void TPNGImage::SetWidth(int32_t) { RaiseError(EPNGCannotChangeSizeText, "SetWidth"); }

void TPNGImage::SetHeight(int32_t) { RaiseError(EPNGCannotChangeSizeText, "SetHeight"); }

void TPNGImage::LoadFromClipboardFormat(TClipboardFormat format, TStream& data) {
  TBitmap bitmap;
  bitmap.LoadFromClipboardFormat(format, data);
  // The bitmap comes in without a transparent colour, so the 0 is not used.
  AssignBitmap(bitmap, false, 0);
}

void TPNGImage::SaveToClipboardFormat(TClipboardFormat& format, TStream& data) {
  TBitmap bitmap(Width, Height);
  Draw(bitmap.Canvas(), TRect{0, 0, Width, Height});
  bitmap.SaveToClipboardFormat(format, data);
}

// ---- Pixel access ----

namespace {

// Index of pixel X of a packed stored row.
uint8_t StoredIndex(const uint8_t* row, int32_t x, int32_t depth) {
  // The leftmost pixel sits in the highest bits. At depth 1, pixel 10 is in byte 1, shifted down
  // by 7 - 2 = 5; at depth 4, pixel 3 is the low half of byte 1.
  switch (depth) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    default:
      return row[x];
  }
}

// Counterpart of StoredIndex with the same bit order. For packed depths it clears and sets only
// the pixel's own bits, as its neighbours share the byte: pixel 10 at depth 1 is bit 0x20 of byte
// 1.
void SetStoredIndex(uint8_t* row, int32_t x, int32_t depth, uint8_t index) {
  switch (depth) {
    case 1: {
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = uint8_t((row[x >> 3] & ~bit) | (index & 1 ? bit : 0));
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = uint8_t((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
      break;
    }
    default:
      row[x] = index;
      break;
  }
}

}  // namespace

TColor TPNGImage::GetPixel(int32_t x, int32_t y) const {
  if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const uint8_t* row = RowAddress(y);
  if (IsIndexed) return ColorOf(Colors[StoredIndex(row, x, StoredDepth)]);
  // Depth is 24 or 32 here, so the step is 3 or 4 bytes. The bytes lie blue, green, red, and a
  // fourth one, alpha, is not read.
  const uint8_t* p = row + int64_t(x) * (StoredDepth / 8);
  return TColor(p[2]) | (TColor(p[1]) << 8) | (TColor(p[0]) << 16);
}

void TPNGImage::SetPixel(int32_t x, int32_t y, TColor color) {
  if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return;
  uint8_t* row = RowAddress(y);
  int32_t r = color & 255, g = (color >> 8) & 255, b = (color >> 16) & 255;
  if (!IsIndexed) {
    uint8_t* p = row + int64_t(x) * (StoredDepth / 8);
    p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
    return;
  }
  // The nearest colour among those the stored depth can index; the first on ties.
  int32_t entries = 1 << StoredDepth, best = 0, bestDistance = INT32_MAX;
  for (int32_t i = 0; i < entries; ++i) {
    const RGBQUAD& c = Colors[size_t(i)];
    int32_t dr = c.rgbRed - r, dg = c.rgbGreen - g, db = c.rgbBlue - b;
    // At most 3 * 255 * 255 = 195075, so the sum cannot overflow and the first entry always
    // replaces the starting INT32_MAX.
    int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) bestDistance = d, best = i;
  }
  SetStoredIndex(row, x, StoredDepth, uint8_t(best));
}

// ---- Unit start-up ----

void InitializePNGImage() { TPicture::RegisterFileFormat<TPNGImage>("png", "Portable Network Graphics"); }

void FinalizePNGImage() { TPicture::UnregisterGraphicClass<TPNGImage>(); }
