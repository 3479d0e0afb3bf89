/*
 * Decodes an uncompressed TGA stream into a newly made picture. LoadTGA reads the 18 header bytes,
 * has them checked, compares what is left of the stream with what the header promises, skips the
 * identification bytes, reads the colour map and then fills the picture row by row. The stream is
 * read strictly forward, so these steps depend on their order. Grey pictures go through the same
 * 256-entry table as colour-mapped ones, which leaves one 8-bit path in the row loop.
 */
#include "document/formats/tga_reader.h"

#include <cstring>
#include <string>
#include <vector>

#include "document/formats/animation_frame.h"
#include "document/formats/byte_reader.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

struct THeader {
  uint8_t IdLength, MapType, ImageType;
  uint16_t MapOrigin, MapLength;
  uint8_t MapEntrySize;
  uint16_t Width, Height;
  uint8_t Depth, Descriptor;
};

THeader ReadHeader(TStream& stream) {
  uint8_t b[18];
  // Fields are picked by byte offset, because the struct's padding does not match the packed 18
  // bytes. Offsets 8 to 11, the picture's origin on the screen, are passed over.
  stream.ReadBuffer(b, 18);
  const TByteReader in(b, sizeof b, RaiseLoadFormatError, "TGA header");
  return THeader{in.U8(0), in.U8(1),   in.U8(2),   in.U16(3), in.U16(5),
                 in.U8(7), in.U16(12), in.U16(14), in.U8(16), in.U8(17)};
}

// The kind of picture a header's type announces, as a refusal names it; ''
// for a type no TGA file has.
std::string KindOf(uint8_t imageType) {
  switch (imageType) {
    case 1:
      return "a colour-mapped TGA picture";
    case 2:
      return "a true-colour TGA picture";
    case 3:
      return "a grey TGA picture";
    case 9:
      return "a run-length compressed colour-mapped TGA picture";
    case 10:
      return "a run-length compressed true-colour TGA picture";
    case 11:
      return "a run-length compressed grey TGA picture";
    case 32:
    case 33:
      return "a Huffman compressed TGA picture";
    default:
      return "";
  }
}

// A valid kind of file this reader does not read: said plainly, with what of
// it is the cause (Detail, '' when the kind alone is).
[[noreturn]] void Unsupported(const THeader& h, const std::string& detail) {
  RaiseReaderError(txtUnsupportedFormat, "This picture format is not supported: %.",
                   KindOf(h.ImageType) + detail);
}

// Returns only for a header the rest of the reader can rely on. The kind is settled first, since
// Unsupported needs a kind it can name.
void CheckHeader(const THeader& h) {
  // A header of no TGA kind: most likely not a TGA file at all.
  if (KindOf(h.ImageType).empty()) RaiseLoadFormatError("not a TGA picture");
  if (h.ImageType != 1 && h.ImageType != 2 && h.ImageType != 3) Unsupported(h, "");
  const bool known = (h.ImageType == 1 && h.Depth == 8) || (h.ImageType == 3 && h.Depth == 8) ||
                     (h.ImageType == 2 && (h.Depth == 16 || h.Depth == 24 || h.Depth == 32));
  if (!known) Unsupported(h, " with " + std::to_string(h.Depth) + " bits per pixel");
  if (h.ImageType == 1) {
    // The map must be there and every index of its entries must fit 8 bits.
    if (h.MapType != 1 || h.MapLength == 0)
      RaiseLoadFormatError("a colour-mapped TGA picture without its map");
    // Keeps the writes of ReadColorMap inside its 256 entries: origin 16 with 240 colours just
    // fits, origin 17 with 240 is refused.
    if (int32_t(h.MapOrigin) + h.MapLength > 256) Unsupported(h, " of more than 256 colours");
    if (h.MapEntrySize != 15 && h.MapEntrySize != 16 && h.MapEntrySize != 24 && h.MapEntrySize != 32)
      Unsupported(h, " with " + std::to_string(h.MapEntrySize) + "-bit colours in its map");
  } else if (h.MapType > 1) {
    // Grey and true-colour files may still carry a map (type 1); ReadColorMap reads past it.
    RaiseLoadFormatError("not a TGA picture");
  }
  // A picture without pixels is no picture: refused like a damaged file.
  if (h.Width == 0 || h.Height == 0)
    RaiseLoadFormatError("a TGA picture of " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                         " pixels");
  // This limit also keeps a row at 65536 bytes or less, so its length fits the 32-bit count given
  // to ReadBuffer.
  if (h.Width > MaxPixelsSize || h.Height > MaxPixelsSize)
    RaiseReaderError(txtPictureTooLarge,
                     "The picture is too large (%): a picture is at most 16384 x 16384 pixels.",
                     std::to_string(h.Width) + " x " + std::to_string(h.Height));
}

// Five bits per channel, blue lowest; the top bit is ignored and the result is opaque. 0x7C00
// gives red 31 * 8 = 248.
TBGRA From555(uint16_t v) {
  return TBGRA{uint8_t((v & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t(((v >> 10) & 31) * 8), 255};
}

// The colour map: indices below its origin or past its end stay black.
void ReadColorMap(TStream& stream, const THeader& h, TBGRA (&map)[256]) {
  for (TBGRA& c : map) c = TBGRA{0, 0, 0, 255};
  // Rounded up to whole bytes: 15 and 16 bits take 2, 24 bits 3, 32 bits 4.
  const int32_t entryBytes = (h.MapEntrySize + 7) / 8;
  std::vector<uint8_t> bytes(size_t(h.MapLength) * size_t(entryBytes));
  // Read even when the picture does not use the map, because the pixels start right behind it.
  if (h.MapType == 1 && !bytes.empty()) stream.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  if (h.ImageType != 1) {
    // A grey ramp, so that a grey byte looks up its own shade.
    for (int32_t i = 0; i < 256; ++i) map[i] = TBGRA{uint8_t(i), uint8_t(i), uint8_t(i), 255};
    return;
  }
  const TByteReader in(bytes.data(), bytes.size(), RaiseLoadFormatError, "TGA colour map");
  for (int32_t i = 0; i < h.MapLength; ++i) {
    const size_t at = size_t(i) * size_t(entryBytes);
    const uint8_t* e = in.At(at, size_t(entryBytes));
    TBGRA& c = map[h.MapOrigin + i];
    if (entryBytes == 2)
      c = From555(in.U16(at));
    else
      c = TBGRA{e[0], e[1], e[2], uint8_t(entryBytes == 4 ? e[3] : 255)};
  }
}

}  // namespace

std::unique_ptr<TPixels> LoadTGA(TStream& stream) {
  const THeader h = ReadHeader(stream);
  CheckHeader(h);
  const int32_t width = h.Width, height = h.Height;
  const int32_t pixelBytes = h.Depth / 8;
  // The pixels must be in the stream before the picture is made.
  const int64_t rowBytes = int64_t(width) * pixelBytes;
  // Must round the entry size as ReadColorMap does, or the size check and the reading would
  // disagree.
  const int64_t mapBytes = h.MapType == 1 ? int64_t(h.MapLength) * ((h.MapEntrySize + 7) / 8) : 0;
  // Without this check a few bytes claiming 16384 x 16384 pixels would have 1 GB allocated before
  // the reading failed.
  if (stream.GetSize() - stream.GetPosition() < h.IdLength + mapBytes + rowBytes * height)
    throw EReadError("Stream read error");
  stream.Seek(h.IdLength, TSeekOrigin::soCurrent);
  TBGRA map[256];
  ReadColorMap(stream, h, map);

  auto pixels = std::make_unique<TPixels>(width, height);
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  const bool topDown = h.Descriptor & 0x20, rightToLeft = h.Descriptor & 0x10;
  for (int32_t r = 0; r < height; ++r) {
    if (rowBytes) stream.ReadBuffer(row.data(), int32_t(rowBytes));
    TBGRA* d = reinterpret_cast<TBGRA*>(pixels->ScanLine(topDown ? r : height - 1 - r));
    int32_t x = rightToLeft ? width - 1 : 0;
    const int32_t dx = rightToLeft ? -1 : 1;
    const uint8_t* s = row.data();
    switch (h.Depth) {
      case 8:
        for (int32_t i = 0; i < width; ++i, x += dx) d[x] = map[s[i]];
        break;
      case 16:
        // The two bytes are put together low byte first, whatever the machine's own order.
        for (int32_t i = 0; i < width; ++i, x += dx, s += 2) d[x] = From555(uint16_t(s[0] | (s[1] << 8)));
        break;
      case 24:
        for (int32_t i = 0; i < width; ++i, x += dx, s += 3) d[x] = TBGRA{s[0], s[1], s[2], 255};
        break;
      default:
        // Only 32 bits get here after CheckHeader. The file's byte order is that of TBGRA, so an
        // unmirrored row is copied whole.
        if (!rightToLeft && width > 0)
          std::memcpy(d, s, size_t(width) * 4);
        else
          for (int32_t i = 0; i < width; ++i, x += dx, s += 4) d[x] = TBGRA{s[0], s[1], s[2], s[3]};
    }
  }
  return pixels;
}
