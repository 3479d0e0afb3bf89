// The paper texture: setters and caches, the prepared texture and its tiling
// over the session canvas.
#include "brushes/paper_texture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "editor_fixture.h"
#include "platform/streams.h"
#include "raster/pixels.h"

using namespace brush_test;

namespace {

// The prefix goes before the whole relative name, so "Textures/Sub/Paper.bmp" lands inside the
// folder that TempPath("Textures") names.
std::string TempPath(const std::string& name) {
  return (std::filesystem::path(testing::TempDir()) / ("h16_" + name)).string();
}

// Writes a picture in the program's BMP form and gives its file name.
std::string WritePicture(const TPixels& pixels, const std::string& name) {
  std::string path = TempPath(name);
  TFileStream stream(path, fmCreate);
  const_cast<TPixels&>(pixels).SaveToStream(stream);
  return path;
}

// A 4 x 2 texture whose most opaque pixel has alpha 128.
std::unique_ptr<TPixels> Texture() {
  // Alpha is 16 * (x + 4 * y), rising from 0 at (0, 0) to 112 at (3, 1); that last pixel is then
  // raised to 128, so the densest alpha is known exactly.
  auto t = std::make_unique<TPixels>(4, 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      *t->PixelAt(x, y) = TBGRA{uint8_t(x * 60), 90, uint8_t(y * 200), uint8_t(16 * (x + 4 * y))};
  t->PixelAt(3, 1)->A = 128;
  return t;
}

bool SamePixels(const TPixels& a, const TPixels& b) {
  // Sizes are compared first, so the loops read only positions that both pictures have.
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (!(*a.PixelAt(x, y) == *b.PixelAt(x, y))) return false;
  return true;
}

using PaperTextureTest = EditorTest;

TEST_F(PaperTextureTest, SettersRememberTheLastFileAndDropTheCaches) {
  TEditorBump& bump = *Editor->Bump;
  TChangeRecorder changes;
  bump.SetFileName("paper.png");
  EXPECT_EQ(changes.Single(), edBump);
  EXPECT_EQ(bump.LastFileName, "paper.png");
  EXPECT_FALSE(bump.IsPictureValid);
  EXPECT_FALSE(bump.IsCanvasPictureValid);

  changes.Clear();
  bump.SetFileName("");
  EXPECT_EQ(changes.Single(), edBump);
  EXPECT_EQ(bump.LastFileName, "paper.png");
  // Emptying the remembered name and then setting an already empty file name announces nothing,
  // and the remembered name is still "paper.png".
  bump.SetLastFileName("");
  bump.SetFileName("");
  EXPECT_EQ(changes.Flags.size(), 1u);
  EXPECT_EQ(bump.LastFileName, "paper.png");

  bump.Reload();  // no texture: nothing
  EXPECT_EQ(changes.Flags.size(), 1u);

  // Both flags are already false here, so they are forced to true by hand; otherwise the check
  // after SetKind would pass even if it dropped nothing.
  bump.IsPictureValid = bump.IsCanvasPictureValid = true;
  changes.Clear();
  bump.SetKind(bmSoft);
  EXPECT_EQ(changes.Single(), edBump);
  EXPECT_FALSE(bump.IsPictureValid);
  bump.SetKind(bmSoft);
  EXPECT_EQ(changes.Flags.size(), 1u);
}

TEST_F(PaperTextureTest, TheTextureIsMadeFullyOpaqueAtItsDensestThenWashedByKind) {
  auto texture = Texture();
  const std::string path = WritePicture(*texture, "texture.bmp");
  const struct {
    TBumpKind Kind;
    uint8_t WashAlpha;
  } cases[] = {{bmNormal, 64}, {bmSoft, 128}, {bmHard, 0}};
  for (const auto& c : cases) {
    // Clearing the name first makes the later SetFileName(path) a real change in each round, so
    // every kind starts from a freshly loaded texture.
    Editor->Bump->SetFileName("");
    Editor->Bump->SetKind(c.Kind);
    Editor->Bump->SetFileName(path);
    TPixels* got = Editor->Bump->GetPicture();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Editor->Bump->GetPicture(), got);  // cached
    // The expected picture repeats the preparation by hand: dividing by 255 - 128 = 127 brings the
    // densest alpha of 128 up to 255, and only then does the grey wash go over it. The order
    // matters, because the wash changes alpha too.
    TPixels expected(4, 2);
    expected.CopyFrom(0, 0, texture.get());
    expected.DivideAlpha(expected.Bounds, 255 - 128);
    if (c.Kind == bmHard) {
      EXPECT_EQ(got->PixelAt(3, 1)->A, 255);
    }
    // A wash alpha of 0 stands for no wash, so bmHard is compared with the stretched texture
    // alone.
    if (c.WashAlpha) expected.FillRectOver(expected.Bounds, MakeRGBA(128, 128, 128, c.WashAlpha));
    EXPECT_TRUE(SamePixels(*got, expected)) << int(c.Kind);
  }
  std::filesystem::remove(path);
}

TEST_F(PaperTextureTest, AMissingOrUnreadableTextureGivesNoPicture) {
  const std::string folder = TempPath("folder");
  std::filesystem::create_directories(folder);
  const std::string garbage = TempPath("garbage.bmp");
  {
    // The inner block ends the stream's life before the file is loaded below; 13 is the length of
    // the text without its terminating zero.
    TFileStream stream(garbage, fmCreate);
    stream.WriteBuffer("not a picture", 13);
  }
  // Three ways to fail: no such file, a name that is a folder, and a file whose content is no
  // picture.
  const std::string names[] = {TempPath("missing.png"), folder, garbage};
  for (const std::string& name : names) {
    Editor->Bump->SetFileName(name);
    EXPECT_EQ(Editor->Bump->GetPicture(), nullptr) << name;
    TPixels canvas(5, 5);
    // A session is open here because GetCanvasPicture also gives null without one; this way the
    // null can only come from the texture.
    Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
    EXPECT_EQ(Editor->Bump->GetCanvasPicture(canvas.Bounds), nullptr) << name;
    Editor->EndSession();
  }
  std::filesystem::remove(garbage);
  std::filesystem::remove(folder);
}

// Stored and typed names spell folders with "\" and may differ from the
// file in letter case, as the program's own folders do ("Textures\"): the
// texture and the motif load from the file all the same.
TEST_F(PaperTextureTest, ANameInAnotherSpellingLoadsItsFile) {
  const std::string folder = TempPath("Textures");
  std::filesystem::create_directories(folder + "/Sub");
  auto texture = Texture();
  WritePicture(*texture, "Textures/Sub/Paper.bmp");
  // The exact spelling, one with backslashes, and one where both the subfolder and the file differ
  // in case.
  const std::string names[] = {folder + "/Sub/Paper.bmp", folder + "\\Sub\\Paper.bmp",
                               folder + "/sub/PAPER.BMP"};
  for (const std::string& name : names) {
    Editor->Bump->SetFileName(name);
    EXPECT_NE(Editor->Bump->GetPicture(), nullptr) << name;
    Editor->Motif->SetFileName(name);
    EXPECT_NE(Editor->Motif->GetPicture(), nullptr) << name;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(PaperTextureTest, TheCanvasPictureTilesTheTextureCentredAndFollowsTheCanvasSize) {
  auto texture = Texture();
  const std::string path = WritePicture(*texture, "tiles.bmp");
  // The hard kind has no grey wash.
  Editor->Bump->SetKind(bmHard);
  Editor->Bump->SetFileName(path);
  EXPECT_EQ(Editor->Bump->GetCanvasPicture(TRect{0, 0, 10, 7}), nullptr);  // no session

  TPixels canvas(10, 7);
  Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
  TPixels* tiled = Editor->Bump->GetCanvasPicture(canvas.Bounds);
  ASSERT_NE(tiled, nullptr);
  ASSERT_EQ(tiled->Width, 10);
  ASSERT_EQ(tiled->Height, 7);
  // Tiles are compared with the prepared picture, not the raw texture, whose alpha is lower.
  const TPixels& prepared = *Editor->Bump->GetPicture();
  // The tile origin is (3, 2), since 5 / 2 rounds down. Adding the tile size before the second
  // remainder keeps the index from going negative left of or above it: x = 0 gives -3 % 4 = -3,
  // then 1, so the row starts with texture column 1.
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 10; ++x)  // one tile at ((10 - 4) / 2, (7 - 2) / 2)
      EXPECT_EQ(*tiled->PixelAt(x, y), *prepared.PixelAt(((x - 3) % 4 + 4) % 4, ((y - 2) % 2 + 2) % 2));
  Editor->EndSession();

  // The same size keeps the tiling; another size rebuilds it.
  Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
  // Checked before any GetCanvasPicture call, so it shows that neither ending nor beginning a
  // session drops a tiling of the right size.
  EXPECT_TRUE(Editor->Bump->IsCanvasPictureValid);
  Editor->EndSession();
  TPixels larger(12, 9);
  Editor->BeginSession(&larger, &larger, TRGBA{}, nullptr);
  // Beginning a session on a 12 x 9 canvas already drops the 10 x 7 tiling; the next request
  // builds the new one.
  EXPECT_FALSE(Editor->Bump->IsCanvasPictureValid);
  EXPECT_EQ(Editor->Bump->GetCanvasPicture(larger.Bounds)->Width, 12);
  Editor->EndSession();
  std::filesystem::remove(path);
}

}  // namespace
