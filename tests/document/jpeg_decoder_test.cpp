// The JPEG decoder against the reference tools (cjpeg makes the files,
// djpeg decodes them), and its handling of damaged files.
#include "document/formats/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/formats/jpeg_color.h"
#include "document/formats/jpeg_idct.h"
#include "foundation/texts/txt_consts.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;

namespace {

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A picture with smooth gradients, hard edges and noise, as photographs have.
std::vector<uint8_t> MakePicture(int w, int h, int channels, uint32_t seed) {
  std::vector<uint8_t> p(size_t(w) * h * channels);
  uint32_t r = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        r = r * 1664525u + 1013904223u;
        int v = (x * (3 + c) + y * (5 - c)) * 255 / (w + h) / 2;
        if (((x / 13) + (y / 9) + c) % 3 == 0) v += 90;
        if ((x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3) < w * h / 16) v = 255 - v;
        v += int((r >> 24) % 21) - 10;
        p[(size_t(y) * w + x) * channels + c] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  return p;
}

void WritePNM(const fs::path& path, int w, int h, int channels, const std::vector<uint8_t>& samples) {
  std::string head = std::string(channels == 1 ? "P5" : "P6") + "\n" + std::to_string(w) + " " +
                     std::to_string(h) + "\n255\n";
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  WriteFile(path, bytes);
}

// Reads a binary PGM or PPM; returns the samples, sets W, H and Channels.
std::vector<uint8_t> ReadPNM(const fs::path& path, int& w, int& h, int& channels) {
  std::vector<uint8_t> b = ReadFile(path);
  size_t at = 0;
  auto token = [&]() {
    while (at < b.size() && std::isspace(b[at])) ++at;
    std::string t;
    while (at < b.size() && !std::isspace(b[at])) t += char(b[at++]);
    return t;
  };
  std::string magic = token();
  channels = magic == "P5" ? 1 : 3;
  w = std::stoi(token());
  h = std::stoi(token());
  token();
  ++at;
  return std::vector<uint8_t>(b.begin() + std::ptrdiff_t(at), b.end());
}

// A stream holding Bytes, read from the start.
void Fill(TMemoryStream& stream, const std::vector<uint8_t>& bytes) {
  stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
}

// The picture's pixels, row after row.
std::vector<uint8_t> Rows(const TPixels& pixels) {
  std::vector<uint8_t> rows;
  for (int32_t y = 0; y < pixels.Height; ++y)
    rows.insert(rows.end(), pixels.ScanLine(y), pixels.ScanLine(y) + size_t(pixels.Width) * 4);
  return rows;
}

// A JPEG file's bytes decoded through the reader, row after row.
std::vector<uint8_t> DecodedRows(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  Fill(stream, bytes);
  TPixels pixels;
  LoadJPegPixels(stream, pixels);
  return Rows(pixels);
}

class JPegDecoderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (txtLoadFormatError.empty()) InitializeTextTables();
    Dir = fs::temp_directory_path() / ("pictavo_jpeg_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Jpg: cjpeg's file (made with Options) of a made picture W x H with
  // Channels, written first as Name.pgm or Name.ppm.
  void Encode(const std::string& name, int w, int h, int channels, uint32_t seed, const std::string& options,
              fs::path& jpg) {
    const fs::path in = Dir / (name + (channels == 1 ? ".pgm" : ".ppm"));
    jpg = Dir / (name + ".jpg");
    WritePNM(in, w, h, channels, MakePicture(w, h, channels, seed));
    const std::string cmd = "cjpeg " + options + " -outfile '" + jpg.string() + "' '" + in.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }

  // djpeg's decoding of File (-nosmooth: replicated chroma, as ours).
  std::vector<uint8_t> Reference(const fs::path& file, const std::string& options, int& w, int& h, int& ch) {
    fs::path out = Dir / "ref.pnm";
    std::string cmd =
        "djpeg -nosmooth " + options + " -pnm -outfile '" + out.string() + "' '" + file.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadPNM(out, w, h, ch);
  }

  // Largest and mean difference between our decoding of File (red, green,
  // blue; or with Luma the first component's samples) and djpeg's.
  void Compare(const fs::path& file, const std::string& options, bool luma, int& maxDiff, double& meanDiff) {
    int w = 0, h = 0, ch = 0;
    std::vector<uint8_t> ref = Reference(file, options, w, h, ch);
    TMemoryStream stream;
    Fill(stream, ReadFile(file));
    TPixels pixels;
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = true;  // the luma samples are compared too
    decoder.Decode();
    ASSERT_EQ(pixels.Width, w);
    ASSERT_EQ(pixels.Height, h);
    const TJPegDecoderComponent& first = decoder.FrameComponent(0);
    maxDiff = 0;
    int64_t sum = 0, n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TBGRA* p = pixels.PixelAt(x, y);
        ASSERT_EQ(p->A, 255);
        const uint8_t* q = &ref[(size_t(y) * w + x) * ch];
        int ours[3] = {p->R, p->G, p->B};
        if (luma) ours[0] = first.Samples[size_t(y) * first.BlocksAcross * 8 + x];
        for (int c = 0; c < (luma ? 1 : 3); ++c, ++n) {
          int d = std::abs(ours[c] - q[ch == 1 ? 0 : c]);
          maxDiff = std::max(maxDiff, d);
          sum += d;
        }
      }
    meanDiff = double(sum) / double(n);
  }

  fs::path Dir;
};

TEST_F(JPegDecoderTest, MatchesDjpeg) {
  if (!HaveTool("cjpeg") || !HaveTool("djpeg")) GTEST_SKIP() << "cjpeg/djpeg not installed";
  struct Case {
    int W, H, Channels;
    const char* Options;
    int Tolerance = 1;  // per sample; 2 where quality 100 leaves quantiser 1
  } cases[] = {
      {61, 45, 3, "-quality 90 -sample 2x2"},
      {64, 64, 3, "-quality 75 -sample 1x1"},
      {100, 37, 3, "-quality 50 -sample 2x1"},
      {33, 70, 3, "-quality 95 -sample 1x2"},
      {90, 70, 3, "-quality 85 -sample 4x1"},
      {77, 51, 1, "-quality 80 -grayscale"},
      {96, 80, 3, "-quality 90 -progressive"},
      {57, 43, 3, "-quality 70 -progressive -sample 1x1"},
      {57, 43, 1, "-quality 60 -progressive -grayscale"},
      {120, 66, 3, "-quality 85 -restart 1B"},
      {120, 66, 3, "-quality 85 -restart 1 -progressive"},
      {50, 50, 3, "-quality 100 -sample 1x1", 2},
      {40, 40, 1, "-quality 100 -grayscale", 2},
      {64, 48, 3, "-quality 40 -optimize"},
      {80, 60, 3, "-quality 90 -rgb"},
  };
  int i = 0;
  for (const Case& c : cases) {
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(Encode("in" + std::to_string(i), c.W, c.H, c.Channels, 17 + i, c.Options, jpg));
    int maxDiff;
    double mean;
    Compare(jpg, "-dct float", false, maxDiff, mean);
    // Grey and RGB samples agree within one level (two with quantiser 1,
    // where the 10-bit multipliers round most). A sample difference grows by
    // up to 1 + 1.772 in the YCbCr conversion, so colour gets two more levels.
    bool direct = c.Channels == 1 || std::string(c.Options).find("-rgb") != std::string::npos;
    EXPECT_LE(maxDiff, direct ? c.Tolerance : c.Tolerance + 2) << c.Options;
    EXPECT_LT(mean, 0.1) << c.Options;
    if (!direct) {
      // The luma alone (djpeg -grayscale keeps only the first component).
      Compare(jpg, "-dct float -grayscale", true, maxDiff, mean);
      EXPECT_LE(maxDiff, c.Tolerance) << c.Options << " luma";
    }
    ++i;
  }
}

// The file with its last scan broken (a band that starts past its end): the
// decode fails after every earlier scan has filled the planes.
std::vector<uint8_t> BreakLastScan(std::vector<uint8_t> bytes) {
  size_t last = 0;  // the last scan's start marker
  for (size_t at = 0; at + 1 < bytes.size(); ++at)
    if (bytes[at] == 0xFF && bytes[at + 1] == 0xDA) last = at;
  EXPECT_GT(last, 0u);
  const size_t band = last + 5 + 2 * size_t(bytes[last + 4]);
  bytes[band] = 60;
  bytes[band + 1] = 2;
  return bytes;
}

// The decoder keeps its block planes for the next decode on the same thread:
// files of other sizes, samplings and kinds decoded in turn must each give
// the pixels a first decode on a thread of its own gives.
TEST_F(JPegDecoderTest, KeptPlanesGiveTheSamePixelsAsFreshOnes) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  struct Case {
    int W, H, Channels;
    const char* Options;
  } cases[] = {
      {300, 200, 3, "-quality 90 -progressive"},
      {40, 30, 3, "-quality 80 -sample 1x1"},
      {300, 200, 3, "-quality 60 -sample 2x2"},
      {120, 250, 1, "-quality 85 -progressive -grayscale"},
      {310, 210, 3, "-quality 75 -progressive -sample 1x1"},
  };
  int i = 0;
  for (const Case& c : cases) {
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(Encode("kept" + std::to_string(i), c.W, c.H, c.Channels, 40 + i, c.Options, jpg));
    const std::vector<uint8_t> bytes = ReadFile(jpg);
    std::vector<uint8_t> fresh;
    std::thread([&] { fresh = DecodedRows(bytes); }).join();
    EXPECT_EQ(DecodedRows(bytes), fresh) << c.Options;
    ++i;
  }
  // A progressive decode that fails in its last scan gives back planes that
  // hold coefficients (those its transform clears come back as zeros): the
  // next progressive decode must not take them for cleared ones.
  fs::path jpg;
  ASSERT_NO_FATAL_FAILURE(Encode("kept-broken", 300, 200, 3, 40, "-quality 90 -progressive", jpg));
  const std::vector<uint8_t> bytes = ReadFile(jpg);
  std::vector<uint8_t> fresh;
  std::thread([&] { fresh = DecodedRows(bytes); }).join();
  EXPECT_THROW(DecodedRows(BreakLastScan(bytes)), EJPegError);
  EXPECT_EQ(DecodedRows(bytes), fresh) << "after a failed decode";
}

// New coefficient planes come zeroed and are not cleared again;
// kept ones are cleared where an earlier decode may have left coefficients.
// Each order of decodes on one thread must give the pixels of a decode on a
// thread of its own: new planes, kept ones, kept ones after a failed decode,
// a smaller picture in a plane a failed decode filled, then the larger one
// again. Grey files have one plane, so each decode takes the one before's;
// sizes with planes below and above a 2 MB huge page.
TEST_F(JPegDecoderTest, NewAndKeptPlanesGiveTheSamePixels) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  struct Case {
    int W, H, SmallW, SmallH, Channels;
    const char* Options;
  } cases[] = {
      {400, 300, 150, 90, 1, "-quality 90 -progressive -grayscale"},
      {1500, 1100, 700, 500, 1, "-quality 90 -progressive -grayscale"},
      {1500, 1100, 700, 500, 3, "-quality 85 -progressive"},
  };
  auto alone = [&](const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> rows;
    std::thread([&] { rows = DecodedRows(bytes); }).join();
    return rows;
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options + (" " + std::to_string(c.W)));
    fs::path big, small;
    ASSERT_NO_FATAL_FAILURE(
        Encode("planes" + std::to_string(i), c.W, c.H, c.Channels, 70 + i, c.Options, big));
    ASSERT_NO_FATAL_FAILURE(
        Encode("planes-small" + std::to_string(i), c.SmallW, c.SmallH, c.Channels, 80 + i, c.Options, small));
    const std::vector<uint8_t> bigBytes = ReadFile(big), smallBytes = ReadFile(small);
    const std::vector<uint8_t> bigRows = alone(bigBytes), smallRows = alone(smallBytes);
    FreeKeptJpegPlanes();
    EXPECT_EQ(DecodedRows(bigBytes), bigRows) << "new planes";
    EXPECT_EQ(DecodedRows(bigBytes), bigRows) << "kept planes";
    EXPECT_THROW(DecodedRows(BreakLastScan(bigBytes)), EJPegError);
    EXPECT_EQ(DecodedRows(bigBytes), bigRows) << "after a failed decode";
    EXPECT_THROW(DecodedRows(BreakLastScan(bigBytes)), EJPegError);
    EXPECT_EQ(DecodedRows(smallBytes), smallRows) << "smaller, after a failed decode";
    EXPECT_EQ(DecodedRows(bigBytes), bigRows) << "larger again";
    FreeKeptJpegPlanes();
    EXPECT_EQ(DecodedRows(smallBytes), smallRows) << "new planes, smaller";
    ++i;
  }
}

// Files whose one scan holds every component become pixels an MCU row at a
// time as the scan is decoded, and progressive files an MCU row at a time
// after their last scan; they must give the pixels of a decode that keeps
// the whole planes first, for every sampling, odd sizes, restart intervals
// and a file cut short in its scan. Blocks transformed in pairs (where the
// processor allows) must give the pixels of blocks transformed one by one,
// and refinement scans read by deposits those of the masked walk.
TEST_F(JPegDecoderTest, RowByRowConversionGivesTheWholePlanesPixels) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  // Successive approximation in several steps over split bands, every
  // component refined down to its last bit.
  const fs::path steps = Dir / "steps.txt";
  {
    std::ofstream f(steps);
    f << "0,1,2: 0-0, 0, 2;\n0: 1-5, 0, 3;\n0: 6-63, 0, 2;\n1: 1-63, 0, 1;\n2: 1-63, 0, 1;\n"
         "0: 1-5, 3, 2;\n0: 1-63, 2, 1;\n0,1,2: 0-0, 2, 1;\n0,1,2: 0-0, 1, 0;\n1: 1-63, 1, 0;\n"
         "2: 1-63, 1, 0;\n0: 1-63, 1, 0;\n";
  }
  const std::string stepped = "-scans '" + steps.string() + "' ";
  struct Case {
    int W, H, Channels;
    std::string Options;
    bool Cut;
  } cases[] = {
      {333, 217, 3, "-sample 2x2", false},
      {333, 217, 3, "-sample 2x1", false},
      {333, 217, 3, "-sample 1x2", false},
      {101, 37, 3, "-sample 1x1", false},
      {250, 61, 3, "-sample 4x1", false},
      {333, 217, 3, "-sample 2x2 -restart 1", true},
      {7, 5, 3, "-sample 2x2", false},
      {257, 131, 1, "-grayscale -restart 2", false},
      {120, 90, 1, "-grayscale", true},
      {90, 70, 3, "-rgb", false},
      // Progressive files are transformed and converted an MCU row at a time.
      {333, 217, 3, "-progressive -sample 2x2", false},
      {101, 37, 3, "-progressive -sample 1x1 -restart 1", true},
      {250, 61, 3, "-progressive -sample 1x2", false},
      {257, 131, 1, "-progressive -grayscale", true},
      {333, 217, 3, stepped + "-sample 2x2 -quality 95", false},
      {101, 37, 3, stepped + "-sample 1x1 -restart 1 -quality 98", true},
      {250, 61, 3, stepped + "-sample 4x1 -quality 100", false},
      {99, 173, 3, stepped + "-sample 2x1 -restart 2", false},
      // Quantisers of 1 (large coefficients) and coarse ones.
      {160, 96, 3, "-sample 1x1 -quality 100", false},
      {161, 97, 3, "-sample 2x2 -quality 3 -restart 3B", true},
  };
  auto decode = [](const std::vector<uint8_t>& bytes, bool keep, bool pairs = true, bool deposits = true) {
    TMemoryStream stream;
    Fill(stream, bytes);
    TPixels pixels;
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = keep;
    decoder.PairBlocks = pairs;
    decoder.DepositRefinement = deposits;
    decoder.Decode();
    return Rows(pixels);
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options);
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(Encode("rows" + std::to_string(i), c.W, c.H, c.Channels, 70 + i,
                                   std::string("-quality 85 ") + c.Options, jpg));
    std::vector<uint8_t> bytes = ReadFile(jpg);
    if (c.Cut) bytes.resize(bytes.size() * 2 / 3);
    const std::vector<uint8_t> streamed = decode(bytes, false);
    EXPECT_EQ(streamed.size(), size_t(c.W) * c.H * 4);
    EXPECT_EQ(streamed, decode(bytes, true));
    EXPECT_EQ(streamed, decode(bytes, false, false)) << "blocks one by one";
    EXPECT_EQ(streamed, decode(bytes, false, true, false)) << "refinement by the masked walk";
    JPegAllowAVX512(false);
    const std::vector<uint8_t> narrow = decode(bytes, false);
    JPegAllowAVX512(true);
    EXPECT_EQ(streamed, narrow) << "256-bit forms";
    ++i;
  }
}

// The colour pixels are the plain conversion of the decoded planes, to the
// byte, whichever fast way the sampling takes (chroma straight into the
// pixels, or its terms shared by rows): every sampling, sizes that are not
// whole MCUs, and one above the cache-bypass size.
TEST_F(JPegDecoderTest, ColourPixelsAreThePlainConversionOfThePlanes) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  struct Case {
    int W, H;
    const char* Sampling;
  } cases[] = {
      {101, 37, "1x1"}, {333, 61, "2x1"}, {61, 45, "2x2"}, {33, 70, "1x2"},
      {90, 23, "4x1"},  {7, 5, "1x1"},    {9, 3, "2x1"},   {2100, 2050, "1x1"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sampling);
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(Encode("plain" + std::to_string(i), c.W, c.H, 3, 90 + i,
                                   std::string("-quality 90 -sample ") + c.Sampling, jpg));
    TMemoryStream stream;
    Fill(stream, ReadFile(jpg));
    TPixels pixels;
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = true;
    decoder.Decode();
    ASSERT_EQ(decoder.FrameComponentCount(), 3);
    std::vector<uint8_t> planes[3];
    for (auto& plane : planes) plane.resize(size_t(c.W));
    std::vector<TBGRA> expected(size_t(c.W));
    for (int y = 0; y < c.H; ++y) {
      for (int k = 0; k < 3; ++k) {
        const TJPegDecoderComponent& comp = decoder.FrameComponent(k);
        const uint8_t* row = comp.Samples.data() + size_t(y / comp.UpV) * size_t(comp.BlocksAcross) * 8;
        for (int x = 0; x < c.W; ++x) planes[k][size_t(x)] = row[x / comp.UpH];
      }
      const uint8_t* rows[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
      JPegConvertRow(TJPegColorSpace::YCbCr, rows, c.W, expected.data());
      ASSERT_EQ(0, std::memcmp(expected.data(), pixels.ScanLine(y), size_t(c.W) * 4)) << "row " << y;
    }
    ++i;
  }
}

// A baseline file whose data runs out in its scan: at the end of the file,
// or (with restart intervals) at the next restart marker, reached early as
// half an interval's bytes are gone. The blocks its data reached are those
// of the whole file, to the byte; the blocks after it take no further
// coefficients, so they continue their component's last colour plainly
// (the interval after a restart marker decodes as before).
TEST_F(JPegDecoderTest, DataRunningOutEndsItsBlocksPlainly) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  struct Case {
    int Channels;
    const char* Options;
    int MCUWidth, MCUHeight;
    bool HalfInterval;  // else the file is cut at half its length
  } cases[] = {
      {3, "-sample 2x2", 16, 16, false},
      {3, "-sample 1x1", 8, 8, false},
      {1, "-grayscale", 8, 8, false},
      {3, "-sample 2x1 -restart 1", 16, 8, true},
  };
  const int w = 333, h = 217;
  auto decode = [](const std::vector<uint8_t>& bytes, TPixels& pixels) {
    TMemoryStream stream;
    Fill(stream, bytes);
    LoadJPegPixels(stream, pixels);
  };
  auto pixel = [](const TPixels& p, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(p.PixelAt(x, y));
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Options);
    fs::path jpg;
    ++i;
    ASSERT_NO_FATAL_FAILURE(Encode("spent" + std::to_string(i), w, h, c.Channels, 40 + i,
                                   std::string("-quality 90 ") + c.Options, jpg));
    const std::vector<uint8_t> bytes = ReadFile(jpg);
    TPixels whole, cut;
    decode(bytes, whole);
    std::vector<uint8_t> damaged = bytes;
    if (!c.HalfInterval) {
      damaged.resize(bytes.size() / 2);
    } else {
      // The second half of the interval after the sixth restart marker: MCU row 6.
      std::vector<size_t> markers;
      for (size_t at = 0; at + 1 < bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7) markers.push_back(at);
      ASSERT_GT(markers.size(), 8u);
      const size_t from = (markers[5] + markers[6]) / 2;
      damaged.erase(damaged.begin() + std::ptrdiff_t(from), damaged.begin() + std::ptrdiff_t(markers[6]));
    }
    decode(damaged, cut);
    ASSERT_EQ(cut.Width, w);
    ASSERT_EQ(cut.Height, h);
    int firstDiffering = h;
    for (int y = 0; y < h && firstDiffering == h; ++y)
      if (std::memcmp(cut.ScanLine(y), whole.ScanLine(y), size_t(w) * 4) != 0) firstDiffering = y;
    if (c.HalfInterval) {
      const int top = 6 * c.MCUHeight, bottom = 7 * c.MCUHeight;
      EXPECT_EQ(firstDiffering, top);
      // Every later MCU row is the whole file's, and the last MCU of the
      // damaged row (past where its data ended) is plain.
      for (int y = bottom; y < h; ++y)
        ASSERT_EQ(std::memcmp(cut.ScanLine(y), whole.ScanLine(y), size_t(w) * 4), 0) << "row " << y;
      for (int y = top; y < bottom; ++y)
        for (int x = (w - 1) / c.MCUWidth * c.MCUWidth; x < w; ++x)
          ASSERT_EQ(pixel(cut, x, y), pixel(cut, w - 1, top)) << x << ", " << y;
    } else {
      // The data reached well into the picture, and every row past the MCU
      // row it ended in is one plain colour.
      EXPECT_GT(firstDiffering, h / 4);
      const int plain = (firstDiffering / c.MCUHeight + 1) * c.MCUHeight;
      ASSERT_LT(plain, h);
      for (int y = plain; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(cut, x, y), pixel(cut, 0, plain)) << x << ", " << y;
    }
  }
}

// A progressive picture large enough that its coefficients go back to the
// system in steps as their rows become pixels (the bands do not end on the
// steps): a new picture, then the same picture decoded into again (whose
// pages are kept in use, with the kept planes the first decode gave back),
// must give the pixels of a decode that keeps the whole planes.
TEST_F(JPegDecoderTest, LargeProgressivePicturesGiveTheWholePlanesPixels) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  fs::path jpg;
  ASSERT_NO_FATAL_FAILURE(Encode("large", 1999, 1201, 3, 91, "-quality 80 -progressive -sample 2x2", jpg));
  const std::vector<uint8_t> bytes = ReadFile(jpg);
  auto decode = [&](TPixels& pixels, bool keep) {
    TMemoryStream stream;
    Fill(stream, bytes);
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = keep;
    decoder.Decode();
    return Rows(pixels);
  };
  TPixels whole, picture;
  const std::vector<uint8_t> expected = decode(whole, true);
  ASSERT_EQ(expected.size(), size_t(1999) * 1201 * 4);
  EXPECT_TRUE(decode(picture, false) == expected);
  EXPECT_TRUE(decode(picture, false) == expected);
  TPixels another;
  EXPECT_TRUE(decode(another, false) == expected);
}

// A file of one scan per component that ends after its first scan: the
// components no scan reached are mid-grey (so the pixels are the luma's
// grey), also when an earlier decode on the thread left other samples in
// the kept planes.
TEST_F(JPegDecoderTest, ComponentsNoScanReachedAreMidGrey) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  const fs::path in = Dir / "scans.ppm", jpg = Dir / "scans.jpg", script = Dir / "scans.txt";
  WritePNM(in, 48, 40, 3, MakePicture(48, 40, 3, 7));
  {
    std::ofstream f(script);
    f << "0;\n1;\n2;\n";
  }
  const std::string cmd = "cjpeg -quality 90 -scans '" + script.string() + "' -outfile '" + jpg.string() +
                          "' '" + in.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<uint8_t> bytes = ReadFile(jpg);
  // Cut at the second scan's start marker.
  size_t second = 0;
  for (size_t i = 0, found = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && ++found == 2) {
      second = i;
      break;
    }
  ASSERT_GT(second, 0u);
  bytes.resize(second);
  auto decode = [](const std::vector<uint8_t>& file, TPixels& pixels) {
    TMemoryStream stream;
    Fill(stream, file);
    LoadJPegPixels(stream, pixels);
  };
  // A whole colourful decode first, so the kept planes hold other samples.
  TPixels before, cut;
  decode(ReadFile(jpg), before);
  decode(bytes, cut);
  ASSERT_EQ(cut.Width, 48);
  int coloured = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 48; ++x) {
      const TBGRA p = *cut.PixelAt(x, y);
      coloured += p.R != p.G || p.G != p.B;
    }
  EXPECT_EQ(coloured, 0);
}

// Four-component files made by ImageMagick (YCCK, Adobe transform 2), and
// the same file with the transform set to 0 (plain CMYK). ImageMagick
// decodes them through libjpeg into ink values (255 minus the stored ones).
TEST_F(JPegDecoderTest, FourComponentsMatchImageMagick) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick not installed";
  const int w = 70, h = 45;
  fs::path in = Dir / "in.ppm", ycck = Dir / "ycck.jpg", cmyk = Dir / "cmyk.jpg";
  WritePNM(in, w, h, 3, MakePicture(w, h, 3, 5));
  std::string cmd = "convert '" + in.string() + "' -colorspace CMYK -quality 92 '" + ycck.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<uint8_t> bytes = ReadFile(ycck);
  auto adobe = std::search(bytes.begin(), bytes.end(), std::begin("Adobe"), std::end("Adobe") - 1);
  ASSERT_NE(adobe, bytes.end());
  ASSERT_EQ(adobe[11], 2);
  adobe[11] = 0;
  WriteFile(cmyk, bytes);

  for (const fs::path& file : {cmyk, ycck}) {
    fs::path raw = Dir / "ref.cmyk";
    cmd = "convert '" + file.string() + "' -depth 8 'cmyk:" + raw.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<uint8_t> ink = ReadFile(raw);
    ASSERT_EQ(ink.size(), size_t(w) * h * 4);
    TMemoryStream stream;
    Fill(stream, ReadFile(file));
    TPixels pixels;
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = true;  // the stored planes are compared too
    decoder.Decode();
    ASSERT_EQ(decoder.FrameComponentCount(), 4);
    int maxPlane = 0, maxColor = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* q = &ink[(size_t(y) * w + x) * 4];
        int stored[4];
        for (int c = 0; c < 4; ++c) stored[c] = 255 - q[c];
        if (file == cmyk)
          for (int c = 0; c < 4; ++c) {
            const TJPegDecoderComponent& comp = decoder.FrameComponent(c);
            int ours = comp.Samples[size_t(y) * comp.BlocksAcross * 8 + x];
            maxPlane = std::max(maxPlane, std::abs(ours - stored[c]));
          }
        const TBGRA* p = pixels.PixelAt(x, y);
        int ours[3] = {p->R, p->G, p->B};
        for (int c = 0; c < 3; ++c) {
          // libjpeg clamps a YCCK channel before the ink is taken; ours
          // clamps after, so those channels are not comparable.
          if (file == ycck && (stored[c] == 0 || stored[c] == 255)) continue;
          int expected = std::max(0, stored[c] - (255 - stored[3]));
          maxColor = std::max(maxColor, std::abs(ours[c] - expected));
        }
      }
    // Plain CMYK: each plane within one level, so C - (255 - K) within two.
    // YCCK: our conversion centres the inverted chroma on 128 where libjpeg
    // centres the plain chroma, which moves red and blue by up to 1.8 more;
    // a one-level chroma difference adds up to 1.8 again.
    if (file == cmyk) {
      EXPECT_LE(maxPlane, 1);
      EXPECT_LE(maxColor, 2);
    } else {
      EXPECT_LE(maxColor, 6);
    }
    // Made row by row as the scan goes, the same pixels.
    stream.SetPosition(0);
    TPixels streamed;
    LoadJPegPixels(stream, streamed);
    ASSERT_EQ(streamed.Width, w);
    for (int y = 0; y < h; ++y)
      ASSERT_EQ(0, std::memcmp(streamed.ScanLine(y), pixels.ScanLine(y), size_t(w) * 4)) << "row " << y;
  }
}

}  // namespace

namespace {

// Decodes Bytes reduced to the box; the decoder's chosen scale in Scale.
std::unique_ptr<TPixels> DecodeReduced(const std::vector<uint8_t>& bytes, int32_t boxWidth, int32_t boxHeight,
                                       int32_t& scale) {
  TMemoryStream stream;
  Fill(stream, bytes);
  auto pixels = std::make_unique<TPixels>();
  TJPegDecoder decoder(*pixels, stream);
  decoder.ReduceToWidth = boxWidth;
  decoder.ReduceToHeight = boxHeight;
  decoder.Decode();
  scale = decoder.Scale;
  return pixels;
}

}  // namespace

// A picture wanted only as a thumbnail is decoded at 1/2, 1/4 or 1/8 of its
// size (the size libjpeg's scaled decode gives), each pixel the mean of the
// square of pixels it stands for. Grey and full-chroma files match the
// full decode's means but where the full decode clips an overshoot at a hard
// edge; subsampled chroma is kept at its own reduced resolution, so those
// differ more at sharp colour edges, and a picture smaller than a block
// takes in the block's padding.
TEST_F(JPegDecoderTest, ReducedDecodesAreMeansOfTheFullDecode) {
  if (!HaveTool("cjpeg") || !HaveTool("djpeg")) GTEST_SKIP() << "cjpeg/djpeg not installed";
  struct Case {
    int W, H, Channels;
    const char* Options;
    int Largest;  // per sample, against the full decode's means
    double Mean;
  } cases[] = {
      {257, 131, 1, "-quality 85 -grayscale -restart 2", 24, 1.0},
      {101, 37, 1, "-quality 70 -progressive -grayscale", 24, 1.0},
      {301, 199, 3, "-quality 80 -sample 1x1", 24, 1.0},
      {333, 217, 3, "-quality 90 -sample 2x2", 160, 10.0},
      {250, 61, 3, "-quality 85 -sample 2x1", 160, 10.0},
      {333, 217, 3, "-quality 85 -progressive", 160, 10.0},
      {7, 5, 3, "-quality 90", 255, 40.0},
  };
  int i = 0;
  for (const Case& c : cases) {
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(
        Encode("reduced" + std::to_string(i), c.W, c.H, c.Channels, 90 + i, c.Options, jpg));
    const std::vector<uint8_t> bytes = ReadFile(jpg);
    int32_t full = 0;
    const auto whole = DecodeReduced(bytes, 0, 0, full);
    for (int denom : {2, 4, 8}) {
      SCOPED_TRACE(std::string(c.Options) + " at 1/" + std::to_string(denom));
      int w = 0, h = 0, ch = 0;
      Reference(jpg, "-scale 1/" + std::to_string(denom), w, h, ch);
      int32_t scale = 0;
      const auto ours = DecodeReduced(bytes, (c.W + denom - 1) / denom, (c.H + denom - 1) / denom, scale);
      EXPECT_EQ(scale, denom);
      ASSERT_EQ(ours->Width, w);
      ASSERT_EQ(ours->Height, h);
      int64_t sum = 0, n = 0;
      int largest = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The mean of the full pixels this one stands for (inside the picture).
          int total[3] = {}, count = 0;
          for (int fy = y * denom; fy < std::min(c.H, (y + 1) * denom); ++fy)
            for (int fx = x * denom; fx < std::min(c.W, (x + 1) * denom); ++fx, ++count) {
              const TBGRA* f = whole->PixelAt(fx, fy);
              total[0] += f->R, total[1] += f->G, total[2] += f->B;
            }
          const TBGRA* p = ours->PixelAt(x, y);
          const int mine[3] = {p->R, p->G, p->B};
          for (int k = 0; k < 3; ++k, ++n) {
            const int d = std::abs(mine[k] - (total[k] + count / 2) / count);
            largest = std::max(largest, d);
            sum += d;
          }
        }
      EXPECT_LE(largest, c.Largest);
      EXPECT_LT(double(sum) / double(n), c.Mean);
    }
    ++i;
  }
}

// The reduction is the largest that still covers the picture fitted into the
// box; a picture that fits already, or a box of 0, is decoded whole.
TEST_F(JPegDecoderTest, TheReductionCoversTheFittedSize) {
  if (!HaveTool("cjpeg")) GTEST_SKIP() << "cjpeg not installed";
  struct Case {
    int W, H, BoxW, BoxH, Scale, OutW, OutH;
  } cases[] = {
      {1600, 1200, 128, 96, 8, 200, 150},  {1000, 200, 128, 96, 4, 250, 50},
      {300, 150, 128, 96, 2, 150, 75},     {100, 80, 128, 96, 1, 100, 80},
      {1601, 1201, 200, 150, 8, 201, 151}, {640, 480, 0, 0, 1, 640, 480},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    fs::path jpg;
    ASSERT_NO_FATAL_FAILURE(Encode("fit" + std::to_string(i++), c.W, c.H, 3, 5, "-quality 75", jpg));
    int32_t scale = 0;
    const auto ours = DecodeReduced(ReadFile(jpg), c.BoxW, c.BoxH, scale);
    EXPECT_EQ(scale, c.Scale);
    EXPECT_EQ(ours->Width, c.OutW);
    EXPECT_EQ(ours->Height, c.OutH);
  }
}
