// Conversions between TPNGImage, TPixels and TBitmap.
#include "raster/png_conversions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bitmap.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"
#include "raster/png_image.h"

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
    case 1: {
      int32_t depth = png.GetStoredDepth();
      for (int32_t x = width - 1; x >= 0; --x) {
        int32_t index = depth == 8   ? s[x]
                        : depth == 4 ? (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15
                                     : (s[x >> 3] >> (7 - (x & 7))) & 1;
        const RGBQUAD& c = png.Colors[size_t(index)];
        uint8_t* d = out + int64_t(x) * 4;
        d[0] = c.rgbBlue, d[1] = c.rgbGreen, d[2] = c.rgbRed, d[3] = 255;
      }
      break;
    }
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
  std::vector<uint8_t> row(direct ? 0 : size_t(png.Width) * 4);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* d = pixels.ScanLine(y);
    if (direct) {
      std::memcpy(d, png.RowAddress(y), size_t(width) * 4);
    } else {
      PNGStoredRowToBGRA(png, y, row.data(), true);
      std::memcpy(d, row.data(), size_t(width) * 4);
    }
  }
}

namespace {

// Pixels (empty) takes Memory (std::malloc'ed, Width x Height x 4 bytes, rows
// bottom-up) as its storage, set up and charged as its own allocation is.
void AdoptPixelMemory(TPixels& pixels, uint8_t* memory, int32_t width, int32_t height) {
  const int32_t bytes = int32_t(int64_t(width) * height * 4);  // at most 2^30
  try {
    TAllocationBudget::Charge(bytes);
  } catch (...) {
    std::free(memory);
    throw;
  }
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
  if (png.ColorType != 4 && png.ColorType != 6)
    for (int32_t y = 0; y < png.Height; ++y) PNGStoredRowToBGRA(png, y, png.RowAddress(y), true);
  const int32_t width = png.Width, height = png.Height;
  AdoptPixelMemory(*pixels, png.ReleaseBits(), width, height);
  return pixels;
}

void AssignPNGToBitmap(const TPNGImage& png, TBitmap& bitmap) {
  int32_t depth = png.GetStoredDepth();
  TPixelFormat format = depth == 1 ? pf1bit : depth == 32 ? pf32bit : pf24bit;
  bitmap.SetSize(0, 0);
  bitmap.SetPixelFormat(format);
  bitmap.SetSize(png.Width, png.Height);
  if (format == pf1bit) bitmap.Palette = {png.Colors[0], png.Colors[1]};
  // A bitmap may be smaller than the largest PNG: copy what it holds.
  int32_t width = std::min(png.Width, bitmap.GetWidth());
  int32_t height = std::min(png.Height, bitmap.GetHeight());
  std::vector<uint8_t> row(size_t(png.Width) * 4);
  for (int32_t y = 0; y < height && png.Bits; ++y) {
    uint8_t* d = bitmap.ScanLine(y);
    const uint8_t* s = png.RowAddress(y);
    switch (depth) {
      case 1:
        std::memcpy(d, s, size_t(width + 7) / 8);
        break;
      case 24:
        std::memcpy(d, s, size_t(width) * 3);
        break;
      case 32:
        std::memcpy(d, s, size_t(width) * 4);
        break;
      default:
        PNGStoredRowToBGRA(png, y, row.data(), true);
        for (int32_t x = 0; x < width; ++x) std::memcpy(d + x * 3, row.data() + x * 4, 3);
        break;
    }
  }
  bitmap.SetTransparent(png.TransparencyMode() == 1);
}

void FillFromBitmap(TPNGImage& png, const TBitmap& bitmap) {
  if (!png.Bits) return;
  int32_t bits = bitmap.BitsPerPixel();
  if (bits == 1)
    for (size_t i = 0; i < 2 && i < bitmap.Palette.size(); ++i) png.Colors[i] = bitmap.Palette[i];
  int32_t width = std::min(png.Width, bitmap.GetWidth());
  for (int32_t y = 0; y < png.Height && y < bitmap.GetHeight(); ++y) {
    const uint8_t* s = bitmap.ScanLine(y);
    uint8_t* d = png.RowAddress(y);
    if (bits == 1) {
      std::memcpy(d, s, size_t(width + 7) / 8);
    } else if (bits == 24) {
      std::memcpy(d, s, size_t(width) * 3);
    } else {
      for (int32_t x = 0; x < width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
  }
}

TColor BitmapTransparentColor(const TBitmap& bitmap) {
  if (bitmap.GetEmpty()) return 0;
  const uint8_t* row = bitmap.ScanLine(bitmap.GetHeight() - 1);
  uint8_t b, g, r;
  switch (bitmap.BitsPerPixel()) {
    case 1: {
      size_t index = (row[0] >> 7) & 1;
      RGBQUAD c = index < bitmap.Palette.size() ? bitmap.Palette[index] : RGBQUAD{0, 0, 0, 0};
      b = c.rgbBlue, g = c.rgbGreen, r = c.rgbRed;
      break;
    }
    default:
      b = row[0], g = row[1], r = row[2];
      break;
  }
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
