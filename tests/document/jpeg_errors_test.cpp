// The JPEG decoder's tables, colour conversion and its errors on damaged
// files, over small files made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/formats/jpeg_color.h"
#include "document/formats/jpeg_decoder.h"
#include "document/formats/jpeg_idct.h"
#include "foundation/error_messages.h"
#include "foundation/texts/txt_consts.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/support/test_folders.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The parts of a small baseline file: one 8 x 8 grey component whose one
// block is DC 0 and an end of block (every code is a single 0 bit).
struct TMiniJPeg {
  Bytes DQT = {0xFF, 0xDB, 0, 67, 0x00};
  Bytes SOF = {0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  Bytes DHT = {0xFF, 0xC4, 0, 38};  // DC table 0, then AC table 0
  Bytes SOS = {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 63, 0};
  Bytes Data = {0x3F};  // "0" DC size 0, "0" end of block, padding ones
  Bytes Tail = {0xFF, 0xD9};

  TMiniJPeg() {
    DQT.insert(DQT.end(), 64, 1);
    for (uint8_t tableClass : {0x00, 0x10}) {
      DHT.push_back(tableClass);
      DHT.push_back(1);  // one code of length 1 ...
      DHT.insert(DHT.end(), 15, 0);
      DHT.push_back(0);  // ... for symbol 0
    }
  }
  Bytes File() const {
    Bytes b = {0xFF, 0xD8};
    for (const Bytes* part : {&DQT, &SOF, &DHT, &SOS, &Data, &Tail})
      b.insert(b.end(), part->begin(), part->end());
    return b;
  }
};

void Decode(const Bytes& bytes, TPixels& pixels) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
  stream.SetPosition(0);
  LoadJPegPixels(stream, pixels);
}

std::string DecodeError(const Bytes& bytes, std::string* reason = nullptr) {
  TPixels pixels;
  try {
    Decode(bytes, pixels);
  } catch (const EJPegError& e) {
    if (reason) *reason = e.Reason;
    return e.Message;
  }
  return "";
}

class JPegFileTest : public testing::Test {
 protected:
  void SetUp() override {
    if (txtLoadFormatError.empty()) InitializeTextTables();
  }
  std::string FormatError() const { return FormatText(txtLoadFormatError, "the JPEG picture is damaged"); }
  std::string NotJPegError() const { return FormatText(txtLoadFormatError, "not a JPEG picture"); }
};

TEST_F(JPegFileTest, SmallFileDecodesToMidGrey) {
  TPixels pixels;
  Decode(TMiniJPeg().File(), pixels);
  ASSERT_EQ(pixels.Width, 8);
  ASSERT_EQ(pixels.Height, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(*pixels.PixelAt(x, y), (TBGRA{128, 128, 128, 255}));
}

TEST_F(JPegFileTest, CutScanIsFinishedPlainly) {
  TMiniJPeg j;
  j.SOF[5] = 0;
  j.SOF[6] = 40;  // 40 rows, but the data holds one block
  j.Tail.clear();
  TPixels pixels;
  Decode(j.File(), pixels);
  EXPECT_EQ(pixels.Height, 40);
  EXPECT_EQ(*pixels.PixelAt(3, 39), (TBGRA{128, 128, 128, 255}));
}

TEST_F(JPegFileTest, DamagedFilesGiveTheirErrors) {
  struct Case {
    const char* Name;
    void (*Damage)(TMiniJPeg&);
    std::string Message;      // "" = the load-format error
    std::string Reason = "";  // the check that fired, where messages are shared
  };
  const std::vector<Case> cases = {
      {"no scan", [](TMiniJPeg& j) { j.SOS.clear(), j.Data.clear(); }, "", "no scan"},
      {"no frame", [](TMiniJPeg& j) { j.SOF.clear(); }, "Invalid ComponentIndex", "scan component count"},
      {"zero width", [](TMiniJPeg& j) { j.SOF[7] = j.SOF[8] = 0; }, "", "empty frame"},
      {"second frame", [](TMiniJPeg& j) { j.DHT.insert(j.DHT.begin(), j.SOF.begin(), j.SOF.end()); }, "",
       "second frame"},
      {"huffman index", [](TMiniJPeg& j) { j.DHT[4] = 0x04; }, "Huffman table index out of range"},
      {"quantisation index", [](TMiniJPeg& j) { j.DQT[4] = 0x04; }, "Quantization Table Index out of range"},
      {"precision", [](TMiniJPeg& j) { j.DQT[4] = 0x20; }, "Invalid table precision"},
      {"zero quantiser", [](TMiniJPeg& j) { j.DQT[30] = 0; },
       "Quantization table is containing a zero value"},
      {"frame table index", [](TMiniJPeg& j) { j.SOF[12] = 4; }, "Bad Quantization Table Index"},
      {"undefined quantisation", [](TMiniJPeg& j) { j.SOF[12] = 1; }, "Wrong QuantizationTable"},
      {"scan component", [](TMiniJPeg& j) { j.SOS[5] = 7; }, "Invalid ComponentIndex",
       "scan component not in the frame"},
      {"scan count 0", [](TMiniJPeg& j) { j.SOS[4] = 0; }, "Invalid ComponentIndex"},
      {"scan count 5", [](TMiniJPeg& j) { j.SOS[4] = 5; }, "Invalid ComponentIndex"},
      {"table indexes", [](TMiniJPeg& j) { j.SOS[6] = 0x40; }, "Invalid table indexes"},
      {"missing DC table", [](TMiniJPeg& j) { j.SOS[6] = 0x10; }, "Wrong DCTable", "sequential scan"},
      {"missing AC table", [](TMiniJPeg& j) { j.SOS[6] = 0x01; }, "Wrong ACTable", "sequential scan"},
      {"sampling 0", [](TMiniJPeg& j) { j.SOF[11] = 0x01; }, "Invalid sampling factors",
       "factor out of 1..4"},
      {"sampling 5", [](TMiniJPeg& j) { j.SOF[11] = 0x51; }, "Invalid sampling factors"},
      {"DC size 20", [](TMiniJPeg& j) { j.DHT[21] = 20; }, "Invalid Huffman code"},
      {"progressive Se 64",
       [](TMiniJPeg& j) {
         j.SOF[1] = 0xC2;
         j.SOS[7] = 1, j.SOS[8] = 64;
       },
       "Invalid spectral selection"},
      {"progressive DC with AC",
       [](TMiniJPeg& j) {
         j.SOF[1] = 0xC2;
         j.SOS[8] = 5;
       },
       "Invalid spectral selection"},
  };
  for (const Case& c : cases) {
    TMiniJPeg j;
    c.Damage(j);
    std::string reason;
    EXPECT_EQ(DecodeError(j.File(), &reason), c.Message.empty() ? FormatError() : c.Message) << c.Name;
    if (!c.Reason.empty()) {
      EXPECT_EQ(reason, c.Reason) << c.Name;
    }
  }
  EXPECT_EQ(DecodeError({}), NotJPegError());
  EXPECT_EQ(DecodeError({'G', 'I', 'F', '8', '9', 'a', 0, 0}), NotJPegError());
}

// Files of a coding this decoder does not read say which coding it is, not
// that a scan has no frame.
TEST_F(JPegFileTest, UnreadCodingsAreRefusedByName) {
  const std::string arithmetic = "Arithmetic-coded JPEG pictures are not supported.";
  const std::string lossless = "Lossless JPEG pictures are not supported.";
  const std::string hierarchical = "Hierarchical JPEG pictures are not supported.";
  const struct {
    uint8_t Marker;
    const std::string& Message;
  } cases[] = {{0xC3, lossless},     {0xC5, hierarchical}, {0xC6, hierarchical},
               {0xC7, hierarchical}, {0xC9, arithmetic},   {0xCA, arithmetic},
               {0xCB, arithmetic},   {0xCD, arithmetic},   {0xCF, arithmetic}};
  for (const auto& c : cases) {
    TMiniJPeg j;
    j.SOF[1] = c.Marker;
    EXPECT_EQ(DecodeError(j.File()), c.Message) << std::hex << int(c.Marker);
  }
  // A hierarchical file starts its frames with a DHP segment, whose layout is a frame header's.
  TMiniJPeg j;
  Bytes dhp = j.SOF;
  dhp[1] = 0xDE;
  j.DQT.insert(j.DQT.end(), dhp.begin(), dhp.end());
  EXPECT_EQ(DecodeError(j.File()), hierarchical);
}

// The codes of those codings are refused only as markers, right after an
// $FF: inside a segment of no kind read here they are bytes skipped one by
// one, and the file decodes.
TEST_F(JPegFileTest, UnreadCodingsAreOnlyRefusedAsMarkers) {
  TMiniJPeg j;
  j.DQT.insert(j.DQT.end(), {0xFF, 0xF0, 0, 15, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF,
                             0xDE, 0x12, 0xC3});
  EXPECT_EQ(DecodeError(j.File()), "");
  // After fill bytes a code is still a marker.
  j = TMiniJPeg();
  j.DQT.insert(j.DQT.end(), {0xFF, 0xFF, 0xC3});
  EXPECT_EQ(DecodeError(j.File()), "Lossless JPEG pictures are not supported.");
}

// Entropy data of blocks coded with TLargeDCJPeg's tables, one DC magnitude
// a block then its end: byte-stuffed and padded with ones.
Bytes LargeDCData(std::initializer_list<uint16_t> magnitudes) {
  Bytes out;
  uint32_t byte = 0;
  int32_t bits = 0;
  auto put = [&](uint32_t v, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i) {
      byte = byte << 1 | ((v >> i) & 1);
      if (++bits < 8) continue;
      out.push_back(uint8_t(byte));
      if (byte == 0xFF) out.push_back(0);
      byte = 0, bits = 0;
    }
  };
  for (uint16_t m : magnitudes) put(0, 1), put(m, 15), put(0, 1);
  while (bits) put(1, 1);
  return out;
}

// A 16 x 8 picture whose DC code "0" stands for 15 magnitude bits, so that
// a block's data can hold any bytes.
struct TLargeDCJPeg : TMiniJPeg {
  explicit TLargeDCJPeg(int32_t components = 1) {
    DHT[21] = 15;
    SOF[8] = 16;
    if (components == 3) {
      SOF = {0xFF, 0xC0, 0, 17, 8, 0, 8, 0, 16, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
      SOS = {0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0};
    }
  }
};

// A second scan is decoded as the first: its blocks replace the first
// scan's, and its data is not read as markers. The second scan's data holds
// an $FF (stuffed) and, two bytes on, $DA. With DC values of 16639 and then
// -15692 it is white beside black; the first scan's -32767 then 0 gave black
// beside mid-grey.
TEST_F(JPegFileTest, ALaterScanIsDecodedToo) {
  TLargeDCJPeg j;
  const Bytes first = LargeDCData({0, 32767}), second = LargeDCData({16639, 436});
  ASSERT_EQ(second, (Bytes{0x40, 0xFF, 0x00, 0x00, 0xDA, 0x3F}));
  j.Data = first;
  j.Data.insert(j.Data.end(), j.SOS.begin(), j.SOS.end());
  j.Data.insert(j.Data.end(), second.begin(), second.end());
  for (bool keepPlanes : {false, true}) {
    SCOPED_TRACE(keepPlanes ? "samples kept" : "rows made as decoded");
    TMemoryStream stream;
    const Bytes file = j.File();
    stream.WriteBuffer(file.data(), int32_t(file.size()));
    stream.SetPosition(0);
    TPixels pixels;
    TJPegDecoder decoder(pixels, stream);
    decoder.KeepPlanes = keepPlanes;
    try {
      decoder.Decode();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message;
      continue;
    }
    EXPECT_EQ(decoder.ScanCount, 2);
    ASSERT_EQ(pixels.Width, 16);
    EXPECT_EQ(*pixels.PixelAt(3, 3), (TBGRA{255, 255, 255, 255}));
    EXPECT_EQ(*pixels.PixelAt(12, 3), (TBGRA{0, 0, 0, 255}));
  }
}

// A later scan of some components of a picture made row by row as its first
// scan came: that scan's data is read through, and the picture stays.
TEST_F(JPegFileTest, ALaterScanOfSomeComponentsIsReadThrough) {
  TLargeDCJPeg j(3);
  j.Data = LargeDCData({16384, 16384, 16384, 16383, 16383, 16383});
  TPixels before;
  Decode(j.File(), before);
  const Bytes part = {0xFF, 0xDA, 0, 8, 1, 2, 0x00, 0, 63, 0}, second = LargeDCData({16639, 436});
  j.Data.insert(j.Data.end(), part.begin(), part.end());
  j.Data.insert(j.Data.end(), second.begin(), second.end());
  TPixels after;
  EXPECT_EQ(DecodeError(j.File()), "");
  Decode(j.File(), after);
  ASSERT_EQ(after.Width, 16);
  for (int32_t x : {3, 12}) EXPECT_EQ(*after.PixelAt(x, 3), *before.PixelAt(x, 3)) << x;
}

TEST_F(JPegFileTest, SizeLimitIsTestedFirst) {
  TMiniJPeg j;
  j.SOF[5] = j.SOF[6] = j.SOF[7] = j.SOF[8] = 0xFF;
  EXPECT_NE(DecodeError(j.File()).find("65535 x 65535"), std::string::npos);
  j.SOF[5] = 0x40, j.SOF[6] = 0x01;  // 16385 rows
  EXPECT_NE(DecodeError(j.File()).find("16385"), std::string::npos);
}

// A progressive DC scan walks every block even when its data is empty, so a
// few bytes a scan repeated over a large frame once cost minutes. The walks
// are bounded by the frame and the file's size: the large frame is refused,
// a small frame with as many scans (a few blocks each) and a large one with
// a handful still decode.
TEST_F(JPegFileTest, EmptyScansRepeatedOverAFrameAreBounded) {
  struct Case {
    int32_t Side;
    int32_t Scans;
    bool Refused;
  };
  const Case cases[] = {{2048, 3000, true}, {64, 3000, false}, {2048, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Side << " x " << c.Side << ", " << c.Scans << " scans");
    TMiniJPeg j;
    j.SOF[1] = 0xC2;
    j.SOF[5] = j.SOF[7] = uint8_t(c.Side >> 8);
    j.SOF[6] = j.SOF[8] = uint8_t(c.Side);
    const Bytes dcScan = {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, 0};
    j.SOS.clear();
    for (int32_t i = 0; i < c.Scans; ++i) j.SOS.insert(j.SOS.end(), dcScan.begin(), dcScan.end());
    j.Data.clear();
    std::string reason;
    const std::string error = DecodeError(j.File(), &reason);
    if (c.Refused) {
      EXPECT_NE(error.find("more scans"), std::string::npos) << error;
      EXPECT_EQ(reason, "block walks for the file's size");
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

TEST_F(JPegFileTest, ThreeComponentsUnevenSamplingIsRefused) {
  // Luma 3 x 1 with chroma 2 x 1 does not divide into whole pixels.
  TMiniJPeg j;
  j.SOF = {0xFF, 0xC0, 0, 17, 8, 0, 8, 0, 8, 3, 1, 0x31, 0, 2, 0x21, 0, 3, 0x11, 0};
  std::string reason;
  EXPECT_EQ(DecodeError(j.File(), &reason), "Invalid sampling factors");
  EXPECT_EQ(reason, "factor not dividing the largest");
}

TEST(JPegTables, SixteenBitQuantisersAreTakenAsTheyAre) {
  Bytes body;
  const uint16_t values[] = {1, 255, 256, 257, 65280};
  for (int i = 0; i < 64; ++i) {
    uint16_t v = values[i % 5];
    body.push_back(uint8_t(v >> 8));
    body.push_back(uint8_t(v));
  }
  TJPegSegment s{body.data(), int32_t(body.size()), 0};
  TJPegDecoderQuantizationTable table;
  table.Read(s, 1);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(table.Quantizers[i], values[i % 5]) << i;
}

TEST(JPegTables, OnlyDCBlockGivesFlatSamples) {
  TJPegDecoderQuantizationTable table;
  uint16_t q[64];
  for (uint16_t& v : q) v = 16;
  table.SetQuantizers(q);
  int16_t block[64] = {};
  uint8_t out[64];
  JPegTransformBlock(block, table.Multipliers, out, 8);
  for (uint8_t v : out) EXPECT_EQ(v, 128);
  block[0] = 10;  // 10 * 16 / 8 = 20 above mid grey
  JPegTransformBlock(block, table.Multipliers, out, 8);
  for (uint8_t v : out) EXPECT_EQ(v, 148);
}

// Coefficients of a damaged file at the 16-bit extremes with the largest
// quantisers take the wide arithmetic (the sanitizer build checks it).
TEST(JPegTables, ExtremeCoefficientsStayInRange) {
  TJPegDecoderQuantizationTable table;
  uint16_t q[64];
  for (uint16_t& v : q) v = 255;
  table.SetQuantizers(q);
  int16_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = int16_t(i % 3 ? 32767 : -32768);
  uint8_t out[64];
  JPegTransformBlock(block, table.Multipliers, out, 8);
  block[0] = 40;  // 40 * 255 / 8 above mid grey: clamped white
  for (int i = 1; i < 64; ++i) block[i] = 0;
  JPegTransformBlock(block, table.Multipliers, out, 8);
  EXPECT_EQ(out[63], 255);
}

TEST(JPegColor, ConversionsOfSinglePixels) {
  struct Case {
    TJPegColorSpace Space;
    uint8_t In[4];
    TBGRA Out;
  } cases[] = {
      {TJPegColorSpace::YCbCr, {128, 128, 128}, {128, 128, 128, 255}},
      {TJPegColorSpace::YCbCr, {255, 128, 255}, {255, 164, 255, 255}},
      {TJPegColorSpace::YCbCr, {100, 200, 50}, {228, 131, 0, 255}},
      {TJPegColorSpace::RGB, {200, 10, 20}, {20, 10, 200, 255}},
      {TJPegColorSpace::Grey, {77}, {77, 77, 77, 255}},
      {TJPegColorSpace::CMYK, {10, 20, 30, 255}, {30, 20, 10, 255}},
      {TJPegColorSpace::CMYK, {200, 100, 50, 155}, {0, 0, 100, 255}},
      {TJPegColorSpace::YCCK, {127, 127, 127, 255}, {128, 128, 128, 255}},
  };
  for (const Case& c : cases) {
    const uint8_t* rows[4] = {&c.In[0], &c.In[1], &c.In[2], &c.In[3]};
    TBGRA out;
    JPegConvertRow(c.Space, rows, 1, &out);
    EXPECT_EQ(out, c.Out) << int(c.Space) << " " << int(c.In[0]);
  }
}

TEST(JPegColor, UpsamplingRepeatsSamples) {
  const uint8_t row[] = {1, 2, 3};
  uint8_t out[8];
  JPegUpsampleRow(row, 2, 5, out);
  EXPECT_EQ(Bytes(out, out + 5), (Bytes{1, 1, 2, 2, 3}));
  JPegUpsampleRow(row, 3, 8, out);
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 1, 1, 2, 2, 2, 3, 3}));
}

// The inputs the fuzzer keeps, each with what it gives: the picture's size,
// or how its refusal starts. Every file of the folder is checked.
TEST_F(JPegFileTest, KeptFuzzInputsGiveTheirOutcomes) {
  struct TOutcome {
    const char* Name;
    int32_t Width, Height;  // 0: refused
    const char* Refusal;
  };
  const TOutcome outcomes[] = {
      {"baseline420.jpg", 24, 16, ""},
      {"cut_baseline.jpg", 0, 0,
       "The file is damaged or not in a known format: the JPEG picture is damaged."},
      {"damaged_progressive.jpg", 0, 0, "Invalid spectral selection"},
      {"grey_restart.jpg", 24, 16, ""},
      {"huge_header_few_bytes.jpg", 0, 0, "The picture would need 1025 MB of memory, more than a file"},
      {"large_header_few_bytes.jpg", 4000, 3000, ""},
      {"many_empty_scans.jpg", 0, 0, "The picture has more scans (47) than a file of its size may take."},
      {"progressive.jpg", 24, 16, ""},
      {"progressive444_restart.jpg", 24, 16, ""},
      {"ycck.jpg", 24, 16, ""},
  };
  const std::filesystem::path dir = std::filesystem::path(TestSourceDir()) / "fuzz/corpus/jpeg";
  size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const TOutcome* outcome = nullptr;
    for (const TOutcome& o : outcomes)
      if (name == o.Name) outcome = &o;
    std::ifstream f(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(f)), {});
    TPixels pixels;
    std::string error;
    try {
      Decode(bytes, pixels);
    } catch (const Exception& e) {
      error = e.Message;
    }
    if (!outcome) {
      ADD_FAILURE() << "no outcome is given for this input";
      continue;
    }
    ++checked;
    if (outcome->Width == 0) {
      EXPECT_TRUE(error.starts_with(outcome->Refusal)) << error;
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(pixels.Width, outcome->Width);
      EXPECT_EQ(pixels.Height, outcome->Height);
    }
  }
  EXPECT_EQ(checked, std::size(outcomes));
}

}  // namespace
