// BMP files of every depth and compression, made by ImageMagick (or by hand
// and read by ImageMagick), decoded by TDIB and by TPixels and compared with
// ImageMagick's own decode. Skipped when ImageMagick is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/texts/text_tables.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/pixels_conversions.h"
#include "raster/pixels_stored_forms.h"
#include "tests/raster/dib_test_helpers.h"

namespace {

using namespace dib_test;

constexpr int32_t W = 37, H = 23;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool HaveImageMagick() {
  static const bool have =
      RunCommand("convert -version 2>/dev/null").find("ImageMagick") != std::string::npos;
  return have;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class DIBReference : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    InitializeTextTables();
    char name[] = "/tmp/pictavo_dib_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    Dir = name;
    // Noise in red and blue, a ramp in green: many colours, some repeats.
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    uint32_t seed = 12345;
    for (size_t i = 0; i < rgb.size(); ++i) {
      seed = seed * 134775813 + 1;
      rgb[i] = (i % 3 == 1) ? uint8_t(i * 7) : uint8_t(seed >> 24);
    }
    WriteFile(Dir / "in.rgb", rgb);
  }
  void TearDown() override {
    if (!Dir.empty()) std::filesystem::remove_all(Dir);
  }

  // ImageMagick's decode: rows top first, red, green, blue.
  std::string Reference(const std::filesystem::path& file) {
    return RunCommand("convert " + file.string() + " -depth 8 rgb:- 2>/dev/null");
  }

  // Decodes with TDIB and with TPixels and compares both with the reference.
  void Check(const std::filesystem::path& file, int32_t expectBits, uint32_t expectCompression) {
    SCOPED_TRACE(file.filename().string());
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string expected = Reference(file);
    ASSERT_FALSE(expected.empty());

    TDIB dib;
    {
      TFileStream stream(file.string(), fmOpenRead);
      dib.LoadFromStream(stream);
    }
    ASSERT_EQ(dib.BitCount, expectBits);
    EXPECT_EQ(uint32_t(dib.Image()->Header().biCompression), expectCompression);
    const int32_t w = dib.Width, h = dib.Height;
    ASSERT_EQ(size_t(w) * h * 3, expected.size());

    // Opaque black under what run-length data skips, as index 0 (black) gives when expanded.
    std::vector<uint8_t> bgra(size_t(w) * h * 4, 0);
    for (size_t i = 3; i < bgra.size(); i += 4) bgra[i] = 255;
    DecodeDIBToBGRA(DIBSourceOf(*dib.Image()), bgra.data(), ptrdiff_t(w) * 4, w, h);
    TPixels pixels;
    {
      TFileStream stream(file.string(), fmOpenRead);
      pixels.LoadFromStream(stream);
    }
    ASSERT_EQ(pixels.Width, w);
    ASSERT_EQ(pixels.Height, h);

    int mismatches = 0;
    for (int32_t y = 0; y < h && mismatches < 5; ++y)
      for (int32_t x = 0; x < w && mismatches < 5; ++x) {
        const uint8_t* e = reinterpret_cast<const uint8_t*>(expected.data()) + (size_t(y) * w + x) * 3;
        const uint8_t* d = bgra.data() + (size_t(y) * w + x) * 4;
        const TBGRA p = *pixels.PixelAt(x, y);
        const bool ok = d[2] == e[0] && d[1] == e[1] && d[0] == e[2] && p.R == e[0] && p.G == e[1] &&
                        p.B == e[2] && (expectBits == 32 || p.A == 255);
        if (!ok) {
          ++mismatches;
          ADD_FAILURE() << "pixel " << x << "," << y << ": reference " << int(e[0]) << "," << int(e[1]) << ","
                        << int(e[2]) << " TDIB " << int(d[2]) << "," << int(d[1]) << "," << int(d[0])
                        << " TPixels " << int(p.R) << "," << int(p.G) << "," << int(p.B) << "," << int(p.A);
        }
      }

    // Expanding the image (run-length data decoded) keeps every pixel.
    TDIB copy;
    copy.Assign(&dib);
    copy.Bits();
    EXPECT_FALSE(copy.IsCompressed());
    std::vector<uint8_t> again(bgra.size());
    DecodeDIBToBGRA(DIBSourceOf(*copy.Image()), again.data(), ptrdiff_t(w) * 4, w, h);
    EXPECT_EQ(again, bgra);
  }

  // A file of ours, made from the raw bytes, for the forms ImageMagick does not write.
  std::filesystem::path Hand(const std::string& name, const TBMPLayout& layout) {
    std::filesystem::path out = Dir / (name + ".bmp");
    WriteFile(out, MakeBMP(layout));
    return out;
  }

  std::vector<uint8_t> RawPixels(int64_t bits) {
    std::vector<uint8_t> data(size_t(RowBytes(W, bits) * H));
    uint32_t seed = 777;
    for (uint8_t& b : data) seed = seed * 134775813 + 1, b = uint8_t(seed >> 24);
    return data;
  }

  std::filesystem::path Dir;
};

TEST_F(DIBReference, FilesOfImageMagickDecodeToItsPixels) {
  struct TCase {
    const char* Name;
    const char* Options;
    int32_t Bits;
    uint32_t Compression;
  } cases[] = {
      {"rgb24", "BMP3:", 24, BI_RGB},
      {"pal8", "-type Palette -compress None BMP3:", 8, BI_RGB},
      {"rle8", "-type Palette -compress RLE BMP3:", 8, BI_RLE8},
      {"pal4", "-colors 16 -type Palette -compress None BMP3:", 4, BI_RGB},
      {"mono", "-type Bilevel BMP3:", 1, BI_RGB},
      {"core8", "-type Palette -compress None BMP2:", 8, BI_RGB},
      {"core24", "BMP2:", 24, BI_RGB},
  };
  for (const TCase& c : cases) {
    std::string options = c.Options;
    const size_t space = options.rfind(' ');
    const std::string format = space == std::string::npos ? options : options.substr(space + 1);
    const std::string flags = space == std::string::npos ? "" : options.substr(0, space);
    // The output name goes right after the format prefix.
    std::filesystem::path file = Dir / (std::string(c.Name) + ".bmp");
    RunCommand("convert -size " + std::to_string(W) + "x" + std::to_string(H) + " -depth 8 rgb:" +
               (Dir / "in.rgb").string() + " " + flags + " " + format + file.string() + " 2>/dev/null");
    Check(file, c.Bits, c.Compression);
  }
}

TEST_F(DIBReference, HandMadeFormsDecodeAsImageMagickReadsThem) {
  std::vector<RGBQUAD> colors16, colors256;
  for (int i = 0; i < 16; ++i)
    colors16.push_back(RGBQUAD{uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 5), 0});
  for (int i = 0; i < 256; ++i) colors256.push_back(RGBQUAD{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0});

  TBMPLayout rgb16{W, H, 16, BI_RGB, {}, {}, RawPixels(16)};
  Check(Hand("rgb555", rgb16), 16, BI_BITFIELDS);
  TBMPLayout fields565{W, H, 16, BI_BITFIELDS, {}, {0xF800, 0x7E0, 0x1F}, RawPixels(16)};
  Check(Hand("bf565", fields565), 16, BI_BITFIELDS);
  TBMPLayout rgb32{W, H, 32, BI_RGB, {}, {}, RawPixels(32)};
  Check(Hand("rgb32", rgb32), 32, BI_RGB);
  TBMPLayout fields32{W, H, 32, BI_BITFIELDS, {}, {0xFF0000, 0xFF00, 0xFF}, RawPixels(32)};
  Check(Hand("bf32", fields32), 32, BI_RGB);

  // Top-down rows, at 24 and at 8 bits.
  TBMPLayout top24{W, -H, 24, BI_RGB, {}, {}, RawPixels(24)};
  Check(Hand("top24", top24), 24, BI_RGB);
  TBMPLayout top8{W, -H, 8, BI_RGB, colors256, {}, RawPixels(8)};
  Check(Hand("top8", top8), 8, BI_RGB);

  // RLE4: encoded runs of two alternating nibbles, an absolute run on every row.
  std::vector<uint8_t> rle4;
  uint32_t seed = 99;
  for (int32_t y = 0; y < H; ++y) {
    rle4.insert(rle4.end(), {0, 5, 0x12, 0x34, 0x50, 0});  // 5 absolute pixels: 3 bytes + pad
    for (int32_t x = 5; x < W; x += 2) {
      seed = seed * 134775813 + 1;
      rle4.push_back(uint8_t(std::min(2, W - x)));
      rle4.push_back(uint8_t(seed >> 24));
    }
    rle4.insert(rle4.end(), {0, 0});
  }
  rle4.insert(rle4.end(), {0, 1});
  TBMPLayout runs4{W, H, 4, BI_RLE4, colors16, {}, rle4};
  Check(Hand("rle4", runs4), 4, BI_RLE4);

  // RLE8 with a delta and an early end: skipped pixels take colour 0 (black here).
  std::vector<RGBQUAD> black0 = colors256;
  black0[0] = RGBQUAD{0, 0, 0, 0};
  std::vector<uint8_t> rle8 = {10, 7, 0, 2, 5, 3, 4, 200, 0, 3, 1, 2, 3, 0, 0, 0, 30, 9, 0, 1};
  TBMPLayout runs8{W, H, 8, BI_RLE8, black0, {}, rle8};
  Check(Hand("rle8delta", runs8), 8, BI_RLE8);
}

}  // namespace
