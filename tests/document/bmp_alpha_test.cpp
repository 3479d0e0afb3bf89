#include "document/formats/bmp_alpha.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/document_list.h"
#include "document/file_loader.h"
#include "document/images.h"
#include "document/phases.h"
#include "document_fixture.h"
#include "gdk_pixbuf_probe.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/dib.h"
#include "raster/pixels.h"
#include "tests/raster/dib_test_helpers.h"

namespace fs = std::filesystem;
using document_test::MakePicture;

namespace {

uint32_t Get32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A 3 x 2 picture with every kind of alpha: clear, half, opaque.
std::unique_ptr<TPixels> AlphaPicture() {
  auto p = std::make_unique<TPixels>(3, 2);
  const uint8_t alphas[3] = {0, 128, 255};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      *p->PixelAt(x, y) = TBGRA{uint8_t(40 * x), uint8_t(100 + y), uint8_t(200 - x), alphas[x]};
  return p;
}

bool SamePixels(const TPixels& a, const TPixels& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (*a.PixelAt(x, y) != *b.PixelAt(x, y)) return false;
  return true;
}

class BmpAlphaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("pictavo_bmp_alpha_" + std::to_string(getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Saves Picture as the one frame of a document under Name.
  std::string Save(TPixels& picture, const char* name) {
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    list.GetImage(0)->GetPhase(0)->GetFrame(0)->Setup(&picture, 0xFFFFFF, TPoint{0, 0}, nullptr);
    list.SetImageSelection(TRangeSelection{0, 1, 0});
    const std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    return path;
  }

  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path Dir;
};

TEST_F(BmpAlphaTest, BmpFilesHoldAlphaAsOtherProgramsReadItAndOpenTheSame) {
  const std::unique_ptr<TPixels> p = AlphaPicture();
  const std::string path = Save(*p, "alpha.bmp");
  const std::vector<uint8_t> file = Bytes(path);
  ASSERT_EQ(file.size(), 14u + 108u + 3 * 2 * 4);
  EXPECT_EQ(Get32(&file[14]), 108u);              // version-4 header
  EXPECT_EQ(Get32(&file[14 + 16]), 3u);           // bit fields
  EXPECT_EQ(Get32(&file[14 + 52]), 0xFF000000u);  // the alpha mask
  EXPECT_EQ(Get32(&file[10]), 14u + 108u);        // pixels right after the header
  // The first stored row is the bottom one; its fourth bytes are the alpha itself.
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(file[122 + size_t(x) * 4 + 3], p->PixelAt(x, 1)->A);

  // Our own reading agrees: as pixels, as a document, and as a TDIB with the stored form.
  std::unique_ptr<TPixels> back(LoadFileAsPixels(path));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SamePixels(*back, *p));
  TImages opened(false);
  opened.LoadFromFile(path, false);
  ASSERT_EQ(opened.GetImageCount(), 1);
  EXPECT_TRUE(SamePixels(*opened.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture, *p));

  pixbuf_probe::TPixbufProbe& probe = pixbuf_probe::TPixbufProbe::Instance();
  if (!probe.Available()) GTEST_SKIP() << "gdk-pixbuf is not installed";
  pixbuf_probe::TPixbufFrame frame;
  std::string error;
  ASSERT_TRUE(probe.LoadImage(path, frame, error)) << error;
  ASSERT_EQ(frame.Width, 3);
  ASSERT_EQ(frame.Height, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      const TBGRA c = *p->PixelAt(x, y);
      const uint8_t* r = &frame.RGBA[(size_t(y) * 3 + size_t(x)) * 4];
      EXPECT_EQ(r[3], c.A) << x << "," << y;
      if (c.A) {
        EXPECT_TRUE(r[0] == c.R && r[1] == c.G && r[2] == c.B) << x << "," << y;
      }
    }
}

TEST_F(BmpAlphaTest, DibFilesKeepTheStoredForm) {
  const std::unique_ptr<TPixels> p = AlphaPicture();
  const std::vector<uint8_t> file = Bytes(Save(*p, "stored.dib"));
  ASSERT_EQ(file.size(), 54u + 3 * 2 * 4);
  EXPECT_EQ(Get32(&file[14]), 40u);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(file[54 + size_t(x) * 4 + 3], 255 - p->PixelAt(x, 1)->A);
}

// Alpha files of the same layout from other writers: a version-5 header with
// colour profile data before the pixels, rows top-down.
TEST_F(BmpAlphaTest, OtherWritersAlphaFilesReadUpright) {
  std::vector<uint8_t> f(14 + 124 + 16 + 2 * 2 * 4, 0);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  f[0] = 'B', f[1] = 'M';
  put(2, uint32_t(f.size()));
  put(10, 14 + 124 + 16);
  put(14, 124), put(18, 2), put(22, uint32_t(-2)), put(26, 1 | 32 << 16), put(30, 3);
  put(54, 0xFF0000), put(58, 0xFF00), put(62, 0xFF), put(66, 0xFF000000);
  const uint8_t top[8] = {1, 2, 3, 0, 4, 5, 6, 255}, bottom[8] = {7, 8, 9, 64, 10, 11, 12, 200};
  std::memcpy(&f[154], top, 8);
  std::memcpy(&f[162], bottom, 8);
  TMemoryStream stream;
  stream.WriteBuffer(f.data(), int32_t(f.size()));
  stream.SetPosition(0);
  std::unique_ptr<TDIB> dib = LoadBitmap(stream);
  TPixels back;
  back.Assign(dib.get());
  // Opening reads the file straight into a picture: the same pixels.
  stream.SetPosition(0);
  EXPECT_TRUE(SamePixels(*LoadBitmapPixels(stream), back));
  ASSERT_EQ(back.Width, 2);
  ASSERT_EQ(back.Height, 2);
  EXPECT_EQ(*back.PixelAt(0, 0), (TBGRA{1, 2, 3, 0}));
  EXPECT_EQ(*back.PixelAt(1, 0), (TBGRA{4, 5, 6, 255}));
  EXPECT_EQ(*back.PixelAt(0, 1), (TBGRA{7, 8, 9, 64}));
  EXPECT_EQ(*back.PixelAt(1, 1), (TBGRA{10, 11, 12, 200}));

  // Cut before its last row: the stream read error, nothing half made.
  f.resize(f.size() - 4);
  TMemoryStream cut;
  cut.WriteBuffer(f.data(), int32_t(f.size()));
  cut.SetPosition(0);
  EXPECT_THROW(LoadBitmap(cut), EReadError);
  cut.SetPosition(0);
  EXPECT_THROW(LoadBitmapPixels(cut), EReadError);
}

// A run-length file that skips pixels (a delta, an early end) opens with
// them opaque black, as the file is shown; they were left unset before.
TEST_F(BmpAlphaTest, RunLengthFilesOpenWithSkippedPixelsOpaqueBlack) {
  dib_test::TBMPLayout s{8,
                         4,
                         8,
                         BI_RLE8,
                         std::vector<RGBQUAD>(256, RGBQUAD{50, 60, 70, 0}),
                         {},
                         {3, 5, 0, 0, 0, 2, 2, 1, 2, 9, 0, 1}};
  const std::string path = (Dir / "runs.bmp").string();
  {
    const std::vector<uint8_t> file = dib_test::MakeBMP(s);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  TImages list(false);
  list.LoadFromFile(path, false);
  const TPixels& p = *list.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture;
  ASSERT_EQ(p.Width, 8);
  ASSERT_EQ(p.Height, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      const bool set = (y == 3 && x < 3) || (y == 1 && (x == 2 || x == 3));
      EXPECT_EQ(*p.PixelAt(x, y), set ? (TBGRA{50, 60, 70, 255}) : (TBGRA{0, 0, 0, 255})) << x << ", " << y;
    }
}

// Other writers of 32-bit BMP files with the plain 40-byte header fill the
// fourth byte they do not use with 0 or with 255: both are opaque pictures,
// as other readers show them, and not invisible ones. Bytes that vary keep
// the reading of a stored picture (255 - alpha). Opening, the loader's
// picture and its bitmap all agree.
TEST_F(BmpAlphaTest, A32BitBmpWhoseFourthByteIsTheSameThroughoutOpensOpaque) {
  struct TCase {
    uint8_t Fourth[2];  // of the two pixels
    uint8_t Alpha[2];   // as opened
  };
  const TCase cases[] = {
      {{0, 0}, {255, 255}}, {{255, 255}, {255, 255}}, {{255, 0}, {0, 255}}, {{55, 200}, {200, 55}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Fourth[0]) << ", " << int(c.Fourth[1]));
    const dib_test::TBMPLayout s{
        2, 1, 32, BI_RGB, {}, {}, {10, 20, 30, c.Fourth[0], 40, 50, 60, c.Fourth[1]}};
    const std::string path = (Dir / "fourth.bmp").string();
    {
      const std::vector<uint8_t> file = dib_test::MakeBMP(s);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    TImages list(false);
    list.LoadFromFile(path, false);
    const TPixels& opened = *list.GetImage(0)->GetPhase(0)->GetFrame(0)->Picture;
    const std::unique_ptr<TPixels> loaded(LoadFileAsPixels(path));
    ASSERT_NE(loaded, nullptr);
    for (const TPixels* p : {&opened, static_cast<const TPixels*>(loaded.get())}) {
      ASSERT_EQ(p->Width, 2);
      EXPECT_EQ(*p->PixelAt(0, 0), (TBGRA{10, 20, 30, c.Alpha[0]}));
      EXPECT_EQ(*p->PixelAt(1, 0), (TBGRA{40, 50, 60, c.Alpha[1]}));
    }
  }
}

}  // namespace
