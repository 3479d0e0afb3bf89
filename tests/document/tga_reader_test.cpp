// The TGA reader against the TGA set of gdk-pixbuf-tests (every depth and row
// order, checked against the reference PNGs beside them, decoded by libpng),
// hand-made headers, and damaged files.
#include "document/formats/tga_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "png_reference.h"
#include "raster/pixels.h"

namespace {

namespace fs = std::filesystem;
const fs::path Images = "/usr/libexec/installed-tests/gdk-pixbuf/test-images";

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<TPixels> Load(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  return LoadTGA(stream);
}

TEST(TgaReaderTest, ReferenceSetInEveryRowOrder) {
  const fs::path dir = Images / "reftests/tga";
  if (!fs::exists(dir)) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
  int checked = 0, refused = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".tga") continue;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFileBytes(e.path());
    if (name.find("rle") != std::string::npos || name.find("gray-16bpp") != std::string::npos) {
      EXPECT_THROW(Load(bytes), Exception);
      ++refused;
      continue;
    }
    std::unique_ptr<TPixels> pixels = Load(bytes);
    std::vector<uint8_t> ref;
    int w = 0, h = 0;
    ASSERT_TRUE(png_reference::ReadPNG(e.path().string() + ".ref.png", PNG_FORMAT_RGBA, ref, w, h));
    ASSERT_EQ(pixels->Width, w);
    ASSERT_EQ(pixels->Height, h);
    // 5-bit channels may be widened either way; the rest is exact.
    const int tolerance = name.find("16bpp") != std::string::npos ? 7 : 0;
    int bad = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* r = ref.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
        const TBGRA p = pixels->GetPixel(x, y);
        if (p.A != r[3])
          ++bad;
        else if (r[3] != 0 && (std::abs(p.R - r[0]) > tolerance || std::abs(p.G - r[1]) > tolerance ||
                               std::abs(p.B - r[2]) > tolerance))
          ++bad;
      }
    EXPECT_EQ(bad, 0);
    ++checked;
  }
  EXPECT_EQ(checked, 20);
  EXPECT_GT(refused, 0);
}

// An 18-byte header and what follows it.
std::vector<uint8_t> Header(uint8_t mapType, uint8_t type, uint16_t mapOrigin, uint16_t mapLength,
                            uint8_t entry, uint16_t width, uint16_t height, uint8_t depth,
                            uint8_t descriptor = 0, uint8_t idLength = 0) {
  return {idLength,
          mapType,
          type,
          uint8_t(mapOrigin),
          uint8_t(mapOrigin >> 8),
          uint8_t(mapLength),
          uint8_t(mapLength >> 8),
          entry,
          0,
          0,
          0,
          0,
          uint8_t(width),
          uint8_t(width >> 8),
          uint8_t(height),
          uint8_t(height >> 8),
          depth,
          descriptor};
}

TEST(TgaReaderTest, PixelFormsAndRowOrder) {
  // 24 bits after an 8-byte identification field, two rows bottom-up.
  std::vector<uint8_t> f = Header(0, 2, 0, 0, 0, 1, 2, 24, 0, 8);
  f.insert(f.end(), 8, 'x');
  f.insert(f.end(), {1, 2, 3, 4, 5, 6});
  std::unique_ptr<TPixels> p = Load(f);
  EXPECT_EQ(p->GetPixel(0, 1), (TBGRA{1, 2, 3, 255}));
  EXPECT_EQ(p->GetPixel(0, 0), (TBGRA{4, 5, 6, 255}));
  // The same top-down (descriptor bit 5).
  f[17] = 0x20;
  p = Load(f);
  EXPECT_EQ(p->GetPixel(0, 0), (TBGRA{1, 2, 3, 255}));
  // 16-bit $7FFF is white 248; 32 bits keep their alpha.
  f = Header(0, 2, 0, 0, 0, 1, 1, 16);
  f.insert(f.end(), {0xFF, 0x7F});
  EXPECT_EQ(Load(f)->GetPixel(0, 0), (TBGRA{248, 248, 248, 255}));
  f = Header(0, 2, 0, 0, 0, 2, 1, 32, 0x10);  // right to left
  f.insert(f.end(), {1, 2, 3, 4, 5, 6, 7, 8});
  p = Load(f);
  EXPECT_EQ(p->GetPixel(1, 0), (TBGRA{1, 2, 3, 4}));
  EXPECT_EQ(p->GetPixel(0, 0), (TBGRA{5, 6, 7, 8}));
  // A colour map of two entries starting at index 10: only its own entries are read.
  f = Header(1, 1, 10, 2, 24, 2, 1, 8);
  f.insert(f.end(), {1, 2, 3, 4, 5, 6, 11, 0});
  p = Load(f);
  EXPECT_EQ(p->GetPixel(0, 0), (TBGRA{4, 5, 6, 255}));
  EXPECT_EQ(p->GetPixel(1, 0), (TBGRA{0, 0, 0, 255}));
}

TEST(TgaReaderTest, BadHeadersRaise) {
  std::vector<std::vector<uint8_t>> cases = {
      Header(0, 10, 0, 0, 0, 1, 1, 24),       // run-length
      Header(0, 2, 0, 0, 0, 1, 1, 8),         // true colour of 8 bits
      Header(0, 1, 0, 0, 0, 1, 1, 8),         // colour-mapped without a map
      Header(1, 1, 200, 100, 24, 1, 1, 8),    // map past index 255
      Header(1, 1, 0, 256, 8, 1, 1, 8),       // map entries of 8 bits
      Header(0, 2, 0, 0, 0, 1000, 1000, 32),  // pixels missing
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(Load(cases[i]), Exception);
  }
  // Too wide: refused by its size although every pixel is there.
  std::vector<uint8_t> wide = Header(0, 2, 0, 0, 0, 16385, 1, 24);
  wide.resize(wide.size() + 16385 * 3, 0x40);
  try {
    Load(wide);
    ADD_FAILURE() << "a picture 16385 wide opened";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("16385 x 1"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("at most 16384 x 16384"), std::string::npos) << e.Message;
  }
  if (!fs::exists(Images / "fail")) return;
  for (const char* dir : {"fail", "randomly-modified"})
    for (const auto& e : fs::directory_iterator(Images / dir)) {
      if (e.path().extension() != ".tga") continue;
      SCOPED_TRACE(e.path().string());
      const std::vector<uint8_t> bytes = ReadFileBytes(e.path());
      if (std::string(dir) == "fail") {
        EXPECT_THROW(Load(bytes), Exception);
      }
      for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) {
        try {
          Load(std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(cut)));
        } catch (const Exception&) {
        }
      }
    }
}

}  // namespace
