// The stroke road: BeginStroke, Dab and PaintShape through the painting
// session, with symmetry, motif, paper texture, pressure and coverage.
#include "brushes/stroke.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "editor_fixture.h"
#include "foundation/lookup_tables.h"
#include "raster/pixels.h"
#include "raster/rasters.h"

using namespace brush_test;

namespace {

// A dab of W x H whose alpha differs at every pixel, so that mirrored copies
// and misplaced pixels show; colour opaque blue.
std::unique_ptr<TPixels> PatternDab(int32_t w, int32_t h) {
  auto dab = std::make_unique<TPixels>(w, h);
  // With a 3 x 2 dab the alphas run 40, 60, 80 in the first row and 100, 120, 140 in the second.
  // The eleventh pixel still fits (240), but a twelfth would give 260 and wrap to 4 in the
  // uint8_t, so dabs should stay small.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *dab->PixelAt(x, y) = TBGRA{255, 0, 0, uint8_t(40 + 20 * (y * w + x))};
  return dab;
}

// The smallest rect holding every pixel where A and B differ.
TRect ChangedRect(const TPixels& a, const TPixels& b) {
  // Starts empty and grows by one pixel at a time, so an empty result means the pictures are
  // equal, which several tests use as their comparison. Right and bottom are exclusive. Both
  // pictures must have the size of the first, since only its bounds are walked.
  TRect r{};
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      if (!(*a.PixelAt(x, y) == *b.PixelAt(x, y))) r = IncludePointInRect(r, TPoint{x, y});
  return r;
}

// The fixture owns the nib, the painter and both pictures, while the editor works with plain
// pointers to them. A test that replaces one must first detach it from the editor or end the
// session.
class StrokeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The hot spot (1, 1) puts the dab's first pixel one column left of and one row above the
    // position, so a dab at (5, 4) covers columns 4 to 6 and rows 3 to 4.
    nib = new TFixedNib(PatternDab(3, 2), TPoint{1, 1});
    painter = new TRecordingPainter();
    Editor->SetNib(nib);
    Editor->SetPainter(painter);
  }
  void TearDown() override {
    // The session ends first, while its painter and pictures still exist. Nib and painter are then
    // taken out of the editor before they are deleted, so that it is not left with a dangling
    // pointer.
    Editor->EndSession();
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
    delete nib;
    delete painter;
    EditorTest::TearDown();
  }
  // Starts a session on a transparent canvas with an equally blank untouched picture. Assigning
  // the new pictures frees the old ones, so a test that opens a second session has to end the
  // first before calling this.
  void Open(int32_t w, int32_t h) {
    canvas = std::make_unique<TPixels>(w, h);
    canvas->Clear();
    picture = std::make_unique<TPixels>(w, h);
    picture->Clear();
    Editor->BeginSession(canvas.get(), picture.get(), TRGBA{}, nullptr);
  }
  TFixedNib* nib = nullptr;
  TRecordingPainter* painter = nullptr;
  std::unique_ptr<TPixels> canvas, picture;
};

TEST_F(StrokeTest, NothingIsPaintedOutsideAStrokeOrWithThePlainNib) {
  Open(10, 10);
  // No stroke has begun, so neither the nib is asked for a dab nor the painter called, although a
  // session is open.
  painter->Dab(Centre(5), Centre(5), 128);
  EXPECT_TRUE(nib->DabCalls.empty());
  EXPECT_TRUE(painter->Calls.empty());

  // With no nib set the stroke does run, but its dab leaves no call, no coverage report and an
  // empty stroke rectangle.
  Editor->SetNib(nullptr);
  painter->BeginStroke();
  painter->Dab(Centre(5), Centre(5), 128);
  painter->EndStroke();
  EXPECT_TRUE(painter->Calls.empty());
  EXPECT_TRUE(nib->Coverages.empty());
  EXPECT_TRUE(IsEmptyRect(painter->StrokeRect));
}

TEST_F(StrokeTest, AStrokeNeedsAnOpenSession) {
  painter->BeginStroke();
  EXPECT_FALSE(painter->IsStroking);
  Open(4, 4);
  painter->BeginStroke();
  EXPECT_TRUE(painter->IsStroking);
  painter->BeginStroke();  // already running: nothing
  // The log holds a single "begin stroke": the attempt without a session and the repeated one
  // inside the running stroke leave no entry.
  EXPECT_EQ(painter->Log, (std::vector<std::string>{"selected", "begin session", "begin stroke"}));
}

TEST_F(StrokeTest, StrokeRectCoversExactlyTheChangedPixels) {
  Open(12, 9);
  // Dabs inside, across the edges and wholly outside the canvas.
  const TPoint positions[] = {{5, 4}, {6, 4}, {0, 0}, {11, 8}, {-5, 3}, {3, 20}};
  // At (0, 0) only columns 0 to 1 of row 0 are visible, so the rectangle must be clipped to the
  // canvas. At (-5, 3) and (3, 20) nothing is visible and it must be empty.
  for (const TPoint& p : positions) {
    TPixels before(12, 9);
    // The canvas keeps the paint of the earlier strokes, so a fresh copy before each stroke is
    // needed to see what this one alone changed.
    before.CopyFrom(0, 0, canvas.get());
    painter->BeginStroke();
    painter->Dab(Centre(p.X), Centre(p.Y), 128);
    painter->EndStroke();
    EXPECT_TRUE(SameRect(painter->StrokeRect, ChangedRect(before, *canvas))) << p.X << "," << p.Y;
  }
  // Within one stroke the rectangle grows over every dab.
  TPixels before(12, 9);
  before.CopyFrom(0, 0, canvas.get());
  canvas->Clear();
  before.Clear();
  painter->BeginStroke();
  painter->Dab(Centre(2), Centre(2), 128);
  painter->Dab(Centre(8), Centre(6), 128);
  painter->EndStroke();
  // The first dab covers columns 1 to 3 and rows 1 to 2, the second columns 7 to 9 and rows 5 to
  // 6. Their union is (1, 1) to (10, 7) with the exclusive ends.
  EXPECT_TRUE(SameRect(painter->StrokeRect, MakeRect(1, 1, 10, 7)));
  EXPECT_TRUE(SameRect(painter->StrokeRect, ChangedRect(before, *canvas)));
}

TEST_F(StrokeTest, TheDabIsLaidWithItsHotSpotOnThePosition) {
  Open(10, 10);
  painter->BeginStroke();
  // Both offsets stay inside their pixel, so the dab is placed by the whole pixels 4 and 6, while
  // the painter must still receive the unrounded position.
  painter->Dab(Centre(4) + 0x1234, Centre(6) - 0x100, 128);
  ASSERT_EQ(painter->Calls.size(), 1u);
  EXPECT_EQ(painter->Calls[0].X, Centre(4) + 0x1234);
  EXPECT_EQ(painter->Calls[0].Y, Centre(6) - 0x100);
  EXPECT_EQ(painter->Calls[0].Hot, (TPoint{1, 1}));
  // Dab pixel (0, 0) lands on canvas (3, 5).
  EXPECT_EQ(*canvas->PixelAt(3, 5), *nib->Picture->PixelAt(0, 0));
  EXPECT_EQ(*canvas->PixelAt(5, 6), *nib->Picture->PixelAt(2, 1));
}

TEST_F(StrokeTest, PressureReachesThePainterSignedAndTheNibAsItsMagnitude) {
  Open(10, 10);
  painter->BeginStroke();
  const int32_t pressures[] = {128, -128, 0, 255, -255};
  for (int32_t p : pressures) painter->Dab(Centre(5), Centre(5), p);
  ASSERT_EQ(painter->Calls.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(painter->Calls[i].Pressure, pressures[i]);
    // The third value of a recorded dab call is the pressure. Zero still asks for a dab, and the
    // sign is dropped only on the way to the nib.
    EXPECT_EQ(nib->DabCalls[i][2], pressures[i] < 0 ? -pressures[i] : pressures[i]);
  }
}

// Symmetry: where the copies go, with which hot spot and which flags.
TEST_F(StrokeTest, SymmetryLaysTheMirroredCopiesAtTheMirroredPositions) {
  struct TExpected {
    int32_t X, Y;
    TPoint Hot;
    bool MirrorY, MirrorX;
  };
  // An axis is given as a fraction of the canvas and becomes the sum of a column and its mirror: 2
  // * 0.5 * 99 = 99 sends column 10 to 89. The fraction is mirrored too, so a centre at 0x8000
  // comes back as 0x7FFF.
  const struct {
    const char* Name;
    int32_t W, H;
    double AxisX, AxisY;
    bool Horz, Vert;
    int32_t X, Y;
    std::vector<TExpected> Calls;
  } cases[] = {
      // Column 10 mirrors onto column 89 at the default axes of a 100-wide canvas.
      {"vertical axis, 100 wide",
       100,
       50,
       0.5,
       0.5,
       false,
       true,
       Centre(10),
       Centre(3),
       {{Centre(10), Centre(3), {1, 1}, false, false},
        {89 * 65536 + 0x7FFF, Centre(3), {1, 1}, false, true}}},
      // 2 * 0.5 * 49 = 49 rows: row 3 goes to row 46; the hot spot row flips (2 rows: 1 -> 0).
      {"horizontal axis",
       100,
       50,
       0.5,
       0.5,
       true,
       false,
       Centre(10),
       Centre(3),
       {{Centre(10), Centre(3), {1, 1}, false, false},
        {Centre(10), 46 * 65536 + 0x7FFF, {1, 0}, true, false}}},
      // An odd axis (2 * 0.3 * 99 = 59.4 -> 59) runs between columns 29 and 30.
      {"odd axis",
       100,
       50,
       0.3,
       0.5,
       false,
       true,
       Centre(29) + 0x100,
       Centre(3),
       {{Centre(29) + 0x100, Centre(3), {1, 1}, false, false},
        {30 * 65536 + 0x7EFF, Centre(3), {1, 1}, false, true}}},
      // Both axes: three copies, in the order horizontal, vertical, both.
      {"both axes",
       11,
       7,
       0.5,
       0.5,
       true,
       true,
       Centre(2),
       Centre(1),
       {{Centre(2), Centre(1), {1, 1}, false, false},
        {Centre(2), 5 * 65536 + 0x7FFF, {1, 0}, true, false},
        {8 * 65536 + 0x7FFF, Centre(1), {1, 1}, false, true},
        {8 * 65536 + 0x7FFF, 5 * 65536 + 0x7FFF, {1, 0}, true, true}}},
      // Ties to even: 2 * 0.25 * 9 = 4.5 -> 4.
      {"ties to even",
       10,
       10,
       0.25,
       0.25,
       false,
       true,
       Centre(0),
       Centre(0),
       {{Centre(0), Centre(0), {1, 1}, false, false}, {4 * 65536 + 0x7FFF, Centre(0), {1, 1}, false, true}}},
  };
  for (const auto& c : cases) {
    painter->Calls.clear();
    // Open replaces the canvas and picture the running session points to, so the session has to
    // end before each case.
    Editor->EndSession();
    Open(c.W, c.H);
    Editor->SetIsSymmetry(true);
    // Axes and both directions are set for every case, so that nothing carries over from the case
    // before.
    Editor->Symmetry->SetAxes(MakeFloatPoint(c.AxisX, c.AxisY));
    Editor->Symmetry->SetIsHorz(c.Horz);
    Editor->Symmetry->SetIsVert(c.Vert);
    painter->BeginStroke();
    painter->Dab(c.X, c.Y, 128);
    painter->EndStroke();
    ASSERT_EQ(painter->Calls.size(), c.Calls.size()) << c.Name;
    for (size_t i = 0; i < c.Calls.size(); ++i) {
      const TPaintCall& got = painter->Calls[i];
      const TExpected& want = c.Calls[i];
      EXPECT_EQ(got.X, want.X) << c.Name << " copy " << i;
      EXPECT_EQ(got.Y, want.Y) << c.Name << " copy " << i;
      EXPECT_EQ(got.Hot, want.Hot) << c.Name << " copy " << i;
      EXPECT_EQ(got.MirrorY, want.MirrorY) << c.Name << " copy " << i;
      EXPECT_EQ(got.MirrorX, want.MirrorX) << c.Name << " copy " << i;
      // The copy is the dab flipped as its flags say.
      TPixels flipped(3, 2);
      // CopyOriented takes the column flip before the row flip, the reverse of the order in which
      // the expected flags are listed.
      flipped.CopyOriented(0, 0, nib->Picture.get(), want.MirrorX, want.MirrorY, false);
      EXPECT_TRUE(SameRect(ChangedRect(flipped, *got.Piece), TRect{})) << c.Name << " copy " << i;
    }
  }
}

TEST_F(StrokeTest, SymmetricStrokesPaintAMirrorImage) {
  const struct { bool Horz, Vert; } cases[] = {{false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    Editor->EndSession();
    Open(15, 11);
    Editor->SetIsSymmetry(true);
    Editor->Symmetry->SetIsHorz(c.Horz);
    Editor->Symmetry->SetIsVert(c.Vert);
    painter->BeginStroke();
    painter->Dab(Centre(3), Centre(2), 128);
    // With the horizontal axis on, this dab's copy lands on rows 2 and 3 and overlaps the first
    // dab on row 2, so the mirror image must also hold where paint is laid twice.
    painter->Dab(Centre(4) + 0x3000, Centre(8), 128);
    // A dab in the corner: its first column falls off the left edge, and that of its mirrored copy
    // off the right one.
    painter->Dab(Centre(0), Centre(10), 128);
    painter->EndStroke();
    for (int32_t y = 0; y < 11; ++y)
      for (int32_t x = 0; x < 15; ++x) {
        if (c.Vert) {
          EXPECT_EQ(*canvas->PixelAt(x, y), *canvas->PixelAt(14 - x, y)) << x << "," << y;
        }
        if (c.Horz) {
          EXPECT_EQ(*canvas->PixelAt(x, y), *canvas->PixelAt(x, 10 - y)) << x << "," << y;
        }
      }
    // The session began on a blank canvas, so a blank picture serves as the state before the
    // stroke.
    TPixels blank(15, 11);
    blank.Clear();
    EXPECT_TRUE(SameRect(painter->StrokeRect, ChangedRect(blank, *canvas)));
  }
}

TEST_F(StrokeTest, SymmetryIsOffUntilSwitchedOn) {
  Open(10, 10);
  painter->BeginStroke();
  painter->Dab(Centre(2), Centre(2), 128);
  EXPECT_EQ(painter->Calls.size(), 1u);
}

TEST_F(StrokeTest, CoverageIsTheRoundedUpMeanOverTheLaidCopies) {
  Open(10, 10);
  Editor->SetNib(nullptr);
  // The nib was detached on the line before, so it can be deleted here. TearDown deletes whichever
  // nib the member holds at the end.
  delete nib;
  // One opaque pixel makes the piece's alpha the motif's alone, so the coverage of a copy is
  // simply the tiling's alpha at its column.
  nib = new TFixedNib(Filled(1, 1, TBGRA{0, 0, 0, 255}), TPoint{0, 0});
  Editor->SetNib(nib);
  // A motif tiling whose alpha is 3 at column 2 and 4 at its mirror, column 7.
  auto tiling = Filled(10, 10, TBGRA{9, 9, 9, 0});
  for (int32_t y = 0; y < 10; ++y) {
    *tiling->PixelAt(2, y) = TBGRA{9, 9, 9, 3};
    *tiling->PixelAt(7, y) = TBGRA{9, 9, 9, 4};
  }
  Editor->Motif->FileName = "set by the test";
  // The tiling is as large as the canvas, so tiling and canvas pixels share coordinates. It is
  // handed over ready-made and has to be marked valid to be used as it is.
  Editor->Motif->CanvasTiling.Adopt(std::move(tiling));
  Editor->Motif->IsTilingValid = true;
  Editor->SetIsSymmetry(true);
  // Only the vertical axis stays on, which gives one extra copy: column 2 goes to 9 - 2 = 7.
  Editor->Symmetry->SetIsHorz(false);

  painter->BeginStroke();
  painter->Dab(Centre(2), Centre(5), 128);
  // A report arrives after each dab even when the nib does not want coverage; it then carries 0.
  EXPECT_TRUE(nib->Coverages.empty() == false);
  EXPECT_EQ(nib->Coverages.back(), 0);  // not asked for
  nib->WantsCoverage = true;
  painter->Dab(Centre(2), Centre(5), 128);
  EXPECT_EQ(nib->Coverages.back(), 4);  // (3 + 4) / 2 rounded up
  Editor->SetIsSymmetry(false);
  painter->Dab(Centre(2), Centre(5), 128);
  // Without symmetry only the copy at column 2 is laid, so the mean is that one alpha of 3.
  EXPECT_EQ(nib->Coverages.back(), 3);
}

TEST_F(StrokeTest, AMotifReplacesTheColourAndMultipliesTheAlpha) {
  Open(8, 8);
  auto tiling = std::make_unique<TPixels>(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) *tiling->PixelAt(x, y) = TBGRA{uint8_t(x * 30), uint8_t(y * 30), 77, 128};
  // Ownership moves into the motif below, and this pointer is read after that. It relies on Adopt
  // keeping the same object.
  const TPixels* tilingView = tiling.get();
  Editor->Motif->FileName = "set by the test";
  Editor->Motif->CanvasTiling.Adopt(std::move(tiling));
  Editor->Motif->IsTilingValid = true;
  painter->BeginStroke();
  painter->Dab(Centre(5), Centre(3), 128);
  ASSERT_EQ(painter->Calls.size(), 1u);
  const TPixels& piece = *painter->Calls[0].Piece;
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      // The dab at (5, 3) has its first pixel on canvas (4, 2), so piece pixel (x, y) meets tiling
      // pixel (4 + x, 2 + y).
      const TBGRA motif = *tilingView->PixelAt(4 + x, 2 + y);
      const TBGRA got = *piece.PixelAt(x, y);
      EXPECT_EQ(got.B, motif.B);
      EXPECT_EQ(got.G, motif.G);
      EXPECT_EQ(got.R, motif.R);
      // The alphas multiply as fractions of 255: the first dab pixel's 40 under a motif of 128
      // leaves about 20.
      EXPECT_EQ(got.A, MultiplyTable[128][nib->Picture->PixelAt(x, y)->A]);
    }
  // The nib's own dab is left as it was.
  EXPECT_EQ(nib->Picture->PixelAt(0, 0)->B, 255);
}

TEST_F(StrokeTest, ThePaperTextureEmbossesThePieceAtThePressure) {
  Open(8, 8);
  auto paper = std::make_unique<TPixels>(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) *paper->PixelAt(x, y) = TBGRA{100, 150, 200, uint8_t(x * 36)};
  const TPixels* paperView = paper.get();
  Editor->Bump->FileName = "set by the test";
  Editor->Bump->CanvasPicture.Adopt(std::move(paper));
  Editor->Bump->IsCanvasPictureValid = true;
  painter->BeginStroke();
  const int32_t pressures[] = {128, 40, -255};
  for (int32_t p : pressures) {
    painter->Calls.clear();
    painter->Dab(Centre(5), Centre(3), p);
    ASSERT_EQ(painter->Calls.size(), 1u);
    TPixels expected(3, 2);
    expected.CopyFrom(0, 0, nib->Picture.get());
    // The offset (-4, -2) lays paper pixel (4, 2) on the piece's first pixel, where the dab at (5,
    // 3) begins. The pressure goes in as a magnitude, so -255 embosses like 255.
    expected.ApplyBump(-4, -2, paperView, uint8_t(p < 0 ? -p : p));
    EXPECT_TRUE(SameRect(ChangedRect(expected, *painter->Calls[0].Piece), TRect{})) << p;
  }
  // Different pressures give different pieces over the same paper.
  painter->Calls.clear();
  painter->Dab(Centre(5), Centre(3), 255);
  painter->Dab(Centre(5), Centre(3), 10);
  // Both dabs are recorded without clearing in between, so the two pieces come from the same spot
  // and differ only through their pressure.
  EXPECT_FALSE(SameRect(ChangedRect(*painter->Calls[0].Piece, *painter->Calls[1].Piece), TRect{}));
}

TEST_F(StrokeTest, PaintShapeLaysTheMaskInTheCurrentColour) {
  Open(20, 20);
  Editor->SetColor(MakeRGBA(10, 20, 30, 255));
  auto mask = std::make_unique<TPixels>(10, 10);
  // The alpha spells the mask coordinate as x * 10 + y, so each area pixel tells where it was
  // taken from. The mask's colour 1, 2, 3 must not show up in the area.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) *mask->PixelAt(x, y) = TBGRA{1, 2, 3, uint8_t(x * 10 + y)};

  painter->BeginStroke();
  // A null mask, and below it a rectangle of no width, end the call before the nib or the painter
  // is reached.
  painter->PaintShape(Centre(5), Centre(5), 128, 4, 6, nullptr, MakeRect(0, 0, 5, 5));
  painter->PaintShape(Centre(5), Centre(5), 128, 4, 6, mask.get(), MakeRect(3, 3, 3, 8));
  EXPECT_TRUE(painter->Calls.empty());
  EXPECT_TRUE(nib->AreaCalls.empty());

  painter->PaintShape(Centre(5), Centre(6), -77, 4, 6, mask.get(), MakeRect(2, 3, 6, 8));
  ASSERT_EQ(painter->Calls.size(), 1u);
  // The mask's origin lies at (4, 6) on the canvas, so its part (2, 3, 6, 8) lands on (6, 9, 10,
  // 14), an area of 4 x 5.
  EXPECT_TRUE(SameRect(painter->Calls[0].Rect, MakeRect(6, 9, 10, 14)));
  EXPECT_EQ(painter->Calls[0].Pressure, -77);
  // The nib gets the reference point as given, the magnitude 77 and the area's top left corner on
  // the canvas.
  EXPECT_EQ(nib->AreaCalls[0], (std::vector<int32_t>{Centre(5), Centre(6), 77, 6, 9}));
  const TPixels& area = *painter->Calls[0].Piece;
  ASSERT_EQ(area.Width, 4);
  ASSERT_EQ(area.Height, 5);
  EXPECT_EQ(*area.PixelAt(0, 0), (TBGRA{30, 20, 10, uint8_t(2 * 10 + 3)}));
  EXPECT_EQ(*area.PixelAt(3, 4), (TBGRA{30, 20, 10, uint8_t(5 * 10 + 7)}));
  EXPECT_TRUE(nib->Coverages.empty());  // no AfterDab for shapes

  // Positive pressure paints; the changed rectangle is the area's.
  painter->PaintShape(Centre(5), Centre(6), 128, 4, 6, mask.get(), MakeRect(2, 3, 6, 8));
  EXPECT_TRUE(SameRect(painter->StrokeRect, MakeRect(6, 9, 10, 14)));
}

TEST_F(StrokeTest, PaintShapeMirrorsTheAreaUnderSymmetry) {
  Open(20, 16);
  Editor->SetIsSymmetry(true);
  auto mask = Filled(8, 8, TBGRA{0, 0, 0, 200});
  *mask->PixelAt(2, 3) = TBGRA{0, 0, 0, 10};
  painter->BeginStroke();
  // The reference point (0, 0) has no part in the placing: the target comes from the mask origin
  // (1, 2) plus the rectangle. Columns 3 to 6 mirror to 16 to 13, rows 5 to 9 to 10 to 6.
  painter->PaintShape(0, 0, 128, 1, 2, mask.get(), MakeRect(2, 3, 6, 8));
  // Target (3, 5, 7, 10); axes 19 and 15.
  const struct {
    TRect Rect;
    bool MirrorY, MirrorX;
    TPoint Marked;  // where the marked mask pixel lies in the laid area
  } expected[] = {
      {MakeRect(3, 5, 7, 10), false, false, {0, 0}},
      {MakeRect(3, 6, 7, 11), true, false, {0, 4}},
      {MakeRect(13, 5, 17, 10), false, true, {3, 0}},
      {MakeRect(13, 6, 17, 11), true, true, {3, 4}},
  };
  ASSERT_EQ(painter->Calls.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(SameRect(painter->Calls[i].Rect, expected[i].Rect)) << i;
    EXPECT_EQ(painter->Calls[i].MirrorY, expected[i].MirrorY) << i;
    EXPECT_EQ(painter->Calls[i].MirrorX, expected[i].MirrorX) << i;
    EXPECT_EQ(painter->Calls[i].Piece->PixelAt(expected[i].Marked.X, expected[i].Marked.Y)->A, 10) << i;
  }
  EXPECT_TRUE(SameRect(painter->StrokeRect, MakeRect(3, 5, 17, 11)));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      // The upright and flipped areas overlap on rows 6 to 9. The marked pixels lie on rows 5 and
      // 10, outside the overlap, so both sides of the axis build up the same alpha.
      EXPECT_EQ(*canvas->PixelAt(x, y), *canvas->PixelAt(19 - x, y));
      EXPECT_EQ(*canvas->PixelAt(x, y), *canvas->PixelAt(x, 15 - y));
    }
}

// A painter whose PaintDab raises after the piece was made.
class TThrowingPainter : public TPainter {
 public:
  TThrowingPainter() : TPainter("throwing") {}
  void PaintDab(int32_t, int32_t, int32_t, const TPixels*, const TPoint&, bool, bool, TRect&) override {
    throw std::runtime_error("paint");
  }
};

TEST_F(StrokeTest, AnExceptionLeavesTheStrokeOpenAndNothingLeaked) {
  // The editor is given a pointer to this local painter, so the session must end and the fixture's
  // painter be put back before the test returns.
  TThrowingPainter throwing;
  Editor->SetPainter(&throwing);
  Open(8, 8);
  Editor->Bump->FileName = "set by the test";
  Editor->Bump->CanvasPicture.Adopt(Filled(8, 8, TBGRA{1, 1, 1, 100}));
  Editor->Bump->IsCanvasPictureValid = true;
  // Paper and symmetry are both on, so the exception strikes at the first copy, with a piece
  // already made and mirrored copies still to be laid.
  Editor->SetIsSymmetry(true);
  throwing.BeginStroke();
  EXPECT_THROW(throwing.Dab(Centre(3), Centre(3), 128), std::runtime_error);
  EXPECT_TRUE(throwing.IsStroking);
  // The exception does not close the stroke; ending the session does.
  Editor->EndSession();
  EXPECT_FALSE(throwing.IsStroking);
  Editor->SetPainter(painter);
}

// The road of a line stroke: session on a working copy, one dab per raster
// point with the pressure running from start to end, the changed rectangle
// copied back into the picture.
TEST_F(StrokeTest, ALineStrokeThroughTheSessionChangesExactlyItsRectangle) {
  auto working = std::make_unique<TPixels>(30, 20);
  working->Fill(MakeRGBA(200, 200, 200, 255));
  TPixels frame(30, 20);
  frame.CopyFrom(0, 0, working.get());
  // These pictures are local to the test, so it ends the session itself rather than leaving that
  // to TearDown, which runs after they are gone.
  Editor->BeginSession(working.get(), &frame, MakeRGBA(255, 255, 255, 255), nullptr);
  Editor->SetIsSymmetry(true);
  Editor->Symmetry->SetIsHorz(false);

  TRaster line;
  RasterLine(2, 3, 12, 7, line);
  // The line runs 10 columns and 4 rows, and gets one point per column, both ends included.
  ASSERT_EQ(line.Count, 11);
  painter->BeginStroke();
  DabRaster(*painter, line, 20, 220);
  painter->EndStroke();
  Editor->Painter->ResetLastDab();

  // Pressure runs linearly along the line; each point is laid twice (mirrored).
  ASSERT_EQ(painter->Calls.size(), 22u);
  EXPECT_EQ(painter->Calls[0].Pressure, 20);
  // Each point makes two calls, so call 10 belongs to point 5 of 0 to 10, halfway from 20 to 220.
  EXPECT_EQ(painter->Calls[10].Pressure, 20 + 200 * 5 / 10);
  EXPECT_EQ(painter->Calls[20].Pressure, 220);
  EXPECT_EQ(nib->DabCalls[5][2], 120);

  const TRect changed = painter->StrokeRect;
  EXPECT_TRUE(SameRect(changed, ChangedRect(frame, *working)));
  // Mirrored at column 14.5: the line (1..13) and its image (16..28).
  EXPECT_TRUE(SameRect(changed, MakeRect(1, 2, 29, 8)));
  Editor->EndSession();
  // After the session the painter must no longer point at the working copy, which is about to be
  // freed.
  EXPECT_EQ(painter->Canvas, nullptr);
}

TEST(StrokeGeometry, MirrorAndAxisHelpers) {
  EXPECT_EQ(SymmetryAxisPixels(0.5, 100), 99);
  EXPECT_EQ(SymmetryAxisPixels(0.25, 10), 4);  // 4.5 to even
  // Together with the line above this tells ties to even from plain rounding: 4.5 goes down to 4
  // while 5.5 goes up to 6.
  EXPECT_EQ(SymmetryAxisPixels(0.25, 12), 6);  // 5.5 to even
  EXPECT_EQ(SymmetryAxisPixels(0.0, 100), 0);
  // The mirror is axis * 65536 + 0xFFFF minus the position. Since the same sum undoes it,
  // mirroring twice gives the position back exactly, as checked below.
  EXPECT_EQ(MirrorFixed(Centre(10), 99), 89 * 65536 + 0x7FFF);
  EXPECT_EQ(MirrorFixed(0, 0), 0xFFFF);  // the left edge of column 0 goes to its right edge
  EXPECT_EQ(MirrorFixed(MirrorFixed(123456, 40), 40), 123456);
  EXPECT_EQ(PressureMagnitude(-128), 128);
  EXPECT_EQ(PressureMagnitude(255), 255);
}

}  // namespace
