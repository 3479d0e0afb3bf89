// The alpha a transparency chunk gives the pixels of palette, grey and colour
// PNG pictures, against libpng, and the pixels of every other picture kept
// exactly as they were converted before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/exceptions.h"
#include "png_test_helpers.h"
#include "raster/pixels.h"
#include "tests/support/test_folders.h"

using namespace png_test;

namespace {

std::string Describe(const TPngCase& s) {
  return "type " + std::to_string(s.ColorType) + " depth " + std::to_string(s.BitDepth) +
         (s.Interlaced ? " Adam7" : "") + " tRNS " + std::to_string(s.Trns.size()) +
         (s.Gamma ? " gamma" : "");
}

// Sets the samples of pixel X of a file-form row (packed below 8 bits,
// big-endian at 16).
void PutSamples(Bytes& row, const TPngCase& s, int x, const std::vector<int>& samples) {
  const int channels = Channels(s.ColorType);
  for (int c = 0; c < channels; ++c) {
    const int v = samples[size_t(c)];
    const size_t sample = size_t(x) * size_t(channels) + size_t(c);
    if (s.BitDepth == 16) {
      row[sample * 2] = uint8_t(v >> 8), row[sample * 2 + 1] = uint8_t(v);
    } else if (s.BitDepth == 8) {
      row[sample] = uint8_t(v);
    } else {
      const size_t bit = sample * size_t(s.BitDepth);
      const int shift = 8 - s.BitDepth - int(bit % 8);
      const int mask = ((1 << s.BitDepth) - 1) << shift;
      row[bit / 8] = uint8_t((row[bit / 8] & ~mask) | ((v << shift) & mask));
    }
  }
}

// Rows whose pixels often carry the key, and at 16 bits often the key with
// only a low byte changed, which must stay opaque.
std::vector<Bytes> RowsWithKey(const TPngCase& s) {
  std::vector<Bytes> rows = MakeRows(s);
  if (s.ColorType == 3) return rows;
  std::vector<int> key;
  for (size_t i = 0; i + 1 < s.Trns.size(); i += 2) key.push_back((s.Trns[i] << 8) | s.Trns[i + 1]);
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x) {
      if ((x + y) % 3 == 0) PutSamples(rows[size_t(y)], s, x, key);
      if (s.BitDepth == 16 && (x + y) % 5 == 1) {
        std::vector<int> near = key;
        near.back() ^= 1;
        PutSamples(rows[size_t(y)], s, x, near);
      }
    }
  return rows;
}

// Our pixels: libpng's colours (through our gamma table) and alpha, and 0 in
// all four bytes where libpng gives alpha 0.
void ExpectPixelsOfLibpng(const Decoded& reference, const TPixels& ours, const uint8_t* gamma,
                          const std::string& what) {
  ASSERT_EQ(ours.Width, reference.Width) << what;
  ASSERT_EQ(ours.Height, reference.Height) << what;
  int transparent = 0, opaque = 0;
  for (int y = 0; y < ours.Height; ++y)
    for (int x = 0; x < ours.Width; ++x) {
      const uint8_t* r = reference.Pixels.data() + (size_t(y) * size_t(ours.Width) + size_t(x)) * 4;
      const uint8_t* o = ours.ScanLine(y) + size_t(x) * 4;
      const Bytes expected =
          r[3] == 0 ? Bytes{0, 0, 0, 0} : Bytes{gamma[r[0]], gamma[r[1]], gamma[r[2]], r[3]};
      ASSERT_EQ(Bytes(o, o + 4), expected) << what << " at " << x << "," << y;
      transparent += r[3] == 0;
      opaque += r[3] == 255;
    }
  EXPECT_GT(transparent, 0) << what;
  EXPECT_GT(opaque, 0) << what;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file with Extra inserted before its first image data chunk (or after
// the last one).
Bytes WithChunk(const Bytes& file, const Bytes& extra, bool afterImageData = false) {
  Bytes out = Signature();
  bool inserted = false;
  auto chunks = ChunksOf(file);
  for (size_t i = 0; i < chunks.size(); ++i) {
    const auto& [type, data] = chunks[i];
    const bool last = i + 1 == chunks.size() || chunks[i + 1].first != "IDAT";
    if (type == "IDAT" && !afterImageData && !inserted) out = Concat({out, extra}), inserted = true;
    out = Concat({out, Chunk(type, data)});
    if (type == "IDAT" && afterImageData && last && !inserted) out = Concat({out, extra}), inserted = true;
  }
  return out;
}

// The conversion as it was before transparency chunks counted: the types
// with alpha as stored, every other opaque in its stored colours.
Bytes OpaqueConversion(const TPNGImage& png) {
  Bytes out(size_t(png.Width) * size_t(png.Height) * 4);
  for (int y = 0; y < png.Height; ++y) {
    uint8_t* d = out.data() + size_t(y) * size_t(png.Width) * 4;
    if (png.ColorType == 4 || png.ColorType == 6)
      std::memcpy(d, png.RowAddress(y), size_t(png.Width) * 4);
    else
      PNGStoredRowToBGRA(png, y, d, true);
  }
  return out;
}

// Pixels of a picture without a transparency chunk are exactly the old ones;
// with one, a pixel may only differ by losing opacity.
void ExpectOldPixelsUnlessChunkAlpha(const Bytes& file, const std::string& what) {
  TPNGImage png;
  try {
    LoadBytes(png, file);
  } catch (const Exception&) {
    return;
  }
  if (!png.Bits || int64_t(png.Width) * png.Height > 4 << 20) return;
  const Bytes old = OpaqueConversion(png);
  const bool chunk = png.Chunks->FindClass<TPNGChunkTransparency>() != nullptr;
  TPixels pixels;
  AssignPNGToPixels(png, pixels);
  for (int y = 0; y < png.Height; ++y)
    for (int x = 0; x < png.Width; ++x) {
      const uint8_t* o = old.data() + (size_t(y) * size_t(png.Width) + size_t(x)) * 4;
      const uint8_t* n = pixels.ScanLine(y) + size_t(x) * 4;
      if (std::memcmp(o, n, 4) == 0) continue;
      ASSERT_TRUE(chunk && png.ColorType != 4 && png.ColorType != 6 && n[3] < 255)
          << what << " at " << x << "," << y;
    }
}

}  // namespace

TEST(PngTransparency, ChunkAlphaOfPaletteGreyAndColourMatchesLibpng) {
  RandSeed = 77;
  const TPngCase cases[] = {
      // Palettes: a chunk shorter than the palette leaves the later entries opaque.
      {.ColorType = 3, .BitDepth = 8, .Trns = {0, 128, 255, 7, 0, 64}},
      {.ColorType = 3, .BitDepth = 4, .Trns = {255, 0, 30}},
      {.ColorType = 3, .BitDepth = 2, .Trns = {0, 200}},
      {.ColorType = 3, .BitDepth = 1, .Trns = {0}},
      // Colour keys, at 16 bits on the whole sample.
      {.ColorType = 0, .BitDepth = 1, .Trns = {0, 1}},
      {.ColorType = 0, .BitDepth = 2, .Trns = {0, 2}},
      {.ColorType = 0, .BitDepth = 4, .Trns = {0, 9}},
      {.ColorType = 0, .BitDepth = 8, .Trns = {0, 0x5A}},
      {.ColorType = 0, .BitDepth = 16, .Trns = {0x12, 0x34}},
      {.ColorType = 2, .BitDepth = 8, .Trns = {0, 0x10, 0, 0x80, 0, 0xF0}},
      {.ColorType = 2, .BitDepth = 16, .Trns = {0xAB, 0xCD, 0x01, 0x02, 0xFE, 0xDC}},
      // The key is matched before the gamma curve.
      {.ColorType = 2, .BitDepth = 8, .Gamma = 100000, .Trns = {0, 0x10, 0, 0x80, 0, 0xF0}},
  };
  for (TPngCase s : cases)
    for (bool interlaced : {false, true}) {
      s.Width = 37, s.Height = 19, s.Interlaced = interlaced;
      const Bytes file = EncodeWithLibpng(s, RowsWithKey(s));
      ASSERT_FALSE(file.empty()) << Describe(s);
      Decoded reference;
      ASSERT_TRUE(DecodeWithLibpng(file, reference)) << Describe(s);
      TPNGImage copied, wide;
      LoadBytes(copied, file);
      TPixels pixels;
      AssignPNGToPixels(copied, pixels);
      ExpectPixelsOfLibpng(reference, pixels, copied.GammaTable.data(), Describe(s));
      // Made in the picture's own memory: the same pixels.
      wide.RowsAsPixels = true;
      LoadBytes(wide, file);
      const std::unique_ptr<TPixels> taken = TakePNGPixels(wide);
      ExpectPixelsOfLibpng(reference, *taken, copied.GammaTable.data(), Describe(s) + " in place");
      // A copy of the picture keeps its transparent pixels.
      TPNGImage copy;
      copy.CopyFrom(copied);
      TPixels again;
      AssignPNGToPixels(copy, again);
      EXPECT_EQ(std::memcmp(again.ScanLine(s.Height - 1), pixels.ScanLine(s.Height - 1), size_t(37 * 19 * 4)),
                0)
          << Describe(s);
    }
}

TEST(PngTransparency, PixelsWithoutChunkAlphaAreThoseOfBefore) {
  RandSeed = 78;
  const int formats[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                            {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  for (const auto& f : formats)
    for (bool interlaced : {false, true}) {
      TPngCase s;
      s.ColorType = f[0], s.BitDepth = f[1], s.Interlaced = interlaced, s.Width = 37, s.Height = 19;
      ExpectOldPixelsUnlessChunkAlpha(EncodeWithLibpng(s, MakeRows(s)), Describe(s));
    }
  // The kept test and fuzz files, our own pictures and a spread of the system's.
  std::vector<std::filesystem::path> files;
  const std::filesystem::path source(TestSourceDir());
  for (const auto& folder : {source / "tests/raster/data", source / "fuzz/corpus", source / "resources"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".png") files.push_back(it->path());
    }
  }
  std::vector<std::filesystem::path> system;
  for (const char* root : {"/usr/share/icons", "/usr/share/pixmaps", "/usr/share/doc"}) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".png") system.push_back(it->path());
    }
  }
  std::sort(system.begin(), system.end());
  for (size_t i = 0; i < system.size(); i += 10) files.push_back(system[i]);
  for (const auto& path : files) ExpectOldPixelsUnlessChunkAlpha(ReadFile(path), path.string());
  EXPECT_GT(files.size(), 10u);
}

TEST(PngTransparency, ChunksThatDoNotFitThePictureNeitherOverrunNorCrash) {
  TPngCase palette;
  palette.ColorType = 3, palette.BitDepth = 8, palette.Width = 4, palette.Height = 2;
  // A palette of two colours and indices past them, as a damaged file may have.
  Bytes paletteFile = Signature();
  for (auto& [type, data] : ChunksOf(EncodeWithLibpng(palette, {{0, 1, 2, 255}, {255, 1, 0, 3}})))
    paletteFile =
        Concat({paletteFile, Chunk(type, type == "PLTE" ? Bytes(data.begin(), data.begin() + 6) : data)});
  TPngCase grey;
  grey.ColorType = 0, grey.BitDepth = 8, grey.Width = 2, grey.Height = 1;
  const Bytes greyFile = EncodeWithLibpng(grey, {{7, 8}});
  TPngCase colour;
  colour.ColorType = 2, colour.BitDepth = 8, colour.Width = 2, colour.Height = 1;
  const Bytes colourFile = EncodeWithLibpng(colour, {{1, 2, 3, 4, 5, 6}});
  TPngCase greyAlpha;
  greyAlpha.ColorType = 4, greyAlpha.BitDepth = 8, greyAlpha.Width = 2, greyAlpha.Height = 1;
  const Bytes greyAlphaFile = EncodeWithLibpng(greyAlpha, {{7, 0, 8, 90}});

  Bytes all256(256);
  for (int i = 0; i < 256; ++i) all256[size_t(i)] = uint8_t(i);
  struct Case {
    const char* What;
    Bytes File;
    std::vector<uint32_t> Pixels;  // the top row, as 0xAARRGGBB
  } cases[] = {
      // Entries past the palette still give their alpha; pixels past it stay black.
      {"palette, chunk of 256",
       WithChunk(paletteFile, Chunk("tRNS", all256)),
       {0x00000000u, 0x0130F201u, 0x02000000u, 0xFF000000u}},
      {"grey, short key", WithChunk(greyFile, Chunk("tRNS", {0})), {0xFF070707u, 0xFF080808u}},
      {"grey, long key", WithChunk(greyFile, Chunk("tRNS", {0, 7, 0, 7})), {0xFF070707u, 0xFF080808u}},
      {"colour, grey key", WithChunk(colourFile, Chunk("tRNS", {0, 1})), {0xFF010203u, 0xFF040506u}},
      {"colour, key of 8",
       WithChunk(colourFile, Chunk("tRNS", {0, 1, 0, 2, 0, 3, 0, 0})),
       {0xFF010203u, 0xFF040506u}},
      {"colour, key", WithChunk(colourFile, Chunk("tRNS", {0, 1, 0, 2, 0, 3})), {0x00000000u, 0xFF040506u}},
      {"grey with alpha, key", WithChunk(greyAlphaFile, Chunk("tRNS", {0, 7})), {0x00070707u, 0x5A080808u}},
      // Read after the image data, a key marks nothing.
      {"grey, key after the image data",
       WithChunk(greyFile, Chunk("tRNS", {0, 7}), true),
       {0xFF070707u, 0xFF080808u}},
  };
  for (const Case& c : cases) {
    for (bool inPlace : {false, true}) {
      TPNGImage png;
      png.RowsAsPixels = inPlace;
      ASSERT_NO_THROW(LoadBytes(png, c.File)) << c.What;
      const std::unique_ptr<TPixels> pixels = TakePNGPixels(png);
      for (size_t x = 0; x < c.Pixels.size(); ++x) {
        uint32_t v;
        std::memcpy(&v, pixels->ScanLine(0) + x * 4, 4);
        EXPECT_EQ(v, c.Pixels[x]) << c.What << " pixel " << x << (inPlace ? " in place" : "");
      }
    }
  }
}
