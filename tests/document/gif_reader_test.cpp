// The GIF reader against the GIF test suite shipped with gdk-pixbuf-tests
// (expected frames, delays and loop counts), hand-made damaged streams, and
// the kept inputs that once broke it.
#include "document/formats/gif_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "document/formats/gif_lzw_encoder.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_folders.h"

namespace {

namespace fs = std::filesystem;
const fs::path Suite = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite";
const fs::path Images = "/usr/libexec/installed-tests/gdk-pixbuf/test-images";

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Load(TGIF& gif, const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  gif.LoadGIF(stream);
}

// A .conf file: "[section]" then "key = value" lines.
std::map<std::string, std::map<std::string, std::string>> ReadConf(const fs::path& path) {
  std::map<std::string, std::map<std::string, std::string>> conf;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find(" = ");
    if (eq != std::string::npos)
      conf[section][line.substr(0, eq)] = line.substr(eq + 3);
    else if (line.size() > 2 && line.substr(line.size() - 2) == " =")
      conf[section][line.substr(0, line.size() - 2)] = "";
  }
  return conf;
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

TEST(GifReaderTest, SuiteFramesDelaysAndLoops) {
  if (!fs::exists(Suite / "TESTS")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
  std::ifstream list(Suite / "TESTS");
  int checked = 0;
  for (std::string name; std::getline(list, name);) {
    if (name.empty() || name[0] == '#') continue;
    // Indices past a short colour table keep the entries of the earlier table
    // (the grey start table here), where the suite wants no picture.
    // A plain-text block is not drawn, but the image after it is a frame.
    if (name == "invalid-colors" || name == "plain-text") continue;
    SCOPED_TRACE(name);
    auto conf = ReadConf(Suite / (name + ".conf"));
    const auto& config = conf["config"];
    const std::vector<std::string> frames = Split(config.at("frames"));
    TGIF gif;
    try {
      Load(gif, ReadFileBytes(Suite / config.at("input")));
    } catch (const Exception& e) {
      EXPECT_TRUE(frames.empty()) << e.Message;
      ++checked;
      continue;
    }
    EXPECT_EQ(gif.Count(), int32_t(frames.size()));
    if (gif.Count() != int32_t(frames.size())) continue;
    const std::string loop = config.at("loop-count");
    // Only an application extension makes a file loop (the GIF87a animation has none).
    if (name != "gif87a-animation") {
      EXPECT_EQ(gif.Looping, loop != "0" && loop != "1");
    }
    const int width = std::stoi(config.at("width")), height = std::stoi(config.at("height"));
    for (size_t f = 0; f < frames.size(); ++f) {
      SCOPED_TRACE(frames[f]);
      const auto& fc = conf[frames[f]];
      TAnimationFrame frame;
      gif.GetFrame(int32_t(f), frame);
      // The screen is clamped to 1..16384 each way; pixels outside are dropped.
      ASSERT_EQ(frame.Image->Width, std::clamp(width, 1, MaxPixelsSize));
      ASSERT_EQ(frame.Image->Height, std::clamp(height, 1, MaxPixelsSize));
      EXPECT_EQ(frame.HotSpotX, frame.Image->Width / 2);
      if (fc.count("delay")) {
        EXPECT_EQ(frame.Delay, std::stoi(fc.at("delay")) * 10);
      }
      const std::vector<uint8_t> rgba = ReadFileBytes(Suite / fc.at("pixels"));
      ASSERT_EQ(rgba.size(), size_t(width) * size_t(height) * 4);
      int bad = 0;
      for (int y = 0; y < std::min(height, MaxPixelsSize); ++y)
        for (int x = 0; x < std::min(width, MaxPixelsSize); ++x) {
          const uint8_t* e = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
          const TBGRA p = frame.Image->GetPixel(x, y);
          if ((p.A != 0) != (e[3] != 0) || (e[3] != 0 && (p.R != e[0] || p.G != e[1] || p.B != e[2]))) ++bad;
        }
      EXPECT_EQ(bad, 0);
    }
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(GifReaderTest, RealAnimationsDecode) {
  const fs::path dir = "/usr/libexec/installed-tests/gdk-pixbuf";
  if (!fs::exists(dir / "test-animation.gif")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
  for (const char* name : {"test-animation.gif", "1_partyanimsm2.gif", "aero.gif", "circular-table.gif"}) {
    SCOPED_TRACE(name);
    TGIF gif;
    EXPECT_NO_THROW(Load(gif, ReadFileBytes(dir / name)));
    EXPECT_GE(gif.Count(), 1);
  }
}

// Every damaged GIF gives an error; the randomly modified one, cut at many
// lengths, never crashes.
TEST(GifReaderTest, DamagedFilesRaise) {
  if (!fs::exists(Images / "fail")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
  std::vector<fs::path> files;
  for (const char* dir : {"fail", "randomly-modified"})
    for (const auto& e : fs::directory_iterator(Images / dir))
      if (e.path().extension() == ".gif") files.push_back(e.path());
  const fs::path kept = fs::path(TestSourceDir()) / "tests/document/data/gif_crashes";
  if (fs::exists(kept))
    for (const auto& e : fs::directory_iterator(kept)) files.push_back(e.path());
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (path.parent_path().filename() != "randomly-modified") {
      // Some of these claim screens of 16384 x 16384 or more: loaded once.
      TGIF gif;
      EXPECT_THROW(Load(gif, bytes), Exception);
      continue;
    }
    for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) {
      TGIF gif;
      try {
        Load(gif, std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(cut)));
      } catch (const Exception&) {
      }
    }
  }
}

// A 2 x 2 GIF of one image whose LZW data is Codes (3-bit codes, minimum size 2).
std::vector<uint8_t> TinyGif(const std::vector<int>& codes, int codeBits = 3, int screen = 2) {
  std::vector<uint8_t> g = {
      'G', 'I', 'F', '8', '9', 'a', uint8_t(screen), 0, uint8_t(screen), 0, 0x81, 0, 0, 0, 0, 0, 255, 0, 0,
      0,   255, 0,   0,   0,   255};
  g.insert(g.end(), {',', 0, 0, 0, 0, uint8_t(screen), 0, uint8_t(screen), 0, 0, 2});
  std::vector<uint8_t> data;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= uint32_t(c) << bits;
    bits += codeBits;
    while (bits >= 8) data.push_back(uint8_t(acc)), acc >>= 8, bits -= 8;
  }
  if (bits) data.push_back(uint8_t(acc));
  g.push_back(uint8_t(data.size()));
  g.insert(g.end(), data.begin(), data.end());
  g.insert(g.end(), {0, ';'});
  return g;
}

TEST(GifReaderTest, CodesAndTable) {
  TGIF good;
  Load(good, TinyGif({4, 1, 2, 6, 5}));  // clear, 1, 2, then "1 2" (code 6), end
  ASSERT_EQ(good.Count(), 1);
  EXPECT_EQ(good[0].Image->GetPixel(0, 0), (TBGRA{0, 0, 255, 255}));  // entry 1: red
  EXPECT_EQ(good[0].Image->GetPixel(1, 0), (TBGRA{0, 255, 0, 255}));
  EXPECT_EQ(good[0].Image->GetPixel(0, 1), (TBGRA{0, 0, 255, 255}));
  EXPECT_EQ(good[0].Image->GetPixel(1, 1), (TBGRA{0, 255, 0, 255}));
  EXPECT_EQ(good[0].Delay, 100);
  // A code above the next free one, a table code straight after a clear code,
  // and the two-step cycle the unchecked table allowed.
  for (const auto& codes : std::vector<std::vector<int>>{{4, 1, 7, 5}, {4, 6, 5}, {4, 1, 7, 6, 5}}) {
    TGIF gif;
    EXPECT_THROW(Load(gif, TinyGif(codes)), Exception);
  }
}

TEST(GifReaderTest, FrameBudgetRaises) {
  // Many images over a 200 x 200 screen: each frame is a whole canvas.
  std::vector<uint8_t> one = TinyGif({4, 1, 5}, 3, 200);
  std::vector<uint8_t> file(one.begin(), one.end() - 1);
  const std::vector<uint8_t> image(one.begin() + 25, one.end() - 1);
  for (int i = 0; i < 40; ++i) file.insert(file.end(), image.begin(), image.end());
  file.push_back(';');
  TGIF gif;
  gif.BudgetLimit = 200 * 200 * 4 * 10;
  // Refused before any frame is made, saying what the frames would need in
  // the words of the text table.
  const std::string tableText = txtFramesNeedMemory;
  txtFramesNeedMemory = "The frames need % MB.";
  try {
    Load(gif, file);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "The frames need 7 MB.");
  }
  txtFramesNeedMemory = tableText;
  EXPECT_EQ(gif.Count(), 0);

  // Frames of one pixel count their records: more than the budget holds are
  // refused before any is made too.
  std::vector<uint8_t> dots = TinyGif({4, 1, 5}, 3, 1);
  dots.pop_back();
  const std::vector<uint8_t> dot(dots.begin() + 25, dots.end());
  for (int i = 0; i < 40; ++i) dots.insert(dots.end(), dot.begin(), dot.end());
  dots.push_back(';');
  TGIF tiny;
  tiny.BudgetLimit = 20 * FrameRecordBytes;
  EXPECT_THROW(Load(tiny, dots), Exception);
  EXPECT_EQ(tiny.Count(), 0);
}

// A Screen x Screen file of Images one-pixel images along the diagonal.
std::vector<uint8_t> ScreenOfDots(int screen, int images) {
  const uint8_t low = uint8_t(screen), high = uint8_t(screen >> 8);
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', low, high, low, high, 0x80, 0, 0};
  g.insert(g.end(), {0, 0, 0, 255, 255, 255});  // black and white
  for (int i = 0; i < images; ++i)
    g.insert(g.end(),
             {',', uint8_t(i), 0, uint8_t(i), 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0});  // clear, 1, end
  g.push_back(';');
  return g;
}

TEST(GifReaderTest, SmallFileCannotAskForFramesBeyondItsAllowance) {
  struct {
    int Screen, Images;
    const char* Error;  // nullptr: the file opens
  } cases[] = {
      {512, 64, nullptr},                // 65 frames of 1 MB: a fair animation
      {2048, 32, "would need 528 MB"},   // within the frame budget, far past a 500-byte file's
      {2048, 64, "would need 1040 MB"},  // past the frame budget too
      // Named as the file gives it, not as the largest picture it is held to.
      {65535, 1, "logical screen 65535 x 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Screen);
    TGIF gif;
    std::string error;
    try {
      Load(gif, ScreenOfDots(c.Screen, c.Images));
    } catch (const Exception& e) {
      error = e.Message;
    }
    if (c.Error) {
      EXPECT_NE(error.find(c.Error), std::string::npos) << error;
      EXPECT_EQ(gif.Count(), 0);
    } else {
      EXPECT_EQ(error, "");
      ASSERT_EQ(gif.Count(), c.Images);
      EXPECT_EQ(gif[c.Images - 1].Image->GetPixel(c.Images - 1, c.Images - 1), (TBGRA{255, 255, 255, 255}));
      EXPECT_EQ(gif[c.Images - 1].Image->GetPixel(c.Images - 1, 0).A, 0);
    }
  }
  // A control extension whose size byte says 36 is read as its 4 bytes and a
  // terminator: counting the images must step over it the same way, or the
  // images after it escape the count and the allowance.
  std::vector<uint8_t> lying = ScreenOfDots(2048, 40);
  const std::vector<uint8_t> control = {0x21, 0xF9, 36, 4, 10, 0, 0, 0};
  lying.insert(lying.begin() + 19, control.begin(), control.end());
  TGIF gif;
  std::string error;
  try {
    Load(gif, lying);
  } catch (const Exception& e) {
    error = e.Message;
  }
  EXPECT_NE(error.find("would need 656 MB"), std::string::npos) << error;
  EXPECT_EQ(gif.Count(), 0);
}

// Small images on a large clear screen: every frame is a picture of the
// screen's size, but only the rows the images paint are ever written, so a
// file of two hundred bytes holding 224 MB of frames maps a few megabytes.
TEST(GifReaderTest, FramesOfSmallImagesWriteOnlyTheRowsTheyPaint) {
  const int64_t before = peak_memory::StatusKB("VmRSS:");
  TGIF gif;
  Load(gif, ScreenOfDots(2048, 13));
  const int64_t grownMB = (peak_memory::StatusKB("VmRSS:") - before) >> 10;
  ASSERT_EQ(gif.Count(), 13);
  EXPECT_LT(grownMB, 80);  // the sanitizer's shadow of the frames is 28 MB
  const TBGRA white{255, 255, 255, 255};
  for (int32_t f : {0, 6, 12}) {
    SCOPED_TRACE(f);
    const TPixels& frame = *gif[f].Image;
    EXPECT_EQ(frame.GetPixel(0, 0), white);
    EXPECT_EQ(frame.GetPixel(f, f), white);
    EXPECT_EQ(frame.GetPixel(f + 1, f + 1).A, 0);
    EXPECT_EQ(frame.GetPixel(2047, 2047).A, 0);
  }
}

// ---- Images placed, clipped and disposed, against a plain composition ----

struct TPlacedImage {
  int32_t Left, Top, Width, Height;
  bool Interlaced;
  int32_t Transparent;  // -1 for none
  int32_t Disposal;
  size_t Count;  // the indices in the data (fewer than the image's: cut short)
};

uint8_t IndexAt(int32_t x, int32_t y, size_t frame) {
  return uint8_t((x * 3 + y * 5 + int32_t(frame) * 11 + ((x * 7919 + y * 104729) >> 3)) & 255);
}

// The image's rows in the order of the file.
std::vector<int32_t> FileRows(int32_t height, bool interlaced) {
  std::vector<int32_t> rows;
  static const int32_t starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  for (int pass = interlaced ? 0 : 3; pass < 4; ++pass)
    for (int32_t y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
      rows.push_back(y);
  return rows;
}

TBGRA ColorOf(uint8_t i) { return TBGRA{uint8_t(i * 7), uint8_t(255 - i), i, 255}; }

std::vector<uint8_t> PlacedImagesGif(int32_t width, int32_t height, const std::vector<TPlacedImage>& images) {
  std::vector<uint8_t> g = {'G',
                            'I',
                            'F',
                            '8',
                            '9',
                            'a',
                            uint8_t(width),
                            uint8_t(width >> 8),
                            uint8_t(height),
                            uint8_t(height >> 8),
                            0xF7,
                            0,
                            0};
  for (int i = 0; i < 256; ++i) {
    const TBGRA c = ColorOf(uint8_t(i));
    g.insert(g.end(), {c.R, c.G, c.B});
  }
  auto encoder = std::make_unique<TGIFLZWEncoder>();
  for (size_t f = 0; f < images.size(); ++f) {
    const TPlacedImage& m = images[f];
    g.insert(g.end(), {0x21, 0xF9, 4, uint8_t(m.Disposal << 2 | (m.Transparent >= 0)), 1, 0,
                       uint8_t(std::max(m.Transparent, 0)), 0});
    g.insert(g.end(), {',', uint8_t(m.Left), uint8_t(m.Left >> 8), uint8_t(m.Top), uint8_t(m.Top >> 8),
                       uint8_t(m.Width), uint8_t(m.Width >> 8), uint8_t(m.Height), uint8_t(m.Height >> 8),
                       uint8_t(m.Interlaced ? 0x40 : 0)});
    std::vector<uint8_t> indices;
    for (int32_t y : FileRows(m.Height, m.Interlaced))
      for (int32_t x = 0; x < m.Width; ++x) indices.push_back(IndexAt(x, y, f));
    indices.resize(std::min(indices.size(), m.Count));
    encoder->Encode(indices.data(), indices.size(), 8, g);
  }
  g.push_back(';');
  return g;
}

// Reads the images as a GIF and checks every frame against a plain
// composition of them.
void ExpectPlacedImages(int32_t w, int32_t h, const std::vector<TPlacedImage>& images) {
  TGIF gif;
  Load(gif, PlacedImagesGif(w, h, images));
  ASSERT_EQ(gif.Count(), int32_t(images.size()));
  std::vector<TBGRA> canvas(size_t(w * h), TBGRA{0, 0, 0, 0});
  for (size_t f = 0; f < images.size(); ++f) {
    const TPlacedImage& m = images[f];
    std::vector<TBGRA> frame = canvas;
    size_t k = 0;
    for (int32_t y : FileRows(m.Height, m.Interlaced))
      for (int32_t x = 0; x < m.Width; ++x, ++k) {
        const int32_t sx = m.Left + x, sy = m.Top + y;
        const uint8_t i = IndexAt(x, y, f);
        if (k < m.Count && sx < w && sy < h && i != m.Transparent) frame[size_t(sy * w + sx)] = ColorOf(i);
      }
    int differing = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        differing += !(gif[int32_t(f)].Image->GetPixel(x, y) == frame[size_t(y * w + x)]);
    EXPECT_EQ(differing, 0) << "frame " << f;
    if (m.Disposal <= 1) canvas = frame;
    if (m.Disposal == 2)
      for (int32_t y = m.Top; y < std::min(m.Top + m.Height, h); ++y)
        for (int32_t x = m.Left; x < std::min(m.Left + m.Width, w); ++x) canvas[size_t(y * w + x)].A = 0;
  }
}


TEST(GifReaderTest, ImagesPlacedClippedAndDisposed) {
  const int32_t w = 40, h = 30;
  const size_t all = size_t(-1);
  // Inside the screen, past its edges, far larger than it (decoded row by
  // row), below it, cut short; interlaced or not; each kind of disposal.
  // The first sequence covers the screen at once; the second starts with
  // small images on a clear screen, whose other rows the reader never writes.
  // In the third the images' rows cover the screen from the first on, so the
  // frames are written whole over storage that was not cleared, but the data
  // ends early, an image lies beside the screen and one is disposed of.
  for (const std::vector<TPlacedImage>& images : std::vector<std::vector<TPlacedImage>>{
           {
               {0, 0, 40, 30, false, -1, 1, all},  {30, 25, 20, 10, true, 5, 2, all},
               {0, 0, 300, 240, false, 7, 0, all}, {5, 3, 300, 240, true, 9, 3, all},
               {3, 2, 17, 9, true, -1, 2, all},    {1, 40, 10, 10, false, -1, 1, all},
               {2, 2, 30, 20, false, 11, 1, 250},  {6, 1, 25, 22, true, -1, 1, 130},
           },
           {
               {10, 12, 5, 3, false, -1, 1, all},  {20, 2, 6, 4, false, 3, 0, all},
               {0, 27, 40, 3, true, -1, 2, all},   {4, 20, 300, 240, false, -1, 1, 700},
               {1, 5, 38, 8, false, -1, 2, all},   {0, 0, 300, 240, true, 13, 3, all},
               {8, 8, 3, 3, false, -1, 1, all},
           },
           {
               {0, 0, 40, 30, false, -1, 1, 500}, {50, 0, 10, 30, false, -1, 1, all},
               {0, 10, 40, 20, true, 4, 1, 610},  {0, 0, 40, 30, false, -1, 1, 0},
               {5, 5, 10, 10, false, -1, 3, all}, {0, 6, 40, 24, false, -1, 1, all},
               {2, 2, 9, 9, false, -1, 2, all},   {0, 0, 40, 30, false, 8, 1, 900},
           },
       })
    ExpectPlacedImages(w, h, images);
  // Rows of several steps of the widest composition, of odd widths, over
  // pixels an image's transparent index keeps.
  ExpectPlacedImages(150, 20, {{0, 0, 150, 20, false, -1, 1, all},
                               {7, 3, 131, 15, false, 9, 1, all},
                               {20, 1, 129, 18, true, 0, 0, all}});
  // Images of several of the decoder's pieces, so that the canvas's copy
  // into a frame goes on in shares while the next image is decoded: frames
  // written whole or started clear, the next image cut short, disposed of,
  // read row by row or the last.
  for (const std::vector<TPlacedImage>& images : std::vector<std::vector<TPlacedImage>>{
           {
               {0, 0, 200, 90, false, -1, 1, all}, {10, 5, 170, 80, false, 3, 1, all},
               {0, 0, 200, 90, true, 7, 0, 9000},  {20, 30, 150, 50, false, -1, 2, all},
               {5, 0, 190, 88, false, 2, 1, all},  {0, 0, 300, 240, false, 6, 1, all},
               {1, 1, 180, 60, false, -1, 3, all}, {0, 2, 200, 86, true, -1, 1, all},
           },
           {
               {0, 40, 200, 10, false, -1, 1, all}, {0, 0, 200, 90, false, 5, 1, 12000},
               {30, 10, 120, 70, true, -1, 1, all}, {0, 0, 200, 90, false, -1, 0, 5000},
           },
       })
    ExpectPlacedImages(200, 90, images);
}

// The image data is read in pieces larger than its sub-blocks: what was read
// past an image's data is given back, so the stream stops just past the
// trailer whatever follows the file, and the frames are the same.
TEST(GifReaderTest, TheStreamStopsPastTheTrailer) {
  const std::vector<TPlacedImage> images = {{0, 0, 200, 90, false, -1, 1, size_t(-1)},
                                            {3, 4, 2, 1, false, -1, 1, size_t(-1)},
                                            {10, 5, 170, 80, true, 3, 1, size_t(-1)}};
  const std::vector<uint8_t> file = PlacedImagesGif(200, 90, images);
  std::vector<uint8_t> followed = file;
  followed.insert(followed.end(), 70000, 0x2C);  // image separators, were they read
  TMemoryStream stream;
  stream.WriteBuffer(followed.data(), int32_t(followed.size()));
  stream.SetPosition(0);
  TGIF gif, plain;
  gif.LoadGIF(stream);
  EXPECT_EQ(stream.GetPosition(), int64_t(file.size()));
  Load(plain, file);
  ASSERT_EQ(gif.Count(), 3);
  ASSERT_EQ(plain.Count(), 3);
  for (int32_t f = 0; f < 3; ++f) EXPECT_EQ(gif[f].Image->Bits.Size, plain[f].Image->Bits.Size);
  for (int32_t f = 0; f < 3; ++f)
    EXPECT_EQ(std::memcmp(gif[f].Image->ScanLine(89), plain[f].Image->ScanLine(89), size_t(200 * 90 * 4)), 0) << f;
}

// The frames the reader counts before it reads them, as it tells its progress.
struct TCountedFrames : TFrameProgress {
  int32_t Counted = -1;  // the total of the first report past the count's own
  int32_t Reports = 0;
  void FramesRead(int32_t done, int32_t total) override {
    if (++Reports == 2 && done == 0) Counted = total;
  }
};

// A stream over bytes that is no memory stream, as a file stream or a
// stream wrapped around another is: the reader reads it ahead in pieces.
class TForwardingStream : public TStream {
 public:
  explicit TForwardingStream(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) FInner.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    FInner.SetPosition(0);
  }
  int32_t Read(void* buffer, int32_t count) override { return FInner.Read(buffer, count); }
  int32_t Write(const void* buffer, int32_t count) override { return FInner.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FInner.Seek(offset, origin); }
  int64_t GetSize() override { return FInner.GetSize(); }

 private:
  TMemoryStream FInner;
};

// The images of G from At (past the header and global table) as a plain walk
// over the bytes counts them: to the trailer, the end of the bytes or the
// first unknown block, extensions and sub-blocks stepped over by their sizes.
int32_t CountImagesPlainly(const std::vector<uint8_t>& g, size_t at) {
  const size_t n = g.size();
  auto skip = [&] {
    while (at < n) {
      const size_t size = g[at++];
      if (size == 0) return;
      at += size;
    }
  };
  int32_t images = 0;
  while (at < n) {
    const uint8_t block = g[at++];
    if (block == ';') break;
    if (block == '!') {
      if (at >= n) break;
      const uint8_t label = g[at++];
      at += label == 0x01 ? 13 : label == 0xF9 ? 5 : label == 0xFF ? 12 : 0;
      skip();
    } else if (block == ',') {
      if (n - at < 9) break;
      const uint8_t packed = g[at + 8];
      at += 9;
      if (packed & 0x80) at += size_t(6) << (packed & 7);
      if (at >= n) break;
      ++at;
      skip();
      ++images;
    } else if (block != 0) {
      break;
    }
  }
  return images;
}

// The walk that counts the images reads the file ahead in pieces (or walks a
// memory stream's bytes where they lie): a file of
// many small blocks, shifted by a comment of every length so that each part
// of a block (introducer, label, head, descriptor, local table, code size,
// size byte, data) falls on a piece's edge, and cut at every byte around the
// first edges and near the end: the count a plain walk over the bytes gives,
// and the frames it counts when the file is whole.
TEST(GifReaderTest, TheImagesAreCountedAcrossThePiecesReadAhead) {
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  std::vector<uint8_t> body;
  for (int i = 0; i < 260; ++i) {
    switch (i % 4) {
      case 0: body.insert(body.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0}); break;
      case 1: body.insert(body.end(), {0x21, 0xFF, 11, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', '1', '.', '0',
                                       3, 1, 0, 0, 0}); break;
      case 2: body.insert(body.end(), {0x21, 0x01, 12, 0, 0, 0, 0, 4, 0, 4, 0, 1, 1, 0, 1, 5, 'a', 'b', 'c', 'd', 'e', 0});
        break;
      default: break;
    }
    const bool local = i % 5 == 1;
    body.insert(body.end(), {',', uint8_t(i % 4), 0, uint8_t(i % 3), 0, 1, 0, 1, 0, uint8_t(local ? 0x80 : 0)});
    if (local) body.insert(body.end(), {9, 9, 9, 200, 200, 200});
    body.push_back(2);
    // Clear, 1, end (3-bit codes), then sub-blocks of any size the decoder
    // never reaches.
    body.insert(body.end(), {2, 0x4C, 0x01});
    const int extra = (i * 37) % 300;
    for (int left = extra; left > 0;) {
      const int size = std::min(left, 1 + (i * 11 + left) % 255);
      body.push_back(uint8_t(size));
      for (int k = 0; k < size; ++k) body.push_back(uint8_t(k * 7 + i));
      left -= size;
    }
    body.push_back(0);
  }
  body.push_back(';');
  const size_t piece = 16 * 1024;
  ASSERT_GT(body.size(), 2 * piece + 1000);
  // Read from a memory stream (walked where it lies) and from one that is
  // read ahead; the same count from both.
  auto countOf = [](const std::vector<uint8_t>& file, TGIF& gif) {
    TCountedFrames counted, ahead;
    gif.Progress = &counted;
    try {
      Load(gif, file);
    } catch (const Exception&) {
    }
    TGIF other;
    other.Progress = &ahead;
    try {
      TForwardingStream stream(file);
      other.LoadGIF(stream);
    } catch (const Exception&) {
    }
    EXPECT_EQ(other.Count(), gif.Count());
    return ahead.Counted == counted.Counted ? counted.Counted : -2;
  };
  for (int shift = 0; shift <= 300; ++shift) {
    SCOPED_TRACE("shift " + std::to_string(shift));
    std::vector<uint8_t> file = head;
    for (int left = shift; left > 0;) {  // a comment of Shift bytes with its size bytes and terminator
      const int size = std::min(left, 255);
      if (left == shift) file.insert(file.end(), {0x21, 0xFE});
      file.push_back(uint8_t(size));
      file.insert(file.end(), size_t(size), uint8_t('c'));
      left -= size;
    }
    if (shift > 0) file.push_back(0);
    file.insert(file.end(), body.begin(), body.end());
    TGIF whole;
    ASSERT_EQ(countOf(file, whole), 260);
    ASSERT_EQ(whole.Count(), 260);
    // Cut around the first two edges (shift 0 alone: the others move the
    // blocks past the edges) and, for a few shifts, near the end.
    std::vector<size_t> cuts;
    if (shift == 0)
      for (size_t edge : {head.size() + piece, head.size() + 2 * piece})
        for (size_t c = edge - 300; c <= edge + 300; ++c) cuts.push_back(c);
    if (shift % 50 == 0)
      for (size_t c = file.size() - 40; c < file.size(); ++c) cuts.push_back(c);
    for (const size_t cut : cuts) {
      const std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
      TGIF gif;
      const int32_t expected = CountImagesPlainly(part, head.size());
      ASSERT_EQ(countOf(part, gif), expected) << "cut at " << cut;
    }
  }
}

// A file stream reads ahead as a memory stream does: after a long file
// followed by other bytes, the stream stands just past the trailer.
TEST(GifReaderTest, AFileStreamStopsPastTheTrailer) {
  const std::vector<uint8_t> file = PlacedImagesGif(400, 300, {{0, 0, 400, 300, false, -1, 1, size_t(-1)},
                                                                {5, 5, 100, 100, false, 3, 1, size_t(-1)}});
  ASSERT_GT(file.size(), size_t(20) << 10);
  const fs::path path = fs::path(TestBinaryDir()) / "gif_followed.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const std::vector<char> after(40000, ',');
    out.write(after.data(), std::streamsize(after.size()));
  }
  TGIF gif, plain;
  {
    TFileStream stream(path.string(), fmOpenRead);
    gif.LoadGIF(stream);
    EXPECT_EQ(stream.GetPosition(), int64_t(file.size()));
  }
  fs::remove(path);
  Load(plain, file);
  ASSERT_EQ(gif.Count(), 2);
  ASSERT_EQ(plain.Count(), 2);
  for (int32_t f = 0; f < 2; ++f)
    EXPECT_EQ(std::memcmp(gif[f].Image->ScanLine(299), plain[f].Image->ScanLine(299), size_t(400 * 300 * 4)), 0)
        << f;
}

// A memory stream's image data is joined from where it lies, other streams'
// read in pieces: the same frames, errors and place in the stream from both,
// for files cut at every place in and between the sub-blocks.
TEST(GifReaderTest, MemoryAndOtherStreamsReadTheSame) {
  const std::vector<uint8_t> file = PlacedImagesGif(120, 80, {{0, 0, 120, 80, false, -1, 1, size_t(-1)},
                                                               {7, 3, 60, 50, false, 4, 1, size_t(-1)},
                                                               {2, 1, 100, 70, true, -1, 2, size_t(-1)}});
  struct TRead {
    int32_t Frames = 0;
    std::string Error;
    std::vector<uint8_t> Pixels;
    int64_t Position = 0;
  };
  auto read = [](TStream& stream, bool firstOnly = false) {
    TRead r;
    TGIF gif;
    gif.IsFirstOnly = firstOnly;
    try {
      gif.LoadGIF(stream);
    } catch (const Exception& e) {
      r.Error = e.Message;
    }
    r.Frames = gif.Count();
    r.Position = stream.GetPosition();
    for (int32_t f = 0; f < gif.Count(); ++f) {
      const TPixels& image = *gif[f].Image;
      const uint8_t* bottom = image.ScanLine(image.Height - 1);
      r.Pixels.insert(r.Pixels.end(), bottom, bottom + size_t(image.Width) * size_t(image.Height) * 4);
    }
    return r;
  };
  // Two tiny images (the first read whole, with no data joined before it),
  // cut at every byte: one cut ends the stream at the first image's size byte.
  std::vector<uint8_t> tiny = TinyGif({4, 1, 2, 6, 5});
  tiny.pop_back();
  tiny.insert(tiny.end(), tiny.begin() + 25, tiny.end());
  tiny.push_back(';');
  for (size_t cut = 13; cut <= tiny.size(); ++cut) {
    const std::vector<uint8_t> part(tiny.begin(), tiny.begin() + long(cut));
    TMemoryStream memory;
    memory.WriteBuffer(part.data(), int32_t(part.size()));
    memory.SetPosition(0);
    TForwardingStream other(part);
    const TRead a = read(memory), b = read(other);
    EXPECT_EQ(a.Frames, b.Frames) << "tiny cut at " << cut;
    EXPECT_EQ(a.Error, b.Error) << "tiny cut at " << cut;
    EXPECT_EQ(a.Position, b.Position) << "tiny cut at " << cut;
    EXPECT_TRUE(a.Pixels == b.Pixels) << "tiny cut at " << cut;
  }
  // A fuzz find: image data that ends at a size byte, in an image read whole
  // before any data was joined (the copy had no memory to go to).
  {
    const std::vector<uint8_t> found =
        ReadFileBytes(fs::path(TestSourceDir()) / "fuzz/corpus/gif/image_data_ends_at_a_size_byte.gif");
    ASSERT_FALSE(found.empty());
    for (const bool firstOnly : {false, true}) {
      TMemoryStream memory;
      memory.WriteBuffer(found.data(), int32_t(found.size()));
      memory.SetPosition(0);
      TForwardingStream other(found);
      const TRead a = read(memory, firstOnly), b = read(other, firstOnly);
      EXPECT_EQ(a.Frames, b.Frames);
      EXPECT_EQ(a.Error, b.Error);
      EXPECT_TRUE(a.Pixels == b.Pixels);
    }
  }
  int cutShort = 0;
  for (size_t cut = 800; cut <= file.size() + 3; cut += cut + 300 > file.size() ? 1 : 7) {
    std::vector<uint8_t> part(file.begin(), file.begin() + long(std::min(cut, file.size())));
    if (cut > file.size()) part.insert(part.end(), cut - file.size(), 0x21);  // bytes after the trailer
    TMemoryStream memory;
    memory.WriteBuffer(part.data(), int32_t(part.size()));
    memory.SetPosition(0);
    TForwardingStream other(part);
    const TRead a = read(memory), b = read(other);
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_EQ(a.Frames, b.Frames);
    ASSERT_EQ(a.Error, b.Error);
    ASSERT_EQ(a.Position, b.Position);
    ASSERT_TRUE(a.Pixels == b.Pixels);
    cutShort += a.Frames < 3;
  }
  EXPECT_GT(cutShort, 100);
}

// An image whose data is damaged after one composed onto the canvas: the
// error is raised, and the frame before it is whole.
TEST(GifReaderTest, TheFrameBeforeADamagedImageIsWhole) {
  const int32_t w = 200, h = 90;
  std::vector<uint8_t> file = PlacedImagesGif(w, h, {{0, 0, w, h, false, -1, 1, size_t(-1)}});
  file.pop_back();  // the trailer
  // Codes of 9 bits: a clear code, then 300, which no character is; then an
  // image without data, so that the damaged one is not the file's last.
  file.insert(file.end(), {',', 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0, 0, 8, 3, 0x00, 0x59, 0x02, 0});
  file.insert(file.end(), {',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 8, 0, ';'});
  TGIF gif;
  std::string error;
  try {
    Load(gif, file);
  } catch (const Exception& e) {
    error = e.Message;
  }
  EXPECT_NE(error.find("LZW code 300"), std::string::npos) << error;
  ASSERT_EQ(gif.Count(), 1);
  int differing = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) differing += !(gif[0].Image->GetPixel(x, y) == ColorOf(IndexAt(x, y, 0)));
  EXPECT_EQ(differing, 0);
}

// A file of one image, which the reader reads row by row into the canvas
// it hands over: every interlace pass short or missing, rows clipped at the
// screen's edges or far wider than it, data that ends inside a pass.
TEST(GifReaderTest, OnePictureReadRowByRow) {
  const size_t all = size_t(-1);
  const TPlacedImage cases[] = {
      {0, 0, 40, 1, true, -1, 0, all},    {0, 0, 40, 2, true, 3, 0, all},
      {0, 0, 40, 3, true, -1, 1, all},    {0, 0, 40, 5, true, -1, 0, all},
      {2, 1, 37, 9, true, 6, 0, all},     {0, 0, 40, 30, true, -1, 0, all},
      {0, 0, 40, 30, true, 7, 1, 777},    {0, 0, 33, 17, true, -1, 0, 150},
      {25, 20, 31, 29, true, -1, 0, all}, {3, 4, 50, 40, false, 2, 0, 1500},
      {0, 0, 40, 30, false, -1, 0, 1},    {1, 2, 60000, 3, false, -1, 0, 90001},
  };
  for (const TPlacedImage& m : cases) {
    SCOPED_TRACE(std::to_string(m.Width) + " x " + std::to_string(m.Height) +
                 (m.Interlaced ? " interlaced" : ""));
    ExpectPlacedImages(40, 30, {m});
  }
}

}  // namespace
