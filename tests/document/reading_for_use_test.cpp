// Pictures read for a thumbnail, a stamp or a nib decode only what that use
// needs: an animation gives its first frame (a tiny file with a huge screen
// and many frames stays small and quick), a JPEG thumbnail is decoded at
// reduced size, and the program's own documents stay whole for stamps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/peak_memory.h"
#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/formats/jpeg_encoder.h"
#include "document/images.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "foundation/rgba_colors.h"
#include "platform/streams.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

// A GIF of a few bytes that asks for a lot: a 2048 x 2048 screen and 64
// frames of one pixel each, every frame left in place (disposal 1).
std::vector<uint8_t> ManyFramesOnAHugeScreen() {
  std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x08, 0x00, 0x08, 0x80, 0, 0,
                            0,   0,   0,   0xFF, 0xFF, 0xFF};
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  b.insert(b.end(), std::begin(loop), std::end(loop));
  for (uint8_t i = 0; i < 64; ++i) {
    const uint8_t frame[] = {0x21, 0xF9, 4, 0x04, 10, 0, 0, 0,          // control: disposal 1, 100 ms
                             0x2C, i,    0, i,    0,  1, 0, 1, 0, 0,     // 1 x 1 at (i, i)
                             2,    2,    0x4C, 0x01, 0};                 // LZW data: index 1
    b.insert(b.end(), std::begin(frame), std::end(frame));
  }
  b.push_back(';');
  return b;
}

class ReadingForUseTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_reading_use_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    fs::remove_all(Dir);
    DocumentTest::TearDown();
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  fs::path Dir;
};

TEST_F(ReadingForUseTest, AnAnimationIsReadOnlyToItsFirstFrame) {
  const std::string file = Write("frames-2048-64.gif", ManyFramesOnAHugeScreen());
  ASSERT_LT(fs::file_size(file), 2000u);
  struct Use {
    const char* Name;
    std::function<void()> Read;
  } uses[] = {
      {"thumbnail",
       [&] {
         TReducedPicture read = LoadFileAsThumbnail(file, 128, 96);
         ASSERT_TRUE(read.Picture);
         EXPECT_EQ(read.FullWidth, 2048);
         EXPECT_EQ(read.Picture->GetWidth(), 2048);
       }},
      {"stamp",
       [&] {
         std::unique_ptr<TObject> stamp(LoadFileAsStamp(file));
         auto* images = dynamic_cast<TImages*>(stamp.get());
         ASSERT_NE(images, nullptr);
         ASSERT_EQ(images->GetImageCount(), 1);
         EXPECT_EQ(images->GetImage(0)->GetPhase(0)->GetFrameCount(), 1);
       }},
      {"first picture", [&] { EXPECT_NE(std::unique_ptr<TGraphic>(LoadFileAsGraphic(file)), nullptr); }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.Name);
    const auto usage = peak_memory::Measure(use.Read);
    // The whole animation took minutes and gigabytes; the first frame takes
    // well under a second, here with room for a sanitizer build on a busy machine.
    EXPECT_LT(usage.Seconds, 10.0);
    EXPECT_LT(usage.PeakBytes, int64_t(300) << 20);
  }
}

// A stamp or nib keeps what it plays: the program's own documents whole, an
// animated cursor its first frame with that frame's hot spot, a picture file
// its picture.
TEST_F(ReadingForUseTest, StampsKeepDocumentsWholeAndAnimationsToTheirFirstFrame) {
  Frame(0, 0)->SetHotSpot(TPoint{3, 2});
  Image->SetPhaseSelection(TRangeSelection{0, 1, 0});
  Image->GetPhase(0)->SetFrameSelection(TRangeSelection{0, 3, 0});
  struct Case {
    const char* Name;
    int32_t Frames;  // -1: a graphic
  } cases[] = {{"stamp.pvx", 6}, {"stamp.ani", 1}, {"stamp.gif", 1}, {"stamp.png", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (Dir / c.Name).string();
    List->SetImageSelection(TRangeSelection{0, 1, 0});
    List->SaveToFile(path, false);
    std::unique_ptr<TObject> stamp(LoadFileAsStamp(path));
    ASSERT_NE(stamp, nullptr);
    auto* images = dynamic_cast<TImages*>(stamp.get());
    if (c.Frames < 0) {
      EXPECT_EQ(images, nullptr);
      EXPECT_NE(dynamic_cast<TGraphic*>(stamp.get()), nullptr);
      continue;
    }
    ASSERT_NE(images, nullptr);
    int32_t frames = 0;
    for (int32_t p = 0; p < images->GetImage(0)->GetPhaseCount(); ++p)
      frames += images->GetImage(0)->GetPhase(p)->GetFrameCount();
    EXPECT_EQ(frames, c.Frames);
    if (std::string(c.Name) == "stamp.ani")
      EXPECT_EQ(images->GetImage(0)->GetPhase(0)->GetFrame(0)->HotSpot, (TPoint{3, 2}));
  }
}

// A JPEG thumbnail is decoded at the smallest reduction that covers the box,
// and tells the picture's own size.
TEST_F(ReadingForUseTest, AJpegThumbnailIsDecodedReduced) {
  TPixels picture(1600, 1200);
  picture.Fill(MakeRGBA(200, 40, 10, 255));
  const std::string path = (Dir / "photo.jpg").string();
  {
    TFileStream stream(path, fmCreate);
    WriteJPEG(picture, 90, stream);
  }
  TReducedPicture read = LoadFileAsThumbnail(path, 128, 96);
  ASSERT_TRUE(read.Picture);
  EXPECT_EQ(read.FullWidth, 1600);
  EXPECT_EQ(read.FullHeight, 1200);
  EXPECT_EQ(read.Picture->GetWidth(), 200);
  EXPECT_EQ(read.Picture->GetHeight(), 150);
  auto* pixels = dynamic_cast<TPixels*>(read.Picture.get());
  ASSERT_NE(pixels, nullptr);
  const TBGRA p = *pixels->PixelAt(100, 75);
  EXPECT_NEAR(p.R, 200, 3);
  EXPECT_NEAR(p.G, 40, 3);
  EXPECT_NEAR(p.B, 10, 3);
}

}  // namespace
