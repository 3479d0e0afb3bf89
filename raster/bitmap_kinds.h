#pragma once
// The kinds of BMP file that exist but that the readers do not read (newer
// headers, other masks, pixels packed as JPEG or PNG), named as a refusal
// says them: a valid file is said to be unsupported, never invalid.
#include <cstdint>
#include <string>

class TStream;

// The info header's fields that tell a BMP's kind.
struct TBitmapKind {
  uint32_t HeaderSize = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
};

// The kind as a refusal names it, such as "a BMP with a version 5 header and
// 16-bit masks"; '' when the header is of no BMP kind at all (the file is
// damaged or not a BMP).
std::string DescribeBitmapKind(const TBitmapKind& kind);
// How the pixels of a BMP are stored, as DescribeBitmapKind ends ("16-bit
// masks", "run-length compressed pixels", ...); '' for no BMP way.
std::string DescribeBitmapPixels(uint16_t bitCount, uint32_t compression);
// The message of a BMP of Kind that the readers do not read ("This picture
// format is not supported: ..."); '' when the header is of no BMP kind.
std::string UnsupportedBitmapMessage(const TBitmapKind& kind);
// The same for masks that are valid but not among those read (16 bits: 5:5:5
// and 5:6:5; 32 bits: 8:8:8).
std::string UnsupportedMasksMessage(uint16_t bitCount);
// For a header of a size the readers do not read, the stream just past its
// size field: reads the fields that tell its kind and gives the message of
// UnsupportedBitmapMessage; '' when it is of no BMP kind or cut short.
std::string UnsupportedHeaderMessage(TStream& stream, uint32_t headerSize);
