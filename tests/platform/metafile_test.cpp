#include "platform/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "platform/streams.h"
#include "tests/support/rectangle_metafile.h"
#include "tests/support/test_folders.h"

namespace {

// Little-endian record builders.
struct TBytes {
  std::vector<uint8_t> Data;
  TBytes& U16(uint32_t v) {
    Data.push_back(uint8_t(v)), Data.push_back(uint8_t(v >> 8));
    return *this;
  }
  TBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  size_t Size() const { return Data.size(); }
};

// A WMF record: size in words, function, parameters (16-bit words).
void WmfRecord(TBytes& out, uint16_t function, std::vector<uint16_t> words) {
  out.U32(uint32_t(3 + words.size())).U16(function);
  for (uint16_t w : words) out.U16(w);
}

// A placeable WMF of 100 x 100 logical units at Inch units per inch holding
// Records and the end record.
std::vector<uint8_t> PlaceableWmf(TBytes records, int16_t inch = 96) {
  WmfRecord(records, 0x0000, {});
  TBytes file;
  file.U32(0x9AC6CDD7).U16(0).U16(0).U16(0).U16(100).U16(100).U16(uint16_t(inch)).U32(0).U16(0);
  // Standard header: type 1, 9 words, version 0x300, size, objects, max record, 0.
  file.U16(1).U16(9).U16(0x300).U32(uint32_t((18 + records.Size()) / 2)).U16(2).U32(8).U16(0);
  file.Data.insert(file.Data.end(), records.Data.begin(), records.Data.end());
  return file.Data;
}

// A placeable WMF, 100 x 100 logical units at 96 per inch, with a red
// rectangle (10, 10)-(50, 50) and no pen.
std::vector<uint8_t> RectangleWmf(int16_t inch = 96) {
  TBytes records;
  WmfRecord(records, 0x020B, {0, 0});                  // window origin
  WmfRecord(records, 0x020C, {100, 100});              // window extent (y, x)
  WmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0});  // solid brush, red
  WmfRecord(records, 0x012D, {0});
  WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});  // null pen
  WmfRecord(records, 0x012D, {1});
  WmfRecord(records, 0x041B, {50, 50, 10, 10});  // rectangle: bottom, right, top, left
  return PlaceableWmf(records, inch);
}

// An EMF whose frame is 100 x 100 device pixels, with a blue rectangle
// (20, 20)-(60, 60) and the stock null pen, followed by Extra records.
std::vector<uint8_t> RectangleEmf(const std::vector<uint8_t>& extra = {}) {
  TBytes r;
  r.U32(1).U32(88);                                      // header
  r.U32(0).U32(0).U32(99).U32(99);                       // bounds
  r.U32(0).U32(0).U32(10000).U32(10000);                 // frame, 0.01 mm
  r.U32(0x464D4520).U32(0x10000).U32(0).U32(0);          // signature, version, bytes, records
  r.U16(3).U16(0).U32(0).U32(0).U32(0);                  // handles, reserved, description, palette
  r.U32(1000).U32(1000).U32(1000).U32(1000);             // device in pixels and millimetres
  r.U32(39).U32(24).U32(1).U32(0).U32(0xFF0000).U32(0);  // brush 1: solid blue
  r.U32(37).U32(12).U32(1);                              // select it
  r.U32(37).U32(12).U32(0x80000008);                     // stock null pen
  r.U32(43).U32(24).U32(20).U32(20).U32(60).U32(60);     // rectangle
  r.Data.insert(r.Data.end(), extra.begin(), extra.end());
  r.U32(14).U32(20).U32(0).U32(0).U32(20);  // end of file
  return r.Data;
}

std::unique_ptr<TMetafile> Load(const std::vector<uint8_t>& bytes) {
  return test_support::MetafileOf(std::string(bytes.begin(), bytes.end()));
}

struct TTarget {
  explicit TTarget(int32_t size) : Size(size), Pixels(size_t(size) * size, 0xFFFFFFFF) {}
  TSurface Surface() { return TSurface{reinterpret_cast<uint8_t*>(Pixels.data()), Size, Size}; }
  uint32_t At(int32_t x, int32_t y) const { return Pixels[size_t(Size - 1 - y) * Size + x]; }
  int32_t Size;
  std::vector<uint32_t> Pixels;
};

TEST(Metafile, PlaceableWmfPlaysIntoTheTargetRectangle) {
  std::unique_ptr<TMetafile> metafile = Load(RectangleWmf());
  EXPECT_FALSE(metafile->IsEmf());
  EXPECT_EQ(metafile->MMWidth(), 2646);  // 100 units at 96 per inch
  TTarget target(100);
  TCanvas canvas(target.Surface());
  canvas.Draw(0, 0, metafile.get());  // at its own size: 100 x 100 at 96 ppi
  canvas.Flush();
  EXPECT_EQ(target.At(30, 30), 0xFFFF0000u);
  EXPECT_EQ(target.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(target.At(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(target.At(55, 30), 0xFFFFFFFFu);

  TTarget half(100);
  TCanvas small(half.Surface());
  small.StretchDraw(TRect{50, 0, 100, 50}, metafile.get());
  small.Flush();
  EXPECT_EQ(half.At(65, 15), 0xFFFF0000u);
  EXPECT_EQ(half.At(30, 15), 0xFFFFFFFFu);
  EXPECT_EQ(half.At(65, 60), 0xFFFFFFFFu);
}

// A new WMF object takes the lowest free handle, and finding it stays quick
// with the table full: tens of thousands of objects made one after another
// once took seconds to play.
TEST(Metafile, WmfObjectsTakeTheLowestFreeHandleQuickly) {
  TBytes records;
  WmfRecord(records, 0x020B, {0, 0});
  WmfRecord(records, 0x020C, {100, 100});
  WmfRecord(records, 0x02FC, {0, 0x00FF, 0x0000, 0});  // 0: red brush
  WmfRecord(records, 0x02FC, {0, 0xFF00, 0x0000, 0});  // 1: blue brush
  // Null pens, past what the table holds.
  for (int32_t i = 0; i < 70000; ++i) WmfRecord(records, 0x02FA, {5, 0, 0, 0, 0});
  WmfRecord(records, 0x01F0, {1});                     // delete the blue brush
  WmfRecord(records, 0x02FC, {0, 0xFF00, 0x0000, 0});  // 1 again: green brush
  WmfRecord(records, 0x012D, {1});
  WmfRecord(records, 0x012D, {2});  // a null pen
  WmfRecord(records, 0x041B, {50, 50, 10, 10});
  std::unique_ptr<TMetafile> metafile = Load(PlaceableWmf(records));
  TTarget target(100);
  TCanvas canvas(target.Surface());
  const auto start = std::chrono::steady_clock::now();
  canvas.Draw(0, 0, metafile.get());
  canvas.Flush();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
  EXPECT_EQ(target.At(30, 30), 0xFF00FF00u);
}

TEST(Metafile, EmfPlaysWithStockObjectsAndItsFrame) {
  std::unique_ptr<TMetafile> metafile = Load(RectangleEmf());
  EXPECT_TRUE(metafile->IsEmf());
  EXPECT_EQ(metafile->MMWidth(), 10000);
  TTarget target(100);
  TCanvas canvas(target.Surface());
  canvas.StretchDraw(TRect{0, 0, 100, 100}, metafile.get());
  canvas.Flush();
  EXPECT_EQ(target.At(40, 40), 0xFF0000FFu);
  EXPECT_EQ(target.At(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(target.At(70, 40), 0xFFFFFFFFu);
}

TEST(Metafile, PicturesKnowMetafileExtensions) {
  for (const char* extension : {"wmf", "EMF"}) {
    const TFileFormat* format = TPicture::FindFileFormat(extension);
    ASSERT_NE(format, nullptr) << extension;
    EXPECT_NE(dynamic_cast<TMetafile*>(format->Factory().get()), nullptr);
  }
}

TEST(Metafile, SaveAndLoadKeepTheData) {
  std::unique_ptr<TMetafile> metafile = Load(RectangleWmf(1440));
  TMemoryStream stream;
  metafile->SaveToStream(stream);
  stream.SetPosition(0);
  TMetafile copy;
  copy.LoadFromStream(stream);
  EXPECT_EQ(copy.Data(), metafile->Data());
  EXPECT_EQ(copy.MMWidth(), metafile->MMWidth());
  TMetafile assigned;
  assigned.Assign(&copy);
  EXPECT_EQ(assigned.Width(), copy.Width());
}

TEST(Metafile, RecordsThatDoNotFitAreRefusedOrSkipped) {
  auto load = [](std::vector<uint8_t> bytes) { Load(bytes); };
  // A record whose size runs past the data: refused when read.
  std::vector<uint8_t> wmf = RectangleWmf();
  wmf[22 + 18] = 0xFF;  // first record's size
  EXPECT_THROW(load(wmf), EInvalidGraphic);
  std::vector<uint8_t> emf = RectangleEmf();
  emf[88 + 4] = 0xF0;
  EXPECT_THROW(load(emf), EInvalidGraphic);
  EXPECT_THROW(load(std::vector<uint8_t>(40, 0)), EInvalidGraphic);
  EXPECT_THROW(load(std::vector<uint8_t>(3, 0)), EInvalidGraphic);

  // Records too short for what they claim (a polygon of a million points, a
  // text far beyond its record, a bitmap with a lying header) are skipped.
  TBytes extra;
  extra.U32(3).U32(28).U32(0).U32(0).U32(0).U32(0).U32(1000000);  // polygon
  extra.U32(84).U32(76);
  for (int i = 0; i < 7; ++i) extra.U32(0);
  extra.U32(10).U32(10).U32(500).U32(0xFFFFFF00).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
  extra.U32(81).U32(80);
  for (int i = 0; i < 4; ++i) extra.U32(0);
  extra.U32(0)
      .U32(0)
      .U32(0)
      .U32(0)
      .U32(4)
      .U32(4)
      .U32(80)
      .U32(40)
      .U32(80)
      .U32(64)
      .U32(0)
      .U32(0xCC0020)
      .U32(4)
      .U32(4);
  std::unique_ptr<TMetafile> metafile = Load(RectangleEmf(extra.Data));
  TTarget target(100);
  TCanvas canvas(target.Surface());
  canvas.StretchDraw(TRect{0, 0, 100, 100}, metafile.get());
  canvas.Flush();
  EXPECT_EQ(target.At(40, 40), 0xFF0000FFu);  // what came before still drew
}

TEST(Metafile, TextAndLinesDraw) {
  TBytes extra;
  extra.U32(24).U32(12).U32(0x000000);    // text colour black
  extra.U32(18).U32(12).U32(1);           // transparent background
  extra.U32(37).U32(12).U32(0x80000007);  // stock black pen
  extra.U32(27).U32(16).U32(5).U32(90);   // move to
  extra.U32(54).U32(16).U32(95).U32(90);  // line to
  // ExtTextOutW "Hi" at (5, 65), text aligned top-left.
  extra.U32(84).U32(80);
  for (int i = 0; i < 4; ++i) extra.U32(0);
  extra.U32(1).U32(0).U32(0);                  // graphics mode, scales
  extra.U32(5).U32(65).U32(2).U32(76).U32(0);  // reference, chars, string offset, options
  extra.U32(0).U32(0).U32(0).U32(0).U32(0);    // rectangle, dx offset
  extra.U16('H').U16('i');
  std::unique_ptr<TMetafile> metafile = Load(RectangleEmf(extra.Data));
  TTarget target(100);
  TCanvas canvas(target.Surface());
  canvas.StretchDraw(TRect{0, 0, 100, 100}, metafile.get());
  canvas.Flush();
  EXPECT_NE(target.At(50, 90), 0xFFFFFFFFu);  // the line, on its own row
  EXPECT_EQ(target.At(50, 89), 0xFFFFFFFFu);
  EXPECT_EQ(target.At(50, 91), 0xFFFFFFFFu);
  int32_t ink = 0;
  for (int32_t y = 65; y < 90; ++y)
    for (int32_t x = 5; x < 40; ++x) ink += target.At(x, y) != 0xFFFFFFFFu;
  EXPECT_GT(ink, 10);
}

// Shapes that reach a billion pixels beyond the picture: a dashed line, a
// dashed ellipse under a thick pen and a filled one. Only the part near the
// picture is drawn, so they play at once, and what shows is the same.
TEST(Metafile, FarReachingShapesPlayQuicklyAndShowTheirVisiblePart) {
  TBytes extra;
  extra.U32(38).U32(28).U32(2).U32(1).U32(1).U32(0).U32(0x000000);  // pen 2: dashed, black
  extra.U32(37).U32(12).U32(2);
  extra.U32(27).U32(16).U32(uint32_t(-2000000000)).U32(80);         // move to
  extra.U32(54).U32(16).U32(2000000000).U32(80);                    // line to
  extra.U32(38).U32(28).U32(2).U32(1).U32(9).U32(0).U32(0x00FF00);  // pen 2: dashed, 9 wide, green
  extra.U32(37).U32(12).U32(2);
  extra.U32(37).U32(12).U32(0x80000005);                                                    // null brush
  extra.U32(42).U32(24).U32(uint32_t(-2000000000)).U32(5).U32(2000000000).U32(2000000010);  // ellipse
  extra.U32(37).U32(12).U32(1);                                                             // the blue brush
  extra.U32(37).U32(12).U32(0x80000008);                                                    // null pen
  extra.U32(42).U32(24).U32(uint32_t(-2000000000)).U32(90).U32(2000000000).U32(2000000090);
  std::unique_ptr<TMetafile> metafile = Load(RectangleEmf(extra.Data));
  for (bool antiAliased : {false, true}) {
    SCOPED_TRACE(antiAliased ? "anti-aliased" : "aliased");
    TTarget target(100);
    TCanvas canvas(target.Surface());
    canvas.AntiAliasing = antiAliased;
    const auto start = std::chrono::steady_clock::now();
    canvas.StretchDraw(TRect{0, 0, 100, 100}, metafile.get());
    canvas.Flush();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ(target.At(40, 40), 0xFF0000FFu);  // the rectangle before them
    int32_t dashes = 0, green = 0;
    for (int32_t x = 0; x < 100; ++x) {
      dashes += target.At(x, 80) != 0xFFFFFFFFu;
      green += target.At(x, 5) == 0xFF00FF00u;
    }
    EXPECT_GT(dashes, 20);  // some pixels of the row, not all
    EXPECT_LT(dashes, 95);
    EXPECT_GT(green, 20);
    EXPECT_EQ(target.At(50, 95), 0xFF0000FFu);  // inside the filled ellipse
    EXPECT_EQ(target.At(50, 85), 0xFFFFFFFFu);
  }
}

// Drawn a band of rows at a time, every kept metafile input (shapes, text,
// bitmaps, dashes and clip paths reaching far outside, odd transforms) gives
// each row the pixels a drawing of the whole surface gives it, at a size whose
// scale is no whole number; the memory outside a band is never touched.
TEST(Metafile, RowsDrawnApartMatchTheWholeDrawing) {
  constexpr int32_t W = 148, H = 92;
  const TRect rect{0, 0, W, H};
  int32_t played = 0;
  for (const char* kind : {"emf", "wmf"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TestSourceDir()) + "/fuzz/corpus/" + kind)) {
      SCOPED_TRACE(entry.path().filename().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      std::unique_ptr<TMetafile> metafile;
      try {
        metafile = Load(bytes);
      } catch (const Exception&) {
        continue;  // a damaged input is the reader's to refuse
      }
      ++played;
      std::vector<uint32_t> whole(size_t(W) * H, 0xFF808080u);
      TCanvas canvas(TSurface{reinterpret_cast<uint8_t*>(whole.data()), W, H});
      canvas.StretchDraw(rect, metafile.get());
      canvas.Flush();
      for (int32_t rows : {1, 5, 36}) {
        for (int32_t top = 0; top < H; top += rows) {
          const int32_t n = std::min(rows, H - top);
          std::vector<uint32_t> band(size_t(W) * n, 0xFF808080u);
          metafile->DrawRows(TSurface{reinterpret_cast<uint8_t*>(band.data()), W, n}, H, top, rect);
          // Bottom-up rows: the band's first row in memory is the surface's row H - top - n.
          const uint32_t* expected = whole.data() + size_t(H - top - n) * W;
          ASSERT_TRUE(std::equal(band.begin(), band.end(), expected)) << "rows " << rows << " top " << top;
        }
      }
    }
  }
  EXPECT_GT(played, 20);
}

}  // namespace
