// The PNG reader against libpng: every colour type, bit depth, interlace and
// filter, real files from the system, and the chunk-level behaviour.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/load_notes.h"
#include "platform/exceptions.h"
#include "png_test_helpers.h"
#include "raster/pixels.h"
#include "raster/png_messages.h"
#include "tests/support/test_folders.h"

using namespace png_test;

namespace {

// Loads PNG files into TPNGImage and checks the result against libpng or against values worked out
// by hand. For the comparisons a TPngCase describes a picture, libpng encodes it, and both readers
// decode the same bytes, with ExpectSamePixels tying the steps together. For chunk handling and
// damage, SmallFile or Concat puts a file together piece by piece, and LoadError turns the
// exception of a failed load into text to compare. The last tests read folders of files, where the
// outcome matters more than the pixels.
struct Format {
  int ColorType, BitDepth;
};
// These are the fifteen pairs of colour type and bit depth that PNG allows: grey, RGB, palette,
// grey with alpha, and RGBA.
constexpr Format kFormats[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                               {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
// Each filter is forced alone, then libpng may choose among all of them row by row.
constexpr int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                            PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};

// Added to failure messages, since one test runs through many combinations and the failing one
// could not be told otherwise.
std::string Describe(const TPngCase& s) {
  return "type " + std::to_string(s.ColorType) + " depth " + std::to_string(s.BitDepth) + " size " +
         std::to_string(s.Width) + "x" + std::to_string(s.Height) + (s.Interlaced ? " Adam7" : "") +
         " filters " + std::to_string(s.Filters);
}

// libpng and our reader agree on the same file.
void ExpectSamePixels(const TPngCase& s) {
  Bytes file = EncodeWithLibpng(s, MakeRows(s));
  // A failed ASSERT returns from this helper but not from the test that called it, so the
  // remaining cases still run.
  ASSERT_FALSE(file.empty()) << Describe(s);
  Decoded reference;
  ASSERT_TRUE(DecodeWithLibpng(file, reference)) << Describe(s);
  TPNGImage png;
  LoadBytes(png, file);
  // The colours our reader stores have already been through its gamma curve, so the comparison
  // needs that table as well. A result of -1 means that no difference was found.
  EXPECT_EQ(FirstDifference(reference, DecodeWithOurs(png), png.GammaTable.data()), -1) << Describe(s);
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty result, not an exception.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An empty string means that the load succeeded, and then reason is left untouched. Exceptions of
// types other than Exception are not caught here and fail the test.
std::string LoadError(const Bytes& file, std::string* reason = nullptr) {
  TPNGImage png;
  try {
    LoadBytes(png, file);
  } catch (const Exception& e) {
    if (reason) *reason = e.Reason;
    return e.Message;
  }
  return "";
}

// The image data is that of a real 2 x 2 RGB picture, whatever the header says, so a test can pass
// a header that contradicts it. The middle chunks go between header and image data.
Bytes SmallFile(const std::vector<Bytes>& middle, const Bytes& header = HeaderData(2, 2, 8, 2)) {
  TPngCase s;
  s.Width = 2, s.Height = 2, s.ColorType = 2, s.BitDepth = 8;
  Bytes file = EncodeWithLibpng(s, MakeRows(s));
  auto chunks = ChunksOf(file);
  Bytes out = Concat({Signature(), Chunk("IHDR", header)});
  for (const Bytes& m : middle) out.insert(out.end(), m.begin(), m.end());
  // Just the image data is taken over from libpng's file; its other chunks are left out, so the
  // file holds what the caller asked for and nothing else.
  for (auto& [type, data] : chunks)
    if (type == "IDAT") out = Concat({out, Chunk("IDAT", data)});
  return Concat({out, Chunk("IEND", {})});
}

}  // namespace

TEST(PngReader, EveryFormatInterlaceAndFilterMatchesLibpng) {
  RandSeed = 1234;
  for (const Format& f : kFormats)
    for (bool interlaced : {false, true})
      for (int filters : kFilters) {
        TPngCase s;
        s.ColorType = f.ColorType, s.BitDepth = f.BitDepth, s.Interlaced = interlaced, s.Filters = filters;
        // Neither side is a multiple of 8, so the Adam7 blocks at the edges are incomplete. At 1
        // bit per pixel a row of 37 ends 5 bits into its last byte.
        s.Width = 37, s.Height = 19;
        ExpectSamePixels(s);
      }
}

TEST(PngReader, SmallAndOddSizesMatchLibpng) {
  RandSeed = 99;
  // Sizes below one Adam7 block leave passes without columns or rows.
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 5}, {8, 8}, {17, 3}})
    for (const Format& f : kFormats)
      for (bool interlaced : {false, true}) {
        // In a 1 x 1 picture just the first Adam7 pass has a pixel: the second starts at column 4,
        // the third at row 4.
        TPngCase s;
        s.ColorType = f.ColorType, s.BitDepth = f.BitDepth, s.Interlaced = interlaced, s.Width = w,
        s.Height = h;
        ExpectSamePixels(s);
      }
}

// A picture read with its rows as wide as 32-bit pixels becomes a TPixels in
// its own memory with exactly the pixels a copy into a TPixels gives.
TEST(PngReader, PixelsMadeInPlaceEqualThoseOfACopy) {
  RandSeed = 4321;
  for (auto [w, h] : {std::pair{1, 1}, {9, 1}, {5, 5}, {37, 19}})
    for (const Format& f : kFormats)
      for (bool interlaced : {false, true}) {
        TPngCase s;
        s.ColorType = f.ColorType, s.BitDepth = f.BitDepth, s.Interlaced = interlaced, s.Width = w,
        s.Height = h;
        const Bytes file = EncodeWithLibpng(s, MakeRows(s));
        TPNGImage copied, wide;
        LoadBytes(copied, file);
        TPixels expected;
        AssignPNGToPixels(copied, expected);
        // Has to be set before loading, because it decides how wide the rows are made while the
        // file is read.
        wide.RowsAsPixels = true;
        LoadBytes(wide, file);
        const std::unique_ptr<TPixels> taken = TakePNGPixels(wide);
        // The sizes must be right before the memory compare below, which takes its length from w
        // and h.
        ASSERT_EQ(taken->Width, w) << Describe(s);
        ASSERT_EQ(taken->Height, h) << Describe(s);
        // The bottom row has the lowest address, so w * h * 4 bytes from there take in the whole
        // picture.
        EXPECT_EQ(std::memcmp(taken->ScanLine(h - 1), expected.ScanLine(h - 1), size_t(w) * h * 4), 0)
            << Describe(s);
        EXPECT_TRUE(taken->ClipRect == taken->Bounds);
        EXPECT_EQ(wide.Bits, nullptr);  // the memory changed hands
      }
}

TEST(PngReader, ManySmallImageDataChunksReadAsOneStream) {
  RandSeed = 5;
  TPngCase s;
  // Level 0 stores the data uncompressed, which keeps it long. Even at 1 bit per pixel, 200 rows
  // of 38 bytes and a filter byte make 7800 bytes, or 156 chunks of 50.
  s.Width = 300, s.Height = 200, s.IdatSize = 50, s.Level = 0;
  ExpectSamePixels(s);
  s.Interlaced = true;
  ExpectSamePixels(s);
}

TEST(PngReader, RealFilesMatchLibpng) {
  std::vector<std::filesystem::path> files;
  for (const char* root : {"/usr/share/icons", "/usr/share/pixmaps", "/usr/share/doc", "/usr/share/qt6",
                           "/usr/share/gtk-doc", "/usr/share/cmake-3.25"}) {
    // The error code forms do not throw, so a folder that is missing or cannot be read is passed
    // over.
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) continue;
    // A default-made iterator marks the end. A root that cannot be opened compares equal to it at
    // once, and an error further in ends the walk of that root but keeps the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".png") files.push_back(it->path());
    }
  }
  if (files.empty()) GTEST_SKIP() << "no PNG files on this system";
  // Directory order is not defined; sorting makes the choice of every 25th icon the same from run
  // to run.
  std::sort(files.begin(), files.end());
  // Every file of the small folders, a spread of the large icon themes.
  std::vector<std::filesystem::path> chosen;
  size_t icons = 0;
  for (const auto& f : files) {
    bool isIcon = f.string().rfind("/usr/share/icons/", 0) == 0;
    // The counter moves on for icons alone, because || skips the right side for other files. It
    // picks icons 0, 25, 50 and so on, so 100 icons give 4.
    if (!isIcon || icons++ % 25 == 0) chosen.push_back(f);
  }
  int compared = 0;
  for (const auto& path : chosen) {
    Bytes file = ReadFile(path);
    Decoded reference;
    // A file that libpng cannot decode offers nothing to compare with.
    if (!DecodeWithLibpng(file, reference)) continue;
    TPNGImage png;
    ASSERT_NO_THROW(LoadBytes(png, file)) << path;
    EXPECT_EQ(FirstDifference(reference, DecodeWithOurs(png), png.GammaTable.data()), -1) << path;
    ++compared;
  }
  // Without this the test would pass even if libpng had refused each chosen file.
  EXPECT_GT(compared, 0);
}

TEST(PngReader, StoredFormsOfGreyAndPalette) {
  // 2-bit grey keeps indices 0, 5, 10, 15 into a 16-grey table: 0, 85, 170, 255.
  TPngCase s;
  s.ColorType = 0, s.BitDepth = 2, s.Width = 4, s.Height = 1;
  TPNGImage png;
  // The byte holds the samples 0, 1, 2, 3, leftmost in the highest bits. Multiplied by 5 they
  // become 0, 5, 10, 15, packed two to a byte as 0x05 and 0xAF.
  LoadBytes(png, EncodeWithLibpng(s, {Bytes{0b00011011}}));
  EXPECT_EQ(png.GetStoredDepth(), 4);
  EXPECT_EQ(png.RowAddress(0)[0], 0x05);
  EXPECT_EQ(png.RowAddress(0)[1], 0xAF);
  // A 16-grey index stands for index * 17, so 5 gives 85; multiplying by 0x010101 puts the grey
  // into all three channels.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(png.GetPixel(x, 0), 85 * x * 0x010101);

  // 16-bit RGBA keeps the high byte of every sample.
  s.ColorType = 6, s.BitDepth = 16, s.Width = 1;
  // The samples are red 0x1234, green 0x5678, blue 0x9ABC and alpha 0xDEF0. Colours are stored
  // blue first, which gives 9A, 56, 12, with DE for alpha.
  LoadBytes(png, EncodeWithLibpng(s, {Bytes{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}));
  EXPECT_EQ(Bytes(png.RowAddress(0), png.RowAddress(0) + 4), (Bytes{0x9A, 0x56, 0x12, 0xDE}));
  EXPECT_EQ(png.TransparencyMode(), 2);
}

TEST(PngReader, GammaCurveAppliesToColoursAndGreyTable) {
  TPngCase s;
  // The gamma chunk stores the value times 100000, so this is a gamma of 1.0. The curve then
  // brightens the middle: input 128 becomes 186.
  s.ColorType = 0, s.BitDepth = 8, s.Width = 256, s.Height = 1, s.Gamma = 100000;
  Bytes row(256);
  for (int i = 0; i < 256; ++i) row[size_t(i)] = uint8_t(i);
  TPNGImage png;
  LoadBytes(png, EncodeWithLibpng(s, {row}));
  for (int i = 0; i < 256; ++i) {
    int expected = i == 0 ? 0 : int(Round(255 * std::pow(i / 255.0, 1 / 2.2)));
    ASSERT_EQ(png.GammaTable[size_t(i)], expected) << i;
    ASSERT_EQ(png.Colors[size_t(i)].rgbRed, expected) << i;
  }
  // The inverse maps every table value back to its input.
  for (int i = 0; i < 256; ++i) {
    // Near the top several inputs share one output: 254 and 255 both give 255. The way back can
    // therefore land on a neighbour, so the outputs are compared and not the inputs.
    int back = png.InverseGammaTable[png.GammaTable[size_t(i)]];
    EXPECT_EQ(png.GammaTable[size_t(back)], png.GammaTable[size_t(i)]) << i;
  }
  // Without a gamma chunk, entry c is c.
  s.Gamma = 0;
  // Loaded into the same object, so the curve of the first file must not linger.
  LoadBytes(png, EncodeWithLibpng(s, {row}));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(png.Colors[size_t(i)].rgbGreen, i);
}

TEST(PngReader, TransparencyModes) {
  struct Case {
    int ColorType, BitDepth;
    // For a palette this is one alpha byte per entry. For grey it is one 16-bit sample, {0, 7}
    // being grey 7, and for RGB three of them, red 1, green 2, blue 3 in the case below.
    Bytes Trns;
    // 0 is opaque, 1 is a single clear colour, 2 is alpha.
    int Mode;
  } cases[] = {
      {3, 8, {255, 0, 255}, 1},   // one fully transparent entry: one colour
      {3, 8, {255, 128, 64}, 2},  // two partly transparent entries: alpha
      {3, 8, {}, 2},              // palettes without tRNS still count as alpha
      {0, 8, {0, 7}, 1},
      {2, 8, {0, 1, 0, 2, 0, 3}, 1},
      {2, 8, {}, 0},
      {4, 8, {}, 2},
  };
  for (const Case& c : cases) {
    TPngCase s;
    s.ColorType = c.ColorType, s.BitDepth = c.BitDepth, s.Trns = c.Trns, s.Width = 3, s.Height = 2;
    // Three palette entries match the longest tRNS used here, which may not have more entries than
    // the palette.
    s.PaletteSize = 3;
    TPNGImage png;
    LoadBytes(png, EncodeWithLibpng(s, MakeRows(s)));
    EXPECT_EQ(png.TransparencyMode(), c.Mode) << c.ColorType << " " << c.Trns.size();
    EXPECT_EQ(png.GetTransparent(), c.Mode != 0);
  }
}

TEST(PngReader, ChunksKeptDroppedAndRefused) {
  // The year comes first as two bytes, high byte first: 0x07E9 is 2025. Month, day, hour, minute
  // and second follow in a byte each.
  Bytes time = {0x07, 0xE9, 12, 24, 18, 30, 59};
  Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'H', 'i'};
  Bytes file = SmallFile(
      {Chunk("cHRM", Bytes(32, 1)), Chunk("tIME", time), Chunk("tEXt", text), Chunk("prVt", {1, 2, 3})});
  TPNGImage png;
  LoadBytes(png, file);
  std::vector<std::string> names;
  for (int i = 0; i < png.Chunks->Count(); ++i) names.push_back(png.Chunks->Item(i)->Name);
  // cHRM is dropped without an error, while the others stay in file order. The small first letter
  // of prVt marks it as optional, so it is kept as unknown data.
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "tIME", "tEXt", "prVt", "IDAT", "IEND"}));
  auto* t = png.Chunks->FindClass<TPNGChunkTime>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Year, 2025);
  EXPECT_EQ(t->Second, 59);
  auto* x = png.Chunks->FindClass<TPNGChunkText>();
  ASSERT_TRUE(x);
  EXPECT_EQ(x->Keyword, "Title");
  EXPECT_EQ(x->Text, "Hi");
  auto* u = png.Chunks->FindClass<TPNGUnknownChunk>();
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Data, (Bytes{1, 2, 3}));
  EXPECT_FALSE(png.GetEmpty());

  // A capital first letter marks a chunk that a reader must understand, so an unknown one refuses
  // the file.
  EXPECT_EQ(LoadError(SmallFile({Chunk("PRVT", {1})})), "Unsupporterd PNG file structure.");
}

TEST(PngReader, TextChunks) {
  // A text chunk without its zero byte is all keyword.
  TPNGImage png;
  LoadBytes(png, SmallFile({Chunk("tEXt", {'a', 'b', 'c', 'd'})}));
  auto* t = png.Chunks->FindClass<TPNGChunkText>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Keyword, "abcd");
  EXPECT_EQ(t->Text, "");

  // Compressed text inflates; a broken stream or one past the limit leaves it empty.
  auto ztxt = [](const std::string& text, int cut) {
    // compressBound gives the room needed at worst; compress2 then puts the real length into size,
    // and cut bytes are taken off the end of that.
    uLongf size = compressBound(uLong(text.size()));
    Bytes z(size);
    compress2(z.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
    z.resize(size - size_t(cut));
    // The keyword K, its closing zero and compression method 0 come before the zlib stream.
    return Concat({Bytes{'K', 0, 0}, z});
  };
  auto zText = [&](const Bytes& data) {
    TPNGImage p;
    LoadBytes(p, SmallFile({Chunk("zTXt", data)}));
    auto* c = p.Chunks->FindClass<TPNGChunkZText>();
    // Tells a chunk that was dropped, "missing", from one that was kept with an empty text, "K=".
    return c ? c->Keyword + "=" + c->Text : std::string("missing");
  };
  EXPECT_EQ(zText(ztxt("hello hello hello", 0)), "K=hello hello hello");
  // The three bytes belong to the four-byte checksum that ends a zlib stream. The letters are all
  // there, but the stream never completes, so the text is given up.
  EXPECT_EQ(zText(ztxt("hello hello hello", 3)), "K=");
  // One byte past the limit empties the whole text; it is not cut to the limit.
  EXPECT_EQ(zText(ztxt(std::string(MaxPNGTextSize + 1, 'x'), 0)), "K=");
  EXPECT_EQ(zText(ztxt(std::string(1000, 'y'), 0)), "K=" + std::string(1000, 'y'));
}

TEST(PngReader, ErrorsOfDamagedFiles) {
  Bytes good = SmallFile({});
  // Changes one byte in a copy, so good stays intact for the next case. Offset 8 + 8 + 13 = 29 is
  // the first CRC byte of the header chunk, after the signature, the length and name, and 13 data
  // bytes.
  auto withByte = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  // The bare image data, without length, name and CRC, so that a case can split it over two
  // chunks.
  Bytes idat;
  for (auto& [type, data] : ChunksOf(good))
    if (type == "IDAT") idat = data;
  Bytes okHeader = Concat({Signature(), Chunk("IHDR", HeaderData(2, 2, 8, 2))});
  // Several cases sit just past a limit: 771 palette bytes divide by 3 but make 257 colours, one
  // too many, and 257 transparency bytes likewise. A chunk length of 2^31 is one more than PNG
  // allows, while 0x7FFFFFFF is allowed but runs past the end of the file.
  struct Case {
    const char* Name;
    Bytes File;
    std::string Message;
    std::string Reason = "";  // the check that fired, where messages are shared
  } cases[] = {
      {"bad signature", withByte(0, 0), "Invalid PNG structure.", "signature"},
      {"empty", {}, "Invalid PNG structure.", "signature"},
      {"first chunk not IHDR", Concat({Signature(), Chunk("tEXt", {'a', 0, 'b'})}), "Invalid PNG structure.",
       "header not first"},
      {"short header", Concat({Signature(), Chunk("IHDR", Bytes(12))}), "Unsupported PNG Header.",
       "header too short"},
      {"too wide", Concat({Signature(), Chunk("IHDR", HeaderData(65536, 1, 8, 2))}),
       "PNG image exceeds maximum sizes (65535x65535)."},
      {"compression",
       SmallFile({},
                 [] {
                   Bytes h = HeaderData(2, 2, 8, 2);
                   // Byte 10 follows width, height, bit depth and colour type; it is the
                   // compression method, and 0 is the one PNG defines.
                   h[10] = 1;
                   return h;
                 }()),
       "Unknown PNG compression."},
      {"interlace", SmallFile({}, HeaderData(2, 2, 8, 2, 2)), "Unknown PNG interlace scheme."},
      {"header CRC", withByte(8 + 8 + 13, uint8_t(good[8 + 8 + 13] ^ 1)), "PNG image has not valid CRC."},
      {"palette length", SmallFile({Chunk("PLTE", Bytes(4))}), "PNG image has an invalid palette.",
       "palette size"},
      {"palette too long", SmallFile({Chunk("PLTE", Bytes(771))}), "PNG image has an invalid palette."},
      {"transparency too long", SmallFile({Chunk("tRNS", Bytes(257))}), "PNG image has an invalid palette.",
       "transparency size"},
      {"no image data", Concat({okHeader, Chunk("IEND", {})}), "Invalid PNG structure.", "no image data"},
      {"bad zlib data", Concat({okHeader, Chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}), Chunk("IEND", {})}),
       "Could not decompress the image: PNGZLib: data error (-3)."},
      {"other chunk inside the image data",
       Concat({okHeader, Chunk("IDAT", Bytes(idat.begin(), idat.begin() + 4)), Chunk("tEXt", {'a', 0}),
               Chunk("IDAT", Bytes(idat.begin() + 4, idat.end())), Chunk("IEND", {})}),
       "Invalid PNG structure."},
      {"length of 2^31", Concat({okHeader, Bytes{0x80, 0, 0, 0, 'c', 'H', 'R', 'M'}}),
       "Invalid PNG structure.", "chunk length"},
      {"length past the end", Concat({okHeader, Bytes{0x7F, 0xFF, 0xFF, 0xFF, 'c', 'H', 'R', 'M', 1, 2}}),
       "Invalid PNG structure."},
      {"unknown chunk past the end", Concat({okHeader, Bytes{0x7F, 0xFF, 0xFF, 0xF0, 'p', 'r', 'V', 't', 1}}),
       "Stream read error"},
      {"unsupported depth", SmallFile({}, HeaderData(2, 2, 4, 2)),
       "Unsupported PNG colour type and bit depth."},
      {"width 0", SmallFile({}, HeaderData(0, 2, 8, 6)), "Unsupported PNG Header.", "empty picture"},
      {"height 0", SmallFile({}, HeaderData(2, 0, 8, 6)), "Unsupported PNG Header."},
      {"huge picture", SmallFile({}, HeaderData(65535, 65535, 8, 6)),
       "PNG image data is far too short for the picture size in its header."},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_EQ(LoadError(c.File, &reason), c.Message) << c.Name;
    // An empty Reason means that the case checks the message alone.
    if (!c.Reason.empty()) {
      EXPECT_EQ(reason, c.Reason) << c.Name;
    }
  }
}

TEST(PngReader, FileCutShortAfterItsImageDataBeganKeepsWhatItRead) {
  const Bytes good = SmallFile({});
  const Bytes okHeader = Concat({Signature(), Chunk("IHDR", HeaderData(2, 2, 8, 2))});
  Bytes idat;
  for (auto& [type, data] : ChunksOf(good))
    if (type == "IDAT") idat = data;
  // okHeader is 33 bytes, so the second file stops 3 bytes into its image data. The third loses
  // the 12-byte end chunk and 2 of the 4 CRC bytes before it.
  const struct {
    const char* Name;
    Bytes File;
  } cases[] = {
      {"no end chunk", Concat({okHeader, Chunk("IDAT", idat)})},
      {"cut inside the image data", Bytes(good.begin(), good.begin() + long(okHeader.size()) + 8 + 3)},
      {"cut before the last CRC", Bytes(good.begin(), good.end() - 12 - 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Notes collect outside the picture object; any left from an earlier load would spoil the
    // count of one below.
    ClearLoadNotes();
    TPNGImage png;
    LoadBytes(png, c.File);
    EXPECT_TRUE(png.IsCutShort);
    EXPECT_EQ(png.Width, 2);
    const std::vector<std::string> notes = TakeLoadNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("cut short"), std::string::npos);
  }
  // A whole file is not, and a CRC that is there and wrong stays the CRC error.
  TPNGImage png;
  LoadBytes(png, good);
  EXPECT_FALSE(png.IsCutShort);
  Bytes bad = good;
  // The first CRC byte of the image data chunk, which comes after its 8 bytes of length and name
  // and the data itself.
  bad[okHeader.size() + 8 + idat.size()] ^= 1;
  EXPECT_EQ(LoadError(bad), "PNG image has not valid CRC.");
}

TEST(PngReader, ImageDataThatCannotCoverThePictureIsRefusedBeforeItIsMade) {
  // 157 bytes claiming 16384 x 16384: deflate cannot expand that far.
  const Bytes bomb = SmallFile({}, HeaderData(16384, 16384, 8, 6));
  // The picture would need 16384 * 16384 * 4 bytes, 1 GiB. Deflate expands about 1032 times at
  // most, so 157 bytes could give some 162000.
  EXPECT_EQ(LoadError(bomb), "PNG image data is far too short for the picture size in its header.");
}

TEST(PngReader, FailedLoadKeepsEarlierChunks) {
  TPNGImage png;
  // Seven bytes are a complete tIME chunk. The palette after it has 4 bytes, not a multiple of 3,
  // and stops the load before any image data.
  EXPECT_THROW(LoadBytes(png, SmallFile({Chunk("tIME", Bytes(7)), Chunk("PLTE", Bytes(4))})), Exception);
  // The two are IHDR and tIME; the refused palette is not added to the list.
  ASSERT_EQ(png.Chunks->Count(), 2);
  EXPECT_EQ(png.Chunks->Item(1)->Name, "tIME");
  EXPECT_TRUE(png.GetEmpty());
}

TEST(PngReader, CompressedStreamEndingEarlyLeavesRowsZero) {
  // Three rows announced, one row of data: the rest stays zero.
  Bytes row = {0, 10, 20, 30};
  // The 4 bytes are filter type 0 and one RGB pixel. The stream is complete in itself but yields 4
  // of the 12 bytes that three rows need, and this is not treated as an error.
  uLongf size = compressBound(4);
  Bytes z(size);
  compress2(z.data(), &size, row.data(), 4, 9);
  z.resize(size);
  TPNGImage png;
  LoadBytes(
      png, Concat({Signature(), Chunk("IHDR", HeaderData(1, 3, 8, 2)), Chunk("IDAT", z), Chunk("IEND", {})}));
  // Pixel values have red in the lowest byte, so 10, 20, 30 are shifted by 0, 8 and 16.
  EXPECT_EQ(png.GetPixel(0, 0), 0x0A | (20 << 8) | (30 << 16));
  EXPECT_EQ(png.GetPixel(0, 1), 0);
  EXPECT_EQ(png.GetPixel(0, 2), 0);
}

TEST(PngReader, FilesThatOnceCrashedGiveErrors) {
  std::filesystem::path folder = std::filesystem::path(TestSourceDir()) / "tests/raster/data/png_crashes";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The load has to end in an Exception; a file that loads gives an empty string and fails here.
    EXPECT_NE(LoadError(ReadFile(entry.path())), "") << entry.path();
    ++count;
  }
  // An empty folder would otherwise pass without a single file being tried.
  EXPECT_GT(count, 0);
}

TEST(PngReader, KeptFuzzInputsLoadOrFailCleanly) {
  std::filesystem::path folder = std::filesystem::path(TestSourceDir()) / "fuzz/corpus/png";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    TPNGImage png;
    try {
      LoadBytes(png, ReadFile(entry.path()));
      // What loads is also written again, so the writer meets the unusual pictures too. Either
      // step may throw an Exception; another exception type would fail the test.
      SaveBytes(png);
    } catch (const Exception&) {
    }
  }
}
