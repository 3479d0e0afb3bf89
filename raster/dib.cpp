/*
 * Holds device-independent bitmaps as reference-counted images, together with the reading,
 * writing, palette handling and canvas drawing built on them. A picture object points at one
 * shared image and mirrors its size, depth, format and colours in its own fields; ShareImage is
 * where it changes images, so the mirror and the canvas are renewed there. Writing goes through
 * EnsureWritable first, which swaps in a private, uncompressed copy when the image is shared or
 * run-length encoded. Loading parses and checks a layout, makes sure the payload is present, and
 * only then allocates and fills an image. Pixels lie bottom-up in memory. Depths the canvas cannot
 * draw on get a 32-bit scratch copy, which is converted back after drawing.
 */
#include "raster/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/bitmap_kinds.h"
#include "raster/dib_layout.h"
#include "raster/dib_rle.h"
#include "raster/picture_limits.h"
#include "raster/pixels_conversions.h"

namespace {

// Built on first call, so an image made during static initialisation elsewhere already finds its
// format ready.
const TDIBChannelFormat& Format888() {
  static const TDIBChannelFormat format = MakeChannelFormat(8, 8, 8);
  return format;
}
const TDIBChannelFormat& Format555() {
  static const TDIBChannelFormat format = MakeChannelFormat(5, 5, 5);
  return format;
}
const TDIBChannelFormat& Format565() {
  static const TDIBChannelFormat format = MakeChannelFormat(5, 6, 5);
  return format;
}

[[noreturn]] void RaiseInvalidDIB(const char* reason) { throw EInvalidGraphic("DIB is invalid", reason); }

// A header of another size: a newer kind of BMP is refused as unsupported,
// anything else as invalid. The stream is past the header's size field.
[[noreturn]] void RaiseForeignHeader(TStream& stream, uint32_t headerSize) {
  const std::string unsupported = UnsupportedHeaderMessage(stream, headerSize);
  if (!unsupported.empty()) throw EInvalidGraphic(unsupported, "header size");
  RaiseInvalidDIB("header size");
}

}  // namespace

// ---- Channel formats and small routines ----

TDIBChannelFormat MakeChannelFormat(int32_t r, int32_t g, int32_t b) {
  // 64-bit masks, so that nonsense widths from a file cannot overflow a shift.
  auto ones = [](int64_t bits) { return bits <= 0 ? 0 : bits >= 63 ? -1 : (int64_t(1) << bits) - 1; };
  // A shift of 63 or more yields 0 instead of undefined behaviour; widths of 0 or less shift
  // nothing.
  auto shifted = [](int64_t mask, int64_t by) { return by <= 0 ? mask : by >= 63 ? 0 : mask << by; };
  TDIBChannelFormat f;
  // Blue sits lowest, green above it, red on top. For 5, 6, 5 the masks come out as 31 << 11 =
  // 0xF800, 63 << 5 = 0x07E0 and 0x001F.
  f.RedMask = int32_t(uint32_t(shifted(ones(r), int64_t(g) + b)));
  f.GreenMask = int32_t(uint32_t(shifted(ones(g), b)));
  f.BlueMask = int32_t(uint32_t(ones(b)));
  f.RedBits = r;
  f.GreenBits = g;
  f.BlueBits = b;
  // For 5, 6, 5 the shifts are 8, 3 and 3. The losses below are the low bits an 8-bit channel
  // gives up: 3, 2 and 3. StoreScratch shifts right by them.
  f.RedShift = r + g + b - 8;
  f.GreenShift = g + b - 8;
  f.BlueShift = 8 - b;
  f.RedLoss = 8 - r;
  f.GreenLoss = 8 - g;
  f.BlueLoss = 8 - b;
  return f;
}

// Length of the run of ones that starts at the lowest set bit; ones after a gap are not counted.
// 0x07E0 starts at bit 5 and gives 6, while 0x5 gives 1.
int32_t CountMaskBits(uint32_t mask) {
  if (mask == 0) return 0;
  // The loop stops at bit 30, so a mask with bit 31 alone keeps this starting value.
  int32_t low = 31;
  for (int32_t i = 0; i <= 30; ++i)
    if (mask & (uint32_t(1) << i)) {
      low = i;
      break;
    }
  int32_t count = 0;
  while (low + count < 32 && (mask & (uint32_t(1) << (low + count)))) ++count;
  return count;
}

// Keeps only the widths of the masks and lays the channels out afresh, so the result can have
// other masks than those passed in. ReadDIBLayout therefore compares the file's masks with the
// allowed ones itself.
TDIBChannelFormat MakeChannelFormatFromMasks(uint32_t r, uint32_t g, uint32_t b) {
  return MakeChannelFormat(CountMaskBits(r), CountMaskBits(g), CountMaskBits(b));
}

bool SameChannelMasks(const TDIBChannelFormat& a, const TDIBChannelFormat& b) {
  return a.RedMask == b.RedMask && a.GreenMask == b.GreenMask && a.BlueMask == b.BlueMask;
}

void GreyColorTable(TDIBColorTable& table) {
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

// The array must hold 256 entries, whatever the depth of the image they belong to.
void SwapRedBlueTable(uint32_t* entries) {
  for (int i = 0; i < 256; ++i) entries[i] = SwapRedBlue(entries[i]);
}

// ---- Reading bounded by the stream ----

TStagedStream::TStagedStream(TStream& stream, int64_t count) : FStream(stream) {
  if (count <= 0) return;
  int64_t remaining = -1;
  try {
    const int64_t position = stream.GetPosition();
    const int64_t size = stream.GetSize();
    if (position >= 0 && size >= position) remaining = size - position;
  } catch (const Exception&) {
    // A stream that cannot tell its position or size is not an error here; -1 sends it to the
    // copying below.
    remaining = -1;
  }
  if (remaining >= 0) {
    if (remaining < count) throw EReadError("Stream read error");
    return;
  }
  FStaged = std::make_unique<TMemoryStream>();
  // Pieces of at most 1 MiB, so that memory grows with the data that really arrives and not with
  // the size a header claims. A count of 2500000 is read as 1048576, 1048576 and 402848 bytes.
  std::vector<uint8_t> chunk(size_t(std::min<int64_t>(count, 1 << 20)));
  for (int64_t done = 0; done < count;) {
    const int32_t n = int32_t(std::min<int64_t>(count - done, int64_t(chunk.size())));
    stream.ReadBuffer(chunk.data(), n);
    // The copy is memory the read takes, as the picture is.
    TAllocationBudget::Charge(n);
    FStaged->WriteBuffer(chunk.data(), n);
    done += n;
  }
  // Back to the start, since the writes left the position at the end and the pixels are read from
  // here next.
  FStaged->SetPosition(0);
}

// ---- The shared image ----

TDIBSharedImage::TDIBSharedImage() { Clear(); }

TDIBSharedImage::~TDIBSharedImage() { FreePixels(); }

// Pixels come from malloc or calloc, so they go back through free. Both pointers are nulled
// because ScanLine0 points into the same block and Clear may run again before new pixels exist.
void TDIBSharedImage::FreePixels() {
  std::free(Bits);
  Bits = nullptr;
  ScanLine0 = nullptr;
}

// Returns the image to the empty state, which the rest of the code recognises by BitCount 0.
// RefCount is left alone, so an image that is already referenced can be cleared and filled again.
void TDIBSharedImage::Clear() {
  FreePixels();
  BitCount = 0;
  BitmapInfo.clear();
  BitmapInfoSize = 0;
  PaletteChanged = false;
  GreyColorTable(ColorTable);
  ColorTableOffset = 40;
  IsCompressed = false;
  Height = Width = 0;
  IsMemoryImage = true;
  ScanLineStep = 0;
  PaletteCount = 0;
  ImageSize = 0;
  PixelFormat = Format888();
  RowBytes = 0;
}

// The image may be gone on return, so a caller must not touch it afterwards.
void TDIBSharedImage::Release() {
  if (--RefCount <= 0) delete this;
}

// Raises the error of a depth or channel format that makes no image.
static void CheckPixelFormat(int32_t bitCount, const TDIBChannelFormat& format) {
  bool valid = false;
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
      valid = SameChannelMasks(format, Format888());
      break;
    case 16:
      valid = SameChannelMasks(format, Format555()) || SameChannelMasks(format, Format565());
      break;
    default:
      throw EInvalidGraphicOperation("Bitcount in invalid (" + std::to_string(bitCount) + ")");
  }
  if (!valid) throw EInvalidGraphicOperation("PixelFormat in invalid");
}

// Sets up the header, palette and, unless compressed, zeroed pixels. Clear runs before format and
// colors are read, so they must not refer to this image's own members. For run-length images Bits
// stays null, and the caller supplies the encoded data and its size.
void TDIBSharedImage::Allocate(int32_t width, int32_t height, int32_t bitCount,
                               const TDIBChannelFormat& format, const TDIBColorTable& colors,
                               bool memoryImage, bool compressed) {
  Clear();
  CheckPixelFormat(bitCount, format);
  if (width < 0 || height < 0) RaiseInvalidDIB("negative size");
  // Compared by division: the product of two sides from a file can pass 64 bits.
  const int64_t rowBytes = DIBRowBytes(width, bitCount);
  // The same test as rowBytes * height > MaxDIBImageSize, without forming the product; the
  // multiplication below is then within the limit.
  if (height > 0 && rowBytes > MaxDIBImageSize / height) throw EInvalidGraphic("DIB is too large");
  const int64_t imageSize = rowBytes * height;
  // Run-length images get no pixel buffer here, so their decoded size is not charged.
  if (!compressed || !(bitCount == 4 || bitCount == 8)) TAllocationBudget::Charge(imageSize);

  BitCount = bitCount;
  Height = height;
  Width = width;
  RowBytes = int32_t(rowBytes);
  // Negative because the top row is last in memory: going down the picture means going back
  // through the buffer.
  ScanLineStep = -RowBytes;
  ImageSize = int32_t(imageSize);
  PixelFormat = format;
  // 2, 16 or 256 entries for 1, 4 or 8 bits; deeper pixels have no palette.
  PaletteCount = bitCount <= 8 ? 1 << bitCount : 0;
  compressed = compressed && (bitCount == 4 || bitCount == 8);

  // At 16 bits three 4-byte masks stand between the 40-byte header and the colours. An 8-bit image
  // needs 40 + 4 * 256 = 1064 bytes, a 16-bit one 52.
  ColorTableOffset = bitCount == 16 ? 52 : 40;
  BitmapInfoSize = ColorTableOffset + 4 * PaletteCount;
  BitmapInfo.assign(size_t(BitmapInfoSize), 0);
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = uint16_t(bitCount);
  header.biCompression = bitCount == 16 ? BI_BITFIELDS
                         : compressed   ? (bitCount == 4 ? BI_RLE4 : BI_RLE8)
                                        : BI_RGB;
  header.biSizeImage = uint32_t(ImageSize);
  std::memcpy(BitmapInfo.data(), &header, sizeof header);
  if (bitCount == 16) {
    const uint32_t masks[3] = {uint32_t(format.RedMask), uint32_t(format.GreenMask),
                               uint32_t(format.BlueMask)};
    std::memcpy(BitmapInfo.data() + 40, masks, sizeof masks);
  }
  ColorTable = colors;
  std::memcpy(BitmapInfo.data() + ColorTableOffset, ColorTable.data(), size_t(PaletteCount) * 4);
  IsCompressed = compressed;
  // Run-length data cannot be drawn on in place, so it counts as a memory image whatever was asked
  // for; BindCanvas gives such an image no surface.
  IsMemoryImage = memoryImage || IsCompressed;
  // A picture without rows or columns keeps null pixels, which the canvas and decoding code test
  // for.
  if (!IsCompressed && ImageSize > 0) {
    Bits = static_cast<uint8_t*>(std::calloc(size_t(ImageSize), 1));
    if (!Bits) throw EOutOfMemory("Out of memory");
    // With 3 rows of 8 bytes the top row is at Bits + 16, and two steps of -8 reach the bottom row
    // at Bits.
    ScanLine0 = Bits + ptrdiff_t(Height - 1) * RowBytes;
  }
}

// Reads everything before the pixels and leaves the stream at the first pixel byte. Returns false
// only when no byte could be read, which callers take as an empty picture; one to three bytes are
// an error. The layout is filled in after the last check, so it is untouched when something
// throws.
bool ReadDIBLayout(TStream& stream, TDIBLayout& layout) {
  uint32_t headerSize = 0;
  const int32_t got = stream.Read(&headerSize, 4);
  if (got == 0) return false;
  if (got < 4) RaiseInvalidDIB("header size cut short");

  BITMAPINFOHEADER h{};
  const bool core = headerSize == sizeof(BITMAPCOREHEADER);
  // The short header has no compression or colour count. Those fields stay zero in h, which means
  // plain pixels and a palette size taken from the depth.
  if (core) {
    BITMAPCOREHEADER c{};
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&c) + 4, sizeof c - 4);
    h.biWidth = c.bcWidth;
    h.biHeight = c.bcHeight;
    h.biPlanes = c.bcPlanes;
    h.biBitCount = c.bcBitCount;
  } else if (headerSize == sizeof(BITMAPINFOHEADER)) {
    stream.ReadBuffer(reinterpret_cast<uint8_t*>(&h) + 4, sizeof h - 4);
  } else {
    RaiseForeignHeader(stream, headerSize);
  }
  h.biSize = 40;
  const int32_t depth = h.biBitCount;
  // Run-length data only at its own depth: anything else would be taken for
  // pixels of a size it does not have.
  switch (h.biCompression) {
    case BI_RGB:
    case BI_BITFIELDS:
      break;
    case BI_RLE8:
      if (depth != 8) RaiseInvalidDIB("run-length depth");
      break;
    case BI_RLE4:
      if (depth != 4) RaiseInvalidDIB("run-length depth");
      break;
    default: {
      const std::string unsupported = UnsupportedBitmapMessage({40, h.biBitCount, h.biCompression});
      if (!unsupported.empty()) throw EInvalidGraphic(unsupported, "compression");
      RaiseInvalidDIB("compression");
    }
  }
  // INT32_MIN has no positive counterpart, so negating it on the next line would overflow.
  if (h.biWidth < 0 || h.biHeight == INT32_MIN) RaiseInvalidDIB("negative width");
  const int32_t rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // Sides are held to what a DIB may have before any of them is multiplied.
  if (h.biWidth > MaxDIBSide || rows > MaxDIBSide) throw EInvalidGraphic("DIB is too large");

  TDIBChannelFormat format = depth == 16 ? Format555() : Format888();
  if (h.biCompression == BI_BITFIELDS) {
    uint32_t masks[3];
    stream.ReadBuffer(masks, sizeof masks);
    format = MakeChannelFormatFromMasks(masks[0], masks[1], masks[2]);
    // The masks themselves must be those of a valid format, not only their
    // widths: 5:6:5 with red and blue exchanged would load with swapped colours.
    const TDIBChannelFormat& allowed = depth != 16             ? Format888()
                                       : format.GreenBits == 6 ? Format565()
                                                               : Format555();
    // The green width chose the candidate above; here all three masks must match it exactly. At 16
    // bits, green 0x07E0 demands red 0xF800 and blue 0x001F.
    if (masks[0] != uint32_t(allowed.RedMask) || masks[1] != uint32_t(allowed.GreenMask) ||
        masks[2] != uint32_t(allowed.BlueMask))
      throw EInvalidGraphicOperation(UnsupportedMasksMessage(uint16_t(depth)), "masks");
  }

  // Zero stands for the full palette of the depth: a 4-bit file then has 16 entries, a 24-bit one
  // none. The cap keeps the reads inside the 256-entry arrays, and entries the file does not give
  // stay black.
  int64_t colorCount = h.biClrUsed;
  if (colorCount == 0 && depth <= 8) colorCount = int64_t(1) << depth;
  colorCount = std::min<int64_t>(colorCount, 256);
  TDIBColorTable colors{};
  if (core) {
    // Three bytes per colour here, without the fourth of RGBQUAD, so they are read apart and
    // widened.
    RGBTRIPLE triples[256];
    stream.ReadBuffer(triples, int32_t(colorCount * 3));
    for (int64_t i = 0; i < colorCount; ++i)
      colors[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
  } else {
    stream.ReadBuffer(colors.data(), int32_t(colorCount * 4));
  }

  // Depths such as 2 are refused here, before the row size is worked out from them.
  CheckPixelFormat(depth, format);
  const bool compressed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  // Only run-length data takes its size from the header, since it cannot be computed from the
  // sides. For plain pixels biSizeImage is ignored.
  const int64_t payload = compressed ? int64_t(h.biSizeImage) : DIBRowBytes(h.biWidth, depth) * rows;
  if (payload > MaxDIBImageSize) throw EInvalidGraphic("DIB is too large");
  if (compressed && !RunLengthDataMayMake(payload, h.biWidth, rows))
    throw EInvalidGraphic("DIB is invalid: its run-length data is far too short for its size");

  layout.Width = h.biWidth;
  layout.Rows = rows;
  layout.TopDown = h.biHeight < 0;
  layout.BitCount = depth;
  layout.Compressed = compressed;
  layout.Compression = h.biCompression;
  layout.Format = format;
  layout.Colors = colors;
  layout.Payload = payload;
  return true;
}

// Replaces the image with the one in the stream; an empty stream leaves it cleared. Bottom-up data
// matches the memory order and is read in one go, while top-down rows go one by one from ScanLine0
// backwards, so memory is bottom-up either way.
void TDIBSharedImage::ReadFromStream(TStream& stream, bool memoryImage) {
  Clear();
  TDIBLayout layout;
  if (!ReadDIBLayout(stream, layout)) return;
  // The whole pixel payload must be in the stream before anything that large is made.
  TStagedStream source(stream, layout.Payload);
  Allocate(layout.Width, layout.Rows, layout.BitCount, layout.Format, layout.Colors, memoryImage,
           layout.Compressed);
  TStream& in = source.Stream();
  const int64_t payload = layout.Payload;
  if (layout.Compressed) {
    // At least one byte, because malloc(0) may return null, which would be mistaken for a lack of
    // memory.
    Bits = static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(payload, 1))));
    if (!Bits) throw EOutOfMemory("Out of memory");
    in.ReadBuffer(Bits, int32_t(payload));
    // Allocate set the decoded size; from here on ImageSize and the header both give the encoded
    // length, which copying and writing rely on.
    ImageSize = int32_t(payload);
    reinterpret_cast<BITMAPINFOHEADER*>(BitmapInfo.data())->biSizeImage = uint32_t(payload);
    ScanLine0 = nullptr;
  } else if (!layout.TopDown) {
    in.ReadBuffer(Bits, ImageSize);
  } else if (RowBytes > 0) {
    // Rows stored top-down; a picture without columns has nothing to read.
    for (int32_t y = 0; y < Height; ++y) in.ReadBuffer(ScanLine0 + ptrdiff_t(y) * ScanLineStep, RowBytes);
  }
}

// Like CopyFrom, except that the result is never run-length encoded. The source must be another
// image, since the allocation clears this one first.
void TDIBSharedImage::ExpandFrom(const TDIBSharedImage& source, bool memoryImage) {
  if (!source.IsCompressed) {
    CopyFrom(source, memoryImage);
    return;
  }
  Allocate(source.Width, source.Height, source.BitCount, source.PixelFormat, source.ColorTable, memoryImage,
           false);
  DecodeRLEToIndices(source.Bits, size_t(source.ImageSize), source.BitCount == 4, Width, Height, Bits,
                     RowBytes);
}

// Keeps run-length data encoded. An empty source is handled apart because Allocate refuses a depth
// of 0.
void TDIBSharedImage::CopyFrom(const TDIBSharedImage& source, bool memoryImage) {
  if (source.BitCount == 0) {
    Clear();
    IsMemoryImage = memoryImage;
    return;
  }
  Allocate(source.Width, source.Height, source.BitCount, source.PixelFormat, source.ColorTable, memoryImage,
           source.IsCompressed);
  if (IsCompressed) {
    Bits = static_cast<uint8_t*>(std::malloc(size_t(std::max(source.ImageSize, 1))));
    if (!Bits) throw EOutOfMemory("Out of memory");
    ImageSize = source.ImageSize;
    reinterpret_cast<BITMAPINFOHEADER*>(BitmapInfo.data())->biSizeImage = uint32_t(ImageSize);
  }
  if (ImageSize > 0) std::memcpy(Bits, source.Bits, size_t(ImageSize));
}

// Updates the palette inside BitmapInfo as well as the table, because WriteData writes the former
// and drawing uses the latter.
void TDIBSharedImage::SetColors(const TDIBColorTable& colors) {
  ColorTable = colors;
  PaletteChanged = true;
  if (PaletteCount > 0 && BitmapInfoSize >= ColorTableOffset + 4 * PaletteCount)
    std::memcpy(BitmapInfo.data() + ColorTableOffset, ColorTable.data(), size_t(PaletteCount) * 4);
}

// One empty image for all pictures without content. The holder's own reference keeps it from being
// deleted by a picture's Release, and with a picture's reference added the count is never 1, so
// EnsureWritable copies it instead of changing it.
TDIBSharedImage* EmptyDIBImage() {
  struct THolder {
    TDIBSharedImage* Image = new TDIBSharedImage;
    THolder() { Image->Reference(); }
    ~THolder() { Image->Release(); }
  };
  static THolder holder;
  return holder.Image;
}

// The result borrows the image's colours and pixels and is good only while they stay in place. For
// run-length images Size is the encoded length.
TDIBSource DIBSourceOf(const TDIBSharedImage& image) {
  TDIBSource s;
  if (image.BitCount == 0 || !image.Bits) return s;
  s.Width = image.Width;
  s.Height = image.Height;
  s.BitCount = image.BitCount;
  s.Compression = image.Header().biCompression;
  s.Masks[0] = uint32_t(image.PixelFormat.RedMask);
  s.Masks[1] = uint32_t(image.PixelFormat.GreenMask);
  s.Masks[2] = uint32_t(image.PixelFormat.BlueMask);
  s.Colors = image.ColorTable.data();
  s.Data = image.Bits;
  s.Size = size_t(image.ImageSize);
  return s;
}

// ---- TDIB ----

TDIB::TDIB() { ShareImage(EmptyDIBImage()); }

TDIB::~TDIB() {
  // The canvas goes first, as its surface may point into the image released next.
  FCanvas.reset();
  if (FImage) FImage->Release();
}

// Moves this picture to another image. The canvas is detached before the old pixels can be freed
// and bound again once the mirrored fields describe the new image. RequestedPixelFormat and
// ColorTable are overwritten too, so callers with pending values must save them or set them
// afterwards.
void TDIB::ShareImage(TDIBSharedImage* image) {
  if (image == FImage) return;
  if (FCanvas) FCanvas->SetSurface(TSurface{});
  image->Reference();
  if (FImage) FImage->Release();
  FImage = image;
  ColorTable = image->ColorTable;
  RequestedPixelFormat = image->PixelFormat;
  BitCount = image->BitCount;
  Height = image->Height;
  ScanLineStep = image->ScanLineStep;
  PixelFormat = image->PixelFormat;
  ImageSize = image->ImageSize;
  Width = image->Width;
  RowBytes = image->RowBytes;
  FScratch.clear();
  FScratchStale = true;
  BindCanvas();
}

// Call before changing pixels or colours. The image is kept only if nobody shares it, it is not
// run-length encoded, and either pixelAccess is set or it is no memory image; otherwise an
// expanded copy replaces it. If copying fails, the old image stays.
void TDIB::EnsureWritable(bool pixelAccess) {
  if (FImage->RefCount == 1 && !FImage->IsCompressed && (pixelAccess || !FImage->IsMemoryImage)) return;
  auto* image = new TDIBSharedImage;
  try {
    image->ExpandFrom(*FImage, pixelAccess && FImage->IsMemoryImage);
  } catch (...) {
    delete image;
    throw;
  }
  ShareImage(image);
}

// The canvas draws straight on 24- and 32-bit pixels, on a 32-bit copy otherwise.
static bool DrawsDirectly(int32_t bitCount) { return bitCount == 24 || bitCount == 32; }

// Gives the canvas a surface that fits the current image: none for memory images, run-length data
// or missing pixels, the pixels themselves at 24 and 32 bits, the scratch copy at other depths.
void TDIB::BindCanvas() {
  if (!FCanvas) return;
  if (FImage->IsMemoryImage || FImage->IsCompressed || !FImage->Bits) {
    FCanvas->SetSurface(TSurface{});
  } else if (DrawsDirectly(BitCount)) {
    FCanvas->SetSurface(TDIBRows{FImage->Bits, Width, Height, BitCount, RowBytes, nullptr, 0});
  } else {
    LoadScratch();
    FCanvas->SetSurface(TSurface{FScratch.data(), Width, Height});
  }
}

void TDIB::LoadScratch() {
  // When the size is unchanged this reuses the vector's storage, so a canvas already bound to it
  // keeps a valid pointer.
  FScratch.assign(size_t(Width) * size_t(Height) * 4, 0);
  // Starts at the last row with a negative step, which makes the scratch bottom-up like the image.
  // At 3 by 2 pixels the top row begins at byte 12 of 24. Callers check for pixels first, so
  // Height is at least 1.
  DecodeDIBToBGRA(DIBSourceOf(*FImage), FScratch.data() + (size_t(Height) - 1) * size_t(Width) * 4,
                  -ptrdiff_t(Width) * 4, Width, Height);
  FScratchStale = false;
}

namespace {

// The index of the colour nearest Pixel among the first Count entries.
uint8_t NearestIndex(const RGBQUAD* colors, int32_t count, const uint8_t* pixel) {
  int32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t db = colors[i].rgbBlue - pixel[0], dg = colors[i].rgbGreen - pixel[1],
                  dr = colors[i].rgbRed - pixel[2];
    const int64_t distance = int64_t(db) * db + int64_t(dg) * dg + int64_t(dr) * dr;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return uint8_t(best);
}

bool SameColor(const RGBQUAD& c, const uint8_t* pixel) {
  return c.rgbBlue == pixel[0] && c.rgbGreen == pixel[1] && c.rgbRed == pixel[2];
}

}  // namespace

// Writes the scratch copy back into 1-, 4-, 8- or 16-bit pixels; its alpha is dropped. It does
// nothing if the scratch does not have the size of the picture.
void TDIB::StoreScratch() {
  TDIBSharedImage& image = *FImage;
  if (FScratch.size() != size_t(Width) * size_t(Height) * 4 || !image.Bits) return;
  const RGBQUAD* colors = image.ColorTable.data();
  const int32_t count = image.PaletteCount;
  const TDIBChannelFormat& f = image.PixelFormat;
  for (int32_t y = 0; y < Height; ++y) {  // bottom-up, like the pixels
    const uint8_t* s = FScratch.data() + size_t(y) * size_t(Width) * 4;
    uint8_t* d = image.Bits + ptrdiff_t(y) * RowBytes;
    // The last colour looked up, so that runs of one colour search once.
    uint32_t lastColor = 0xFFFFFFFF;
    uint8_t lastIndex = 0;
    auto indexOf = [&](const uint8_t* p, uint8_t current) -> uint8_t {
      // This also preserves the choice between palette entries of equal colour, which a search
      // would turn into the first of them.
      if (SameColor(colors[current], p)) return current;  // untouched pixels keep their index
      const uint32_t color = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      if (color != lastColor) lastColor = color, lastIndex = NearestIndex(colors, count, p);
      return lastIndex;
    };
    switch (BitCount) {
      case 1:
        for (int32_t x = 0; x < Width; ++x, s += 4) {
          uint8_t& b = d[x >> 3];
          // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
          const int bit = 7 - (x & 7);
          const uint8_t index = indexOf(s, (b >> bit) & 1);
          b = uint8_t((b & ~(1 << bit)) | ((index & 1) << bit));
        }
        break;
      case 4:
        for (int32_t x = 0; x < Width; ++x, s += 4) {
          uint8_t& b = d[x >> 1];
          // Even columns are the high half of the byte, odd ones the low half; the neighbour's
          // half is kept.
          const bool low = x & 1;
          const uint8_t index = indexOf(s, low ? (b & 15) : (b >> 4)) & 15;
          b = low ? uint8_t((b & 0xF0) | index) : uint8_t((b & 0x0F) | (index << 4));
        }
        break;
      case 8:
        for (int32_t x = 0; x < Width; ++x, s += 4) d[x] = indexOf(s, d[x]);
        break;
      case 16:
        for (int32_t x = 0; x < Width; ++x, s += 4, d += 2) {
          // Scratch bytes are blue, green, red. In 5:6:5, red 255, green 128, blue 0 become 31 <<
          // 11 | 32 << 5 = 0xFC00, stored low byte first.
          const uint32_t v = (uint32_t(s[2] >> f.RedLoss) << (f.GreenBits + f.BlueBits)) |
                             (uint32_t(s[1] >> f.GreenLoss) << f.BlueBits) | uint32_t(s[0] >> f.BlueLoss);
          d[0] = uint8_t(v);
          d[1] = uint8_t(v >> 8);
        }
        break;
    }
  }
}

void TDIB::CanvasChanged(TObject*) {
  if (!FCanvas || DrawsDirectly(BitCount) || FScratch.empty()) return;
  // Pending drawing must reach the scratch before it is converted.
  FCanvas->Flush();
  StoreScratch();
}

// Returns the canvas, still owned by this picture, bound to pixels nobody else shares.
// EnsureWritable comes first because it may replace the image and with it the surface. A scratch
// copy made stale by Bits or a palette change is decoded again here.
TCanvas* TDIB::Canvas() {
  EnsureWritable(true);
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->OnChange = MakeMethod(this, &TDIB::CanvasChanged);
  }
  if (FImage->IsMemoryImage) {
    // The image is private now: binding a canvas is all a DIB section needs.
    FImage->IsMemoryImage = false;
    BindCanvas();
  } else if (!FCanvas->HasSurface() && FImage->Bits) {
    BindCanvas();
  } else if (!DrawsDirectly(BitCount) && FScratchStale && FImage->Bits) {
    LoadScratch();  // the same buffer: clip and origin stay
  }
  return FCanvas.get();
}

// The caller may write through the pointer, so pending canvas drawing is flushed first and the
// scratch is marked stale for the next Canvas call. The pointer is null for an empty picture and
// lasts only until the image is replaced.
uint8_t* TDIB::Bits() {
  EnsureWritable(true);
  if (FCanvas) FCanvas->Flush();
  FScratchStale = true;
  return FImage->Bits;
}

uint8_t* TDIB::ScanLine0() {
  // Called for its effects: a private image, a flushed canvas and a stale scratch.
  Bits();
  return FImage->ScanLine0;
}

const RGBQUAD* TDIB::GetPalette() const {
  return FImage->PaletteCount > 0 ? FImage->ColorTable.data() : nullptr;
}

void TDIB::SetPalette(const std::array<uint32_t, 256>& entries) {
  for (int i = 0; i < 256; ++i) {
    const uint32_t e = entries[i];  // red in the low byte
    ColorTable[i] = RGBQUAD{uint8_t(e >> 16), uint8_t(e >> 8), uint8_t(e), 0};
  }
  UpdatePalette();
}

// Carries changes made in the ColorTable field over to the image. Equal tables return early, which
// avoids a needless private copy.
void TDIB::UpdatePalette() {
  if (std::memcmp(ColorTable.data(), FImage->ColorTable.data(), sizeof ColorTable) == 0) return;
  // EnsureWritable may go through ShareImage, which overwrites ColorTable with the old image's
  // colours; the new ones are saved here and put back.
  const TDIBColorTable colors = ColorTable;
  EnsureWritable(true);
  ColorTable = colors;
  FImage->SetColors(ColorTable);
  FScratchStale = true;
  Modified = true;
}

// Makes a zeroed image of the given size and depth in RequestedPixelFormat; old pixels are not
// carried over. If nothing differs, the present pixels stay, and if allocation throws, so does the
// present image.
void TDIB::SetSize(int32_t width, int32_t height, int32_t bitCount) {
  if (width == Width && height == Height && bitCount == BitCount &&
      SameChannelMasks(RequestedPixelFormat, PixelFormat))
    return;
  if (width <= 0 || height <= 0) {
    ShareImage(EmptyDIBImage());
    return;
  }
  auto* image = new TDIBSharedImage;
  try {
    image->Allocate(width, height, bitCount, RequestedPixelFormat, ColorTable, FImage->IsMemoryImage, false);
  } catch (...) {
    delete image;
    throw;
  }
  ShareImage(image);
  Modified = true;
}

// An empty picture starts at 8 bits with one row, so that width and height can be set one after
// the other: 100 gives 100 by 1, then SetHeight(50) gives 100 by 50.
void TDIB::SetWidth(int32_t value) {
  if (value <= 0)
    ShareImage(EmptyDIBImage());
  else if (BitCount == 0)
    SetSize(value, std::max(Height, 1), 8);
  else
    SetSize(value, Height, BitCount);
}

void TDIB::SetHeight(int32_t value) {
  if (value <= 0)
    ShareImage(EmptyDIBImage());
  else if (BitCount == 0)
    SetSize(std::max(Width, 1), value, 8);
  else
    SetSize(Width, value, BitCount);
}

// A picture is unwrapped to its graphic first, and null empties this one. The tests for TDIB and
// TBitmap precede the general TGraphic one, which would otherwise take them and redraw at 24 bits.
// A TDIB without a canvas is shared without copying pixels; either side copies on its next write.
void TDIB::Assign(TPersistent* source) {
  if (auto* picture = dynamic_cast<TPicture*>(source)) {
    source = picture->GetGraphic();
    if (!source) {
      ShareImage(EmptyDIBImage());
      return;
    }
  }
  if (!source) {
    ShareImage(EmptyDIBImage());
    return;
  }
  if (auto* dib = dynamic_cast<TDIB*>(source)) {
    if (dib == this) return;
    if (!dib->FCanvas) {
      ShareImage(dib->FImage);
      return;
    }
    // An image with a canvas bound to it is never shared: its drawing would
    // show through here.
    dib->FCanvas->Flush();
    auto* image = new TDIBSharedImage;
    try {
      image->CopyFrom(*dib->FImage, true);
    } catch (...) {
      delete image;
      throw;
    }
    ShareImage(image);
    return;
  }
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    // The bitmap's rows are DIB rows already: copied as they are.
    TDIBColorTable colors{};
    for (size_t i = 0; i < bitmap->Palette.size() && i < 256; ++i) colors[i] = bitmap->Palette[i];
    ColorTable = colors;
    // Needed even though SetSize passes ColorTable on: with an unchanged size SetSize returns
    // early, and only this call changes the image's colours. The format is set afterwards because
    // ShareImage may reset it.
    UpdatePalette();
    RequestedPixelFormat = Format888();
    SetSize(bitmap->Width(), bitmap->Height(), bitmap->BitsPerPixel());
    if (BitCount == 0) return;
    uint8_t* bits = Bits();
    // The two row lengths may differ, so no more than the shorter is copied.
    const int32_t bytes = std::min(bitmap->BytesPerRow(), RowBytes);
    for (int32_t y = 0; y < Height; ++y)  // both bottom-up
      std::memcpy(bits + ptrdiff_t(y) * RowBytes, bitmap->Bits() + ptrdiff_t(y) * bitmap->BytesPerRow(),
                  size_t(bytes));
    Modified = true;
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    AssignGraphic(graphic);
    return;
  }
  TGraphic::Assign(source);
}

void TDIB::AssignGraphic(TGraphic* graphic) {
  RequestedPixelFormat = Format888();
  SetSize(graphic->Width(), graphic->Height(), 24);
  if (BitCount == 0) return;
  // SetSize keeps the old pixels when the size already fits, and they would show through wherever
  // the graphic does not paint.
  std::memset(Bits(), 0, size_t(ImageSize));
  TCanvas* canvas = Canvas();
  canvas->Draw(0, 0, graphic);
  canvas->Flush();
}

// Works from the shared image without calling EnsureWritable, so showing a picture neither copies
// nor expands it for good. 4-bit, 16-bit and run-length images are decoded into a temporary 32-bit
// buffer on each call.
void TDIB::Draw(TCanvas* canvas, const TRect& rect) {
  if (!canvas || GetEmpty()) return;
  if (FCanvas) FCanvas->Flush();
  const TRect whole{0, 0, Width, Height};
  const TDIBSharedImage& image = *FImage;
  if (!image.IsCompressed && (BitCount == 1 || BitCount == 8 || DrawsDirectly(BitCount))) {
    canvas->DrawRows(
        rect,
        TDIBRows{image.Bits, Width, Height, BitCount, RowBytes, image.ColorTable.data(), image.PaletteCount},
        whole);
    return;
  }
  std::vector<uint8_t> pixels(size_t(Width) * size_t(Height) * 4, 0);
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  DecodeDIBToBGRA(DIBSourceOf(image), pixels.data() + (size_t(Height) - 1) * size_t(Width) * 4,
                  -ptrdiff_t(Width) * 4, Width, Height);
  canvas->DrawSurface(rect, TSurface{pixels.data(), Width, Height}, whole);
}

// Reads into a new image and switches only on success, so a damaged stream leaves the present
// picture as it was.
void TDIB::ReadData(TStream& stream) {
  auto* image = new TDIBSharedImage;
  try {
    GuardReader<EInvalidGraphic>([&] { image->ReadFromStream(stream, FImage->IsMemoryImage); },
                                 "DIB is invalid");
  } catch (...) {
    delete image;
    throw;
  }
  ShareImage(image);
}

// Writes header, masks or palette, then the pixels, run-length data still encoded: the form
// ReadDIBLayout reads. An empty picture writes nothing, which reads back as empty.
void TDIB::WriteData(TStream& stream) {
  if (GetEmpty()) return;
  if (FCanvas) FCanvas->Flush();
  stream.WriteBuffer(FImage->BitmapInfo.data(), FImage->BitmapInfoSize);
  stream.WriteBuffer(FImage->Bits, FImage->ImageSize);
}

// Expects the "BM" file header and then what ReadData reads. A stream with no bytes left keeps the
// present picture, unlike ReadData, which empties it.
void TDIB::LoadFromStream(TStream& stream) {
  BITMAPFILEHEADER header{};
  const int32_t got = stream.Read(&header, sizeof header);
  if (got == 0) return;
  if (got < int32_t(sizeof header) || header.bfType != 0x4D42) RaiseInvalidDIB("file header");
  ReadData(stream);
}

void TDIB::SaveToStream(TStream& stream) {
  if (GetEmpty()) return;
  BITMAPFILEHEADER header{};
  header.bfType = 0x4D42;
  // The pixels follow the 14-byte file header and the info block; for 8 bits that is 14 + 1064 =
  // 1078.
  header.bfOffBits = uint32_t(sizeof header) + uint32_t(FImage->BitmapInfoSize);
  header.bfSize = header.bfOffBits + uint32_t(FImage->ImageSize);
  stream.WriteBuffer(&header, sizeof header);
  WriteData(stream);
}

// Clipboard data has no file header, so it starts directly with the bitmap header.
void TDIB::LoadFromClipboardFormat(TClipboardFormat, TStream& data) { ReadData(data); }

void TDIB::SaveToClipboardFormat(TClipboardFormat& format, TStream& data) {
  format = CF_DIB;
  WriteData(data);
}

void InitializeDIB() {
  TPicture::RegisterFileFormat<TDIB>("dib", "Device Independent Bitmap");
  TPicture::RegisterFileFormat<TDIB>("bmp", "Bitmap");
}

void FinalizeDIB() { TPicture::UnregisterGraphicClass<TDIB>(); }
