// The icon directory of .ICO and .CUR files and the decoding of its entries.
#include "document/formats/ico_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/formats/ani_reader.h"
#include "document/formats/byte_reader.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/bitmap_kinds.h"
#include "raster/pixels.h"
#include "raster/pixels_conversions.h"
#include "raster/pixels_stored_forms.h"
#include "raster/png_image.h"

namespace {

const uint8_t PNGSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};

// The load-format error for an icon or cursor picture whose header or data
// does not hold together; Reason, which check it was, is not shown.
[[noreturn]] void RaiseDamagedIcon(const std::string& reason) {
  throw Exception(FormatText(txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %."
                                                        : txtLoadFormatError,
                             "an icon or cursor picture in it is damaged"),
                  reason);
}

std::unique_ptr<TPixels> ReadPNGEntry(const uint8_t* data, size_t size, TAnimationFrameList& budget) {
  // The size from the header chunk is charged before the PNG reader makes anything.
  const TByteReader in(data, size, RaiseDamagedIcon, "icon PNG header");
  if (std::memcmp(in.At(12, 4), "IHDR", 4) != 0) RaiseDamagedIcon("icon PNG header");
  const uint32_t w = in.U32BE(16), h = in.U32BE(20);
  if (w == 0 || h == 0 || w > uint32_t(MaxPixelsSize) || h > uint32_t(MaxPixelsSize))
    RaiseDamagedIcon("icon PNG size");
  budget.TakeBudget(int32_t(w), int32_t(h));
  TMemoryStream stream;
  stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  TPNGImage png;
  png.LoadFromStream(stream);
  auto pixels = std::make_unique<TPixels>();
  TPixelsStoredForms::Assign(*pixels, &png);
  if (pixels->GetEmpty()) RaiseDamagedIcon("icon PNG");
  return pixels;
}

std::unique_ptr<TPixels> ReadBMPEntry(const uint8_t* data, size_t size, TAnimationFrameList& budget) {
  const TByteReader in(data, size, RaiseDamagedIcon, "icon header");
  in.At(0, 40);
  const uint32_t headerSize = in.U32(0);
  if (headerSize < 40 || headerSize > size) RaiseDamagedIcon("icon header size");
  const int32_t width = in.S32(4);
  const int32_t fullHeight = in.S32(8);
  const uint16_t bitCount = in.U16(14);
  const uint32_t compression = in.U32(16);
  const uint32_t colorsUsed = in.U32(32);
  const int32_t height = fullHeight / 2;
  if (width <= 0 || width > MaxPixelsSize || height <= 0 || height > MaxPixelsSize)
    RaiseLoadFormatError("an icon picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    RaiseLoadFormatError("an icon picture of " + std::to_string(bitCount) + " bits per pixel");
  const bool fields = compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
  if (compression != BI_RGB && !fields) {
    // Pictures packed another way that BMP knows are valid, only not read.
    const std::string packing = DescribeBitmapPixels(bitCount, compression);
    if (!packing.empty())
      RaiseReaderError(txtUnsupportedFormat, "This picture format is not supported: %.",
                       "an icon picture with " + packing);
    RaiseLoadFormatError("an icon picture packed in an unknown way");
  }

  // The colour bitmap is a bottom-up DIB of half the header's height.
  TDIBSource colors;
  colors.Width = width;
  colors.Height = height;
  colors.BitCount = bitCount;
  colors.Compression = fields ? BI_BITFIELDS : BI_RGB;
  uint64_t offset = headerSize;
  if (fields) {
    // The masks follow a 40-byte header and sit inside the larger ones.
    const TByteReader masks(data, size, RaiseDamagedIcon, "icon bit fields");
    colors.Masks[0] = masks.U32(40), colors.Masks[1] = masks.U32(44), colors.Masks[2] = masks.U32(48);
    colors.AlphaMask = headerSize >= 56 ? masks.U32(52) : 0;
    if (headerSize == 40) offset += 12;
  }
  uint32_t paletteCount = 0;
  if (bitCount <= 8) {
    paletteCount = 1u << bitCount;
    if (colorsUsed > 0 && colorsUsed < paletteCount) paletteCount = colorsUsed;
  }
  const uint8_t* palette = data + offset;
  offset += uint64_t(paletteCount) * 4;
  const uint64_t colorRow = uint64_t(DIBRowBytes(width, bitCount));
  const uint64_t maskRow = uint64_t(DIBRowBytes(width, 1));
  const uint64_t colorAt = offset, maskAt = offset + colorRow * uint64_t(height);
  if (maskAt + maskRow * uint64_t(height) > size)
    RaiseLoadFormatError("icon bitmaps do not fit in their data");

  budget.TakeBudget(width, height);
  auto pixels = std::make_unique<TPixels>(width, height);
  // Indices past the palette's entries read black.
  RGBQUAD table[256] = {};
  for (uint32_t i = 0; i < paletteCount; ++i)
    table[i] = RGBQUAD{palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2], 0};
  colors.Colors = table;
  colors.Data = data + colorAt;
  colors.Size = size_t(maskAt - colorAt);
  TDIBDecodeOptions options;
  options.Widening = TFieldWidening::Round;
  options.KeepAlpha = bitCount == 32;
  DecodeDIBToBGRA(colors, pixels->ScanLine0, pixels->ScanLineStep, width, height, options);

  // 32-bit entries carry their alpha; the rest, and 32-bit ones whose alpha is
  // all zero (older writers), take it from the AND mask.
  bool anyAlpha = false;
  if (bitCount == 32)
    for (int32_t r = 0; r < height && !anyAlpha; ++r) {
      const TBGRA* d = reinterpret_cast<const TBGRA*>(pixels->ScanLine(r));
      for (int32_t x = 0; x < width; ++x) anyAlpha |= d[x].A != 0;
    }
  if (!anyAlpha) {
    for (int32_t r = 0; r < height; ++r) {
      const uint8_t* m = data + maskAt + maskRow * uint64_t(r);
      TBGRA* d = reinterpret_cast<TBGRA*>(pixels->ScanLine(height - 1 - r));
      for (int32_t x = 0; x < width; ++x) d[x].A = (m[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    }
  }
  return pixels;
}

}  // namespace

std::unique_ptr<TPixels> ReadIconImage(const uint8_t* data, size_t size, TAnimationFrameList& budget) {
  if (size >= 8 && std::memcmp(data, PNGSignature, 8) == 0) return ReadPNGEntry(data, size, budget);
  return ReadBMPEntry(data, size, budget);
}

TIconDirectoryHead ReadIconDirectoryHead(TStream& stream) {
  uint8_t head[6];
  stream.ReadBuffer(head, 6);
  const TByteReader directory(head, sizeof head, RaiseLoadFormatError, "icon directory");
  const TIconDirectoryHead read{directory.U16(2), directory.U16(4)};
  // Anything but 1 or 2 is no icon file at all.
  if (read.Type != 1 && read.Type != 2) RaiseLoadFormatError("not an icon or cursor file");
  return read;
}

void TANI::LoadIconDirectory(TStream& stream, bool firstOnly) {
  const int64_t start = stream.GetPosition();
  const int64_t end = stream.GetSize();
  const TIconDirectoryHead head = ReadIconDirectoryHead(stream);
  const uint16_t type = head.Type;
  const int32_t count = firstOnly ? std::min(head.Count, 1) : head.Count;
  std::vector<uint8_t> buffer;
  ReportFrames(0, count);  // the reader seeks between directory and data: the bar counts entries
  for (int32_t k = 0; k < count; ++k) {
    uint8_t entry[16];
    stream.SetPosition(start + 6 + 16 * int64_t(k));
    stream.ReadBuffer(entry, 16);
    const TByteReader in(entry, sizeof entry, RaiseLoadFormatError, "icon entry");
    const uint32_t size = in.U32(8), offset = in.U32(12);
    // Offset and size are checked against the stream before anything is made.
    // A person is told the file ends early; the entry's number is only the reason.
    if (int64_t(offset) + int64_t(size) > end - start || size == 0 || size > 0x7FFFFFFF)
      throw Exception(
          FormatText(txtLoadFormatError.empty() ? "The file is damaged or not in a known format: %."
                                                : txtLoadFormatError,
                     size == 0 ? "an icon entry holds no picture" : txtFileEndsEarly),
          "icon entry " + std::to_string(k) + " lies outside the file");
    buffer.resize(size);
    stream.SetPosition(start + int64_t(offset));
    stream.ReadBuffer(buffer.data(), int32_t(size));
    std::unique_ptr<TPixels> image = ReadIconImage(buffer.data(), buffer.size(), *this);
    int32_t hx = image->Width / 2, hy = image->Height / 2;
    if (type == 2) hx = in.U16(4), hy = in.U16(6);
    Add(std::move(image), 100, hx, hy);
    ReportFrames(int64_t(k) + 1, count);
  }
}
