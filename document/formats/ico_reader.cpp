// The icon directory of .ICO and .CUR files and the decoding of its entries.
#include "document/formats/ico_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/formats/ani_reader.h"
#include "document/formats/byte_reader.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "raster/png_image.h"

namespace {

const uint8_t PNGSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};

std::unique_ptr<TPixels> ReadPNGEntry(const uint8_t* data, size_t size, TAnimationFrameList& budget) {
  // The size from the header chunk is charged before the PNG reader makes anything.
  const TByteReader in(data, size, RaiseLoadFormatError, "icon PNG header");
  if (std::memcmp(in.At(12, 4), "IHDR", 4) != 0) RaiseLoadFormatError("icon PNG header");
  const uint32_t w = in.U32BE(16), h = in.U32BE(20);
  if (w == 0 || h == 0 || w > uint32_t(MaxPixelsSize) || h > uint32_t(MaxPixelsSize))
    RaiseLoadFormatError("icon PNG size");
  budget.TakeBudget(int32_t(w), int32_t(h));
  TMemoryStream stream;
  stream.WriteBuffer(data, int32_t(size));
  stream.SetPosition(0);
  TPNGImage png;
  png.LoadFromStream(stream);
  auto pixels = std::make_unique<TPixels>();
  TPixelsStoredForms::Assign(*pixels, &png);
  if (pixels->GetEmpty()) RaiseLoadFormatError("icon PNG");
  return pixels;
}

// Lowest set bit and width of a bit-field mask, for 16- and 32-bit entries.
struct TField {
  int Shift = 0;
  uint32_t Max = 0;
};
TField FieldOf(uint32_t mask) {
  TField f;
  if (!mask) return f;
  while (!(mask & 1)) mask >>= 1, ++f.Shift;
  f.Max = mask;
  return f;
}
uint8_t Scale(uint32_t v, const TField& f) {
  if (!f.Max) return 0;
  return uint8_t((((v >> f.Shift) & f.Max) * 255 + f.Max / 2) / f.Max);
}

std::unique_ptr<TPixels> ReadBMPEntry(const uint8_t* data, size_t size, TAnimationFrameList& budget) {
  const TByteReader in(data, size, RaiseLoadFormatError, "icon header");
  in.At(0, 40);
  const uint32_t headerSize = in.U32(0);
  if (headerSize < 40 || headerSize > size) RaiseLoadFormatError("icon header size");
  const int32_t width = in.S32(4);
  const int32_t fullHeight = in.S32(8);
  const uint16_t bitCount = in.U16(14);
  const uint32_t compression = in.U32(16);
  const uint32_t colorsUsed = in.U32(32);
  const int32_t height = fullHeight / 2;
  if (width <= 0 || width > MaxPixelsSize || height <= 0 || height > MaxPixelsSize)
    RaiseLoadFormatError("icon size " + std::to_string(width) + " x " + std::to_string(fullHeight));
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    RaiseLoadFormatError("icon bit count " + std::to_string(bitCount));
  const bool fields = compression == 3 && (bitCount == 16 || bitCount == 32);
  if (compression != 0 && !fields) RaiseLoadFormatError("icon compression " + std::to_string(compression));

  uint64_t offset = headerSize;
  TField red{10, 31}, green{5, 31}, blue{0, 31}, alpha{};
  if (bitCount == 32) red = {16, 255}, green = {8, 255}, blue = {0, 255}, alpha = {24, 255};
  if (fields) {
    // The masks follow a 40-byte header and sit inside the larger ones.
    const TByteReader masks(data, size, RaiseLoadFormatError, "icon bit fields");
    red = FieldOf(masks.U32(40)), green = FieldOf(masks.U32(44)), blue = FieldOf(masks.U32(48));
    alpha = headerSize >= 56 ? FieldOf(masks.U32(52)) : TField{};
    if (headerSize == 40) offset += 12;
  }
  uint32_t paletteCount = 0;
  if (bitCount <= 8) {
    paletteCount = 1u << bitCount;
    if (colorsUsed > 0 && colorsUsed < paletteCount) paletteCount = colorsUsed;
  }
  const uint8_t* palette = data + offset;
  offset += uint64_t(paletteCount) * 4;
  const uint64_t colorRow = ((uint64_t(width) * bitCount + 31) >> 5) * 4;
  const uint64_t maskRow = ((uint64_t(width) + 31) >> 5) * 4;
  const uint64_t colorAt = offset, maskAt = offset + colorRow * uint64_t(height);
  if (maskAt + maskRow * uint64_t(height) > size)
    RaiseLoadFormatError("icon bitmaps do not fit in their data");

  budget.TakeBudget(width, height);
  auto pixels = std::make_unique<TPixels>(width, height);
  TBGRA colors[256] = {};
  for (uint32_t i = 0; i < paletteCount; ++i)
    colors[i] = TBGRA{palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2], 255};
  bool anyAlpha = false;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* s = data + colorAt + colorRow * uint64_t(r);
    TBGRA* d = reinterpret_cast<TBGRA*>(pixels->ScanLine(height - 1 - r));
    switch (bitCount) {
      case 1:
      case 4:
      case 8: {
        const int perByte = 8 / bitCount, mask = (1 << bitCount) - 1;
        for (int32_t x = 0; x < width; ++x) {
          const int shift = 8 - bitCount * (x % perByte + 1);
          d[x] = colors[(s[x / perByte] >> shift) & mask];
        }
        break;
      }
      case 16:
        for (int32_t x = 0; x < width; ++x, s += 2) {
          const uint32_t v = uint32_t(s[0] | (s[1] << 8));
          d[x] = TBGRA{Scale(v, blue), Scale(v, green), Scale(v, red), 255};
        }
        break;
      case 24:
        for (int32_t x = 0; x < width; ++x, s += 3) d[x] = TBGRA{s[0], s[1], s[2], 255};
        break;
      case 32:
        if (!fields) {
          std::memcpy(d, s, size_t(width) * 4);
          for (int32_t x = 0; x < width; ++x) anyAlpha |= d[x].A != 0;
        } else {
          for (int32_t x = 0; x < width; ++x, s += 4) {
            const uint32_t v =
                uint32_t(s[0]) | uint32_t(s[1]) << 8 | uint32_t(s[2]) << 16 | uint32_t(s[3]) << 24;
            const uint8_t a = alpha.Max ? Scale(v, alpha) : 0;
            anyAlpha |= a != 0;
            d[x] = TBGRA{Scale(v, blue), Scale(v, green), Scale(v, red), a};
          }
        }
        break;
    }
  }
  // 32-bit entries carry their alpha; the rest, and 32-bit ones whose alpha is
  // all zero (older writers), take it from the AND mask.
  if (!(bitCount == 32 && anyAlpha)) {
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

void TANI::LoadIconDirectory(TStream& stream, bool firstOnly) {
  const int64_t start = stream.GetPosition();
  const int64_t end = stream.GetSize();
  uint8_t head[6];
  stream.ReadBuffer(head, 6);
  const TByteReader directory(head, sizeof head, RaiseLoadFormatError, "icon directory");
  const uint16_t type = directory.U16(2);
  int32_t count = directory.U16(4);
  if (type != 1 && type != 2) RaiseLoadFormatError("icon directory type " + std::to_string(type));
  if (firstOnly && count > 1) count = 1;
  std::vector<uint8_t> buffer;
  for (int32_t k = 0; k < count; ++k) {
    uint8_t entry[16];
    stream.SetPosition(start + 6 + 16 * int64_t(k));
    stream.ReadBuffer(entry, 16);
    const TByteReader in(entry, sizeof entry, RaiseLoadFormatError, "icon entry");
    const uint32_t size = in.U32(8), offset = in.U32(12);
    // Offset and size are checked against the stream before anything is made.
    if (int64_t(offset) + int64_t(size) > end - start || size == 0 || size > 0x7FFFFFFF)
      RaiseLoadFormatError("icon entry " + std::to_string(k) + " lies outside the file");
    buffer.resize(size);
    stream.SetPosition(start + int64_t(offset));
    stream.ReadBuffer(buffer.data(), int32_t(size));
    std::unique_ptr<TPixels> image = ReadIconImage(buffer.data(), buffer.size(), *this);
    int32_t hx = image->Width / 2, hy = image->Height / 2;
    if (type == 2) hx = in.U16(4), hy = in.U16(6);
    Add(std::move(image), 100, hx, hy);
  }
}
