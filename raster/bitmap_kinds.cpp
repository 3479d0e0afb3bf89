/*
 * Words a refusal for a BMP from its raw header fields. UnsupportedHeaderMessage reads those
 * fields from the stream into a TBitmapKind; UnsupportedBitmapMessage has DescribeBitmapKind join
 * a header phrase and a pixel phrase, then sets the result into the message text. An empty string
 * means "no BMP kind" and is passed up unchanged, so a caller can tell a damaged file from an
 * unsupported one. No state is kept between calls.
 */
#include "raster/bitmap_kinds.h"

#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/bitmap_headers.h"
#include "platform/streams.h"

namespace {

constexpr uint32_t BI_ALPHABITFIELDS = 6;

std::string UnsupportedMessage(const std::string& what) {
  // The English pattern stands in while the text table has no entry.
  return FormatText(
      txtUnsupportedFormat.empty() ? "This picture format is not supported: %." : txtUnsupportedFormat, what);
}

// The header's version by its size; '' for the two the readers read, "?"
// for a size no BMP header has.
std::string HeaderPhrase(uint32_t size) {
  switch (size) {
    case 12:
    case 40:
      return "";
    case 16:
    case 64:
      return "an OS/2 version 2 header";
    case 52:
      return "a version 2 header";
    case 56:
      return "a version 3 header";
    case 108:
      return "a version 4 header";
    case 124:
      return "a version 5 header";
    default:
      return "?";
  }
}

}  // namespace

std::string DescribeBitmapPixels(uint16_t bitCount, uint32_t compression) {
  switch (compression) {
    case BI_RGB:
      return std::to_string(bitCount) + " bits per pixel";
    case BI_RLE8:
    case BI_RLE4:
      return "run-length compressed pixels";
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      return std::to_string(bitCount) + "-bit masks";
    case BI_JPEG:
      return "a JPEG picture inside";
    case BI_PNG:
      return "a PNG picture inside";
    default:
      return "";
  }
}

std::string DescribeBitmapKind(const TBitmapKind& kind) {
  const std::string header = HeaderPhrase(kind.HeaderSize);
  const std::string pixels = DescribeBitmapPixels(kind.BitCount, kind.Compression);
  // The header phrase needs "?" for failure because its empty string means a plain header: size 40
  // with BI_RLE8 gives "a BMP with run-length compressed pixels".
  if (header == "?" || pixels.empty()) return "";
  return header.empty() ? "a BMP with " + pixels : "a BMP with " + header + " and " + pixels;
}

std::string UnsupportedBitmapMessage(const TBitmapKind& kind) {
  const std::string what = DescribeBitmapKind(kind);
  return what.empty() ? std::string() : UnsupportedMessage(what);
}

std::string UnsupportedMasksMessage(uint16_t bitCount) {
  return UnsupportedMessage(bitCount == 16
                                ? "a BMP with 16-bit masks other than 5:5:5 and 5:6:5"
                                : "a BMP with " + std::to_string(bitCount) + "-bit masks other than 8:8:8");
}

std::string UnsupportedHeaderMessage(TStream& stream, uint32_t headerSize) {
  // Width, height, planes, bit count and compression follow the size.
  uint8_t rest[16] = {};
  if (stream.Read(rest, int32_t(sizeof rest)) != int32_t(sizeof rest)) return "";
  // Little-endian fields: bytes 20 00 at offset 10 give 32 bits. The top byte is widened before
  // its shift by 24, which could otherwise reach an int's sign bit.
  const TBitmapKind kind{
      headerSize, uint16_t(rest[10] | rest[11] << 8),
      uint32_t(rest[12]) | uint32_t(rest[13]) << 8 | uint32_t(rest[14]) << 16 | uint32_t(rest[15]) << 24};
  return UnsupportedBitmapMessage(kind);
}
