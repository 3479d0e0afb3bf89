// The PNG writer and the conversions: files we write read back identical in
// our reader and in libpng; copies, bitmaps and TPixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "png_test_helpers.h"
#include "raster/pixels.h"

using namespace png_test;

namespace {

struct Format {
  int ColorType, BitDepth;
};
// The fifteen pairs of colour type and bit depth that PNG allows, so a loop over them covers each
// pixel layout the format has.
constexpr Format kFormats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                               {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

// Takes RowBytes for each row, so two results are equal only if any bits past the last pixel of a
// row agree too. A picture without pixel memory gives an empty vector.
Bytes StoredBytes(const TPNGImage& png) {
  return png.Bits ? Bytes(png.Bits, png.Bits + png.RowBytes * png.Height) : Bytes();
}

// Keeps file order and repeats: a file with its image data in three chunks lists IDAT three times.
std::vector<std::string> ChunkNames(const Bytes& file) {
  std::vector<std::string> names;
  for (auto& [type, data] : ChunksOf(file)) names.push_back(type);
  return names;
}

}  // namespace

TEST(PngWriter, EveryFormatReadsBackIdenticalHereAndInLibpng) {
  // MakeRows draws its noise rows from Random, so a fixed seed gives the same pictures on each
  // run.
  RandSeed = 77;
  for (const Format& f : kFormats)
    for (bool interlaced : {false, true})
      for (int filters : {0b00010, 0b00001, 0b11111, 0b10000}) {
        TPngCase s;
        s.ColorType = f.ColorType, s.BitDepth = f.BitDepth, s.Interlaced = interlaced, s.Width = 29,
        s.Height = 13;
        std::string what = std::to_string(f.ColorType) + "/" + std::to_string(f.BitDepth) +
                           (interlaced ? " Adam7" : "") + " filters " + std::to_string(filters);
        Bytes original = EncodeWithLibpng(s, MakeRows(s));
        TPNGImage png;
        LoadBytes(png, original);
        // Set after loading, so it changes how SaveBytes filters the rows and not what is in
        // memory. Whatever the mask, the pixels read back must be the same.
        png.Filters = std::bitset<5>(uint64_t(filters));
        Bytes written = SaveBytes(png);

        TPNGImage again;
        LoadBytes(again, written);
        EXPECT_EQ(StoredBytes(again), StoredBytes(png)) << what;
        EXPECT_EQ(again.InterlaceMethod, png.InterlaceMethod) << what;

        // Our reader alone could hide a mistake that the writer shares with it, so libpng decodes
        // both files as an independent check. It compares 8-bit samples: 2-bit grey written with
        // another depth still matches, and at 16 bits only the high bytes count here.
        Decoded before, after;
        ASSERT_TRUE(DecodeWithLibpng(original, before)) << what;
        ASSERT_TRUE(DecodeWithLibpng(written, after)) << what;
        EXPECT_EQ(before.Pixels, after.Pixels) << what;
      }
}

TEST(PngWriter, TwoBitGreyIsWrittenWithFourBits) {
  TPngCase s;
  s.ColorType = 0, s.BitDepth = 2, s.Width = 4, s.Height = 1;
  TPNGImage png;
  // The byte holds the samples 0, 1, 2 and 3 from the left.
  LoadBytes(png, EncodeWithLibpng(s, {Bytes{0b00011011}}));
  Bytes written = SaveBytes(png);
  auto chunks = ChunksOf(written);
  ASSERT_EQ(chunks[0].first, "IHDR");
  // The width and height take bytes 0 to 7 of the IHDR data, so byte 8 is the bit depth.
  EXPECT_EQ(chunks[0].second[8], 4);
  Decoded d;
  ASSERT_TRUE(DecodeWithLibpng(written, d));
  // Widening must keep the brightness, not the number. Sample 1 of 0..3 has to become 5 of 0..15,
  // which libpng expands to 5 * 17 = 85; written as a plain 1 it would decode to 17.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Pixels[size_t(x) * 4], 85 * x);
}

TEST(PngWriter, TrueColorLayoutAndBufferSizes) {
  TPNGImage png;
  png.InitTrueColor(2, 2, true);
  Bytes file = SaveBytes(png);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), Signature());
  EXPECT_EQ(ChunkNames(file), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(ChunksOf(file)[0].second.size(), 13u);
  EXPECT_EQ(ChunksOf(file)[0].second[9], 6);

  // A picture that does not compress: IDAT chunks of the buffer size and the
  // rest, with nothing lost at any buffer size.
  RandSeed = 3;
  for (int32_t size : {1000, 65535, 100000, 300000}) {
    png.InitTrueColor(300, 300, true);
    // Level 0 stores the data without shrinking it. The rows take 300 * 300 * 4 = 360000 bytes
    // plus a filter byte each, so even the largest buffer, 300000, needs a second IDAT chunk.
    png.CompressionLevel = 0;
    png.SetMaxIdatSize(size);
    for (int64_t i = 0; i < png.RowBytes * png.Height; ++i) png.Bits[i] = uint8_t(Random(256));
    Bytes written = SaveBytes(png);
    // Sizes below 65535 are raised to it, so the request for 1000 must give the same chunks as
    // 65535.
    int32_t expected = std::max(size, 65535);
    auto chunks = ChunksOf(written);
    size_t idats = 0;
    for (size_t i = 0; i < chunks.size(); ++i)
      if (chunks[i].first == "IDAT") {
        ++idats;
        // Only a chunk followed by another IDAT must be full; the last one holds the rest. Looking
        // one ahead stays in range because IEND comes after the last IDAT.
        if (chunks[i + 1].first == "IDAT") {
          EXPECT_EQ(chunks[i].second.size(), size_t(expected)) << size;
        }
      }
    EXPECT_GT(idats, 1u) << size;
    TPNGImage back;
    LoadBytes(back, written);
    EXPECT_EQ(StoredBytes(back), StoredBytes(png)) << size;
    Decoded d;
    EXPECT_TRUE(DecodeWithLibpng(written, d)) << size;
  }
}

TEST(PngWriter, ChunksOfAReadPictureAreWrittenBack) {
  TPngCase s;
  // With PaletteSize left at 0 the palette gets all 16 entries. The two tRNS values make index 0
  // opaque and index 1 fully transparent; entries past them are opaque.
  s.ColorType = 3, s.BitDepth = 4, s.Width = 5, s.Height = 5, s.Trns = {255, 0}, s.Gamma = 45455;
  Bytes file = EncodeWithLibpng(s, MakeRows(s));
  // Add time, text, compressed text and an ancillary chunk of unknown type.
  auto chunks = ChunksOf(file);
  Bytes withMore = Signature();
  // Copies the file chunk by chunk, and on reaching IEND puts the new chunks in first, since
  // nothing may follow IEND.
  for (auto& [type, data] : chunks) {
    if (type == "IEND") {
      std::string text = "deflated text";
      uLongf size = compressBound(uLong(text.size()));
      // compressBound gives the worst case. compress2 then sets size to the bytes really used, and
      // without the resize the chunk would end in stray zeros.
      Bytes z(size);
      compress2(z.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
      z.resize(size);
      // The tIME bytes are a two-byte year (0x07E9 is 2025), month, day, hour, minute and second,
      // hence the minute 4 checked below. The zTXt data is the keyword, its zero terminator,
      // compression method 0 and the zlib stream.
      withMore = Concat({withMore, Chunk("tIME", {0x07, 0xE9, 1, 2, 3, 4, 5}), Chunk("tEXt", {'A', 0, 'b'}),
                         Chunk("prVt", {9, 8, 7}), Chunk("zTXt", Concat({Bytes{'C', 0, 0}, z}))});
    }
    withMore = Concat({withMore, Chunk(type, data)});
  }
  TPNGImage png;
  LoadBytes(png, withMore);

  // A copy keeps every chunk for its next save.
  TPNGImage copy;
  copy.Assign(&png);
  Bytes written = SaveBytes(copy);
  std::vector<std::string> names = ChunkNames(written);
  // The order counts as well as the set: PNG wants gAMA before PLTE, and tRNS between PLTE and the
  // image data. The added chunks stay behind the image data, as they were read.
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "gAMA", "PLTE", "tRNS", "IDAT", "tIME", "tEXt", "prVt",
                                             "zTXt", "IEND"}));
  TPNGImage back;
  LoadBytes(back, written);
  EXPECT_EQ(StoredBytes(back), StoredBytes(png));
  EXPECT_EQ(back.TransparencyMode(), 1);
  EXPECT_EQ(back.Chunks->FindClass<TPNGChunkTime>()->Minute, 4);
  EXPECT_EQ(back.Chunks->FindClass<TPNGUnknownChunk>()->Data, (Bytes{9, 8, 7}));
  EXPECT_EQ(back.Chunks->FindClass<TPNGChunkZText>()->Text, "deflated text");
  EXPECT_EQ(back.Chunks->FindClass<TPNGChunkGamma>()->GetGamma(), 45455u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back.Colors[size_t(i)].rgbRed, png.Colors[size_t(i)].rgbRed);
  Decoded a, b;
  // DecodeWithLibpng applies no gamma, so this compares the palette colours and alpha as the two
  // files store them. The file without the added chunks will do as reference, because those do not
  // touch pixels.
  ASSERT_TRUE(DecodeWithLibpng(file, a));
  ASSERT_TRUE(DecodeWithLibpng(written, b));
  EXPECT_EQ(a.Pixels, b.Pixels);
}

// Text chunks are the looser case: a tEXt chunk accepts a zTXt chunk as its source and takes over
// the keyword, but still refuses a tIME chunk.
TEST(PngWriter, ChunkAssignmentNeedsTheSameClass) {
  TPNGImage png;
  TPNGChunkTime time(&png);
  TPNGChunkGamma gamma(&png);
  TPNGChunkText text(&png);
  TPNGChunkZText ztext(&png);
  ztext.Keyword = "k";
  try {
    time.Assign(&gamma);
    FAIL();
  } catch (const Exception& e) {
    // Compared letter for letter, spelling included, so the message can only change here and in
    // the library together.
    EXPECT_EQ(e.Message, "Inavalid assigning of PNG chunks.");
  }
  text.Assign(&ztext);
  EXPECT_EQ(text.Keyword, "k");
  EXPECT_THROW(text.Assign(&time), Exception);
}

TEST(PngWriter, SizeCannotBeChanged) {
  TPNGImage png;
  // The number picks the setter, 0 for SetWidth and 1 for SetHeight, and the text is the message
  // that setter must throw.
  for (auto [call, text] : {std::pair{0, "Unsupported PNG operation (SetWidth)."},
                            {1, "Unsupported PNG operation (SetHeight)."}}) {
    try {
      call == 0 ? png.SetWidth(3) : png.SetHeight(3);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, text);
    }
  }
  // A picture that was neither loaded nor initialised has no header chunk, so asking for it must
  // throw and not return null.
  try {
    png.HeaderChunk();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "PNG Header chunk is missing.");
  }
}

TEST(PngConversions, PixelsRoundTrip) {
  RandSeed = 11;
  TPixels pixels(23, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 23; ++x)
      *pixels.PixelAt(x, y) = TBGRA{uint8_t(Random(256)), uint8_t(Random(256)), uint8_t(Random(256)),
                                    uint8_t(x % 3 == 0 ? 0 : Random(256))};
  TPNGImage png;
  png.Assign(&pixels);
  EXPECT_EQ(png.ColorType, 6);
  // The alpha travels in the pixels of colour type 6, so no palette or transparency chunk is
  // added.
  EXPECT_EQ(png.Chunks->Count(), 3);
  // Fully transparent pixels are stored as 0.
  EXPECT_EQ(std::vector<uint8_t>(png.RowAddress(0), png.RowAddress(0) + 4),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  TPNGImage back;
  LoadBytes(back, SaveBytes(png));
  TPixels result;
  result.Assign(&back);
  ASSERT_EQ(result.Width, 23);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 23; ++x) {
      TBGRA a = *pixels.PixelAt(x, y), b = *result.PixelAt(x, y);
      // The colour under alpha 0 is lost on the way, so the expected pixel becomes all zero. The
      // test goes by the alpha and not by the column, since Random can give 0 in the other columns
      // too.
      if (a.A == 0) a = TBGRA{};
      ASSERT_EQ(a, b) << x << "," << y;
    }
}

TEST(PngConversions, IndexedPicturesBecomeOpaquePixels) {
  TPngCase s;
  s.ColorType = 3, s.BitDepth = 2, s.Width = 6, s.Height = 3;
  TPNGImage png;
  LoadBytes(png, EncodeWithLibpng(s, MakeRows(s)));
  TPixels pixels;
  AssignPNGToPixels(png, pixels);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      TColor c = png.GetPixel(x, y);
      // A TColor has red in its low byte and blue in bits 16 to 23, while TBGRA starts with blue,
      // so the shifts run from high to low.
      EXPECT_EQ(*pixels.PixelAt(x, y), (TBGRA{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255}));
    }
}

TEST(PngConversions, WidePicturesAreCutToTheLargestPixels) {
  // Wider than a TPixels can be: only what fits is copied.
  TPNGImage png;
  png.InitTrueColor(20000, 2, true);
  // Each byte gets the same value, alpha included, so one look at the last kept column of the last
  // row tells whether the copy got that far.
  std::memset(png.Bits, 0x7F, size_t(png.RowBytes * 2));
  TPixels pixels;
  AssignPNGToPixels(png, pixels);
  EXPECT_EQ(pixels.Width, MaxPixelsSize);
  EXPECT_EQ(pixels.Height, 2);
  EXPECT_EQ(pixels.PixelAt(MaxPixelsSize - 1, 1)->A, 0x7F);
}

TEST(PngConversions, BitmapsBothWays) {
  // A 1-bit bitmap with Transparent set: a palette picture whose transparent
  // colour's first index is fully transparent.
  TBitmap bitmap(9, 4, pf1bit);
  // RGBQUAD lists blue, green, red. Entry 1 is therefore red 220, green 210, blue 200, the very
  // colour passed to AssignBitmap as transparent.
  bitmap.Palette = {RGBQUAD{10, 20, 30, 0}, RGBQUAD{200, 210, 220, 0}};
  // Even rows start with one pixel of index 0 followed by seven of index 1, odd rows the other way
  // round. The ninth pixel lies in the next byte and is not set here.
  for (int y = 0; y < 4; ++y) bitmap.ScanLine(y)[0] = uint8_t(y % 2 ? 0x80 : 0x7F);
  TPNGImage png;
  png.AssignBitmap(bitmap, true, TColor(220 | (210 << 8) | (200 << 16)));
  std::vector<std::string> names;
  for (int i = 0; i < png.Chunks->Count(); ++i) names.push_back(png.Chunks->Item(i)->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(png.ColorType, 3);
  EXPECT_EQ(png.Chunks->FindClass<TPNGChunkPalette>()->Count, 2);
  auto* t = png.Chunks->FindClass<TPNGChunkTransparency>();
  EXPECT_EQ(t->Count, 2);
  EXPECT_EQ(t->Values[0], 255);
  EXPECT_EQ(t->Values[1], 0);
  EXPECT_EQ(png.TransparencyMode(), 1);
  EXPECT_EQ(png.GetPixel(0, 0), 30 | (20 << 8) | (10 << 16));
  EXPECT_EQ(png.GetPixel(1, 0), 220 | (210 << 8) | (200 << 16));

  // The platform bitmap draws other graphics when assigned; the conversion
  // keeps the stored form.
  TBitmap out;
  AssignPNGToBitmap(png, out);
  EXPECT_EQ(out.GetPixelFormat(), pf1bit);
  EXPECT_TRUE(out.GetTransparent());
  // Row 1 was filled with 0x80, so the indices went through the PNG without being swapped or
  // inverted.
  EXPECT_EQ(out.ScanLine(1)[0], 0x80);

  // 24-bit colour both ways.
  TBitmap colour(5, 3, pf24bit);
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 15; ++i) colour.ScanLine(y)[i] = uint8_t(y * 50 + i);
  // The same object held a palette picture until now, so the assignment also has to replace its
  // colour type.
  png.Assign(&colour);
  EXPECT_EQ(png.ColorType, 2);
  TBitmap back;
  AssignPNGToBitmap(png, back);
  EXPECT_EQ(back.GetPixelFormat(), pf24bit);
  // Five pixels of three bytes make 15; scan lines may be padded beyond that, and the padding is
  // not compared.
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(Bytes(back.ScanLine(y), back.ScanLine(y) + 15),
              Bytes(colour.ScanLine(y), colour.ScanLine(y) + 15));
}

TEST(PngConversions, IndexedPicturesKeepDepthColoursAndTransparentColourThroughABitmap) {
  // Index 2 transparent; the bottom-left pixel is index 1, opaque.
  for (int depth : {4, 8}) {
    SCOPED_TRACE(depth);
    TPngCase s;
    s.ColorType = 3, s.BitDepth = depth, s.Width = 4, s.Height = 2;
    // Index 2 has to be found again by its colour after the bitmap. That works because the palette
    // from EncodeWithLibpng has no two equal entries: red is i * 37 + 11 modulo 256, which differs
    // for all 256 indices.
    s.Trns = {255, 255, 0};
    const std::vector<Bytes> rows = depth == 4 ? std::vector<Bytes>{{0x01, 0x23}, {0x11, 0x23}}
                                               : std::vector<Bytes>{{0, 1, 2, 3}, {1, 1, 2, 3}};
    TPNGImage png;
    LoadBytes(png, EncodeWithLibpng(s, rows));

    TBitmap bitmap;
    AssignPNGToBitmap(png, bitmap);
    EXPECT_EQ(bitmap.GetPixelFormat(), depth == 4 ? pf4bit : pf8bit);
    ASSERT_EQ(bitmap.Palette.size(), size_t(1) << depth);
    EXPECT_EQ(bitmap.Palette[3].rgbRed, png.Colors[3].rgbRed);
    EXPECT_EQ(Bytes(bitmap.ScanLine(1), bitmap.ScanLine(1) + rows[1].size()), rows[1]);
    EXPECT_TRUE(bitmap.GetTransparent());

    TPNGImage back;
    back.Assign(&bitmap);
    EXPECT_EQ(back.ColorType, 3);
    EXPECT_EQ(back.BitDepth, depth);
    EXPECT_EQ(back.Chunks->FindClass<TPNGChunkPalette>()->Count, 1 << depth);
    Decoded decoded;
    ASSERT_TRUE(DecodeWithLibpng(SaveBytes(back), decoded));
    // Four pixels to a row and four bytes to a pixel, alpha last: (2, 0) reads byte 2 * 4 + 3 =
    // 11.
    const auto alphaAt = [&](int x, int y) { return decoded.Pixels[size_t(y * 4 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(2, 0), 0);
    EXPECT_EQ(alphaAt(0, 1), 255);
    // This pixel has the index of the bottom-left one. It would turn transparent if the colour
    // were taken from that corner and not from the picture's own transparent entry.
    EXPECT_EQ(alphaAt(1, 0), 255);
  }
}

TEST(PngConversions, AFourBitTransparentBitmapBecomesSixteenColoursWithItsColourLeftOut) {
  // The transparent colour is the bottom-left pixel's, index 9.
  TBitmap bitmap(5, 2, pf4bit);
  ASSERT_EQ(bitmap.Palette.size(), 16u);
  // Two pixels to a byte, the left one in the high half: indices 9 and 12.
  bitmap.ScanLine(0)[0] = 0x9C;
  bitmap.ScanLine(1)[0] = 0x9C;
  bitmap.SetTransparent(true);
  TPNGImage png;
  png.Assign(&bitmap);
  EXPECT_EQ(png.ColorType, 3);
  EXPECT_EQ(png.BitDepth, 4);
  EXPECT_EQ(png.Chunks->FindClass<TPNGChunkPalette>()->Count, 16);
  auto* t = png.Chunks->FindClass<TPNGChunkTransparency>();
  ASSERT_NE(t, nullptr);
  // The chunk ends at the transparent index: 0 to 8 are opaque, 9 is transparent, and 10 to 15
  // need no value because PNG takes missing entries as opaque.
  EXPECT_EQ(t->Count, 10);
  EXPECT_EQ(t->Values[9], 0);
  EXPECT_EQ(t->Values[0], 255);
  EXPECT_EQ(png.RowAddress(0)[0], 0x9C);
}

TEST(PngConversions, PixelAccessAndNearestColour) {
  TPngCase s;
  s.ColorType = 3, s.BitDepth = 4, s.Width = 3, s.Height = 1;
  TPNGImage png;
  // Indices 1, 2 and 3; the last four bits only fill up the byte.
  LoadBytes(png, EncodeWithLibpng(s, {Bytes{0x12, 0x30}}));
  EXPECT_EQ(png.GetPixel(-1, 0), 0);
  EXPECT_EQ(png.GetPixel(3, 0), 0);
  RGBQUAD c5 = png.Colors[5];
  // Adding 1 raises red by one, from 196 to 197, a colour the palette does not have, so SetPixel
  // must settle on the nearest entry, 5. The left pixel shares the byte and must keep its index 1,
  // which gives 0x15.
  png.SetPixel(1, 0, TColor(c5.rgbRed | (c5.rgbGreen << 8) | (c5.rgbBlue << 16)) + 1);
  EXPECT_EQ(png.RowAddress(0)[0], 0x15);
  png.SetPixel(5, 0, 0);  // outside: nothing
  EXPECT_NE(png.GetPalette(), nullptr);

  png.InitTrueColor(2, 1, true);
  // SetPixel takes a colour without alpha, so the alpha already stored must survive it.
  png.RowAddress(0)[3] = 77;
  png.SetPixel(0, 0, 0x112233);
  EXPECT_EQ(png.GetPixel(0, 0), 0x112233);
  EXPECT_EQ(png.RowAddress(0)[3], 77);
  EXPECT_EQ(png.GetPalette(), nullptr);
}
