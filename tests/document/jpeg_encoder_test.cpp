// The JPEG writer: its files decode through our decoder and through djpeg
// (libjpeg-turbo) to the picture within the loss of its quality, at every
// size, with the quality's tables; alpha is not written.
#include "document/formats/jpeg_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/formats/jpeg_decoder.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace {

using TPicture = std::unique_ptr<TPixels>;

// Smooth gradients, a hard-edged bar and some fine texture.
TPicture Painting(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The divisor is at least 1, so a picture one pixel wide or high does not divide by zero.
      // Red runs from 40 to 220 and green from 60 to 210, which fit a byte without clamping.
      int32_t r = 40 + x * 180 / std::max(1, w - 1), g = 60 + y * 150 / std::max(1, h - 1);
      // The product of sine and cosine stays within -1 to 1, so blue stays between 38 and 218.
      int32_t b = int32_t(128 + 90 * std::sin(x * 0.15) * std::cos(y * 0.1));
      // At width 64 the bar covers columns 21 to 24 and so crosses the 8-pixel block boundary at
      // 24.
      if (x >= w / 3 && x < w / 3 + 4) r = g = b = 20;
      *p->PixelAt(x, y) = TBGRA{uint8_t(b), uint8_t(g), uint8_t(r), 255};
    }
  return p;
}

std::vector<uint8_t> Encode(const TPixels& pixels, int quality) {
  TMemoryStream out;
  WriteJPEG(pixels, quality, out);
  // The bytes are copied out because the stream's memory goes away with the stream on return.
  return std::vector<uint8_t>(out.Memory(), out.Memory() + out.GetSize());
}

TPicture DecodeOurs(const std::vector<uint8_t>& bytes) {
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  // Writing leaves the position at the end, so it is rewound for the decoder to read from the
  // first byte.
  in.SetPosition(0);
  return LoadJPEG(in);
}

struct TError {
  double Mean = 0;  // per channel
  int32_t Max = 0;
};

// Colour error of B against A (sizes must match); alpha is not compared.
TError Compare(const TPixels& a, const TPixels& b) {
  TError e;
  double total = 0;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    for (int32_t x = 0; x < a.GetWidth(); ++x) {
      const TBGRA p = *a.PixelAt(x, y), q = *b.PixelAt(x, y);
      // The byte channels are promoted to int before the subtraction, so a difference can be
      // negative and does not wrap.
      for (int32_t d : {p.R - q.R, p.G - q.G, p.B - q.B}) {
        total += std::abs(d);
        e.Max = std::max(e.Max, std::abs(d));
      }
    }
  // Starting the product with 3.0 keeps it in floating point, so a large picture cannot overflow
  // it.
  e.Mean = total / (3.0 * a.GetWidth() * a.GetHeight());
  return e;
}

TEST(JPEGEncoder, DecodesWithinTheLossOfItsQuality) {
  InitializeTextTables();
  struct TCase {
    int Quality;
    double MeanBelow;
    int32_t MaxBelow;
  };
  // The order matters: qualities must fall, since each file has to be strictly smaller than the
  // one before. Both error bounds are exclusive.
  const TCase cases[] = {{100, 0.8, 5}, {90, 2.0, 24}, {75, 3.0, 40}, {50, 4.0, 60}, {1, 40.0, 255}};
  auto picture = Painting(64, 48);
  size_t lastSize = SIZE_MAX;
  for (const TCase& c : cases) {
    const std::vector<uint8_t> bytes = Encode(*picture, c.Quality);
    EXPECT_LT(bytes.size(), lastSize) << "quality " << c.Quality;
    lastSize = bytes.size();
    TPicture read = DecodeOurs(bytes);
    ASSERT_EQ(read->GetWidth(), 64);
    ASSERT_EQ(read->GetHeight(), 48);
    const TError e = Compare(*picture, *read);
    EXPECT_LT(e.Mean, c.MeanBelow) << "quality " << c.Quality;
    EXPECT_LT(e.Max, c.MaxBelow) << "quality " << c.Quality;
  }
}

// Sizes that are not whole blocks: the padding of the last blocks does not
// show at the edges and corners.
TEST(JPEGEncoder, KeepsEverySizeAndItsEdges) {
  InitializeTextTables();
  // A 9x17 picture spans 2 by 3 blocks of 8 pixels, with a single pixel column and row in the last
  // ones; 8x8 is the case that fills its block exactly.
  const int32_t sizes[][2] = {{1, 1}, {9, 17}, {17, 9}, {8, 8}, {300, 3}};
  for (const auto& s : sizes) {
    auto picture = std::make_unique<TPixels>(s[0], s[1]);
    for (int32_t y = 0; y < s[1]; ++y)
      for (int32_t x = 0; x < s[0]; ++x)
        *picture->PixelAt(x, y) = TBGRA{150, uint8_t(80 + 2 * y), uint8_t(100 + x / 4), 255};
    TPicture read = DecodeOurs(Encode(*picture, 50));
    ASSERT_EQ(read->GetWidth(), s[0]);
    ASSERT_EQ(read->GetHeight(), s[1]);
    // Padding with black instead of the edge pixels rings up to 8 levels here.
    EXPECT_LE(Compare(*picture, *read).Max, 5) << s[0] << "x" << s[1];
  }
}

TEST(JPEGEncoder, IgnoresAlphaAndRefusesAnEmptyPicture) {
  InitializeTextTables();
  auto picture = Painting(16, 16);
  auto transparent = std::make_unique<TPixels>(16, 16);
  transparent->CopyFrom(0, 0, picture.get());
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) transparent->PixelAt(x, y)->A = uint8_t(x * 16);
  // The files are compared byte for byte, so even an effect of alpha too small to show in the
  // decoded colours would fail.
  EXPECT_EQ(Encode(*picture, 80), Encode(*transparent, 80));
  TPixels empty;
  TMemoryStream out;
  EXPECT_THROW(WriteJPEG(empty, 90, out), EInvalidGraphic);
}

// The quantisation tables (first DQT entry of each) follow the quality,
// out-of-range qualities clamped.
TEST(JPEGEncoder, ScalesTheStandardTablesByQuality) {
  InitializeTextTables();
  auto picture = Painting(8, 8);
  struct TCase {
    int Quality;
    uint8_t Luminance, Chrominance;
  };
  // Quality 50 gives the unscaled first entries, 16 and 17. Quality 10 scales them by 5 to 80 and
  // 85, and 75 halves them to 8 and 9, 8.5 being rounded up. Entries stay within 1 to 255, which
  // shows at 100 and 0, and 150 must equal 100.
  const TCase cases[] = {{50, 16, 17}, {100, 1, 1}, {150, 1, 1}, {75, 8, 9}, {10, 80, 85}, {0, 255, 255}};
  for (const TCase& c : cases) {
    const std::vector<uint8_t> bytes = Encode(*picture, c.Quality);
    // The walk starts after the two-byte start marker and hops from segment to segment. A
    // segment's big-endian length counts its own two bytes but not the marker, hence the extra 2:
    // a length of 16 moves on by 18.
    size_t pos = 2;
    while (pos + 4 < bytes.size() && !(bytes[pos] == 0xFF && bytes[pos + 1] == 0xDB))
      pos += 2 + (size_t(bytes[pos + 2]) << 8 | bytes[pos + 3]);
    ASSERT_LT(pos + 4 + 65, bytes.size());
    // The marker, length and table id take 5 bytes, so the first entry is at offset 5. The second
    // table follows in the same segment, 65 bytes on: 64 entries and its own id byte.
    EXPECT_EQ(bytes[pos + 5], c.Luminance) << "quality " << c.Quality;
    EXPECT_EQ(bytes[pos + 5 + 65], c.Chrominance) << "quality " << c.Quality;
  }
}

// A binary PPM as djpeg writes it.
TPicture ReadPPM(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int32_t w = 0, h = 0, maxValue = 0;
  in >> magic >> w >> h >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could swallow
  // pixel bytes that happen to equal whitespace.
  in.get();
  if (magic != "P6" || w <= 0 || h <= 0 || maxValue != 255) return nullptr;
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  // A file shorter than its header promises sets the fail state and yields null, as a bad header
  // does.
  if (!in) return nullptr;
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // PPM stores red, green, blue without padding between rows, while TBGRA takes blue first.
      const uint8_t* s = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
      *p->PixelAt(x, y) = TBGRA{s[2], s[1], s[0], 255};
    }
  return p;
}

TEST(JPEGEncoder, ReadsBackThroughDjpeg) {
  InitializeTextTables();
  if (std::system("djpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg is not installed";
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pictavo_jpeg_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (int quality : {90, 40}) {
    auto picture = Painting(123, 77);
    const std::vector<uint8_t> bytes = Encode(*picture, quality);
    const auto jpeg = dir / "in.jpg", ppm = dir / "out.ppm";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before djpeg opens it.
    std::ofstream(jpeg, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string command = "djpeg -pnm -outfile '" + ppm.string() + "' '" + jpeg.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "djpeg refused the file";
    TPicture reference = ReadPPM(ppm);
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->GetWidth(), 123);
    ASSERT_EQ(reference->GetHeight(), 77);
    const TError e = Compare(*picture, *reference);
    EXPECT_LT(e.Mean, quality == 90 ? 2.0 : 4.0);
    // Our decoder and djpeg agree within their rounding.
    EXPECT_LE(Compare(*reference, *DecodeOurs(bytes)).Max, 3);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
