// How much memory opening a large picture holds at once: the picture the
// document keeps plus at most one more copy of it (and the file's compressed
// data of a GIF frame) while the file is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/peak_memory.h"
#include "document/document_list.h"
#include "document/images.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

class LoadMemoryTest : public DocumentTest {
 public:
  void SetUp() override {
    DocumentTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_load_memory_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    fs::remove_all(Dir);
    DocumentTest::TearDown();
  }
  fs::path Dir;
};

TEST_F(LoadMemoryTest, OpeningHoldsAtMostOneExtraCopyOfThePicture) {
  // Bands of 64 colours (one GIF palette, no dithering to make), opaque.
  const int32_t w = 1024, h = 768;
  TPixels picture(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *picture.PixelAt(x, y) = TBGRA{uint8_t((x / 16) * 4), uint8_t((y / 12) * 4), 128, 255};
  TImages source(false);
  source.NewImage(0, true, true, nfBlank);
  source.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  const int64_t pictureBytes = int64_t(w) * h * 4;

  for (const char* name : {"big.png", "big.bmp", "big.dib", "big.jpg", "big.gif", "big.tga"}) {
    SCOPED_TRACE(name);
    const std::string path = (Dir / name).string();
    source.SaveToFile(path, false);
    // One opening first: a reader's work space kept between decodes (the JPEG
    // decoder's bounded planes) is not a copy of the picture.
    {
      TImages warm(false);
      warm.LoadFromFile(path, false);
    }
    TImages list(false);
    const auto usage = peak_memory::Measure([&] { list.LoadFromFile(path, false); });
    ASSERT_EQ(list.GetImageCount(), 1);
    // Besides the pictures, the GIF reader holds the frame's compressed data.
    const int64_t data = std::string(name) == "big.gif" ? int64_t(fs::file_size(path)) : 0;
    EXPECT_LE(usage.PeakBytes, 2 * pictureBytes + data + (int64_t(1) << 20));
  }
}

}  // namespace
