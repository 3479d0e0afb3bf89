// The motif: setters and clamps, the repeat layout, the preview and the tiling.
#include "brushes/motif.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "brushes/editor.h"
#include "editor_fixture.h"
#include "platform/streams.h"
#include "raster/pixels.h"

using namespace brush_test;

namespace {

// Exercises one motif through the editor that owns it, mostly with small bitmaps written to the
// temp directory. WriteMotif encodes a pixel's column in blue and its row in green, so a tiling
// test can tell which motif pixel landed where. Setter tests watch the change notices and the
// tiling's valid flag. The tiling tests compare drawn pixels with MotifTilingTest::Expected, a
// separate calculation of the same repeat. GetCanvasTiling gives a tiling only between
// BeginSession and EndSession, so those tests open a session first.
std::string WriteMotif(int32_t w, int32_t h, const std::string& name) {
  TPixels p(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      *p.PixelAt(x, y) = TBGRA{uint8_t(x * 40 + 1), uint8_t(y * 70 + 1), 5, 255};
  std::string path = (std::filesystem::path(testing::TempDir()) / ("h16_" + name)).string();
  TFileStream stream(path, fmCreate);
  p.SaveToStream(stream);
  return path;
}

using MotifTest = EditorTest;

TEST_F(MotifTest, OffsetIsClampedAndOnlyOneShearAtATime) {
  TEditorMotif& motif = *Editor->Motif;
  TChangeRecorder changes;
  // Two non-zero offsets are refused as a whole: nothing is stored and no notice is sent.
  motif.SetOffset(10, true, 20, true);
  EXPECT_TRUE(changes.Flags.empty());
  EXPECT_EQ(motif.OffsetHorz, 0);

  // Percentages clamp to -200..200 and pixels to -16384..16384, so 300 percent becomes 200 while
  // -20000 pixels becomes -16384. A row leaves at least one offset at zero, since otherwise the
  // call would be refused.
  const struct {
    int32_t H;
    bool HP;
    int32_t V;
    bool VP;
    int32_t WantH, WantV;
  } cases[] = {
      {10, true, 0, false, 10, 0},         {300, true, 0, true, 200, 0},
      {0, true, -20000, false, 0, -16384}, {-500, true, 0, false, -200, 0},
      {0, false, 16385, false, 0, 16384},
  };
  for (const auto& c : cases) {
    changes.Clear();
    motif.SetOffset(c.H, c.HP, c.V, c.VP);
    EXPECT_EQ(motif.OffsetHorz, c.WantH);
    EXPECT_EQ(motif.OffsetVert, c.WantV);
    EXPECT_EQ(motif.OffsetHorzIsPercent, c.HP);
    EXPECT_EQ(motif.OffsetVertIsPercent, c.VP);
    EXPECT_EQ(changes.Single(), edMotif);
    EXPECT_FALSE(motif.IsTilingValid);
  }
}

TEST_F(MotifTest, SpaceIsClampedToItsRange) {
  TEditorMotif& motif = *Editor->Motif;
  // Spacing has no negative side: -5 becomes 0. The upper limit depends on the unit, 1000 for
  // percent and 16384 for pixels.
  const struct {
    int32_t H;
    bool HP;
    int32_t V;
    bool VP;
    int32_t WantH, WantV;
  } cases[] = {
      {-5, false, -5, false, 0, 0}, {2000, true, 20000, false, 1000, 16384}, {7, true, 3, true, 7, 3}};
  for (const auto& c : cases) {
    motif.SetSpace(c.H, c.HP, c.V, c.VP);
    EXPECT_EQ(motif.SpaceHorz, c.WantH);
    EXPECT_EQ(motif.SpaceVert, c.WantV);
  }
  // The recorder starts after the loop, so it sees just the repeat of the last case's values,
  // which must not count as a change.
  TChangeRecorder changes;
  motif.SetSpace(7, true, 3, true);
  EXPECT_TRUE(changes.Flags.empty());
}

TEST(MotifLayout, RepeatOffsetsOfTheVariants) {
  // 30 x 20 with only item [0][1] turned.
  const int32_t w1[2][2] = {{30, 20}, {30, 30}}, h1[2][2] = {{20, 30}, {20, 20}};
  // Indices are [row][column]. The period is the wider row, max(30 + 20, 30 + 30) = 60. Row 0 has
  // 10 to spare, so its turned item is centred in the right half, at 30 + 10 / 2 = 35.
  TMotifRepeat r = LayoutMotifRepeat(w1, h1);
  EXPECT_EQ(r.RW, 60);
  EXPECT_EQ(r.X[0][0], 0);
  EXPECT_EQ(r.X[1][0], 0);
  EXPECT_EQ(r.X[0][1], 35);
  EXPECT_EQ(r.X[1][1], 30);
  EXPECT_EQ(r.RH, 50);  // max(20 + 20, 30 + 20)
  // Heights: h[0][1] differs from h[0][0], h[1][1] equals h[1][0]: the third case.
  EXPECT_EQ(r.Y[0][0], (30 - 20) / 2);
  EXPECT_EQ(r.Y[0][1], 0);
  EXPECT_EQ(r.Y[1][0], 30);
  EXPECT_EQ(r.Y[1][1], 30);

  // Unturned: a plain 2 x 2 grid.
  const int32_t w2[2][2] = {{3, 3}, {3, 3}}, h2[2][2] = {{2, 2}, {2, 2}};
  r = LayoutMotifRepeat(w2, h2);
  EXPECT_EQ(r.RW, 6);
  EXPECT_EQ(r.RH, 4);
  EXPECT_EQ(r.X[0][1], 3);
  EXPECT_EQ(r.X[1][1], 3);
  EXPECT_EQ(r.Y[1][0], 2);
  EXPECT_EQ(r.Y[1][1], 2);
  EXPECT_EQ(r.Y[0][1], 0);

  // Every width different: the tiles share the spare width.
  const int32_t w3[2][2] = {{10, 20}, {12, 6}}, h3[2][2] = {{5, 5}, {5, 5}};
  // Row 1 is 12 + 6 = 18 wide in a period of 30, leaving 12. A quarter goes to either end and half
  // between the tiles: 3, then 3 + 12 + 6 = 21.
  r = LayoutMotifRepeat(w3, h3);
  EXPECT_EQ(r.RW, 30);
  EXPECT_EQ(r.X[0][0], 0);
  EXPECT_EQ(r.X[0][1], 10);
  EXPECT_EQ(r.X[1][0], (30 - 18) / 4);
  EXPECT_EQ(r.X[1][1], 30 - 3 - 6);
}

TEST_F(MotifTest, PreviewShrinksToFitAndNeverEnlarges) {
  const struct {
    int32_t W, H;
    TRect Place;
  } cases[] = {{200, 100, MakeRect(0, 16, 64, 48)}, {10, 10, MakeRect(27, 27, 37, 37)}};
  // A 200 x 100 motif scales to 64 x 32 and sits 16 rows down; a 10 x 10 one keeps its size at (64
  // - 10) / 2 = 27. The motif is opaque, so non-zero alpha marks exactly where it was placed.
  for (const auto& c : cases) {
    const std::string path = WriteMotif(c.W, c.H, "preview.bmp");
    Editor->Motif->SetFileName("");
    Editor->Motif->SetFileName(path);
    TPixels* preview = Editor->Motif->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Width, 64);
    EXPECT_EQ(preview->Height, 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        EXPECT_EQ(preview->PixelAt(x, y)->A != 0, IsXYInRect(c.Place, x, y)) << x << "," << y;
    std::filesystem::remove(path);
  }
}

// Loads a 3 x 2 motif for the tiling tests. The picture pointer is borrowed from the motif and is
// not freed here.
class MotifTilingTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    path = WriteMotif(3, 2, "tile.bmp");
    Editor->Motif->SetFileName(path);
    picture = Editor->Motif->GetPicture();
    ASSERT_NE(picture, nullptr);
  }
  void TearDown() override {
    std::filesystem::remove(path);
    EditorTest::TearDown();
  }
  // The motif pixel expected at (X, Y) of a plain tiling with origin (X0, Y0)
  // and column period PX (transparent in the gaps).
  TBGRA Expected(int32_t x, int32_t y, int32_t x0, int32_t y0, int32_t px, bool flipOddColumns = false) {
    // The remainder is made non-negative, because C++ gives a negative one left of the origin.
    // With x = 0, x0 = 5 and px = 3, -5 % 3 is -2, which becomes motif column 1.
    int32_t i = ((x - x0) % px + px) % px;
    // Taking i off first makes the division exact, so rounding towards zero cannot put a negative
    // x in the wrong column: (0 - 5 - 1) / 3 = -2.
    int32_t col = (x - x0 - i) / px;
    int32_t j = ((y - y0) % 2 + 2) % 2;
    if (i >= 3) return TBGRA{};
    // Item [0][1] serves odd columns in even tile rows, so the mirroring needs both parities. 2 -
    // i swaps columns 0 and 2 of the 3-pixel motif.
    if (flipOddColumns && (col & 1) && (((y - y0 - j) / 2) & 1) == 0) i = 2 - i;
    return *picture->PixelAt(i, j);
  }
  std::string path;
  TPixels* picture = nullptr;
};

TEST_F(MotifTilingTest, DrawTilingCoversTheTargetAroundTheCentre) {
  // With tiles starting at (5, 2), this size cuts tiles at the left and bottom edges, so partial
  // tiles are checked too.
  TPixels target(17, 9);
  target.Clear();
  Editor->Motif->DrawTiling(8, 4, &target);
  // RW = 6, RH = 4: tile (0, 0) starts at (8 - 3, 4 - 2).
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 17; ++x)
      EXPECT_EQ(*target.PixelAt(x, y), Expected(x, y, 5, 2, 3)) << x << "," << y;
}

TEST_F(MotifTilingTest, SpacingLeavesGapsAndAFlippedItemMirrorsItsTiles) {
  Editor->Motif->SetSpace(2, false, 0, false);
  // The first flag mirrors left to right. The other three items stay plain, which shows that the
  // flip belongs to one item of the repeat.
  Editor->Motif->Items[0][1]->SetTransform(true, false, false);
  TPixels target(23, 8);
  target.Clear();
  Editor->Motif->DrawTiling(11, 4, &target);
  // X0 = 11 - (0 + 3 + 1) = 7, Y0 = 4 - 2 = 2, one column every 5 pixels.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 23; ++x)
      EXPECT_EQ(*target.PixelAt(x, y), Expected(x, y, 7, 2, 5, true)) << x << "," << y;
}

TEST_F(MotifTilingTest, CanvasTilingExistsInASessionAndColourOnlyMattersWhenColourising) {
  EXPECT_EQ(Editor->Motif->GetCanvasTiling(TRect{0, 0, 9, 6}), nullptr);
  TPixels canvas(9, 6);
  Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
  TPixels* tiling = Editor->Motif->GetCanvasTiling(canvas.Bounds);
  ASSERT_NE(tiling, nullptr);
  EXPECT_EQ(tiling->Width, 9);
  // The tiling is centred on the canvas: 9 / 2 = 4 and 6 / 2 = 3, less half a repeat of 6 x 4.
  EXPECT_EQ(*tiling->PixelAt(4, 3), Expected(4, 3, 4 - 3, 3 - 2, 3));

  Editor->SetColor(MakeRGBA(0, 200, 0, 255));
  EXPECT_TRUE(Editor->Motif->IsTilingValid);
  Editor->Motif->SetIsColorize(true);
  EXPECT_FALSE(Editor->Motif->IsTilingValid);
  // Asking for the tiling rebuilds it and makes it valid again; without this the next check would
  // start from an invalid one.
  Editor->Motif->GetCanvasTiling(canvas.Bounds);
  Editor->SetColor(MakeRGBA(0, 200, 0, 17));  // alpha only
  EXPECT_TRUE(Editor->Motif->IsTilingValid);
  Editor->SetColor(MakeRGBA(0, 0, 200, 255));
  EXPECT_FALSE(Editor->Motif->IsTilingValid);

  // A spacing change during the session reaches the next dab's tiling.
  Editor->Motif->SetIsColorize(false);
  Editor->Motif->GetCanvasTiling(canvas.Bounds);
  Editor->Motif->SetSpace(1, false, 0, false);
  EXPECT_FALSE(Editor->Motif->IsTilingValid);
  // An invalid tiling is rebuilt on request, so the caller need not refresh it after a setter.
  EXPECT_NE(Editor->Motif->GetCanvasTiling(canvas.Bounds), nullptr);
  Editor->EndSession();
}

TEST_F(MotifTest, AMissingMotifGivesNoTilingSoPaintingGoesOnWithoutIt) {
  // A file that cannot be found shows up as null from the three getters, even inside a session,
  // and not as an exception.
  Editor->Motif->SetFileName((std::filesystem::path(testing::TempDir()) / "h16_no_such_motif.png").string());
  TPixels canvas(9, 6);
  Editor->BeginSession(&canvas, &canvas, TRGBA{}, nullptr);
  EXPECT_EQ(Editor->Motif->GetPicture(), nullptr);
  EXPECT_EQ(Editor->Motif->GetPreview(), nullptr);
  EXPECT_EQ(Editor->Motif->GetCanvasTiling(canvas.Bounds), nullptr);
  Editor->EndSession();
}

}  // namespace
