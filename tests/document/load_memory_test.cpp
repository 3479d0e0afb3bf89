// How much memory opening a large picture holds at once: the picture the
// document keeps, a tenth more for the readers' buffers (and the file's
// compressed data of a GIF frame), never a second copy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/peak_memory.h"
#include "document/document_list.h"
#include "document/frames.h"
#include "document/images.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "raster/png_image.h"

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

// Bands of 64 colours (one GIF palette, no dithering to make), with alpha
// that varies when Translucent is set.
void FillBands(TPixels& picture, int32_t frame, bool translucent) {
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x)
      *picture.PixelAt(x, y) = TBGRA{uint8_t((x / 16) * 4), uint8_t(((y + frame * 12) / 12) * 4), 128,
                                     uint8_t(translucent ? 255 - (x & 63) : 255)};
}

// A 24-bit colour PNG of Picture (our writer makes pictures with alpha).
void SaveColorPNG(const TPixels& picture, const std::string& path) {
  TPNGImage png;
  png.InitTrueColor(picture.Width, picture.Height, false);
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x)
      std::memcpy(png.RowAddress(y) + x * 3, picture.PixelAt(x, y), 3);
  TFileStream file(path, fmCreate);
  png.SaveToStream(file);
}

// The pixels of the document's first frame.
std::vector<uint8_t> FirstFrameBytes(const TImages& list) {
  const TPixels& p = *list.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture;
  const uint8_t* bottom = p.ScanLine(p.Height - 1);
  return std::vector<uint8_t>(bottom, bottom + size_t(p.Width) * size_t(p.Height) * 4);
}

TEST_F(LoadMemoryTest, OpeningHoldsOneCopyOfThePicture) {
  const int32_t w = 1024, h = 768;
  TPixels picture(w, h);
  FillBands(picture, 0, false);
  TImages source(false);
  source.NewImage(0, true, true, nfBlank);
  source.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  const int64_t pictureBytes = int64_t(w) * h * 4;

  TPixels translucent(w, h);
  FillBands(translucent, 0, true);
  SaveColorPNG(translucent, (Dir / "color.png").string());
  // A BMP of 24 bits as other programs write them (ours keep alpha).
  {
    TDIB dib;
    dib.SetSize(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        std::memcpy(dib.ScanLine0() + y * dib.ScanLineStep + x * 3, picture.PixelAt(x, y), 3);
    TFileStream file((Dir / "color.bmp").string(), fmCreate);
    dib.SaveToStream(file);
  }
  for (const char* name :
       {"big.png", "color.png", "big.dib", "big.jpg", "big.gif", "big.tga", "big.bmp", "color.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = (Dir / name).string();
    if (std::string(name).rfind("color.", 0) != 0) source.SaveToFile(path, false);
    // One opening first: a reader's work space kept between decodes (the JPEG
    // decoder's bounded planes) is not a copy of the picture. It also gives
    // the pixels a second opening must give.
    std::vector<uint8_t> first;
    {
      TImages warm(false);
      warm.LoadFromFile(path, false);
      first = FirstFrameBytes(warm);
    }
    TImages list(false);
    const auto usage = peak_memory::Measure([&] { list.LoadFromFile(path, false); });
    ASSERT_EQ(list.GetImageCount(), 1);
    EXPECT_TRUE(FirstFrameBytes(list) == first);
    // Besides the picture, a reader's buffers and the GIF frame's compressed data.
    const int64_t data = std::string(name) == "big.gif" ? int64_t(fs::file_size(path)) : 0;
    EXPECT_LE(usage.PeakBytes, pictureBytes + pictureBytes / 10 + data + (int64_t(1) << 20));
  }
}

// An animation opens with one copy of each frame: the reader's pictures
// become the document's frames.
TEST_F(LoadMemoryTest, OpeningAnAnimationHoldsOneCopyOfEachFrame) {
  const int32_t w = 512, h = 384, frames = 6;
  TImages source(false);
  source.NewImage(0, true, false, nfBlank);
  TPhase* phase = source.GetImage(0)->GetPhase(0);
  TPixels picture(w, h);
  for (int32_t f = 0; f < frames; ++f) {
    FillBands(picture, f, false);
    auto frame = std::make_unique<TFrame>();
    frame->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
    phase->InsertFrame(f, std::move(frame));
  }
  source.SetImageSelection(TRangeSelection{0, 1, 0});
  const std::string path = (Dir / "anim.gif").string();
  source.SaveToFile(path, false);

  TImages list(false);
  const auto usage = peak_memory::Measure([&] { list.LoadFromFile(path, false); });
  ASSERT_EQ(list.GetImage(0)->GetPhase(0)->GetFrameCount(), frames);
  const int64_t frameBytes = int64_t(w) * h * 4;
  // The frames and the reader's canvas, which the last frame takes over.
  EXPECT_LE(usage.PeakBytes, frames * frameBytes + int64_t(fs::file_size(path)) + (int64_t(1) << 20));
}

}  // namespace
