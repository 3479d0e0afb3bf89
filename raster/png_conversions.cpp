// Conversions between TPNGImage, TPixels and TBitmap.
#include "raster/png_conversions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/bitmap.h"
#include "raster/pixels.h"
#include "raster/png_chunks.h"
#include "raster/png_image.h"

namespace {

// Indices of 1, 4 or 8 bits of stored row S as blue, green, red and the
// table's alpha (rgbReserved) or 255: right to left, so that Out may be S.
void IndexedRowToBGRA(const uint8_t* s, int32_t width, int32_t depth, const RGBQUAD* colors, bool withAlpha,
                      uint8_t* out) {
  for (int32_t x = width - 1; x >= 0; --x) {
    int32_t index = depth == 8   ? s[x]
                    : depth == 4 ? (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15
                                 : (s[x >> 3] >> (7 - (x & 7))) & 1;
    const RGBQUAD& c = colors[size_t(index)];
    uint8_t* d = out + int64_t(x) * 4;
    d[0] = c.rgbBlue, d[1] = c.rgbGreen, d[2] = c.rgbRed, d[3] = withAlpha ? c.rgbReserved : 255;
  }
}

}  // namespace

void PNGStoredRowToBGRA(const TPNGImage& png, int32_t row, uint8_t* out, bool opaque) {
  const uint8_t* s = png.RowAddress(row);
  int32_t width = png.Width;
  // Right to left, so that Out may be the stored row itself: pixel X is
  // written over bytes that only pixels from X on were read from.
  switch (png.GetStoredDepth()) {
    case 32:
      if (out != s) std::memcpy(out, s, size_t(width) * 4);
      if (opaque)
        for (int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;
      break;
    case 24:
      for (int32_t x = width - 1; x >= 0; --x) {
        const uint8_t* p = s + int64_t(x) * 3;
        uint8_t* d = out + int64_t(x) * 4;
        const uint8_t b = p[0], g = p[1], r = p[2];
        d[0] = b, d[1] = g, d[2] = r, d[3] = 255;
      }
      break;
    case 8:
    case 4:
    case 1:
      IndexedRowToBGRA(s, width, png.GetStoredDepth(), png.Colors.data(), false, out);
      break;
    default:
      std::memset(out, 0, size_t(width) * 4);
      break;
  }
}

void AssignPixelsToPNG(const TPixels& pixels, TPNGImage& png) {
  png.InitTrueColor(pixels.Width, pixels.Height, true);
  for (int32_t y = 0; y < pixels.Height; ++y) {
    const uint8_t* s = pixels.ScanLine(y);
    uint8_t* d = png.RowAddress(y);
    for (int32_t x = 0; x < pixels.Width; ++x, s += 4, d += 4) {
      uint32_t v;
      std::memcpy(&v, s, 4);
      if ((v >> 24) == 0) v = 0;
      std::memcpy(d, &v, 4);
    }
  }
}

namespace {

// What the transparency chunk of a picture without alpha samples gives its
// pixels: palette entries their alpha, colour-keyed pixels none. A pixel left
// without alpha is 0 in all four bytes, as a TPixels is written to a PNG.
class TChunkAlpha {
 public:
  explicit TChunkAlpha(const TPNGImage& png) : FPNG(png) {
    const auto* chunk = png.Chunks->FindClass<TPNGChunkTransparency>();
    if (!chunk) return;
    if (png.ColorType == 3 && png.GetStoredDepth() <= 8) {
      FIndexed = true;
      FColors = png.Colors;
      const int32_t count = std::clamp(chunk->Count, 0, 256);
      for (int32_t i = 0; i < 256; ++i) {
        RGBQUAD& c = FColors[size_t(i)];
        c.rgbReserved = i < count ? chunk->Values[size_t(i)] : 255;
        if (c.rgbReserved == 0) c = RGBQUAD{0, 0, 0, 0};
      }
    } else if ((png.ColorType == 0 || png.ColorType == 2) && !png.KeyedPixels.Empty()) {
      FKeyed = &png.KeyedPixels;
    }
  }

  // Stored row Row as pixels; Out may be the stored row itself when stored
  // rows are Width x 4 bytes apart.
  void RowToPixels(int32_t row, uint8_t* out) const {
    if (FIndexed) {
      IndexedRowToBGRA(FPNG.RowAddress(row), FPNG.Width, FPNG.GetStoredDepth(), FColors.data(), true, out);
      return;
    }
    PNGStoredRowToBGRA(FPNG, row, out, true);
    if (FKeyed && row < FKeyed->Height)
      for (int32_t x = 0; x < FKeyed->Width; ++x)
        if (FKeyed->Has(x, row)) std::memset(out + int64_t(x) * 4, 0, 4);
  }

 private:
  const TPNGImage& FPNG;
  bool FIndexed = false;
  std::array<RGBQUAD, 256> FColors{};
  const TPNGKeyMask* FKeyed = nullptr;
};

}  // namespace

void AssignPNGToPixels(const TPNGImage& png, TPixels& pixels) {
  pixels.SetSize(png.Width, png.Height);
  if (!png.Bits) {
    pixels.Clear();
    return;
  }
  // A TPixels holds at most 16384 x 16384: copy only what it holds.
  int32_t width = std::min(png.Width, pixels.Width);
  int32_t height = std::min(png.Height, pixels.Height);
  bool direct = png.ColorType == 4 || png.ColorType == 6;
  const TChunkAlpha alpha(png);
  std::vector<uint8_t> row(direct ? 0 : size_t(png.Width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* d = pixels.ScanLine(y);
    if (direct) {
      std::memcpy(d, png.RowAddress(y), size_t(width) * 4);
    } else {
      alpha.RowToPixels(y, row.data());
      std::memcpy(d, row.data(), size_t(width) * 4);
    }
  }
}

namespace {

// Pixels (empty) takes Memory (std::malloc'ed, Width x Height x 4 bytes, rows
// bottom-up) as its storage, set up as its own allocation is. The PNG picture
// was charged for that memory when it made it.
void AdoptPixelMemory(TPixels& pixels, uint8_t* memory, int32_t width, int32_t height) {
  const int32_t bytes = int32_t(int64_t(width) * height * 4);  // at most 2^30
  pixels.Bits = TPixelBits{memory, bytes};
  pixels.Header.biWidth = width;
  pixels.Header.biHeight = height;
  pixels.Header.biSizeImage = uint32_t(bytes);
  pixels.Width = width;
  pixels.Height = height;
  pixels.ScanLine0 = memory + bytes - ptrdiff_t(width) * 4;
  pixels.ScanLineStep = -width * 4;
  pixels.Bounds = TRect{0, 0, width, height};
  pixels.ClipRect = pixels.Bounds;
  pixels.Origin = TPoint{0, 0};
}

}  // namespace

std::unique_ptr<TPixels> TakePNGPixels(TPNGImage& png) {
  auto pixels = std::make_unique<TPixels>();
  const bool inPlace = png.Bits && png.Width <= MaxPixelsSize && png.Height <= MaxPixelsSize &&
                       png.RowBytes == int64_t(png.Width) * 4;
  if (!inPlace) {
    AssignPNGToPixels(png, *pixels);
    return pixels;
  }
  // The same pixels as AssignPNGToPixels gives, made row by row where they are.
  if (png.ColorType != 4 && png.ColorType != 6) {
    const TChunkAlpha alpha(png);
    for (int32_t y = 0; y < png.Height; ++y) alpha.RowToPixels(y, png.RowAddress(y));
  }
  const int32_t width = png.Width, height = png.Height;
  AdoptPixelMemory(*pixels, png.ReleaseBits(), width, height);
  return pixels;
}

void AssignPNGToBitmap(const TPNGImage& png, TBitmap& bitmap) {
  const int32_t depth = png.GetStoredDepth();
  const bool indexed = depth == 1 || depth == 4 || depth == 8;
  const TPixelFormat format = depth == 1    ? pf1bit
                              : depth == 4  ? pf4bit
                              : depth == 8  ? pf8bit
                              : depth == 32 ? pf32bit
                                            : pf24bit;
  bitmap.SetSize(0, 0);
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(png.Width, png.Height);
  if (indexed) {
    // The picture's own colours; their alpha stays with the PNG.
    bitmap.Palette.assign(png.Colors.begin(), png.Colors.begin() + (size_t(1) << depth));
    for (RGBQUAD& c : bitmap.Palette) c.rgbReserved = 0;
  }
  // A bitmap may be smaller than the largest PNG: copy what it holds.
  int32_t width = std::min(png.Width, bitmap.GetWidth());
  int32_t height = std::min(png.Height, bitmap.GetHeight());
  std::vector<uint8_t> row(size_t(png.Width) * 4);
  for (int32_t y = 0; y < height && png.Bits; ++y) {
    uint8_t* d = bitmap.ScanLine(y);
    const uint8_t* s = png.RowAddress(y);
    if (indexed) {
      std::memcpy(d, s, size_t((int64_t(width) * depth + 7) / 8));
    } else if (depth == 24) {
      std::memcpy(d, s, size_t(width) * 3);
    } else if (depth == 32) {
      std::memcpy(d, s, size_t(width) * 4);
    } else {
      PNGStoredRowToBGRA(png, y, row.data(), true);
      for (int32_t x = 0; x < width; ++x) std::memcpy(d + x * 3, row.data() + x * 4, 3);
    }
  }
  const bool transparent = png.TransparencyMode() == 1;
  if (transparent)
    if (auto* chunk = png.Chunks->FindClass<TPNGChunkTransparency>())
      bitmap.SetTransparentColor(chunk->GetColor());
  bitmap.SetTransparent(transparent);
}

void FillFromBitmap(TPNGImage& png, const TBitmap& bitmap) {
  if (!png.Bits) return;
  const int32_t bits = bitmap.BitsPerPixel();
  const bool indexed = bits <= 8;
  if (indexed) {
    const size_t entries = size_t(1) << bits;
    for (size_t i = 0; i < entries; ++i)
      png.Colors[i] = i < bitmap.Palette.size() ? bitmap.Palette[i] : RGBQUAD{0, 0, 0, 0};
  }
  int32_t width = std::min(png.Width, bitmap.GetWidth());
  for (int32_t y = 0; y < png.Height && y < bitmap.GetHeight(); ++y) {
    const uint8_t* s = bitmap.ScanLine(y);
    uint8_t* d = png.RowAddress(y);
    if (indexed) {
      std::memcpy(d, s, size_t((int64_t(width) * bits + 7) / 8));
    } else if (bits == 24) {
      std::memcpy(d, s, size_t(width) * 3);
    } else {
      for (int32_t x = 0; x < width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
  }
}
