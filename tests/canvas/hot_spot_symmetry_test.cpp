// The hot-spot tool (placed by the pen and by arrow keys, each one undo
// step, shown as a crosshair) and the symmetry tool (axes dragged, then
// painted with).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "brushes/editor.h"
#include "brushes/stroke.h"
#include "canvas/free_hand_tasks.h"
#include "canvas/hot_spot_task.h"
#include "canvas/symmetry_task.h"
#include "canvas/two_point_tasks.h"
#include "document/document_changes.h"
#include "platform/keys.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

class HotSpotTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    Line = Use<TLineSingleTask>("Line");
    Frame->HotSpot = TPoint{1, 1};
    HotSpot = Use<THotSpotTask>("Hot spot");
  }
  bool Arrow(uint16_t key, TShiftState shift = {}) {
    HotSpot->KeyDown(key, shift);
    return key == 0;
  }
  TLineSingleTask* Line = nullptr;
  THotSpotTask* HotSpot = nullptr;
};

TEST_F(HotSpotTest, DraggingMovesTheCrosshairAndTheReleaseStoresOneStep) {
  EXPECT_EQ(HotSpot->HotSpot, (TPoint{1, 1}));
  const int32_t steps = History->Count();
  Mouse(smDown, 4, 4);
  Mouse(smMove, 6, 5);
  EXPECT_EQ(HotSpot->HotSpot, (TPoint{6, 5}));
  EXPECT_EQ(Frame->HotSpot, (TPoint{1, 1})) << "stored on release only";
  // The crosshair: white arms framed in black, the centre clear.
  const auto client = PaintAllClient();
  const TPoint c = Area->ImageToClient({6, 5});
  const TBGRA* arm = client->PixelAt(c.X, c.Y - 10);
  const TBGRA* frame = client->PixelAt(c.X + 1, c.Y - 10);
  EXPECT_GT(arm->G, 200);
  EXPECT_LT(frame->G, 60);
  EXPECT_LT(client->PixelAt(c.X, c.Y - 2)->G, 60) << "a black mark by the centre";
  Mouse(smMove, 7, 5);
  Mouse(smUp, 7, 5);
  EXPECT_EQ(Frame->HotSpot, (TPoint{7, 5}));
  EXPECT_EQ(History->Count(), steps + 1);
  History->Undo();
  EXPECT_EQ(Frame->HotSpot, (TPoint{1, 1}));
  EXPECT_EQ(HotSpot->HotSpot, (TPoint{1, 1})) << "the crosshair follows the undo";
}

TEST_F(HotSpotTest, ArrowKeysMoveTheHotSpotOneStepEach) {
  const int32_t steps = History->Count();
  EXPECT_TRUE(Arrow(VK_RIGHT, {ssAlt}));
  EXPECT_EQ(Frame->HotSpot, (TPoint{11, 1}));
  EXPECT_TRUE(Arrow(VK_UP));
  EXPECT_TRUE(Arrow(VK_UP));
  EXPECT_EQ(Frame->HotSpot, (TPoint{11, -1})) << "not limited to the picture";
  EXPECT_EQ(History->Count(), steps + 3);
  // During a drag the arrows are ignored.
  Mouse(smDown, 4, 4);
  EXPECT_FALSE(Arrow(VK_LEFT));
  Mouse(smUp, 4, 4);
  EXPECT_EQ(Frame->HotSpot, (TPoint{4, 4}));
  History->Undo();
  History->Undo();
  EXPECT_EQ(Frame->HotSpot, (TPoint{11, 0}));
  // Enter goes back to the last shape tool.
  EXPECT_TRUE(Arrow(VK_RETURN));
  EXPECT_EQ(Area->Task, Line);
}

TEST_F(ShapeTest, SymmetryAxesDraggedThenPaintedWith) {
  Frame->Picture->SetSize(32, 24);
  Frame->Picture->Clear();
  auto* line = Use<TLineSingleTask>("Line");
  auto* symmetry = Use<TSymmetryTask>("Symmetry");
  Editor->Symmetry->SetIsHorz(false);
  const double axisY = Editor->Symmetry->AxisY;
  // Only the vertical axis is on: the drag moves only it, to column 8.
  Mouse(smDown, 14, 5);
  Mouse(smMove, 8, 9);
  EXPECT_EQ(Area->Task, symmetry);
  Mouse(smUp, 8, 9);
  EXPECT_EQ(Area->Task, line) << "back to the last shape tool";
  EXPECT_EQ(SymmetryAxisPixels(Editor->Symmetry->AxisX, 32), 16) << "through the centre of column 8";
  EXPECT_DOUBLE_EQ(Editor->Symmetry->AxisY, axisY);

  Editor->SetIsSymmetry(true);
  Drag({{2, 3}, {4, 3}, {5, 3}});
  for (int32_t x = 2; x <= 5; ++x) {
    EXPECT_TRUE(Painted(x, 3)) << x;
    EXPECT_TRUE(Painted(16 - x, 3)) << "mirrored " << x;
  }
  EXPECT_FALSE(Painted(2, 20)) << "no horizontal mirror";
}

// The axes go through the pixel clicked, on pictures of odd and even sizes
// and at their edges: a line along the row from that pixel comes back
// mirrored onto the same row on the other side, and the pixel on the axis
// stays a single pixel.
TEST_F(ShapeTest, TheAxesGoThroughThePixelTheSymmetryToolIsClickedOn) {
  struct Case {
    int32_t Width, Height, AxisX, AxisY;
  };
  const Case cases[] = {
      {21, 15, 10, 7}, {21, 15, 2, 2},  {21, 15, 18, 12}, {21, 15, 0, 0},  {21, 15, 20, 14},
      {20, 14, 2, 11}, {20, 14, 17, 1}, {20, 14, 19, 0},  {20, 14, 9, 13}, {3, 3, 1, 1},
  };
  auto* line = Use<TLineSingleTask>("Line");
  auto* symmetry = Use<TSymmetryTask>("Symmetry");
  Editor->SetIsSymmetry(true);
  for (const int32_t zoom : {100, 200, 400, 1200})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << zoom << " %, axes through "
                                      << c.AxisX << ", " << c.AxisY);
      Area->SetZoom(zoom, true, true);
      Frame->Picture->SetSize(c.Width, c.Height);
      Frame->Picture->Clear();
      Images->Changes->Changed(dcFrameAll);
      Area->SetTask(symmetry);
      Click(c.AxisX, c.AxisY);
      ASSERT_EQ(Area->Task, line);
      // Two pixels along the row, or fewer and to the left where the edge is nearer.
      const int32_t right = std::min(2, c.Width - 1 - c.AxisX),
                    reach = right > 0 ? right : std::min(2, c.AxisX);
      Drag({{c.AxisX, c.AxisY}, {right > 0 ? c.AxisX + right : c.AxisX - reach, c.AxisY}});
      std::string expected;
      for (int32_t y = 0; y < c.Height; ++y) {
        for (int32_t x = 0; x < c.Width; ++x)
          expected += y == c.AxisY && std::abs(x - c.AxisX) <= reach ? '#' : '.';
        expected += '\n';
      }
      EXPECT_EQ(Art(), expected);
      History->Undo();
    }
}

// Dragged past the picture's edges, the axes stop at its first or last
// pixel rather than leaving the picture, where they would mirror nothing.
TEST_F(ShapeTest, SymmetryAxesDraggedPastTheEdgesStopAtThePicture) {
  Frame->Picture->SetSize(21, 15);
  Frame->Picture->Clear();
  Images->Changes->Changed(dcFrameAll);
  Use<TLineSingleTask>("Line");
  auto* symmetry = Use<TSymmetryTask>("Symmetry");
  Editor->SetIsSymmetry(true);
  const struct {
    TPoint Past;  // client pixels beyond the picture's corner
    int32_t AxisX, AxisY;
  } cases[] = {{{60, 40}, 40, 28}, {{-60, -40}, 0, 0}, {{60, -40}, 40, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Past.X << ", " << c.Past.Y);
    Area->SetTask(symmetry);
    const TRect& ir = Area->ImageRect;
    const TPoint corner{c.Past.X > 0 ? ir.Right : ir.Left, c.Past.Y > 0 ? ir.Bottom : ir.Top};
    Mouse(smDown, 10, 7);
    SendSyntheticMouse(Area, smMove, {corner.X + c.Past.X, corner.Y + c.Past.Y}, mbLeft);
    SendSyntheticMouse(Area, smUp, {corner.X + c.Past.X, corner.Y + c.Past.Y}, mbLeft);
    EXPECT_EQ(SymmetryAxisPixels(Editor->Symmetry->AxisX, 21), c.AxisX);
    EXPECT_EQ(SymmetryAxisPixels(Editor->Symmetry->AxisY, 15), c.AxisY);
  }
}

TEST_F(ShapeTest, SymmetryToolShowsTheAxesInItsOwnTones) {
  // The tables keep dark and light apart: darker on light paper, lighter on dark.
  for (int32_t i = 0; i < 256; ++i) {
    EXPECT_LE(SetupDarkenTable()[size_t(i)], i) << i;
    EXPECT_GE(SetupLightenTable()[size_t(i)], i) << i;
  }
  EXPECT_EQ(SetupDarkenTable()[255], 159);
  EXPECT_EQ(SetupLightenTable()[0], 95);
  Use<TSymmetryTask>("Symmetry");
  auto axisPixel = [&] {
    const auto client = PaintAllClient();
    int32_t ax = 0, ay = 0;
    (void)ay;
    const TPoint c = Area->ImageToClient({9, 3});
    ax = c.X + Area->Zoom / 200;  // the axis between columns 9 and 10 of 20
    return *client->PixelAt(ax, c.Y);
  };
  const TBGRA off = axisPixel();
  Editor->SetIsSymmetry(true);
  const TBGRA on = axisPixel();
  EXPECT_EQ(off.A, on.A);
  EXPECT_NE(off.G, on.G) << "the axis shows only with symmetry on";
}

}  // namespace

namespace {

TEST_F(ShapeTest, PenFarOutsideAZoomedOutLargePictureStaysClampedOnTheToolsPaths) {
  Frame->Picture->SetSize(16384, 8);
  Frame->Picture->Clear();
  auto* hotSpot = Use<THotSpotTask>("Hot spot");
  Area->SetZoom(5, false, false);
  ASSERT_EQ(Area->Geometry.ZoomedWidth, 819);
  // A drag that leaves the area far to the left: about -80000 pictures
  // pixels, beyond the 16.16 range.
  const TPoint inside{5, Area->ImageRect.Top};
  ASSERT_LT(Area->ImageRect.Left, 0) << "scrolled into the picture";
  SendSyntheticMouse(Area, smDown, inside, mbLeft);
  SendSyntheticMouse(Area, smMove, {inside.X - 4000, inside.Y}, mbLeft);
  EXPECT_EQ(Area->Samples[3].X, INT32_MIN);
  EXPECT_EQ(hotSpot->HotSpot.X, -32768);
  SendSyntheticMouse(Area, smUp, {inside.X - 4000, inside.Y}, mbLeft);
  EXPECT_EQ(Frame->HotSpot.X, -32768);
  // A line tool dragged as far paints its part inside the picture.
  Use<TLineSingleTask>("Line");
  SendSyntheticMouse(Area, smDown, inside, mbLeft);
  SendSyntheticMouse(Area, smMove, {inside.X - 4000, inside.Y}, mbLeft);
  SendSyntheticMouse(Area, smUp, {inside.X - 4000, inside.Y}, mbLeft);
  EXPECT_TRUE(Painted(0, 0)) << "the line reaches the left edge";
}

}  // namespace
