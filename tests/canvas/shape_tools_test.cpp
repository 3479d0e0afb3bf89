// The two-point and multi-point shape tools: the pixels each paints for a
// scripted gesture (outlined and filled, with and without symmetry) against
// stored pictures; the two-point machine, its constraints and status text;
// editing the points of splines and polygons and re-using them.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "brushes/editor.h"
#include "canvas/multi_point_tasks.h"
#include "canvas/two_point_tasks.h"
#include "platform/keys.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

// A tool's gesture: a press-drag-release from the first point to the last,
// or for multi-point tools a click at every point, then Enter.
struct TShapeCase {
  const char* Name;
  TTask* (*Make)(ShapeTest&);
  std::vector<TPoint> Points;
  bool Clicks;
};

// Printed by name: the bytes gtest prints by default include the padding
// after Clicks, which nothing writes.
void PrintTo(const TShapeCase& c, std::ostream* os) { *os << c.Name; }

#define TOOL(T) [](ShapeTest& t) -> TTask* { return t.Use<T>(#T); }

// Clicks of a multi-point shape through (2, 2), (9, 3), (8, 9), (3, 8): a
// click adds a point that follows the pointer, the next click fixes it.
const std::vector<TPoint> FourPoints = {{2, 2}, {9, 3}, {8, 9}, {8, 9}, {3, 8}, {3, 8}};

const TShapeCase ShapeCases[] = {
    {"ShapeLine", TOOL(TLineSingleTask), {{2, 3}, {5, 7}, {8, 11}}, false},
    {"ShapeEllipse", TOOL(TEllipseOutlineTask), {{2, 2}, {5, 5}, {8, 7}}, false},
    {"ShapeEllipseFilled", TOOL(TEllipseFilledTask), {{2, 2}, {5, 5}, {8, 7}}, false},
    {"ShapeRectangle", TOOL(TRectangleOutlineTask), {{2, 2}, {4, 4}, {7, 6}}, false},
    {"ShapeRectangleFilled", TOOL(TRectangleFilledTask), {{2, 2}, {4, 4}, {7, 6}}, false},
    {"ShapeRegularPolygon", TOOL(TRegularPolygonSimpleTask), {{5, 5}, {5, 3}, {5, 1}}, false},
    {"ShapeRegularPolygonFilled", TOOL(TRegularPolygonFilledTask), {{5, 5}, {5, 3}, {5, 1}}, false},
    {"ShapeStar", TOOL(TStarTask), {{5, 6}, {6, 3}, {6, 1}}, false},
    {"ShapeStarFilled", TOOL(TStarFilledTask), {{5, 6}, {6, 3}, {6, 1}}, false},
    {"ShapeSpline", TOOL(TSplineSimpleTask), FourPoints, true},
    {"ShapeSplineClosed", TOOL(TSplineClosedTask), FourPoints, true},
    {"ShapeSplineFilled", TOOL(TSplineFilledTask), FourPoints, true},
    {"ShapePolyline", TOOL(TPolygonSimpleTask), FourPoints, true},
    {"ShapePolygon", TOOL(TPolygonClosedTask), FourPoints, true},
    {"ShapePolygonFilled", TOOL(TPolygonFilledTask), FourPoints, true},
};

class ShapeGoldenTest : public ShapeTest, public testing::WithParamInterface<std::tuple<TShapeCase, bool>> {};

TEST_P(ShapeGoldenTest, GesturePaintsTheStoredPicture) {
  const auto& [c, symmetric] = GetParam();
  Editor->SetIsSymmetry(symmetric);
  TTask* tool = c.Make(*this);
  const int32_t steps = History->Count();
  if (c.Clicks) {
    for (const TPoint& p : c.Points) Click(p.X, p.Y);
    ASSERT_TRUE(tool->IsBusy);
    Key(tool, VK_RETURN);
  } else {
    Drag(c.Points);
  }
  EXPECT_FALSE(tool->IsBusy);
  EXPECT_EQ(History->Count(), steps + 1) << "one undo step";
  EXPECT_NE(Art().find('#'), std::string::npos) << "nothing painted";
  ExpectGolden(std::string(c.Name) + (symmetric ? "Symmetric" : ""));
  // Undo restores the picture: the grey column alone.
  History->Undo();
  EXPECT_EQ(Art().find('#'), std::string::npos) << Art();
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ShapeGoldenTest,
                         testing::Combine(testing::ValuesIn(ShapeCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TShapeCase, bool>>& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "Symmetric" : "");
                         });

// ---- The two-point machine ----

TEST_F(ShapeTest, ClickThenClickDrawsToTheSecondClickUnlessDrawingOnDrag) {
  auto* line = Use<TLineSingleTask>("Line");
  Click(2, 2);
  ASSERT_TRUE(line->IsBusy);
  EXPECT_EQ(line->State, 3);
  // The end follows the pointer without a button; nothing is painted yet.
  Mouse(smMove, 9, 2);
  EXPECT_EQ(line->EndPoint, (TPoint{9, 2}));
  EXPECT_FALSE(Painted(5, 2));
  Click(12, 2);
  EXPECT_FALSE(line->IsBusy);
  for (int32_t x = 2; x <= 12; ++x) EXPECT_TRUE(Painted(x, 2)) << x;

  // Drawing on drag: the first release finishes a one-point line.
  IsDrawOnDrag = true;
  Click(4, 8);
  EXPECT_FALSE(line->IsBusy);
  EXPECT_TRUE(Painted(4, 8));
  EXPECT_FALSE(Painted(5, 8));
  EXPECT_FALSE(Painted(3, 8));
}

TEST_F(ShapeTest, ShiftAndCtrlConstrainTheShapeAndTheStatusTellsItsBox) {
  Frame->Picture->SetSize(32, 24);
  Frame->Picture->Clear();
  struct TCase {
    const char* Tool;
    TShiftState Shift;
    TPoint Start, End;
    std::string Status;  // the part after the tool's name
  };
  const TCase cases[] = {
      {"Line", {ssShift}, {0, 0}, {10, 6}, "X: 0|Y: 0|Width: 11|Height: 11"},
      {"Line", {}, {0, 0}, {10, 6}, "X: 0|Y: 0|Width: 11|Height: 7"},
      {"Rectangle", {ssCtrl}, {10, 10}, {15, 12}, "X: 5|Y: 8|Width: 11|Height: 5"},
      {"Rectangle", {ssShift, ssCtrl}, {10, 10}, {15, 12}, "X: 5|Y: 5|Width: 11|Height: 11"},
  };
  TRasterTask* line = Use<TLineSingleTask>("Line");
  TRasterTask* rectangle = Use<TRectangleOutlineTask>("Rectangle");
  for (const TCase& c : cases) {
    TRasterTask* tool = std::string(c.Tool) == "Line" ? line : rectangle;
    Area->SetTask(tool);
    Mouse(smDown, c.Start.X, c.Start.Y);
    Mouse(smMove, c.End.X, c.End.Y);
    // Pressing the modifier reshapes at once.
    uint16_t key = VK_SHIFT;
    tool->KeyDown(key, c.Shift);
    std::string status;
    tool->GetStatusText(status);
    EXPECT_EQ(status, "|Test brush - " + std::string(c.Tool) + ".|" + c.Status);
    Mouse(smUp, c.End.X, c.End.Y);
    key = VK_SHIFT;
    tool->KeyUp(key, {});
  }
  // The constrained line ended on the diagonal at (10, 10).
  EXPECT_TRUE(Painted(10, 10));
  EXPECT_TRUE(Painted(5, 5));
}

// Ctrl+S and the like open a dialog while Ctrl is down, and the dialog gets
// the key's release: the pointer's own modifiers then count, so the next
// rectangle is not drawn from its centre nor the next line bent.
TEST_F(ShapeTest, AModifierReleasedElsewhereNoLongerConstrainsTheNextShape) {
  Frame->Picture->SetSize(32, 24);
  Frame->Picture->Clear();
  struct TCase {
    const char* Tool;
    uint16_t Key;
    TShiftState Shift;
    std::string Status;  // of the free drag from (10, 10) to (15, 12)
  };
  const TCase cases[] = {
      {"Rectangle", VK_CONTROL, {ssCtrl}, "X: 10|Y: 10|Width: 6|Height: 3"},
      {"Line", VK_SHIFT, {ssShift}, "X: 10|Y: 10|Width: 6|Height: 3"},
  };
  TRasterTask* line = Use<TLineSingleTask>("Line");
  TRasterTask* rectangle = Use<TRectangleOutlineTask>("Rectangle");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tool);
    TRasterTask* tool = std::string(c.Tool) == "Line" ? line : rectangle;
    Area->SetTask(tool);
    uint16_t key = c.Key;
    tool->KeyDown(key, c.Shift);
    Mouse(smDown, 10, 10);
    Mouse(smMove, 15, 12);
    std::string status;
    tool->GetStatusText(status);
    EXPECT_EQ(status, "|Test brush - " + std::string(c.Tool) + ".|" + c.Status);
    Mouse(smUp, 15, 12);
  }
  EXPECT_TRUE(Painted(10, 10));
  EXPECT_TRUE(Painted(15, 12));
  EXPECT_FALSE(Painted(5, 8));
}

TEST(RegularPolygonRasterTest, FirstVertexLiesTowardThePointer) {
  for (const bool star : {false, true}) {
    TRaster raster;
    // A pentagon dragged straight up by 6 from (10, 10).
    RegularPolygonRaster({10, 10}, {10, 4}, 5, star, raster);
    ASSERT_GT(raster.Count, 0);
    EXPECT_EQ(raster.Points[0].X >> 16, 10) << star;
    EXPECT_EQ(raster.Points[0].Y >> 16, 4) << star;
    TRect bounds;
    GetRasterBounds(raster, false, bounds);
    EXPECT_EQ(bounds.Top, 4);
    // The lowest vertices of a pentagon lie r cos 36 = 4.85 below the centre.
    if (!star) {
      EXPECT_EQ(bounds.Bottom - 1, 15);
    }
  }
  // Far outside a zoomed-out large picture the vertices stay in the rasterisers' range.
  TRaster raster;
  RegularPolygonRaster({32000, 32000}, {-32768, -32768}, 6, true, raster);
  TRect bounds;
  GetRasterBounds(raster, false, bounds);
  EXPECT_GE(bounds.Left, -32768);
  EXPECT_LE(bounds.Right, 32768);
}

TEST_F(ShapeTest, EraserEndOrRightButtonErasesTheFinishedShape) {
  Frame->Picture->Fill(TRGBA{200, 200, 200, 255});
  Use<TRectangleFilledTask>("Filled rectangle");
  Drag({{3, 3}, {6, 5}, {8, 6}}, mbRight);
  for (int32_t y = 0; y < GoldenHeight; ++y)
    for (int32_t x = 0; x < GoldenWidth; ++x)
      EXPECT_EQ(Frame->Picture->PixelAt(x, y)->A == 0, x >= 3 && x <= 8 && y >= 3 && y <= 6)
          << x << ", " << y;
}

TEST_F(ShapeTest, SymmetricPreviewShowsTheMirrorsHalfTransparentForFilledShapes) {
  Editor->SetIsSymmetry(true);
  Use<TRectangleFilledTask>("Filled rectangle");
  Mouse(smDown, 2, 2);
  Mouse(smMove, 5, 4);
  const TPixels* display = Area->DisplayPixels.get();
  // Over white paper: the shape filled in the editor colour; the mirror (left
  // to right, about the middle of 20 columns) only outlined, at half the alpha.
  EXPECT_EQ(display->PixelAt(3, 3)->R, 0);
  const TBGRA* mirrorEdge = display->PixelAt(19 - 2, 2);
  EXPECT_EQ(mirrorEdge->B, 255);
  EXPECT_GT(mirrorEdge->R, 100);
  EXPECT_LT(mirrorEdge->R, 160) << "half-transparent blue over white";
  EXPECT_EQ(display->PixelAt(19 - 3, 3)->R, 255) << "the mirror is not filled";
  Mouse(smUp, 5, 4);
  // The picture has the painted mirror filled.
  EXPECT_TRUE(Painted(19 - 3, 3));
  EXPECT_TRUE(Painted(3, 15 - 3));
}

// ---- Multi-point shapes ----

class MultiPointTest : public ShapeTest {
 protected:
  // A double click on the area at picture pixel (X, Y).
  void DoubleClick(int32_t x, int32_t y) {
    Click(x, y);
    const TPoint c = paint_test::ClientOf(x, y);
    Area->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, LPARAM(uint32_t(c.X) | (uint32_t(c.Y) << 16)));
    Area->Perform(WM_LBUTTONUP, 0, LPARAM(uint32_t(c.X) | (uint32_t(c.Y) << 16)));
  }
  std::vector<TPoint> PointsOf(const TMultiPointTask* tool) const {
    return std::vector<TPoint>(tool->Points.begin(), tool->Points.begin() + tool->PointCount);
  }
};

TEST_F(MultiPointTest, ClicksAddPointsThatFollowThePointerUntilTheNextClickAndEnterPaintsOnlyTheShape) {
  auto* poly = Use<TPolygonSimpleTask>("Polyline");
  const int32_t steps = History->Count();
  Click(2, 2);
  // The first click placed point 0 and pulled out point 1, which follows.
  ASSERT_EQ(poly->PointCount, 2);
  Mouse(smMove, 12, 3);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {12, 3}}));
  Click(12, 3);  // fixes it
  Mouse(smMove, 12, 12);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {12, 3}}));
  // Each further click adds a point that follows until the next click fixes it.
  struct Step {
    TPoint Added, MovedTo;
  };
  std::vector<TPoint> expected = {{2, 2}, {12, 3}};
  for (const Step& step : {Step{{11, 11}, {12, 12}}, Step{{3, 11}, {2, 12}}}) {
    Click(step.Added.X, step.Added.Y);
    expected.push_back(step.Added);
    EXPECT_EQ(PointsOf(poly), expected);
    Mouse(smMove, step.MovedTo.X, step.MovedTo.Y);
    expected.back() = step.MovedTo;
    EXPECT_EQ(PointsOf(poly), expected) << "the added point follows";
    Click(step.MovedTo.X, step.MovedTo.Y);  // fixes it
    Mouse(smMove, 7, 7);
    EXPECT_EQ(PointsOf(poly), expected) << "the fixed point stays";
  }
  EXPECT_TRUE(poly->IsBusy);
  EXPECT_FALSE(Painted(6, 2)) << "nothing is painted before the shape ends";

  // Enter with the pointer resting off the shape: three edges and nothing else.
  Key(poly, VK_RETURN);
  EXPECT_FALSE(poly->IsBusy);
  EXPECT_EQ(History->Count(), steps + 1);
  for (const TPoint& p : std::vector<TPoint>{{2, 2}, {12, 3}, {12, 12}, {2, 12}, {12, 7}, {7, 12}})
    EXPECT_TRUE(Painted(p.X, p.Y)) << p.X << ", " << p.Y << "\n" << Art();
  EXPECT_FALSE(Painted(7, 7)) << Art();
  EXPECT_FALSE(Painted(2, 7)) << "an open polyline\n" << Art();
}

TEST_F(MultiPointTest, PressNearAPointGrabsItWithinTheHitRadius) {
  auto* poly = Use<TPolygonSimpleTask>("Polyline");
  Click(2, 2);
  Click(10, 3);
  ASSERT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {10, 3}}));
  // 400 %: the radius is 8 client pixels, two picture pixels.
  EXPECT_EQ(TMultiPointTask::HitRadius(), 8);
  Mouse(smDown, 12, 3);
  Mouse(smMove, 12, 7);
  Mouse(smUp, 12, 7);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {12, 7}})) << "grabbed and dragged";
  // Released, the grabbed point follows the pointer until the next click.
  Mouse(smMove, 13, 8);
  Click(13, 8);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {13, 8}}));
  Click(16, 8);  // three pixels away: a new point at the end
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{2, 2}, {13, 8}, {16, 8}}));
  Area->SetZoom(100, true, true);
  EXPECT_EQ(TMultiPointTask::HitRadius(), 4);
}

TEST_F(MultiPointTest, ClicksNearTheFirstPointPrependUntilOneLandsNearTheLast) {
  auto* poly = Use<TPolygonSimpleTask>("Polyline");
  Click(1, 1);
  Click(16, 1);
  // Near the first point: goes before it.
  Click(1, 6);
  Click(1, 6);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{1, 6}, {1, 1}, {16, 1}}));
  EXPECT_FALSE(poly->AppendAtEnd);
  // Still prepending while nearer the first.
  Click(4, 9);
  Click(4, 9);
  EXPECT_EQ(poly->Points[0], (TPoint{4, 9}));
  // Near the last point (at most a quarter of the way to the first): appending again.
  Click(16, 4);
  Click(16, 4);
  EXPECT_EQ(poly->Points[size_t(poly->PointCount - 1)], (TPoint{16, 4}));
  EXPECT_TRUE(poly->AppendAtEnd);
  // A press on a segment goes into it.
  Click(8, 1);
  Click(8, 1);
  EXPECT_EQ(PointsOf(poly), (std::vector<TPoint>{{4, 9}, {1, 6}, {1, 1}, {8, 1}, {16, 1}, {16, 4}}));
}

TEST_F(MultiPointTest, DoubleClickDeletesAPointAndTheLastStaysTheEnd) {
  auto* spline = Use<TSplineSimpleTask>("Spline");
  for (const TPoint& p : std::vector<TPoint>{{2, 2}, {9, 3}, {8, 9}, {8, 9}, {3, 12}, {3, 12}})
    Click(p.X, p.Y);
  ASSERT_EQ(PointsOf(spline), (std::vector<TPoint>{{2, 2}, {9, 3}, {8, 9}, {3, 12}}));
  DoubleClick(9, 3);
  EXPECT_EQ(PointsOf(spline), (std::vector<TPoint>{{2, 2}, {8, 9}, {3, 12}}));
  DoubleClick(3, 12);  // the last point: new points still go after the end
  EXPECT_EQ(PointsOf(spline), (std::vector<TPoint>{{2, 2}, {8, 9}}));
  EXPECT_TRUE(spline->AppendAtEnd);
  Click(14, 12);
  Click(14, 12);
  EXPECT_EQ(PointsOf(spline), (std::vector<TPoint>{{2, 2}, {8, 9}, {14, 12}}));
  Key(spline, VK_RETURN);
  EXPECT_FALSE(spline->IsBusy);
  EXPECT_TRUE(Painted(2, 2));
  EXPECT_TRUE(Painted(14, 12));
  EXPECT_FALSE(Painted(9, 3)) << "the deleted point shaped nothing";
}

TEST_F(MultiPointTest, TheLastPointsComeBackInAnotherTool) {
  auto* spline = Use<TSplineSimpleTask>("Spline");
  EXPECT_FALSE(TMultiPointTask::CanReuse());
  for (const TPoint& p : std::vector<TPoint>{{2, 2}, {9, 3}, {8, 9}, {8, 9}}) Click(p.X, p.Y);
  const std::vector<TPoint> made = PointsOf(spline);
  Key(spline, VK_ESCAPE);
  ASSERT_FALSE(spline->IsBusy);
  EXPECT_TRUE(TMultiPointTask::CanReuse());
  EXPECT_EQ(Area->LastMultiPointTask, spline);

  auto* polygon = Use<TPolygonFilledTask>("Filled polygon");
  const int32_t steps = History->Count();
  polygon->ReuseLastPoints();
  ASSERT_TRUE(polygon->IsBusy);
  EXPECT_EQ(PointsOf(polygon), made);
  // Editable as any shape: grab a point and move it, then finish.
  Mouse(smDown, 9, 3);
  Mouse(smMove, 12, 3);
  Mouse(smUp, 12, 3);
  EXPECT_EQ(polygon->Points[1], (TPoint{12, 3}));
  Key(polygon, VK_RETURN);
  EXPECT_EQ(History->Count(), steps + 1);
  EXPECT_TRUE(Painted(8, 5)) << Art();
  EXPECT_EQ(LastPoints[1], (TPoint{12, 3}));
}

}  // namespace
