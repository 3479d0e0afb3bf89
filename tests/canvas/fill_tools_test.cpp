// The fill tools: the region painted by a press agrees with the raster
// layer's flood fill at the same tolerance, contiguous or global, on a
// picture with holes and diagonal gaps; one press is one undo step; the
// eraser end erases the region.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "brushes/editor.h"
#include "canvas/fill_tasks.h"
#include "raster/flood_fill.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

class FillToolTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    // A white field; a dark ring around (4..12, 3..11) whose corners touch
    // only diagonally (a 4-connected fill does not leak through them); a
    // light grey hole inside the ring, and the same grey outside it.
    const std::string art[GoldenHeight] = {
        "wwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwgww", "wwwwwwwwwwwwwwwwwwww", "wwwwkkkkkkkwwwwwwwww",
        "wwwkwwwwwwwkwwwwwwww", "wwwkwwwwwwwkwwwwwwww", "wwwkwwwggwwkwwwwwwww", "wwwkwwwggwwkwwggwwww",
        "wwwkwwwwwwwkwwggwwww", "wwwkwwwwwwwkwwwwwwww", "wwwwkkkkkkkwwwwwwwww", "wwwwwwwwwwwwwwwwwwww",
        "wwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwW", "wwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwww",
    };
    for (int32_t y = 0; y < GoldenHeight; ++y)
      for (int32_t x = 0; x < GoldenWidth; ++x) {
        const char c = art[y][size_t(x)];
        const uint8_t v = c == 'k' ? 20 : c == 'g' ? 235 : c == 'W' ? 252 : 255;
        *Frame->Picture->PixelAt(x, y) = TBGRA{v, v, v, 255};
      }
  }
};

TEST_F(FillToolTest, PaintedRegionIsTheRasterFloodFillAtTheSameTolerance) {
  struct TCase {
    bool Global;
    int32_t Tolerance;
    TPoint Seed;
  };
  const TCase cases[] = {
      {false, 0, {5, 5}}, {false, 5, {5, 5}},  {false, 5, {1, 1}}, {true, 0, {5, 5}},
      {true, 5, {5, 5}},  {false, 50, {5, 5}}, {true, 0, {7, 6}},
  };
  for (const TCase& c : cases) {
    const auto original = FrameCopy();
    TTask* tool = c.Global ? static_cast<TTask*>(Use<TFillReplaceTask>("Replace"))
                           : static_cast<TTask*>(Use<TFillAreaTask>("Fill"));
    Editor->SetColorTolerance(c.Tolerance);
    TPixels* mask = nullptr;
    TRect bounds;
    CreateFloodFillMask(*original, c.Seed.X, c.Seed.Y, c.Tolerance, c.Global, TRGBA{255, 255, 255, 255}, mask,
                        bounds, false);
    std::unique_ptr<TPixels> owned(mask);
    ASSERT_NE(mask, nullptr);
    const int32_t steps = History->Current();
    Click(c.Seed.X, c.Seed.Y);
    EXPECT_FALSE(tool->IsBusy);
    EXPECT_EQ(History->Current(), steps + 1) << "one press, one undo step";
    const std::string label = std::string(c.Global ? "replace" : "fill") + " at " +
                              std::to_string(c.Tolerance) + " % from " + std::to_string(c.Seed.X) + ", " +
                              std::to_string(c.Seed.Y);
    int32_t filled = 0;
    for (int32_t y = 0; y < GoldenHeight; ++y)
      for (int32_t x = 0; x < GoldenWidth; ++x) {
        const bool inMask = mask->PixelAt(x, y)->A != 0;
        filled += inMask;
        EXPECT_EQ(Painted(x, y), inMask) << label << " at " << x << ", " << y << "\n" << Art();
        if (!inMask) {
          EXPECT_TRUE(SamePixel(Frame->Picture.get(), original.get(), x, y)) << label;
        }
      }
    EXPECT_GT(filled, 0) << label;
    History->Undo();
    EXPECT_TRUE(SamePicture(Frame->Picture.get(), original.get())) << label;
  }
}

TEST_F(FillToolTest, FillStaysInsideTheRingAndReplaceReachesEqualColoursOutside) {
  Editor->SetColorTolerance(0);
  Use<TFillAreaTask>("Fill");
  Click(7, 6);  // the grey hole inside the ring
  EXPECT_TRUE(Painted(8, 7));
  EXPECT_FALSE(Painted(14, 7));
  History->Undo();
  Use<TFillReplaceTask>("Replace");
  Click(7, 6);
  EXPECT_TRUE(Painted(8, 7));
  EXPECT_TRUE(Painted(14, 7));
  EXPECT_TRUE(Painted(17, 1));
  EXPECT_FALSE(Painted(5, 5));
}

TEST_F(FillToolTest, RightButtonErasesTheRegion) {
  Use<TFillAreaTask>("Fill");
  Click(5, 5, mbRight);
  EXPECT_EQ(Frame->Picture->PixelAt(5, 5)->A, 0);
  EXPECT_EQ(Frame->Picture->PixelAt(10, 9)->A, 0);
  EXPECT_EQ(Frame->Picture->PixelAt(1, 1)->A, 255) << "outside the ring";
  EXPECT_EQ(Frame->Picture->PixelAt(3, 5)->A, 255) << "the ring itself";
}

TEST_F(FillToolTest, PressOutsideThePictureLeavesNoUndoStep) {
  Use<TFillAreaTask>("Fill");
  const int32_t steps = History->Count();
  Click(-3, 5);
  EXPECT_EQ(History->Count(), steps);
  EXPECT_EQ(AreaPainter->AreaCalls, 0);
}

}  // namespace
