// Pictures read for a thumbnail decode only what it needs: an animation gives
// its first frame (a tiny file with a huge screen and many frames stays small
// and quick), a JPEG is decoded at reduced size. Stamps and nibs read the
// whole file, every frame, and such a file is refused as quickly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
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
#include "past_allowance_files.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/support/hostile_animation.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;

namespace {

using test_support::ManyFramesOnAHugeScreen;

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
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  fs::path Dir;
};

TEST_F(ReadingForUseTest, AHostileAnimationIsQuickToReadForAThumbnailAndToRefuseWhole) {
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
      {"stamp or nib: the whole file, refused",
       [&] {
         try {
           std::unique_ptr<TObject> whole(LoadFileAsImages(file));
           ADD_FAILURE() << "read whole";
         } catch (const Exception& e) {
           EXPECT_NE(e.Message.find("MB of memory"), std::string::npos) << e.Message;
         }
       }},
      {"first picture", [&] { EXPECT_NE(std::unique_ptr<TGraphic>(LoadFileAsGraphic(file)), nullptr); }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.Name);
    const auto usage = peak_memory::Measure(use.Read);
    // Made whole, the animation would take a gigabyte; the first frame and
    // the refusal take well under a second, here with room for a sanitizer
    // build on a busy machine.
    EXPECT_LT(usage.Seconds, 10.0);
    EXPECT_LT(usage.PeakBytes, int64_t(300) << 20);
  }
}

// A stamp or nib plays every frame of its file: the program's own documents,
// an animated cursor (each frame with its hot spot) and an animation are read
// whole, a picture file as its picture.
TEST_F(ReadingForUseTest, StampsAndNibsReadEveryFrame) {
  Frame(0, 0)->SetHotSpot(TPoint{3, 2});
  Image->SetPhaseSelection(TRangeSelection{0, 1, 0});
  Image->GetPhase(0)->SetFrameSelection(TRangeSelection{0, 3, 0});
  struct Case {
    const char* Name;
    int32_t Frames;  // -1: a graphic
  } cases[] = {{"stamp.pvx", 6}, {"stamp.ani", 3}, {"stamp.gif", 3}, {"stamp.png", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = (Dir / c.Name).string();
    List->SetImageSelection(TRangeSelection{0, 1, 0});
    List->SaveToFile(path, false);
    std::unique_ptr<TObject> stamp(LoadFileAsImages(path));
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

// A stamp's thumbnail of a small one-picture file that asks for a huge
// picture is refused like any open of it, before the memory is taken.
TEST_F(ReadingForUseTest, AThumbnailOfASmallFileAskingForAHugePictureIsRefused) {
  const std::string png = Write("grey1-16384.png", past_allowance::BlankPNG(16384, 16384));
  const std::string bmp = Write("runs-16384.bmp", past_allowance::RunLengthBMP(16384, 16384));
  for (const std::string& file : {png, bmp}) {
    SCOPED_TRACE(file);
    ASSERT_LT(fs::file_size(file), 400000u);
    const auto start = std::chrono::steady_clock::now();
    try {
      TReducedPicture read = LoadFileAsThumbnail(file, 128, 96);
      ADD_FAILURE() << "read " << (read.Picture ? read.Picture->GetWidth() : 0);
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("MB of memory"), std::string::npos) << e.Message;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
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
