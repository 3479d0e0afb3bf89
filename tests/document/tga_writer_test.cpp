/*
 * Checks that a picture written as TGA comes back pixel for pixel, through the program's own
 * reader and, where available, through gdk-pixbuf, and that saving a document to a picture format
 * writes the selected frame. The fixture selects one frame of a larger document; its tests save
 * through List, load the file again and compare it with that frame. PNG and JPEG settings sit in
 * the shared ImageDefaults, so they are put back after each test. Files go into a temporary folder
 * named after the process id, which keeps parallel runs apart.
 */
#include "document/formats/tga_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/file_loader.h"
#include "document/formats/tga_reader.h"
#include "document/image_defaults.h"
#include "document_fixture.h"
#include "gdk_pixbuf_probe.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "png_reference.h"
#include "raster/pixels.h"

namespace fs = std::filesystem;
using document_test::DocumentTest;
using document_test::MakePicture;

namespace {

// Equal pixels; with VisibleOnly the colour of fully transparent pixels is not compared.
bool SamePixels(const TPixels& a, const TPixels& b, bool visibleOnly = false) {
  // Comparing the sizes first also keeps PixelAt inside both pictures in the loops below. Two
  // pictures without pixels count as equal.
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x) {
      const TBGRA p = *a.PixelAt(x, y), q = *b.PixelAt(x, y);
      // Both pixels must be fully transparent to be excused: alpha 0 against alpha 1 is still a
      // difference.
      if (p != q && !(visibleOnly && p.A == 0 && q.A == 0)) return false;
    }
  return true;
}

TEST(TgaWriter, ReadsBackThroughOurReaderAndTheReference) {
  pixbuf_probe::TPixbufProbe& probe = pixbuf_probe::TPixbufProbe::Instance();
  const fs::path dir = fs::temp_directory_path() / ("pictavo_tga_writer_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Odd sizes, a single pixel and a width past one byte of the header.
  const int32_t sizes[][2] = {{1, 1}, {3, 2}, {300, 7}, {5, 260}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    // The third argument changes with the size, 23 for 3x2 and 2107 for 300x7, so the pictures are
    // not made from the same number.
    std::unique_ptr<TPixels> p(MakePicture(size[0], size[1], uint32_t(size[0] * 7 + size[1])));
    TMemoryStream data;
    WriteTGA(*p, data);
    // An uncompressed file has a fixed length: an 18-byte header, 4 bytes a pixel and a 26-byte
    // footer. For 300x7 that is 18 + 8400 + 26 = 8444 bytes.
    EXPECT_EQ(data.GetSize(), 18 + int64_t(size[0]) * size[1] * 4 + 26);
    // The signature is 17 characters and a closing zero byte. Comparing 18 bytes takes in the
    // literal's own terminator, so the zero must be the last byte of the file.
    EXPECT_EQ(std::memcmp(data.Memory() + data.GetSize() - 18, "TRUEVISION-XFILE.", 18), 0);
    // Writing leaves the stream at its end; without going back to the start the reader would find
    // no header.
    data.SetPosition(0);
    std::unique_ptr<TPixels> back = LoadTGA(data);
    EXPECT_TRUE(SamePixels(*back, *p));

    // Without the outside loader the round trip through our own reader is still checked for each
    // size.
    if (!probe.Available()) continue;
    const fs::path file = dir / "test.tga";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the probe opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<char*>(data.Memory()), data.GetSize());
    pixbuf_probe::TPixbufFrame frame;
    std::string error;
    ASSERT_TRUE(probe.LoadImage(file.string(), frame, error)) << error;
    ASSERT_EQ(frame.Width, p->Width);
    ASSERT_EQ(frame.Height, p->Height);
    // Differences are gathered in one flag, so a wrong channel order gives one failure and not one
    // for each pixel.
    bool same = true;
    for (int32_t y = 0; y < p->Height; ++y)
      for (int32_t x = 0; x < p->Width; ++x) {
        const TBGRA c = *p->PixelAt(x, y);
        // The rows are tightly packed with 4 bytes a pixel: in a picture 3 wide, pixel (2, 1)
        // starts at (1 * 3 + 2) * 4 = 20. The order here is R, G, B, A, unlike TBGRA.
        const uint8_t* r = &frame.RGBA[(size_t(y) * frame.Width + x) * 4];
        same &= r[0] == c.R && r[1] == c.G && r[2] == c.B && r[3] == c.A;
      }
    EXPECT_TRUE(same);
  }
  fs::remove_all(dir);
}

// One-picture saves of a document write the current frame of the current phase.
class PictureSaveTest : public DocumentTest {
 public:
  // Selects frame 1 of phase 1 in image 0, so Frame(1, 1) is the picture the saves below must
  // write. The base SetUp has to run first, since it makes the document these selections apply to.
  void SetUp() override {
    DocumentTest::SetUp();
    Dir = fs::temp_directory_path() / ("pictavo_picture_save_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    Phase(1)->SetFrameSelection(TRangeSelection{1, 1, 1});
    Image->SetPhaseSelection(TRangeSelection{1, 1, 1});
    List->SetImageSelection(TRangeSelection{0, 1, 0});
  }
  void TearDown() override {
    // ImageDefaults outlives the test. Left changed, these values would alter the files written by
    // later tests in the same process.
    ImageDefaults.IsPNGAlphaChannel = true;
    ImageDefaults.JPegQuality = 90;
    fs::remove_all(Dir);
    DocumentTest::TearDown();
  }
  fs::path Dir;
};

TEST_F(PictureSaveTest, WritesTheCurrentFrame) {
  const TPixels& expected = *Frame(1, 1)->Picture;
  // Guards the test itself: if both frames looked alike, a save of the wrong frame would pass
  // unnoticed.
  ASSERT_FALSE(SamePixels(expected, *Frame(1, 0)->Picture));
  for (const char* name : {"out.png", "out.bmp", "out.dib", "out.tga"}) {
    SCOPED_TRACE(name);
    const std::string path = (Dir / name).string();
    List->SaveToFile(path, true);
    std::unique_ptr<TPixels> back(LoadFileAsPixels(path));
    ASSERT_NE(back, nullptr);
    // PNG stores fully transparent pixels without colour.
    EXPECT_TRUE(SamePixels(*back, expected, std::string(name) == "out.png"));
    // Two frames of three phases are left out: an export, not a save of the document.
    EXPECT_TRUE(Image->FileName.empty());
  }
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  // Starts as the opposite of the expected answer, so the check below holds only if the reader
  // really reports an alpha channel.
  bool alpha = false;
  // Reads the PNG a second time without our own loader, so an error shared by our writer and our
  // reader would show.
  ASSERT_TRUE(png_reference::ReadPNG(Dir / "out.png", PNG_FORMAT_BGRA, bgra, w, h, &alpha));
  ASSERT_EQ(w, expected.Width);
  ASSERT_EQ(h, expected.Height);
  EXPECT_TRUE(alpha);
  bool same = true;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const TBGRA c = *expected.PixelAt(x, y);
      const uint8_t* r = &bgra[(size_t(y) * w + x) * 4];
      // Alpha must match everywhere, while colour counts only where something is visible.
      same &= r[3] == c.A && (c.A == 0 || (r[0] == c.B && r[1] == c.G && r[2] == c.R));
    }
  EXPECT_TRUE(same);
}

TEST_F(PictureSaveTest, PngWithoutAlphaShowsThePaper) {
  // Opaque, clear and half-covering pixels on blue paper.
  std::unique_ptr<TPixels> p(new TPixels(3, 1));
  *p->PixelAt(0, 0) = TBGRA{0, 0, 255, 255};
  *p->PixelAt(1, 0) = TBGRA{10, 20, 30, 0};
  *p->PixelAt(2, 0) = TBGRA{0, 0, 255, 128};
  // TColor keeps blue in the high byte, so 0xFF0000 is blue paper, not red.
  Frame(1, 1)->Setup(p.get(), TColor(0xFF0000), TPoint{0, 0}, nullptr);
  ImageDefaults.IsPNGAlphaChannel = false;
  const fs::path path = Dir / "flat.png";
  List->SaveToFile(path.string(), false);
  std::vector<uint8_t> bgra;
  int w = 0, h = 0;
  bool alpha = true;
  ASSERT_TRUE(png_reference::ReadPNG(path, PNG_FORMAT_BGRA, bgra, w, h, &alpha));
  EXPECT_FALSE(alpha);
  // The loops below read three pixels from the buffer, so a wrong size must stop the test here.
  ASSERT_EQ(w * h, 3);
  // In B, G, R order: opaque red stays red and the clear pixel becomes pure paper, its own 10, 20,
  // 30 leaving no trace. At alpha 128 red gives 255 * 128 / 255 = 128 and the blue paper 255 * 127
  // / 255 = 127. The tolerance of 1 allows for rounding.
  const int expected[3][3] = {{0, 0, 255}, {255, 0, 0}, {127, 0, 128}};
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(bgra[size_t(i) * 4 + c], expected[i][c], 1) << i << "," << c;
}

TEST_F(PictureSaveTest, JpegIsTheFrameOnItsPaperAtTheSetQuality) {
  // Left half opaque red, right half clear, on blue paper.
  std::unique_ptr<TPixels> p(new TPixels(16, 16));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) *p->PixelAt(x, y) = x < 8 ? TBGRA{0, 0, 255, 255} : TBGRA{0, 255, 0, 0};
  Frame(1, 1)->Setup(p.get(), TColor(0xFF0000), TPoint{0, 0}, nullptr);
  int64_t sizes[2] = {};
  const int qualities[2] = {10, 100};
  for (int i = 0; i < 2; ++i) {
    ImageDefaults.JPegQuality = qualities[i];
    const fs::path path = Dir / ("q" + std::to_string(qualities[i]) + ".jpg");
    List->SaveToFile(path.string(), false);
    sizes[i] = int64_t(fs::file_size(path));
    std::unique_ptr<TPixels> back(LoadFileAsPixels(path.string()));
    ASSERT_NE(back, nullptr);
    // Columns 2 and 13 lie well away from the edge at x = 8, where JPEG compression mixes the two
    // colours. The limits are wide because even quality 100 loses a little.
    const TBGRA red = back->GetPixel(2, 8), blue = back->GetPixel(13, 8);
    EXPECT_GT(red.R, 200) << qualities[i];
    EXPECT_LT(red.B, 60) << qualities[i];
    // The clear half carries hidden green. High blue with low green shows that the paper, not that
    // hidden colour, reached the file.
    EXPECT_GT(blue.B, 200) << qualities[i];
    EXPECT_LT(blue.G, 60) << qualities[i];
  }
  // The same picture must take fewer bytes at quality 10 than at 100, which shows that the setting
  // reaches the encoder.
  EXPECT_LT(sizes[0], sizes[1]);
  // A GIF holds the frames of the current phase.
  const fs::path gif = Dir / "phase.gif";
  List->SaveToFile(gif.string(), false);
  TImages back(false);
  back.LoadFromFile(gif.string(), false);
  ASSERT_EQ(back.GetImageCount(), 1);
  EXPECT_EQ(back.GetImage(0)->GetPhase(0)->GetFrameCount(), Phase(1)->GetFrameCount());
}

// A frame of no pixels makes no picture file any reader opens, ours included:
// the save is refused, naming the file, and the file there stays as it was.
TEST_F(PictureSaveTest, AFrameOfNoPixelsIsRefusedAndTheOldFileStays) {
  TPixels empty;
  Frame(1, 1)->Setup(&empty, TColor(0xFF0000), TPoint{0, 0}, nullptr);
  // PNG is tried with and without its alpha channel, as the refusal must hold for both settings.
  for (const bool alpha : {true, false}) {
    ImageDefaults.IsPNGAlphaChannel = alpha;
    for (const char* name : {"old.bmp", "old.dib", "old.png", "old.tga", "old.jpg"}) {
      SCOPED_TRACE(std::string(name) + (alpha ? "" : " without alpha"));
      const fs::path path = Dir / name;
      // Closed at the end of the statement, so the old content is on disk before the save is
      // tried.
      std::ofstream(path, std::ios::binary) << "the old file";
      try {
        List->SaveToFile(path.string(), true);
        // Records a failure without leaving the loop, so the remaining formats are still tried.
        ADD_FAILURE() << "saved";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message.find(path.string()), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("empty picture"), std::string::npos) << e.Message;
      }
      std::ifstream in(path, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
      EXPECT_TRUE(Image->FileName.empty());
    }
  }
}

// The counterpart of WritesTheCurrentFrame: here the picture file holds every frame the document
// has, so a save with true as the second argument counts as saving the document itself. It then
// takes the file's path and is no longer modified.
TEST_F(PictureSaveTest, OneFrameDocumentTakesTheFileName) {
  TImages list(false);
  list.NewImage(0, true, true, nfBlank);
  TImage* image = list.GetImage(0);
  std::unique_ptr<TPixels> p(MakePicture(4, 3, 5));
  image->GetPhase(0)->GetFrame(0)->Setup(p.get(), 0xFFFFFF, TPoint{1, 1}, nullptr);
  // Set by hand so that the false expected after the save can only come from the save.
  image->IsModified = true;
  const std::string path = (Dir / "one.tga").string();
  list.SaveToFile(path, true);
  EXPECT_EQ(image->FileName, path);
  EXPECT_FALSE(image->IsModified);
  // Nothing selected: nothing is written.
  list.SetImageSelection(TRangeSelection{0, 0, 0});
  EXPECT_THROW(list.SaveToFile((Dir / "none.tga").string(), false), Exception);
  // The exception must come before the file is created; an empty file left behind would fail here.
  EXPECT_FALSE(fs::exists(Dir / "none.tga"));
}

}  // namespace
