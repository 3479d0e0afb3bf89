// The icon, cursor and animated-cursor reader: icons and cursors made here
// with icotool at every bit depth and as PNG, animated cursors assembled from
// them with the quirks real files have, gdk-pixbuf-tests' ICO and ANI files,
// and damaged files.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/formats/ani_reader.h"
#include "document/formats/ico_reader.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/allocation_budget.h"
#include "raster/pixels.h"
#include "tests/support/test_folders.h"

namespace {

namespace fs = std::filesystem;
const fs::path Images = "/usr/libexec/installed-tests/gdk-pixbuf/test-images";

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Fill(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  stream.Clear();
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
}

void LoadIcon(TANI& ani, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  Fill(stream, bytes);
  ani.LoadIconFile(stream);
}

void LoadANI(TANI& ani, const std::vector<uint8_t>& bytes, bool firstOnly = false) {
  TMemoryStream stream;
  Fill(stream, bytes);
  ani.LoadANI(stream, firstOnly);
}

// A test picture of Size x Size: Colors colours in blocks, a transparent
// corner, alpha only 0 or 255 so that every depth keeps it exactly.
std::vector<uint8_t> TestPicture(int size, int colors) {
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      uint8_t* p = rgba.data() + (size_t(y) * size_t(size) + size_t(x)) * 4;
      const int c = (x * 7 / size + y * 3 / size * 7) % colors;
      p[0] = uint8_t(c * 255 / std::max(colors - 1, 1));
      p[1] = uint8_t(255 - c * 40);
      p[2] = uint8_t(c * 90);
      p[3] = x + y < size / 3 ? 0 : 255;
    }
  return rgba;
}

void WritePNG(const fs::path& path, const std::vector<uint8_t>& rgba, int size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_RGBA;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));
}

// Opaque pixels must match in colour and alpha must agree everywhere.
int CountDifferences(const TPixels& pixels, const std::vector<uint8_t>& rgba, int size) {
  int bad = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint8_t* e = rgba.data() + (size_t(y) * size_t(size) + size_t(x)) * 4;
      const TBGRA p = pixels.GetPixel(x, y);
      if (p.A != e[3] || (e[3] && (p.R != e[0] || p.G != e[1] || p.B != e[2]))) ++bad;
    }
  return bad;
}

class IcotoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("icotool --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "icoutils is not installed";
    Dir = fs::temp_directory_path() / ("pictavo_ico_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    if (!Dir.empty()) fs::remove_all(Dir);
  }
  // Runs icotool -c with Options on the picture and returns the file made.
  std::vector<uint8_t> Make(const std::string& options, const std::vector<uint8_t>& rgba, int size) {
    const fs::path png = Dir / "in.png", out = Dir / "out.ico";
    WritePNG(png, rgba, size);
    const std::string command =
        "icotool -c " + options + " -o " + out.string() + " " + png.string() + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileBytes(out);
  }
  fs::path Dir;
};

TEST_F(IcotoolTest, IconsOfEveryDepthReadBack) {
  struct Case {
    const char* options;
    int size, colors;
  } cases[] = {{"-b 1", 32, 2},    {"-b 4", 16, 16}, {"-b 8", 48, 200}, {"-b 24", 20, 100},
               {"-b 32", 64, 100}, {"-r", 256, 50},  {"-b 32", 256, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + std::to_string(c.size));
    const std::vector<uint8_t> rgba = TestPicture(c.size, c.colors);
    std::vector<uint8_t> file = c.options[1] == 'r' ? std::vector<uint8_t>() : Make(c.options, rgba, c.size);
    if (c.options[1] == 'r') {
      WritePNG(Dir / "raw.png", rgba, c.size);
      const std::string command =
          "icotool -c -r " + (Dir / "raw.png").string() + " -o " + (Dir / "o.ico").string();
      ASSERT_EQ(std::system(command.c_str()), 0);
      file = ReadFileBytes(Dir / "o.ico");
    }
    TANI ani;
    LoadIcon(ani, file);
    ASSERT_EQ(ani.Count(), 1);
    ASSERT_EQ(ani[0].Image->Width, c.size);
    ASSERT_EQ(ani[0].Image->Height, c.size);
    EXPECT_EQ(ani[0].HotSpotX, c.size / 2);
    EXPECT_EQ(ani[0].HotSpotY, c.size / 2);
    EXPECT_EQ(ani[0].Delay, 100);
    EXPECT_EQ(CountDifferences(*ani[0].Image, rgba, c.size), 0);
  }
}

TEST_F(IcotoolTest, CursorsKeepHotSpots) {
  const std::vector<uint8_t> rgba = TestPicture(32, 16);
  const std::vector<uint8_t> cur = Make("--cursor -X 3 -Y 29", rgba, 32);
  TANI ani;
  TMemoryStream stream;
  Fill(stream, cur);
  ani.LoadCursorFile(stream);
  ASSERT_EQ(ani.Count(), 1);
  EXPECT_EQ(ani[0].HotSpotX, 3);
  EXPECT_EQ(ani[0].HotSpotY, 29);
  EXPECT_EQ(CountDifferences(*ani[0].Image, rgba, 32), 0);
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void PutChunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& data, uint32_t size) {
  v.insert(v.end(), id, id + 4);
  Put32(v, size);
  v.insert(v.end(), data.begin(), data.end());
  if (data.size() & 1) v.push_back(0);
}

// An animated cursor of the given icon chunks, optional sequence and rates;
// the RIFF size claims more than there is.
std::vector<uint8_t> MakeANI(const std::vector<std::vector<uint8_t>>& icons, uint32_t displayRate,
                             const std::vector<uint32_t>& seq, const std::vector<uint32_t>& rates) {
  std::vector<uint8_t> body = {'A', 'C', 'O', 'N'};
  std::vector<uint8_t> anih;
  for (uint32_t v : {36u, uint32_t(icons.size()), uint32_t(seq.empty() ? icons.size() : seq.size()), 0u, 0u,
                     0u, 0u, displayRate, 1u})
    Put32(anih, v);
  PutChunk(body, "anih", anih, 36);
  std::vector<uint8_t> list = {'f', 'r', 'a', 'm'};
  for (const auto& icon : icons) {
    std::vector<uint8_t> odd = icon;
    odd.push_back(0xAB);  // an odd length, padded to even
    PutChunk(list, "icon", odd, uint32_t(odd.size()));
  }
  PutChunk(body, "LIST", list, uint32_t(list.size()));
  std::vector<uint8_t> values;
  for (uint32_t s : seq) Put32(values, s);
  if (!seq.empty()) PutChunk(body, "seq ", values, uint32_t(values.size()));
  values.clear();
  for (uint32_t r : rates) Put32(values, r);
  if (!rates.empty()) PutChunk(body, "rate", values, uint32_t(values.size()));
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  Put32(file, uint32_t(body.size()) + 1000);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST_F(IcotoolTest, AnimatedCursorsStepsRatesAndHotSpots) {
  const std::vector<uint8_t> a = TestPicture(32, 4), b = TestPicture(32, 9);
  const std::vector<uint8_t> curA = Make("--cursor -X 1 -Y 2", a, 32),
                             curB = Make("--cursor -X 30 -Y 31", b, 32);
  struct Case {
    uint32_t displayRate;
    std::vector<uint32_t> seq, rates;
    std::vector<int> frames, delays;
  } cases[] = {
      {10, {}, {}, {0, 1}, {166, 166}},
      {10, {0, 1, 0}, {6, 12, 30}, {0, 1, 0}, {100, 200, 500}},
      {10, {1, 1}, {601, 0}, {1, 1}, {10000, 166}},  // a zero rate takes the header's
      {0, {}, {0, 0}, {0, 1}, {100, 100}},           // and with no rate at all, 100 ms
  };
  for (const Case& c : cases) {
    TANI ani;
    LoadANI(ani, MakeANI({curA, curB}, c.displayRate, c.seq, c.rates));
    ASSERT_EQ(ani.Count(), int32_t(c.frames.size()));
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE(i);
      const bool first = c.frames[i] == 0;
      EXPECT_EQ(ani[int32_t(i)].Delay, c.delays[i]);
      EXPECT_EQ(ani[int32_t(i)].HotSpotX, first ? 1 : 30);
      EXPECT_EQ(ani[int32_t(i)].HotSpotY, first ? 2 : 31);
      EXPECT_EQ(CountDifferences(*ani[int32_t(i)].Image, first ? a : b, 32), 0);
    }
  }
  TANI bad;
  EXPECT_THROW(LoadANI(bad, MakeANI({curA}, 10, {0, 2}, {})), Exception);
}

// An icon file of one 1 x 1 picture of 32 bits, colour Pixel; with any other
// bit count its entry is damaged while its directory stays sound.
std::vector<uint8_t> TinyIcon(uint32_t pixel, uint16_t bitCount = 32) {
  std::vector<uint8_t> f = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0};
  Put32(f, 48);  // header, pixel and mask row
  Put32(f, 22);
  for (uint32_t v : {40u, 1u, 2u, uint32_t(1 | bitCount << 16), 0u, 0u, 0u, 0u, 0u, 0u}) Put32(f, v);
  Put32(f, pixel);
  Put32(f, 0);
  return f;
}

// Every step costs its record as well as its pixels: a long sequence of a
// one-pixel icon is refused before any step is made when the frame budget
// cannot hold their records, and stops within an allocation budget (the
// preview's) too.
TEST(IcoAniReaderTest, StepsOfOnePixelStopAtTheBudgets) {
  const std::vector<uint8_t> file = MakeANI({TinyIcon(0xFF0000FF)}, 10, std::vector<uint32_t>(1000, 0), {});
  TANI frames;
  frames.BudgetLimit = 100 * FrameRecordBytes;
  EXPECT_THROW(LoadANI(frames, file), Exception);
  EXPECT_EQ(frames.Count(), 0);
  TAllocationBudget budget(100 * FrameRecordBytes);
  TANI preview;
  EXPECT_THROW(LoadANI(preview, file), EOutOfResources);
}

// Reading only the first step decodes only the icon that step shows: damaged
// icons elsewhere do not matter to it, though they refuse the whole file.
TEST(IcoAniReaderTest, TheFirstStepAloneDecodesOnlyItsOwnIcon) {
  const uint32_t blue = 0xFF0000FF, red = 0xFFFF0000;
  const std::vector<uint8_t> bad = TinyIcon(0, 7);
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> icons;
    std::vector<uint32_t> seq;
    uint32_t first;  // 0: the first-only read raises too
  } cases[] = {
      {"later icons damaged", {TinyIcon(blue), bad, bad, bad}, {}, blue},
      {"the sequence starts at a later icon", {bad, TinyIcon(red), bad}, {1, 0, 2}, red},
      {"an empty directory is no frame: step 1 is the damaged icon", {{0, 0, 1, 0, 0, 0}, TinyIcon(red), bad}, {1, 0}, 0},
      {"the first step past the icons", {TinyIcon(blue), bad}, {2, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = MakeANI(c.icons, 10, c.seq, {});
    TANI whole;
    EXPECT_THROW(LoadANI(whole, file), Exception);
    TANI first;
    if (!c.first) {
      EXPECT_THROW(LoadANI(first, file, true), Exception);
      continue;
    }
    LoadANI(first, file, true);
    ASSERT_EQ(first.Count(), 1);
    EXPECT_EQ(first[0].Delay, 166);
    const TBGRA p = first[0].Image->GetPixel(0, 0);
    EXPECT_EQ(uint32_t(p.A) << 24 | uint32_t(p.R) << 16 | uint32_t(p.G) << 8 | p.B, c.first);
  }
}

TEST(IcoAniReaderTest, RealFiles) {
  if (!fs::exists(Images / "reftests/squares.ico")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
  for (const char* name : {"squares.ico", "bug785447.ico"}) {
    SCOPED_TRACE(name);
    TANI ani;
    LoadIcon(ani, ReadFileBytes(Images / "reftests" / name));
    ASSERT_GE(ani.Count(), 1);
  }
  TANI ani;
  LoadANI(ani, ReadFileBytes("/usr/libexec/installed-tests/gdk-pixbuf/test-animation.ani"));
  EXPECT_GE(ani.Count(), 2);
  for (int32_t i = 0; i < ani.Count(); ++i) EXPECT_GT(ani[i].Delay, 0);
}

// Bit-field entries widen each field to 8 bits rounded to the nearest value:
// the values chosen are those where repeating the top bits would differ by one.
TEST(IcoAniReaderTest, BitFieldEntriesRoundTheirFields) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t headerSize, compression;
    std::vector<uint32_t> masks;  // red, green, blue (and alpha in a larger header)
    uint32_t pixel;
    TBGRA expected;
  } cases[] = {
      {"5:5:5", 16, 40, BI_RGB, {}, (3u << 10) | (24u << 5) | 7u, {58, 197, 25, 255}},
      {"5:6:5",
       16,
       40,
       BI_BITFIELDS,
       {0xF800, 0x7E0, 0x1F},
       (28u << 11) | (11u << 5) | 3u,
       {25, 45, 230, 255}},
      {"10:10:10:2",
       32,
       56,
       BI_BITFIELDS,
       {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
       0x3FF00000u | (512u << 10) | 0x80000000u,
       {0, 128, 255, 170}},
      // A field of 28 bits scales without wrapping round.
      {"28:0:4", 32, 40, BI_BITFIELDS, {0xFFFFFFF0, 0, 0xF}, 0x80000005u, {85, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> entry;
    for (uint32_t v : {c.headerSize, 1u, 2u, uint32_t(1 | c.bits << 16), c.compression, 0u, 0u, 0u, 0u, 0u})
      Put32(entry, v);
    for (uint32_t m : c.masks) Put32(entry, m);
    ASSERT_EQ(entry.size(), c.compression == BI_RGB ? 40u : std::max<size_t>(c.headerSize, 52));
    Put32(entry, c.bits == 16 ? c.pixel & 0xFFFF : c.pixel);
    Put32(entry, 0);  // the AND mask: opaque
    TANI budget;
    const std::unique_ptr<TPixels> image = ReadIconImage(entry.data(), entry.size(), budget);
    const TBGRA p = image->GetPixel(0, 0);
    EXPECT_EQ(p.B, c.expected.B);
    EXPECT_EQ(p.G, c.expected.G);
    EXPECT_EQ(p.R, c.expected.R);
    EXPECT_EQ(p.A, c.expected.A);
  }
}

TEST(IcoAniReaderTest, DamagedFilesRaise) {
  std::vector<std::vector<uint8_t>> cases;
  // An entry whose size + 2048 wraps, one whose width x bits x height wraps,
  // a bit count of 7 and a header size past the data.
  auto entry = [](uint32_t size, uint32_t offset, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    Put32(f, size);
    Put32(f, offset);
    f.insert(f.end(), data.begin(), data.end());
    return f;
  };
  auto header = [](uint32_t size, int32_t w, int32_t h, uint16_t bits) {
    std::vector<uint8_t> d;
    Put32(d, size);
    Put32(d, uint32_t(w));
    Put32(d, uint32_t(h));
    d.insert(d.end(), {1, 0, uint8_t(bits), uint8_t(bits >> 8)});
    d.resize(40 + 64, 0);
    return d;
  };
  cases.push_back(entry(0xFFFFF900u, 22, header(40, 4, 8, 32)));
  cases.push_back(entry(104, 22, header(40, 0x40000000, 8, 32)));
  cases.push_back(entry(104, 22, header(40, 4, 0x7FFFFFFE, 32)));
  cases.push_back(entry(104, 22, header(40, 4, 8, 7)));
  cases.push_back(entry(104, 22, header(5000, 4, 8, 32)));
  cases.push_back(entry(104, 22, header(40, 16, 32, 32)));  // bitmaps larger than the data
  cases.push_back({0, 0, 3, 0, 1, 0});                      // neither icon nor cursor
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    TANI ani;
    EXPECT_THROW(LoadIcon(ani, cases[i]), Exception);
  }
  // Many entries sharing one large picture stop at the frame budget.
  std::vector<uint8_t> shared = {0, 0, 1, 0, 200, 0};
  const std::vector<uint8_t> big = header(40, 64, 128, 32);
  std::vector<uint8_t> data = big;
  data.resize(40 + 64 * 64 * 4 + 8 * 64, 0);
  for (int k = 0; k < 200; ++k) {
    shared.insert(shared.end(), {64, 64, 0, 0, 1, 0, 32, 0});
    Put32(shared, uint32_t(data.size()));
    Put32(shared, 6 + 16 * 200);
  }
  shared.insert(shared.end(), data.begin(), data.end());
  TANI budget;
  budget.BudgetLimit = 64 * 64 * 4 * 20;
  EXPECT_THROW(LoadIcon(budget, shared), Exception);
  EXPECT_EQ(budget.Count(), 20);

  if (!fs::exists(Images / "fail")) return;
  const fs::path kept = fs::path(TestSourceDir()) / "tests/document/data/ico_crashes";
  std::vector<fs::path> files;
  for (const char* dir : {"fail", "randomly-modified"})
    for (const auto& e : fs::directory_iterator(Images / dir))
      if (e.path().extension() == ".ico" || e.path().extension() == ".ani") files.push_back(e.path());
  if (fs::exists(kept))
    for (const auto& e : fs::directory_iterator(kept)) files.push_back(e.path());
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (path.parent_path().filename() == "fail") {
      TANI ani;
      EXPECT_THROW(LoadIcon(ani, bytes), Exception);
    }
    for (size_t cut = 0; cut <= bytes.size(); cut += 1 + bytes.size() / 64) {
      const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + ptrdiff_t(cut));
      try {
        TANI ani;
        LoadIcon(ani, part);
      } catch (const Exception&) {
      }
      try {
        TANI ani;
        LoadANI(ani, part);
      } catch (const Exception&) {
      }
    }
  }
}

}  // namespace
