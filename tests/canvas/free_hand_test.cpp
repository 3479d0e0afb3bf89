// The free-hand tools: strokes made with the mouse on the drawing area reach
// the frame as one undo step; the curve's segments and pressures; the dots.
#include <gtest/gtest.h>

#include <cstdlib>

#include "brushes/brush_set.h"
#include "brushes/medium_painters.h"
#include "brushes/textured_nibs.h"
#include "canvas/free_hand_tasks.h"
#include "paint_test_fixture.h"
#include "platform/input_age.h"
#include "raster/rasters.h"

using namespace paint_test;

namespace {

class FreeHandTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Curve = Select<TFreeHandCurveTask>("Curve");
    Original = FrameCopy();
    StartCount = History->Count();
  }

  // Every pixel that differs from the original lies within Reach of a pixel
  // for which Near answers True, and every pixel Near answers True for differs.
  template <typename TNear>
  void ExpectChangedExactly(TNear near, int32_t reach) {
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) {
        bool close = false;
        for (int32_t dy = -reach; dy <= reach && !close; ++dy)
          for (int32_t dx = -reach; dx <= reach && !close; ++dx) close = near(x + dx, y + dy);
        const bool changed = !SamePixel(Frame->Picture.get(), Original.get(), x, y);
        if (near(x, y)) {
          EXPECT_TRUE(changed) << "on the path: " << x << ", " << y;
        }
        if (changed) {
          EXPECT_TRUE(close) << "away from the path: " << x << ", " << y;
        }
      }
  }

  // Sets the newest pen sample and tells the tool as the area would.
  void Sample(int32_t x, int32_t y, int32_t pressure, int32_t kind) {
    auto& s = Area->Samples;
    if (kind != pkPressure) {
      for (int32_t i = 0; i < 3; ++i) s[size_t(i)] = s[size_t(i) + 1];
    }
    s[3] = TPenSample{x * 4, y * 4, x * 65536 + 0x8000, y * 65536 + 0x8000, pressure};
  }
  // The pen lands where it hovered: the whole history holds the press point.
  void Down(int32_t x, int32_t y, int32_t pressure) {
    Sample(x, y, pressure, pkStroke);
    Area->Samples.fill(Area->Samples[3]);
    Curve->PenDown();
    Curve->PenMove(pkStroke);
  }
  void Move(int32_t x, int32_t y, int32_t pressure) {
    Sample(x, y, pressure, pkMoved);
    Curve->PenMove(pkMoved);
  }
  void Up() {
    Curve->PenUp();
    Curve->PenMove(pkStroke);
  }

  TFreeHandCurveTask* Curve = nullptr;
  std::unique_ptr<TPixels> Original;
  int32_t StartCount = 0;
};

TEST_F(FreeHandTest, MouseStrokeChangesThePathAsOneUndoStep) {
  // The pointer comes along the row before the press: the history holds its approach.
  for (int32_t x : {0, 2, 4}) Mouse(smMove, x, 10);
  Drag({{4, 10}, {8, 10}, {12, 10}, {16, 10}, {20, 10}});
  EXPECT_FALSE(Curve->IsBusy);
  // The 3 x 3 dab along row 10 from column 4 to 20, nothing else.
  ExpectChangedExactly([](int32_t x, int32_t y) { return y == 10 && x >= 4 && x <= 20; }, 1);
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Frame->Picture.get()));
  ASSERT_EQ(History->Count(), StartCount + 1);
  EXPECT_EQ(dynamic_cast<TPictureTaskUndo*>(History->Items(History->Current())), nullptr);

  History->Undo();
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Original.get()));
  History->Redo();
  ExpectChangedExactly([](int32_t x, int32_t y) { return y == 10 && x >= 4 && x <= 20; }, 1);
}

TEST_F(FreeHandTest, PencilStrokeOnTheAreaIsOneExactUndoStep) {
  TPencilNib pencil;
  TPencilPainter pencilPainter("Pencil");
  Editor->SetNib(&pencil);
  Editor->SetPainter(&pencilPainter);
  pencil.SetSize(3);
  Editor->SetColor(MakeRGBA(255, 255, 0, 255));
  // A slanted path: (2, 4) .. (26, 16), approached along its own line.
  std::vector<TPoint> path;
  for (int32_t x = 2; x <= 26; x += 4) path.push_back({x, 4 + (x - 2) / 2});
  for (int32_t x : {-2, 0}) Mouse(smMove, x, 4 + (x - 2) / 2);
  Drag(path);
  Editor->SetNib(Nib);
  Editor->SetPainter(Painter);
  ExpectChangedExactly(
      [](int32_t x, int32_t y) { return x >= 2 && x <= 26 && (x % 2 == 0) && y == 4 + (x - 2) / 2; }, 2);
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Frame->Picture.get()));
  ASSERT_EQ(History->Count(), StartCount + 1);
  const auto stroke = FrameCopy();
  History->Undo();
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Original.get()));
  History->Redo();
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), stroke.get()));
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), stroke.get()));
}

TEST_F(FreeHandTest, RightButtonPencilStrokeTakesPaintAway) {
  TPencilNib pencil;
  TPencilPainter pencilPainter("Pencil");
  Editor->SetNib(&pencil);
  Editor->SetPainter(&pencilPainter);
  pencil.SetSize(3);
  for (int32_t y : {0, 2}) Mouse(smMove, 12, y);
  Drag({{12, 4}, {12, 10}, {12, 18}}, mbRight);
  Editor->SetNib(Nib);
  Editor->SetPainter(Painter);
  ExpectChangedExactly([](int32_t x, int32_t y) { return x == 12 && y >= 4 && y <= 18; }, 2);
  for (int32_t y = 4; y <= 18; ++y) EXPECT_LT(Frame->Picture->PixelAt(12, y)->A, 255) << y;
  ASSERT_EQ(History->Count(), StartCount + 1);
  History->Undo();
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

TEST_F(FreeHandTest, RightButtonStrokeErases) {
  Drag({{3, 5}, {3, 9}, {3, 14}}, mbRight);
  ASSERT_FALSE(Painter->Dabs.empty());
  for (const TDabCall& d : Painter->Dabs) EXPECT_LT(d.Pressure, 0);
  EXPECT_EQ(Painter->Dabs.front().Pressure, -128);
  ExpectChangedExactly([](int32_t x, int32_t y) { return x == 3 && y >= 5 && y <= 14; }, 1);
  EXPECT_EQ(Frame->Picture->PixelAt(3, 9)->A, 0);
  EXPECT_EQ(History->Count(), StartCount + 1);
}

TEST_F(FreeHandTest, SymmetryPaintsTheMirroredPlacesToo) {
  Editor->SetIsSymmetry(true);  // both axes through the middle
  Drag({{2, 3}, {6, 3}, {9, 4}});
  bool anyChanged = false;
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      const bool changed = !SamePixel(Frame->Picture.get(), Original.get(), x, y);
      anyChanged |= changed;
      EXPECT_EQ(changed, !SamePixel(Frame->Picture.get(), Original.get(), Width - 1 - x, y))
          << x << ", " << y;
      EXPECT_EQ(changed, !SamePixel(Frame->Picture.get(), Original.get(), x, Height - 1 - y))
          << x << ", " << y;
    }
  EXPECT_TRUE(anyChanged);
  EXPECT_FALSE(SamePixel(Frame->Picture.get(), Original.get(), Width - 1 - 2, Height - 1 - 3));
  EXPECT_EQ(History->Count(), StartCount + 1);
  History->Undo();
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

TEST_F(FreeHandTest, ClickPaintsOneDabAtThePixelCentre) {
  Sample(0, 0, 0, pkMoved);
  auto& s = Area->Samples;
  s[3] = TPenSample{0, 0, 7 * 65536 + 0x1234, 5 * 65536 + 0xF000, 128};
  Curve->PenDown();
  Curve->PenMove(pkStroke);
  Up();
  ASSERT_EQ(Painter->Dabs.size(), 1u);
  EXPECT_EQ(Painter->Dabs[0].X, 7 * 65536 + 0x8000);
  EXPECT_EQ(Painter->Dabs[0].Y, 5 * 65536 + 0x8000);
  EXPECT_EQ(Painter->Dabs[0].Pressure, 128);
  EXPECT_EQ(History->Count(), StartCount + 1);
}

TEST_F(FreeHandTest, PressureChangeWhileRestingThickensTheDot) {
  Down(5, 5, 40);
  Move(9, 5, 40);
  // While the pen moves, a pressure change alone paints nothing.
  size_t count = Painter->Dabs.size();
  Sample(9, 5, 100, pkPressure);
  Curve->PenMove(pkPressure);
  EXPECT_EQ(Painter->Dabs.size(), count);
  // After the idle flush the resting pen's pressure changes paint at its pixel.
  Curve->OnTimer();
  count = Painter->Dabs.size();
  Sample(9, 5, 200, pkPressure);
  Curve->PenMove(pkPressure);
  ASSERT_EQ(Painter->Dabs.size(), count + 1);
  EXPECT_EQ(Painter->Dabs.back().Pressure, 200);
  EXPECT_EQ(Painter->Dabs.back().X, 9 * 65536 + 0x8000);
}

// The expected dabs of one curve segment: the raster's points after the first,
// the pressure moving from P1 to P2 over Divisor steps.
std::vector<TDabCall> SegmentDabs(TPoint prev, TPoint start, TPoint stop, TPoint next, bool noStart,
                                  bool noEnd, int32_t p1, int32_t p2, bool last) {
  TRaster raster;
  RasterCurveSegment(prev, start, stop, next, noStart, noEnd, raster);
  SmoothRaster(raster, false, raster);
  std::vector<TDabCall> dabs;
  const int32_t n = last ? raster.Count : raster.Count - 1;
  for (int32_t i = 1; i < raster.Count; ++i)
    dabs.push_back(
        {raster.Points[size_t(i)].X, raster.Points[size_t(i)].Y, ((n - i) * p1 + i * p2) / n, false, false});
  return dabs;
}

void ExpectDabs(const std::vector<TDabCall>& got, size_t from, const std::vector<TDabCall>& want) {
  ASSERT_EQ(got.size() - from, want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[from + i].X, want[i].X) << i;
    EXPECT_EQ(got[from + i].Y, want[i].Y) << i;
    EXPECT_EQ(got[from + i].Pressure, want[i].Pressure) << i;
  }
}

TEST_F(FreeHandTest, SegmentsLagOneSampleAndInterpolatePressure) {
  Down(2, 2, 20);  // s3 = (2, 2)
  Move(10, 4, 60);
  EXPECT_EQ(Curve->PendingCount, 2);
  EXPECT_EQ(Painter->Dabs.size(), 1u);  // only the pen-down dab so far
  Move(18, 12, 220);
  // The middle segment from (2, 2) to (10, 4); the previous sample equals the start.
  EXPECT_EQ(Curve->PendingCount, 2);
  ExpectDabs(Painter->Dabs, 1, SegmentDabs({2, 2}, {2, 2}, {10, 4}, {18, 12}, true, false, 20, 60, false));
  const size_t before = Painter->Dabs.size();
  Up();
  // Pen up completes the curve to the pen: (10, 4) to (18, 12).
  ExpectDabs(Painter->Dabs, before,
             SegmentDabs({2, 2}, {10, 4}, {18, 12}, {18, 12}, false, true, 60, 220, true));
  EXPECT_FALSE(Curve->IsBusy);
  EXPECT_EQ(History->Count(), StartCount + 1);
}

// Where the pointer hovered before the press does not bend the stroke: a
// straight drag on the area paints a straight line from the press, with no
// hook toward (or away from) where the pointer came from.
TEST_F(FreeHandTest, TheHoverBeforeThePressDoesNotBendTheStroke) {
  for (const TPoint from : {TPoint{20, 2}, TPoint{20, 20}, TPoint{0, 0}}) {
    Mouse(smMove, from.X, from.Y);
    Mouse(smMove, 4, 10);
    const size_t first = Painter->Dabs.size();
    Drag({{4, 10}, {8, 10}, {12, 10}, {16, 10}, {20, 10}});
    ASSERT_GT(Painter->Dabs.size(), first + 8);
    for (size_t i = first; i < Painter->Dabs.size(); ++i)
      EXPECT_EQ(Painter->Dabs[i].Y, 10 * 65536 + 0x8000)
          << "from " << from.X << ", " << from.Y << ": dab " << i - first << " at x "
          << (Painter->Dabs[i].X >> 16);
  }
}

TEST_F(FreeHandTest, TwoSamplesThenPenUpJoinsThem) {
  Down(3, 3, 100);
  Move(12, 3, 0);
  EXPECT_EQ(Curve->PendingCount, 2);
  Up();
  // Same pixel for prev and start: the previous sample (s1) is the press.
  ExpectDabs(Painter->Dabs, 1, SegmentDabs({3, 3}, {3, 3}, {12, 3}, {12, 3}, false, true, 100, 0, true));
  EXPECT_EQ(Curve->PendingCount, 1);
}

TEST_F(FreeHandTest, IdleTickCompletesTheCurveAndTheNextSegmentStartsThere) {
  Down(2, 2, 128);
  Move(8, 2, 128);
  EXPECT_TRUE(Curve->HasMoved);
  const size_t before = Painter->Dabs.size();
  Curve->OnTimer();  // 100 ms without movement
  EXPECT_FALSE(Curve->HasMoved);
  EXPECT_GT(Painter->Dabs.size(), before);
  EXPECT_EQ(Painter->Dabs.back().X, 8 * 65536 + 0x8000);
  EXPECT_EQ(Curve->PendingCount, 1);
  EXPECT_FALSE(ShapeTimer()->GetEnabled());
  Move(8, 12, 128);
  EXPECT_TRUE(Curve->HasMoved);
  EXPECT_TRUE(ShapeTimer()->GetEnabled());
  EXPECT_EQ(ShapeTimer()->GetInterval(), 100u);
  Up();
  EXPECT_EQ(Painter->Dabs.back().Y >> 16, 12);
  EXPECT_FALSE(ShapeTimer()->GetEnabled());
}

TEST_F(FreeHandTest, AMoveHandledLateWaitsOnlyWhatIsLeftOfTheRest) {
  // The age is how long the move waited in the queue while the program was busy.
  struct TCase {
    uint32_t Age, Interval;
  };
  Down(2, 2, 128);
  for (const TCase c : {TCase{0, 100}, TCase{30, 70}, TCase{99, 1}, TCase{180, 1}, TCase{5000, 1}}) {
    {
      const TInputAgeScope age(c.Age);
      Move(8 + int32_t(c.Age % 7), 2 + int32_t(c.Age % 5), 128);
    }
    EXPECT_TRUE(ShapeTimer()->GetEnabled()) << c.Age;
    EXPECT_EQ(ShapeTimer()->GetInterval(), c.Interval) << c.Age;
  }
  Up();
}

TEST_F(FreeHandTest, EnterDuringAStrokeCommitsIt) {
  Mouse(smDown, 5, 5);
  Mouse(smMove, 9, 5);
  ASSERT_TRUE(Curve->IsBusy);
  uint16_t key = VK_RETURN;
  Curve->KeyDown(key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(Curve->IsBusy);
  EXPECT_EQ(History->Count(), StartCount + 1);
  EXPECT_FALSE(SamePixel(Frame->Picture.get(), Original.get(), 5, 5));
  Mouse(smUp, 9, 5);
  EXPECT_EQ(History->Count(), StartCount + 1);
}

TEST_F(FreeHandTest, UndoWhileTheButtonIsHeldCancelsTheGesture) {
  Mouse(smDown, 5, 5);
  Mouse(smMove, 15, 8);
  ASSERT_TRUE(Curve->IsBusy);
  EXPECT_NE(dynamic_cast<TPictureTaskUndo*>(History->Items(History->Current())), nullptr);
  History->Undo();
  EXPECT_FALSE(Curve->IsBusy);
  EXPECT_TRUE(SamePicture(Area->Pixels.get(), Original.get()));
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
  EXPECT_EQ(History->Count(), StartCount);
  EXPECT_FALSE(History->CanRedo());
  Mouse(smUp, 15, 8);
  EXPECT_EQ(History->Count(), StartCount);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

TEST_F(FreeHandTest, StrokeOutsideThePictureStoresNothing) {
  Down(-20, -20, 128);
  Move(-10, -30, 128);
  Up();
  EXPECT_FALSE(Painter->Dabs.empty());
  EXPECT_EQ(History->Count(), StartCount);
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), Original.get()));
}

TEST_F(FreeHandTest, DotsPaintOneDabPerChangedSample) {
  auto* dots = Select<TFreeHandDotsTask>("Dots");
  EXPECT_EQ(Area->LastDrawingTask, dots);
  EXPECT_EQ(Area->LastShapeTask, dots);
  auto sample = [&](int32_t x, int32_t y, int32_t p, int32_t kind) {
    Sample(x, y, p, kind);
    if (kind == pkStroke) Area->Samples.fill(Area->Samples[3]);
    if (kind == pkStroke && !dots->IsBusy) dots->PenDown();
    dots->PenMove(kind);
  };
  sample(4, 4, 128, pkStroke);
  ASSERT_EQ(Painter->Dabs.size(), 1u);
  sample(4, 4, 128, pkMoved);  // same pixel and pressure: no dab
  EXPECT_EQ(Painter->Dabs.size(), 1u);
  sample(4, 4, 90, pkPressure);
  sample(9, 4, 90, pkMoved);
  ASSERT_EQ(Painter->Dabs.size(), 3u);
  EXPECT_EQ(Painter->Dabs[1].Pressure, 90);
  EXPECT_EQ(Painter->Dabs[2].X, 9 * 65536 + 0x8000);
  dots->CaptureLost();
  EXPECT_FALSE(dots->IsBusy);
  EXPECT_EQ(History->Count(), StartCount + 1);
  ExpectChangedExactly([](int32_t x, int32_t y) { return y == 4 && (x == 4 || x == 9); }, 1);
}

TEST_F(FreeHandTest, SprayKeepsSprayingWhileThePenRests) {
  InitializeBrushes();
  Editor->SetNib(SprayNib);
  struct TBrushesScope {
    ~TBrushesScope() { FinalizeBrushes(); }
  } brushes;
  for (bool curve : {false, true}) {
    TShapeTask* task = curve ? static_cast<TShapeTask*>(Curve) : Select<TFreeHandDotsTask>("Dots");
    Area->SetTask(task);
    Editor->SetNib(SprayNib);
    Painter->Dabs.clear();
    Sample(6, 6, 128, pkStroke);
    Area->Samples.fill(Area->Samples[3]);
    task->PenDown();
    task->PenMove(pkStroke);
    EXPECT_TRUE(ShapeTimer()->GetEnabled()) << curve;
    EXPECT_EQ(ShapeTimer()->GetInterval(), 20u) << curve;
    const size_t count = Painter->Dabs.size();
    task->OnTimer();
    task->OnTimer();
    EXPECT_GT(Painter->Dabs.size(), count) << curve;
    EXPECT_EQ(Painter->Dabs.back().X, 6 * 65536 + 0x8000) << curve;
    // Another nib during the stroke stops it; the spray again restarts it.
    Editor->SetNib(Nib);
    EXPECT_EQ(ShapeTimer()->GetEnabled(), curve) << curve;  // the moved curve waits for its idle flush
    Editor->SetNib(SprayNib);
    EXPECT_TRUE(ShapeTimer()->GetEnabled()) << curve;
    task->PenUp();
    EXPECT_FALSE(task->IsBusy);
    EXPECT_FALSE(ShapeTimer()->GetEnabled()) << curve;
    // Undo during the spraying takes the stroke back and the spray stops.
    task->PenDown();
    EXPECT_TRUE(ShapeTimer()->GetEnabled()) << curve;
    History->Undo();
    EXPECT_FALSE(task->IsBusy);
    EXPECT_FALSE(ShapeTimer()->GetEnabled()) << curve;
    const size_t after = Painter->Dabs.size();
    task->OnTimer();
    EXPECT_EQ(Painter->Dabs.size(), after) << curve;
  }
  Editor->SetNib(Nib);
}

TEST_F(FreeHandTest, RaysFromOneStartPoint) {
  auto* rays = Select<TLineRaysTask>("Rays");
  EXPECT_EQ(Area->LastDrawingTask, rays);
  auto pen = [&](int32_t x, int32_t y, int32_t pressure, int32_t kind) {
    Sample(x, y, pressure, kind);
    if (kind == pkStroke && pressure != 0) rays->PenDown();
    if (kind == pkStroke && pressure == 0) rays->PenUp();
    rays->PenMove(kind);
  };
  // Click without moving: the start is set and the tool waits.
  IsDrawOnDrag = false;
  pen(4, 4, -128, pkStroke);
  EXPECT_TRUE(rays->IsEraser);
  pen(4, 4, 0, pkStroke);
  EXPECT_EQ(rays->State, 3);
  EXPECT_TRUE(rays->IsBusy);
  // Hovering draws rays with the fixed pressure of the press.
  Painter->Dabs.clear();
  pen(8, 4, 0, pkMoved);
  ASSERT_EQ(Painter->Dabs.size(), 5u);  // (4, 4) .. (8, 4)
  for (const TDabCall& d : Painter->Dabs) EXPECT_EQ(d.Pressure, -128);
  EXPECT_EQ(Painter->Dabs.front().X, 4 * 65536 + 0x8000);
  // Press again: that move draws nothing; dragging then uses the pen's pressure.
  pen(8, 4, 200, pkStroke);
  EXPECT_EQ(rays->State, 5);
  Painter->Dabs.clear();
  pen(4, 8, 200, pkMoved);
  ASSERT_EQ(Painter->Dabs.size(), 5u);  // (4, 4) .. (4, 8)
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(Painter->Dabs[i].Pressure, (-128 * int32_t(4 - i) + int32_t(i) * 200) / 4);
  pen(4, 8, 0, pkStroke);
  EXPECT_FALSE(rays->IsBusy);
  EXPECT_EQ(History->Count(), StartCount + 1);

  // Drawing only while held: the release after a click finishes.
  IsDrawOnDrag = true;
  pen(10, 10, 128, pkStroke);
  EXPECT_EQ(rays->State, 2);
  pen(10, 10, 0, pkStroke);
  EXPECT_FALSE(rays->IsBusy);
  IsDrawOnDrag = false;
}

}  // namespace
