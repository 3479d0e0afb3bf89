// A metafile turned into pixels with alpha a band of rows at a time: the
// same bytes as one rendering of the whole picture, in memory near the
// picture's own size.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../support/peak_memory.h"
#include "platform/metafile.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "raster/pixels_stored_forms.h"
#include "tests/support/rectangle_metafile.h"
#include "tests/support/test_folders.h"

namespace {

using test_support::MetafileOf;

bool SameBytes(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width) * 4) != 0) return false;
  return true;
}

// Each band's rows recovered from its own two grounds, at a size whose scale
// is no whole number: shapes, a bitmap and text, a polygon far taller than a
// band (cut to the band before it is filled), and a picture with alpha of
// its own (drawn whole).
TEST(GraphicRendering, BandsGiveTheBytesOfTheWholeRendering) {
  std::vector<std::unique_ptr<TGraphic>> graphics;
  for (const char* kept : {"emf/shapes.emf", "wmf/bitmap.wmf", "emf/stretched_text.emf"}) {
    std::ifstream in(std::string(TestSourceDir()) + "/fuzz/corpus/" + kept, std::ios::binary);
    graphics.push_back(MetafileOf(std::string{std::istreambuf_iterator<char>(in), {}}));
  }
  graphics.push_back(MetafileOf(test_support::ZigzagEmf(300, 41)));
  auto own = std::make_unique<TPixels>(9, 7);
  own->Clear();
  own->FillRect(TRect{2, 1, 6, 5}, TRGBA{255, 0, 0, 255});
  own->FillRect(TRect{0, 6, 9, 7}, TRGBA{0, 0, 0, 128});
  graphics.push_back(std::move(own));
  for (size_t i = 0; i < graphics.size(); ++i) {
    for (bool smooth : {false, true}) {
      TPixels whole(37, 23);
      TPixelsStoredForms::RenderGraphicInBands(whole, graphics[i].get(), smooth, whole.Height);
      for (int32_t rows : {1, 4, 9}) {
        TPixels banded(whole.Width, whole.Height);
        TPixelsStoredForms::RenderGraphicInBands(banded, graphics[i].get(), smooth, rows);
        EXPECT_TRUE(SameBytes(whole, banded)) << i << " smooth " << smooth << " rows " << rows;
      }
    }
  }
}

// The rendering takes its bands, not four times the picture each way on two
// grounds (128 bytes a pixel).
TEST(GraphicRendering, MemoryStaysNearThePicturesOwnSize) {
  const std::unique_ptr<TMetafile> metafile = MetafileOf(test_support::SizedRectangleEmf(4200, 300));
  TPixels pixels(4200, 300);
  const int64_t working = TPixelsStoredForms::RenderWorkingBytes(pixels.Width, pixels.Height, true);
  EXPECT_LE(working, int64_t(16) << 20);
  const auto usage = peak_memory::Measure([&] { pixels.RenderGraphic(metafile.get(), true); });
  EXPECT_LT(usage.PeakBytes, working + (int64_t(2) << 20));
  // The default white brush inside, the default pen's border opaque.
  EXPECT_EQ(*pixels.PixelAt(2100, 150), (TBGRA{255, 255, 255, 255}));
  EXPECT_EQ(pixels.PixelAt(0, 150)->A, 255);
  EXPECT_EQ(pixels.PixelAt(4199, 299)->A, 255);
}

// A picture of one band hears of its drawing every few records, not only at
// its end, and what it is told with can stop the drawing there.
TEST(GraphicRendering, ProgressComesEveryFewRecordsAndCanStopTheDrawing) {
  const std::unique_ptr<TMetafile> metafile = MetafileOf(test_support::RepeatedRectangleEmf(40, 30, 200));
  TPixels pixels(40, 30);
  std::vector<std::pair<int32_t, int32_t>> calls;
  TPixelsStoredForms::RenderGraphic(pixels, metafile.get(), true,
                                    [&](int32_t done, int32_t total) { calls.emplace_back(done, total); });
  ASSERT_GT(calls.size(), 4u);
  EXPECT_EQ(calls.back(), (std::pair<int32_t, int32_t>{1000, 1000}));
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
  struct TStop {};
  int32_t heard = 0;
  EXPECT_THROW(TPixelsStoredForms::RenderGraphic(pixels, metafile.get(), true,
                                                 [&](int32_t, int32_t) {
                                                   if (++heard == 2) throw TStop{};
                                                 }),
               TStop);
  EXPECT_EQ(heard, 2);
}

}  // namespace
