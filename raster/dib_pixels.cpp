#include "raster/dib_pixels.h"

#include <algorithm>
#include <vector>

#include "platform/bitmap_headers.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/dib_layout.h"
#include "raster/picture_limits.h"
#include "raster/pixels.h"
#include "raster/pixels_conversions.h"

namespace {

constexpr int64_t BandBytes = int64_t(1) << 20;

// The stored data as the DIB decoder reads it, with the compression a TDIB
// image of this layout carries (16 bits always as bit fields).
TDIBSource SourceOf(const TDIBLayout& layout, const uint8_t* data, int32_t rows, size_t size) {
  TDIBSource s;
  s.Width = layout.Width;
  s.Height = layout.TopDown ? -rows : rows;
  s.BitCount = layout.BitCount;
  s.Compression = layout.BitCount == 16 ? BI_BITFIELDS : layout.Compressed ? layout.Compression : BI_RGB;
  s.Masks[0] = uint32_t(layout.Format.RedMask);
  s.Masks[1] = uint32_t(layout.Format.GreenMask);
  s.Masks[2] = uint32_t(layout.Format.BlueMask);
  s.Colors = layout.Colors.data();
  s.Data = data;
  s.Size = size;
  return s;
}

// 32-bit rows keep their bytes, the fourth turned into alpha (255 - byte),
// as a 32-bit DIB assigned to a picture gives.
void Copy32(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x, s += 4, d += 4) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = uint8_t(255 - s[3]);
  }
}

void ReadRunLength(TStream& in, const TDIBLayout& layout, TPixels& pixels) {
  std::vector<uint8_t> data(size_t(std::max<int64_t>(layout.Payload, 1)));
  in.ReadBuffer(data.data(), int32_t(layout.Payload));
  pixels.SetSize(layout.Width, layout.Rows);
  pixels.Fill(TRGBA{0, 0, 0, 255});
  DecodeDIBToBGRA(SourceOf(layout, data.data(), layout.Rows, size_t(layout.Payload)), pixels.ScanLine0,
                  pixels.ScanLineStep, pixels.Width, pixels.Height);
}

void ReadRows(TStream& in, const TDIBLayout& layout, TPixels& pixels) {
  pixels.SetSize(layout.Width, layout.Rows);
  const int64_t rowBytes = DIBRowBytes(layout.Width, layout.BitCount);
  if (rowBytes == 0 || layout.Rows == 0) return;
  const int32_t bandRows = int32_t(std::clamp<int64_t>(BandBytes / rowBytes, 1, layout.Rows));
  std::vector<uint8_t> band(size_t(rowBytes * bandRows));
  for (int32_t first = 0; first < layout.Rows; first += bandRows) {
    const int32_t n = std::min(bandRows, layout.Rows - first);
    in.ReadBuffer(band.data(), int32_t(rowBytes * n));
    // Stored row r is picture row r (top-down) or Rows - 1 - r (bottom-up).
    const int32_t top = layout.TopDown ? first : layout.Rows - first - n;
    if (layout.BitCount == 32) {
      for (int32_t r = 0; r < n; ++r) {
        const int32_t y = layout.TopDown ? first + r : layout.Rows - 1 - first - r;
        Copy32(band.data() + r * rowBytes, reinterpret_cast<uint8_t*>(pixels.PixelAt(0, y)), layout.Width);
      }
    } else {
      DecodeDIBToBGRA(SourceOf(layout, band.data(), n, size_t(rowBytes * n)),
                      reinterpret_cast<uint8_t*>(pixels.PixelAt(0, top)), pixels.ScanLineStep, pixels.Width,
                      n);
    }
  }
}

}  // namespace

void LoadBitmapFileIntoPixels(TStream& stream, TPixels& pixels) {
  BITMAPFILEHEADER header{};
  const int32_t got = stream.Read(&header, sizeof header);
  pixels.SetSize(0, 0);
  if (got == 0) return;
  if (got < int32_t(sizeof header) || header.bfType != 0x4D42)
    throw EInvalidGraphic("DIB is invalid", "file header");
  GuardReader<EInvalidGraphic>(
      [&] {
        TDIBLayout layout;
        if (!ReadDIBLayout(stream, layout)) return;
        TStagedStream source(stream, layout.Payload);
        // What a DIB of this size may hold, compressed or not; then what a picture may be.
        const int64_t rowBytes = DIBRowBytes(layout.Width, layout.BitCount);
        if (layout.Rows > 0 && rowBytes > MaxDIBImageSize / layout.Rows)
          throw EInvalidGraphic("DIB is too large");
        CheckPictureSize(layout.Width, layout.Rows);
        if (layout.Compressed)
          ReadRunLength(source.Stream(), layout, pixels);
        else
          ReadRows(source.Stream(), layout, pixels);
      },
      "DIB is invalid");
}
