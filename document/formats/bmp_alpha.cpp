#include "document/formats/bmp_alpha.h"

#include <cstring>
#include <vector>

#include "document/formats/animation_frame.h"
#include "document/formats/byte_reader.h"
#include "platform/bitmap_headers.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/picture_limits.h"
#include "raster/pixels.h"

namespace {

constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF,
                   kAlphaMask = 0xFF000000;
constexpr uint32_t kSRGB = 0x73524742;  // "sRGB"
constexpr uint32_t kAlphaBitFields = 6;

void Put32(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v), at[1] = uint8_t(v >> 8), at[2] = uint8_t(v >> 16), at[3] = uint8_t(v >> 24);
}

}  // namespace

void WriteAlphaBMP(const TPixels& pixels, TStream& stream) {
  const uint32_t imageSize = uint32_t(int64_t(pixels.Width) * pixels.Height * 4);
  const uint32_t offset = uint32_t(sizeof(BITMAPFILEHEADER)) + kV4HeaderSize;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = offset + imageSize;
  file.bfOffBits = offset;
  stream.WriteBuffer(&file, sizeof file);

  uint8_t header[kV4HeaderSize] = {};
  BITMAPINFOHEADER info{};
  info.biSize = kV4HeaderSize;
  info.biWidth = pixels.Width;
  info.biHeight = pixels.Height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_BITFIELDS;
  info.biSizeImage = imageSize;
  info.biXPelsPerMeter = pixels.Header.biXPelsPerMeter;
  info.biYPelsPerMeter = pixels.Header.biYPelsPerMeter;
  std::memcpy(header, &info, sizeof info);
  Put32(header + 40, kRedMask);
  Put32(header + 44, kGreenMask);
  Put32(header + 48, kBlueMask);
  Put32(header + 52, kAlphaMask);
  Put32(header + 56, kSRGB);  // end points and gamma stay 0: unused for sRGB
  stream.WriteBuffer(header, sizeof header);
  // The storage is bottom-up blue, green, red, alpha: the file's own order.
  if (imageSize > 0) stream.WriteBuffer(pixels.Bits.Memory, int32_t(imageSize));
}

namespace {

// Where the rows of an alpha BMP lie and how many there are.
struct TAlphaRows {
  int32_t Width = 0;
  int32_t Rows = 0;
  bool TopDown = false;
};

// True, with the stream at the pixels, when Stream holds an alpha BMP;
// false with the stream where it was for any other file.
bool FindAlphaRows(TStream& stream, TAlphaRows& found) {
  const int64_t start = stream.GetPosition();
  uint8_t h[14 + 56] = {};
  const int32_t n = stream.Read(h, int32_t(sizeof h));
  auto notThisForm = [&] {
    stream.SetPosition(start);
    return false;
  };
  if (n < int32_t(sizeof h) || h[0] != 'B' || h[1] != 'M') return notThisForm();
  const TByteReader in(h, sizeof h, RaiseLoadFormatError, "BMP header");
  const uint32_t headerSize = in.U32(14);
  const int32_t width = in.S32(18), height = in.S32(22);
  const uint32_t planesAndBits = in.U32(26), compression = in.U32(30);
  if ((headerSize != 56 && headerSize != 108 && headerSize != 124) || planesAndBits != (1u | 32u << 16) ||
      (compression != BI_BITFIELDS && compression != kAlphaBitFields) || in.U32(54) != kRedMask ||
      in.U32(58) != kGreenMask || in.U32(62) != kBlueMask || in.U32(66) != kAlphaMask)
    return notThisForm();
  const int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
  CheckPictureSize(width, rows);
  if (width <= 0 || rows == 0) return notThisForm();  // left to the DIB reader and its error

  // The pixels start where the file header says: after the header and any
  // colour profile data a version-5 header puts before them.
  const uint32_t offBits = in.U32(10);
  const int64_t pixelsAt = start + (offBits >= 14 + headerSize ? int64_t(offBits) : 14 + int64_t(headerSize));
  stream.SetPosition(pixelsAt);
  found = TAlphaRows{width, int32_t(rows), height < 0};
  return true;
}

// Storage of 32-bit rows without padding, bottom row first in memory.
struct TRowStorage {
  uint8_t* Bottom;  // the bottom row
  uint8_t* Top;     // the top row
  ptrdiff_t Step;   // bytes from a row to the one below
};

// Reads the rows into the storage Allocate makes once the stream is known
// to hold them all.
template <typename TAllocate>
void ReadAlphaRows(TStream& stream, const TAlphaRows& a, TAllocate&& allocate) {
  const int64_t rowBytes = int64_t(a.Width) * 4;
  TStagedStream source(stream, rowBytes * a.Rows);
  const TRowStorage storage = allocate();
  if (!a.TopDown) {
    source.Stream().ReadBuffer(storage.Bottom, int32_t(rowBytes * a.Rows));
  } else {
    uint8_t* row = storage.Top;
    for (int32_t y = 0; y < a.Rows; ++y, row += storage.Step)
      source.Stream().ReadBuffer(row, int32_t(rowBytes));
  }
}

}  // namespace

std::unique_ptr<TDIB> ReadAlphaBMP(TStream& stream) {
  TAlphaRows a;
  if (!FindAlphaRows(stream, a)) return nullptr;
  auto dib = std::make_unique<TDIB>();
  ReadAlphaRows(stream, a, [&] {
    dib->SetSize(a.Width, a.Rows, 32);
    return TRowStorage{dib->Bits(), dib->ScanLine0(), dib->ScanLineStep};
  });
  uint8_t* p = dib->Bits();
  const int64_t bytes = int64_t(a.Width) * 4 * a.Rows;
  for (int64_t k = 3; k < bytes; k += 4) p[k] = uint8_t(255 - p[k]);
  return dib;
}

std::unique_ptr<TPixels> ReadAlphaBMPPixels(TStream& stream) {
  TAlphaRows a;
  if (!FindAlphaRows(stream, a)) return nullptr;
  auto pixels = std::make_unique<TPixels>();
  ReadAlphaRows(stream, a, [&] {
    pixels->SetSize(a.Width, a.Rows);
    return TRowStorage{pixels->Bits.Memory, pixels->ScanLine0, pixels->ScanLineStep};
  });
  return pixels;
}
