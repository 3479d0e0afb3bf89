// Reading a BMP file straight into a TPixels gives the bytes and the errors
// of reading it as a TDIB and assigning that to a TPixels, at every depth and
// layout, over band boundaries; run-length data leaves skipped pixels opaque
// black.
#include "raster/dib_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "tests/raster/dib_test_helpers.h"

namespace {

using namespace dib_test;

std::vector<RGBQUAD> Ramp(int count) {
  std::vector<RGBQUAD> colors;
  for (int i = 0; i < count; ++i)
    colors.push_back(RGBQUAD{uint8_t(i * 3), uint8_t(i * 7), uint8_t(255 - i), uint8_t(i)});
  return colors;
}

// Stored rows of pseudo-random bytes, padding included.
std::vector<uint8_t> Noise(int32_t width, int32_t height, int32_t bits) {
  std::vector<uint8_t> data(size_t(RowBytes(width, bits) * (height < 0 ? -height : height)));
  uint32_t seed = uint32_t(width * 131 + height * 7 + bits);
  for (uint8_t& b : data) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return data;
}

TBMPLayout Layout(int32_t width, int32_t height, uint16_t bits, uint32_t compression = BI_RGB) {
  TBMPLayout s{width, height, bits, compression, {}, {}, Noise(width, height, bits)};
  if (bits <= 8) s.Colors = Ramp(1 << bits);
  return s;
}

// The picture's rows top-down, as bytes.
std::vector<uint8_t> Bytes(const TPixels& p) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < p.Height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(p.PixelAt(0, y));
    out.insert(out.end(), row, row + size_t(p.Width) * 4);
  }
  return out;
}

// The way a BMP file became a picture before: a TDIB, assigned. Into a
// picture already of the file's size and filled with Background, so that
// what the decoding leaves untouched is known.
std::vector<uint8_t> ThroughDIB(const std::vector<uint8_t>& file, int32_t width, int32_t rows,
                                TRGBA background) {
  TMemoryStream stream;
  Fill(stream, file);
  TDIB dib;
  dib.LoadFromStream(stream);
  TPixels pixels(width, rows);
  pixels.Fill(background);
  pixels.Assign(&dib);
  return Bytes(pixels);
}

std::unique_ptr<TPixels> Direct(const std::vector<uint8_t>& file) {
  TMemoryStream stream;
  Fill(stream, file);
  auto pixels = std::make_unique<TPixels>();
  LoadBitmapFileIntoPixels(stream, *pixels);
  return pixels;
}

TEST(DIBPixels, GivesTheBytesOfTheDIBAssignedAtEveryDepthAndLayout) {
  auto masked = [](TBMPLayout s, std::vector<uint32_t> masks) {
    s.Compression = BI_BITFIELDS;
    s.Masks = std::move(masks);
    return s;
  };
  TBMPLayout core = Layout(9, 4, 8);
  core.Core = true;
  TBMPLayout fewColors = Layout(5, 3, 8);
  fewColors.Colors.resize(20);  // indexes past them read black
  const struct {
    const char* Name;
    TBMPLayout File;
  } cases[] = {
      {"1 bit, padded rows", Layout(13, 5, 1)},
      {"4 bits, top-down", Layout(7, -6, 4)},
      {"8 bits, 20 colours", fewColors},
      {"8 bits, core header", core},
      {"16 bits 5:5:5", Layout(3, 4, 16)},
      {"16 bits 5:6:5, top-down", masked(Layout(3, -4, 16), {0xF800, 0x7E0, 0x1F})},
      {"24 bits, padded rows", Layout(5, 3, 24)},
      // Rows of 1800 bytes: bands of 582 rows, the last one short.
      {"24 bits, three bands", Layout(600, 1300, 24)},
      {"24 bits, three bands top-down", Layout(600, -1300, 24)},
      {"32 bits, fourth byte to alpha, three bands", Layout(400, 1400, 32)},
      {"32 bits, top-down", Layout(400, -700, 32)},
      {"32 bits, bit fields 8:8:8", masked(Layout(6, 3, 32), {0xFF0000, 0xFF00, 0xFF})},
      {"no columns", Layout(0, 3, 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> file = MakeBMP(c.File);
    const int32_t rows = c.File.Height < 0 ? -c.File.Height : c.File.Height;
    const auto direct = Direct(file);
    ASSERT_EQ(direct->Width, c.File.Width);
    ASSERT_EQ(direct->Height, rows);
    EXPECT_TRUE(Bytes(*direct) == ThroughDIB(file, c.File.Width, rows, TRGBA{9, 9, 9, 9}));
  }
}

TEST(DIBPixels, RunLengthDataLeavesSkippedPixelsOpaqueBlack) {
  // 8 x 4 at 8 bits: bottom row 3 pixels of colour 5, end of line; a delta
  // of (2, 1) lands on the third row, 2 pixels of colour 9; end of bitmap.
  TBMPLayout s{8, 4, 8, BI_RLE8, Ramp(256), {}, {3, 5, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1}};
  const std::vector<uint8_t> file = MakeBMP(s);
  const auto direct = Direct(file);
  EXPECT_TRUE(Bytes(*direct) == ThroughDIB(file, 8, 4, TRGBA{0, 0, 0, 255}));
  EXPECT_EQ(direct->PixelAt(7, 0)->Value(), 0xFF000000u);
  EXPECT_EQ(direct->PixelAt(0, 3)->Value() & 0xFFFFFFu, (uint32_t(255 - 5) << 16) | (35u << 8) | 15u);
  // RLE4 likewise: 4 pixels alternating colours 1 and 2, then the end.
  TBMPLayout four{6, 2, 4, BI_RLE4, Ramp(16), {}, {4, 0x12, 0, 1}};
  const std::vector<uint8_t> file4 = MakeBMP(four);
  EXPECT_TRUE(Bytes(*Direct(file4)) == ThroughDIB(file4, 6, 2, TRGBA{0, 0, 0, 255}));
}

TEST(DIBPixels, BadFilesGiveTheErrorsOfTheDIBReader) {
  auto with = [](std::function<void(TBMPLayout&)> change) {
    TBMPLayout s = Layout(3, 2, 8);
    change(s);
    return MakeBMP(s);
  };
  std::vector<uint8_t> notBM = MakeBMP(Layout(3, 2, 8)), cut = notBM, shortHeader = notBM;
  notBM[0] = 'X';
  cut.pop_back();
  shortHeader.resize(16);
  const struct {
    const char* Name;
    std::vector<uint8_t> File;
  } cases[] = {
      {"short file header", {'B', 'M', 0, 0, 0}},
      {"not BM", notBM},
      {"short header size", shortHeader},
      {"pixels cut short", cut},
      {"header of 108 bytes", with([](TBMPLayout& s) { s.HeaderSize = 108; })},
      {"JPEG compression", with([](TBMPLayout& s) { s.Compression = BI_JPEG; })},
      {"RLE4 at 8 bits", with([](TBMPLayout& s) { s.Compression = BI_RLE4; })},
      {"depth 2", with([](TBMPLayout& s) { s.BitCount = 2; })},
      {"16 bits 4:4:4", with([](TBMPLayout& s) {
         s.BitCount = 16, s.Compression = BI_BITFIELDS, s.Masks = {0xF00, 0xF0, 0xF}, s.Colors.clear();
       })},
      {"width 2^30 at 32 bits",
       with([](TBMPLayout& s) { s.Width = 1 << 30, s.Height = -4, s.BitCount = 32; })},
      {"RLE8 16384 x 16384 from two bytes", with([](TBMPLayout& s) {
         s.Width = 16384, s.Height = 16384, s.Compression = BI_RLE8, s.Pixels = {0, 1}, s.SizeImage = 2;
       })},
      // Within what a DIB may hold (1 GB), far past its data: the read error.
      {"RLE8 8192 x 8192 claiming 2^29 bytes", with([](TBMPLayout& s) {
         s.Width = 8192, s.Height = 8192, s.Compression = BI_RLE8, s.SizeImage = 1 << 29;
       })},
  };
  auto message = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const Exception& e) {
      return std::string(typeid(e).name()) + ": " + e.Message;
    }
    return std::string("no error");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string expected = message([&] {
      TMemoryStream stream;
      Fill(stream, c.File);
      TDIB dib;
      dib.LoadFromStream(stream);
    });
    EXPECT_NE(expected, "no error");
    EXPECT_EQ(message([&] { Direct(c.File); }), expected);
  }
  // Nothing at all is an empty picture, as it is an empty DIB.
  EXPECT_TRUE(Direct({})->GetEmpty());
}

}  // namespace
