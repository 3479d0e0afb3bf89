// The file nib against real files: scaling, tinting, animated documents
// (frames per dab, phases by heading, images per session), areas strewn with
// frames, and missing, damaged and degenerate files.
#include "brushes/file_nib.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "brushes/editor.h"
#include "document/document_list.h"
#include "editor_fixture.h"
#include "foundation/lookup_tables.h"
#include "foundation/texts/text_tables.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "raster/pixels.h"
#include "tests/support/hostile_animation.h"
#include "tests/support/rectangle_metafile.h"

using namespace brush_test;
namespace fs = std::filesystem;

namespace {

const TBGRA Grey = MakePixel(128, 128, 128, 255);

// One frame of a test document: its size, hot spot and fill.
struct TFrameLayout {
  int32_t W, H;
  TPoint Hot{};
  TBGRA Fill = Grey;
  bool Dot = false;  // only the top-left pixel is filled, the rest transparent
};
using TPhaseLayout = std::vector<TFrameLayout>;
struct TImageLayout {
  std::vector<TPhaseLayout> Phases;
  bool IsHeading = false;
  double ZeroAngle = 0;
};

class FileNibTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InitializeTextTables();
    Dir = fs::temp_directory_path() / ("pictavo_file_nib_" + std::to_string(getpid()));
    fs::create_directories(Dir);
    Nib = std::make_unique<TFileNib>();
  }
  void TearDown() override {
    Editor->SetNib(nullptr);
    Nib.reset();
    fs::remove_all(Dir);
    EditorTest::TearDown();
  }

  std::string WriteBitmap(const std::string& name, int32_t w, int32_t h, TBGRA fill) {
    auto p = Filled(w, h, fill);
    const std::string path = (Dir / name).string();
    TFileStream file(path, fmCreate);
    p->SaveToStream(file);
    return path;
  }
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string WriteDocument(const std::string& name, const std::vector<TImageLayout>& layout) {
    TImages list(false);
    for (size_t i = 0; i < layout.size(); ++i) {
      list.NewImage(int32_t(i), false, false, nfBlank);
      TImage* image = list.GetImage(int32_t(i));
      image->SetIsHeading(layout[i].IsHeading);
      image->SetZeroAngle(layout[i].ZeroAngle);
      for (size_t j = 0; j < layout[i].Phases.size(); ++j) {
        image->InsertNewPhase(int32_t(j), false, nfBlank);
        TPhase* phase = image->GetPhase(int32_t(j));
        for (size_t k = 0; k < layout[i].Phases[j].size(); ++k) {
          const TFrameLayout& f = layout[i].Phases[j][k];
          phase->InsertNewFrame(int32_t(k), nfBlank);
          TFrame* frame = phase->GetFrame(int32_t(k));
          auto picture = Filled(f.W, f.H, f.Dot ? TBGRA{} : f.Fill);
          if (f.Dot) *picture->PixelAt(0, 0) = f.Fill;
          frame->Setup(picture.get(), 0xFFFFFF, f.Hot, nullptr);
        }
      }
    }
    list.SetImageSelection(TRangeSelection{0, int32_t(layout.size()), 0});
    // A file of one animation holds the frames of the first image's first phase.
    if (!layout.empty() && !layout[0].Phases.empty()) {
      list.GetImage(0)->SetPhaseSelection(TRangeSelection{0, 1, 0});
      list.GetImage(0)->GetPhase(0)->SetFrameSelection(
          TRangeSelection{0, int32_t(layout[0].Phases[0].size()), 0});
    }
    const std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    return path;
  }
  // Makes the nib current on File with Size.
  void Choose(const std::string& file, int32_t size) {
    Nib->SetSize(size);
    Editor->SetNibFileName(file);
    Editor->SetNib(Nib.get());
  }
  TPixels* DabAt(int32_t x, int32_t y, TPoint& hot, int32_t pressure = 128) {
    TPixels* dab = nullptr;
    Nib->GetDab(x, y, pressure, dab, hot);
    return dab;
  }
  // One dab as the painter asks for it: the dab, then AfterDab.
  TPixels* Stamp(int32_t x, int32_t y) {
    TPoint hot;
    TPixels* dab = DabAt(x, y, hot);
    Nib->AfterDab(0);
    return dab;
  }
  TFrame* ScaledFrame(int32_t image, int32_t phase, int32_t frame) {
    return Nib->Scaled->GetImage(image)->GetPhase(phase)->GetFrame(frame);
  }

  fs::path Dir;
  std::unique_ptr<TFileNib> Nib;
};

// Stored names spell folders with "\" and may differ from the file in
// letter case: the nib reads the file all the same.
TEST_F(FileNibTest, ANameInAnotherSpellingLoadsItsFile) {
  WriteBitmap("Nib.bmp", 20, 10, Grey);
  for (const std::string& name : {Dir.string() + "\\Nib.bmp", Dir.string() + "/NIB.BMP"}) {
    Choose(name, 20);
    TPixels* dab = nullptr;
    TPoint hot;
    Nib->GetCursorDab(128, dab, hot);
    EXPECT_FALSE(Nib->IsEmpty) << name;
  }
}

TEST_F(FileNibTest, BitmapIsScaledToTheSizeAndTintedWithTheColour) {
  Choose(WriteBitmap("wide.bmp", 200, 100, Grey), 50);
  TPixels* dab = nullptr;
  TPoint hot;
  Nib->GetCursorDab(128, dab, hot);
  EXPECT_FALSE(Nib->IsEmpty);
  const TFrame* frame = ScaledFrame(0, 0, 0);
  EXPECT_EQ(frame->Picture->Width, 50);
  EXPECT_EQ(frame->Picture->Height, 25);
  EXPECT_EQ(frame->HotSpot, (TPoint{25, 12}));
  EXPECT_EQ(hot, (TPoint{25, 12}));
  ASSERT_EQ(dab->Width, 51);  // shifted: one pixel larger
  ASSERT_EQ(dab->Height, 26);

  // Mid-grey takes the colour; a colour change while current re-tints.
  for (TRGBA colour : {MakeRGBA(255, 0, 0, 255), MakeRGBA(20, 160, 90, 255)}) {
    Editor->SetColor(colour);
    TPixels expected(1, 1);
    *expected.PixelAt(0, 0) = Grey;
    expected.TintRect(expected.Bounds, RGBAToColor(colour));
    dab = DabAt(Centre(40), Centre(40), hot);
    EXPECT_EQ(*dab->PixelAt(20, 10), *expected.PixelAt(0, 0));
  }
  // A size change while current rescales from the loaded file.
  Nib->SetSize(20);
  dab = DabAt(Centre(40), Centre(40), hot);
  EXPECT_EQ(dab->Width, 21);
  EXPECT_EQ(dab->Height, 11);
  // Without anti-aliasing the dab is the frame itself, at its hot spot.
  Editor->SetIsAntiAliasing(false);
  dab = DabAt(Centre(40) + 0x1234, Centre(40), hot);
  EXPECT_EQ(dab->Width, 20);
  EXPECT_EQ(hot, (TPoint{10, 5}));
}

using test_support::RectangleMetafile;

TEST_F(FileNibTest, MetafilesAreRenderedAtTheNibSize) {
  Choose(WriteBytes("square.wmf", RectangleMetafile()), 20);
  Nib->RebuildCaches();
  ASSERT_FALSE(Nib->IsEmpty);
  const TPixels* picture = ScaledFrame(0, 0, 0)->Picture.get();
  ASSERT_EQ(picture->Width, 20);
  ASSERT_EQ(picture->Height, 20);
  EXPECT_EQ(ScaledFrame(0, 0, 0)->HotSpot, (TPoint{10, 10}));
  // The rectangle covers (2, 2)-(10, 10) at this size; around it stays transparent.
  EXPECT_EQ(picture->PixelAt(6, 6)->A, 255);
  EXPECT_EQ(picture->PixelAt(6, 6)->R, 255);
  EXPECT_EQ(picture->PixelAt(15, 15)->A, 0);
}

TEST_F(FileNibTest, AntiAliasedHotSpotMovesOnInTheLeftAndUpperHalf) {
  Choose(WriteBitmap("dot.bmp", 4, 4, Grey), 4);
  const struct {
    int32_t Sub;
    int32_t Extra;
  } cases[] = {{0, 1}, {127, 1}, {128, 0}, {255, 0}};
  for (const auto& c : cases) {
    TPoint hot;
    DabAt(5 * 65536 + c.Sub * 256, 5 * 65536 + c.Sub * 256, hot);
    EXPECT_EQ(hot, (TPoint{2 + c.Extra, 2 + c.Extra})) << c.Sub;
  }
}

TEST_F(FileNibTest, MissingOrDamagedFilesLeaveTheNibEmpty) {
  auto plainArea = [] { return Filled(4, 3, MakePixel(1, 2, 3, 200)); };
  const std::string files[] = {"", (Dir / "absent.bmp").string(), WriteBytes("thing.xyz", "abc")};
  for (const std::string& file : files) {
    Choose(file, 10);
    TPoint hot;
    TPixels* dab = DabAt(Centre(3), Centre(3), hot);
    ASSERT_NE(dab, nullptr) << file;
    EXPECT_TRUE(dab->GetEmpty()) << file;
    EXPECT_TRUE(Nib->IsEmpty) << file;
    // Filled shapes get the plain pen-nib strength: 200 at pressure 64 is 100.
    auto area = plainArea();
    Nib->ApplyToArea(Centre(1), Centre(1), 64, 0, 0, area.get());
    EXPECT_EQ(*area->PixelAt(2, 1), MakePixel(1, 2, 3, 100)) << file;
  }

  // A damaged file, or one whose frames would take more memory than a file
  // of its size may, raises a clear error at once, then paints nothing.
  const std::string bad[] = {WriteBytes("bad.bmp", std::string("BM") + std::string(60, '\xff')),
                             WriteBytes("bad.pvx", "QVF06 and then nothing sensible"),
                             WriteBytes("bad.gif", "GIF89a\xff\xff\xff\xff"),
                             test_support::WriteManyFramesOnAHugeScreen((Dir / "huge.gif").string())};
  for (const std::string& file : bad) {
    Choose(WriteBitmap("good.bmp", 8, 8, Grey), 10);
    TPoint hot;
    EXPECT_FALSE(DabAt(Centre(3), Centre(3), hot)->GetEmpty());
    Editor->SetNibFileName(file);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(DabAt(Centre(3), Centre(3), hot), Exception) << file;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0) << file;
    EXPECT_TRUE(Nib->IsEmpty) << file;
    TPixels* dab = nullptr;
    EXPECT_NO_THROW(dab = DabAt(Centre(4), Centre(3), hot)) << file;
    EXPECT_TRUE(dab->GetEmpty()) << file;
    auto area = plainArea();
    EXPECT_NO_THROW(Nib->ApplyToArea(Centre(1), Centre(1), 64, 0, 0, area.get()));
    EXPECT_EQ(area->PixelAt(2, 1)->A, 100);
    // Reload reads it again, and it fails again.
    Nib->Reload();
    EXPECT_THROW(DabAt(Centre(3), Centre(3), hot), Exception) << file;
  }
}

TEST_F(FileNibTest, FramesStepFromDabToDab) {
  Choose(WriteDocument("anim.pvx", {{{{{10, 4}, {20, 4}, {30, 4}}}}}), 30);
  std::vector<int32_t> widths;
  for (int32_t i = 0; i < 5; ++i) widths.push_back(Stamp(Centre(50 + i), Centre(50))->Width);
  EXPECT_EQ(widths, (std::vector<int32_t>{11, 21, 31, 11, 21}));
}

// An animation, an animated cursor and an icon of several pictures step
// through all their pictures as a document does. Their pictures share one
// size (an animation's frames are its screen): frame k is opaque in its left
// 10 (k + 1) columns.
TEST_F(FileNibTest, AnimatedFilesStepTheirPicturesFromDabToDab) {
  for (const char* name : {"anim.gif", "anim.ani", "icons.ico"}) {
    SCOPED_TRACE(name);
    TImages list(false);
    list.NewImage(0, true, true, nfBlank);
    TPhase* phase = list.GetImage(0)->GetPhase(0);
    for (int32_t k = 0; k < 3; ++k) {
      if (k > 0) phase->InsertNewFrame(k, nfBlank);
      TPixels* picture = phase->GetFrame(k)->Picture.get();
      picture->SetSize(30, 4);
      picture->Clear();
      for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 10 * (k + 1); ++x) *picture->PixelAt(x, y) = Grey;
    }
    list.GetImage(0)->SetPhaseSelection(TRangeSelection{0, 1, 0});
    phase->SetFrameSelection(TRangeSelection{0, 3, 0});
    const std::string path = (Dir / name).string();
    list.SaveToFile(path, false);
    // A nib of its own: the one before has a step pending.
    Editor->SetNib(nullptr);
    Nib = std::make_unique<TFileNib>();
    Choose(path, 30);
    std::vector<int32_t> opaque;
    for (int32_t i = 0; i < 5; ++i) {
      const TPixels* dab = Stamp(Centre(50 + i), Centre(50));
      int32_t n = 0;
      for (int32_t x = 0; x < dab->Width; ++x) n += dab->PixelAt(x, dab->Height / 2)->A >= 128 ? 1 : 0;
      opaque.push_back(n);
    }
    EXPECT_EQ(opaque, (std::vector<int32_t>{10, 20, 30, 10, 20}));
  }
}

TEST_F(FileNibTest, PhasesWithFewerFramesStillPaint) {
  // A frame index left from a longer phase must not run past a shorter one.
  Choose(
      WriteDocument("uneven.pvx", {{{{{10, 4}, {10, 4}, {10, 4}, {10, 4}}, {{10, 4}}, {{10, 4}, {10, 4}}}}}),
      10);
  for (int32_t i = 0; i < 60; ++i) {
    TPixels* dab = Stamp(Centre(20 + i), Centre(20));
    ASSERT_FALSE(dab->GetEmpty()) << i << ": phase " << Nib->PhaseIndex << " frame " << Nib->FrameIndex;
    ASSERT_NE(Nib->CurrentFrame(), nullptr) << i;
  }
}

TEST_F(FileNibTest, HeadingImagesFollowTheStrokeDirection) {
  // Eight directions; each phase one frame of its own width.
  std::vector<TPhaseLayout> phases;
  for (int32_t p = 0; p < 8; ++p) phases.push_back({{2 + p, 3}});
  const struct {
    double ZeroAngle;
    int32_t DX, DY;
    int32_t Phase;
  } cases[] = {{0, 1, 0, 2}, {90, 1, 0, 0}, {0, 0, -1, 0}, {0, -1, 0, 6}, {0, 0, 1, 4}, {45, 0, 1, 3}};
  for (const auto& c : cases) {
    Editor->SetNib(nullptr);
    Nib = std::make_unique<TFileNib>();
    Choose(WriteDocument("heading.pvx", {{phases, true, c.ZeroAngle}}), 9);
    TPixels* dab = nullptr;
    for (int32_t i = 0; i < 40; ++i) dab = Stamp(Centre(500 + i * c.DX * 3), Centre(500 + i * c.DY * 3));
    EXPECT_EQ(Nib->PhaseIndex, c.Phase) << c.ZeroAngle << " " << c.DX << "," << c.DY;
    EXPECT_EQ(dab->Width, 2 + c.Phase + 1);
  }
}

TEST_F(FileNibTest, EachSessionTakesTheNextImage) {
  Choose(WriteDocument("three.pvx", {{{{{10, 4}}}}, {{{{20, 4}}}}, {{{{30, 4}}}}}), 30);
  TPixels canvas(64, 64);
  std::vector<int32_t> widths;
  for (int32_t stroke = 0; stroke < 4; ++stroke) {
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    TPoint hot;
    widths.push_back(DabAt(Centre(30), Centre(30), hot)->Width);
    Editor->EndSession();
  }
  EXPECT_EQ(widths, (std::vector<int32_t>{11, 21, 31, 11}));
}

TEST_F(FileNibTest, AreasAreStrewnWithFrames) {
  // Size 1: a frame at every covered pixel. The nib was just chosen, so no
  // dab (and no tinted copy) exists yet.
  Choose(WriteDocument("speck.pvx", {{{{{1, 1, {0, 0}, MakePixel(250, 250, 250, 100)}}}}}), 1);
  auto area = Filled(6, 4, MakePixel(200, 10, 10, 255));
  area->PixelAt(2, 1)->A = 0;
  area->PixelAt(4, 3)->A = 128;
  Nib->ApplyToArea(Centre(3), Centre(2), 128, 10, 10, area.get());
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const uint8_t mask = x == 2 && y == 1 ? 0 : x == 4 && y == 3 ? 128 : 255;
      EXPECT_EQ(area->PixelAt(x, y)->A, MultiplyTable[100][mask]) << x << "," << y;
    }

  // A larger size strews about one frame per Size covered pixels; each frame
  // here shows one pixel.
  Choose(WriteDocument("dots.pvx", {{{{{4, 4, {0, 0}, MakePixel(250, 250, 250, 255), true}}}}}), 4);
  auto big = Filled(40, 40, MakePixel(200, 10, 10, 255));
  Nib->ApplyToArea(Centre(20), Centre(20), 128, 0, 0, big.get());
  int32_t stamped = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) stamped += big->PixelAt(x, y)->A != 0;
  EXPECT_GT(stamped, 1600 / 4 * 3 / 4);
  EXPECT_LT(stamped, 1600 / 4 * 5 / 4);
}

TEST_F(FileNibTest, EmptyFramesScaleTheirHotSpotByTheSharedFactor) {
  // A frame without pixels beside a 20 x 10 one: all frames share the
  // factor that brings 20 x 10 down to 10 x 5.
  Choose(WriteDocument("holes.pvx", {{{{{0, 0, {6, 4}}, {20, 10, {8, 2}}}}}}), 10);
  Nib->RebuildCaches();
  ASSERT_NE(Nib->Scaled, nullptr);
  const TFrame* empty = ScaledFrame(0, 0, 0);
  const TFrame* full = ScaledFrame(0, 0, 1);
  EXPECT_EQ(empty->Picture->Width, 1);
  EXPECT_EQ(empty->HotSpot, (TPoint{3, 2}));
  EXPECT_EQ(full->Picture->Width, 10);
  EXPECT_EQ(full->Picture->Height, 5);
  EXPECT_EQ(full->HotSpot, (TPoint{4, 1}));
  TPixels canvas(32, 32);
  Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
  for (int32_t i = 0; i < 4; ++i) Stamp(Centre(5 + i), Centre(5));
  Editor->EndSession();
}

}  // namespace
