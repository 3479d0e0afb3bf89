// Where the tools meet the brush engine with real nibs and painters: the rays
// tool starts every ray as a fresh trail with the pressure running from the
// press to the pen, and the nib preview lays the nib's cursor dab with its hot
// pixel on the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "brushes/medium_painters.h"
#include "brushes/pen_nibs.h"
#include "canvas/free_hand_tasks.h"
#include "foundation/rgba_colors.h"
#include "paint_test_fixture.h"
#include "platform/colors.h"
#include "raster/rasters.h"

using namespace paint_test;

namespace {

class RealBrushToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    RealNib = std::make_unique<TRoundNib>();
    RealNib->SetSize(5);
    // Charcoal smudges each dab from the one before: a trail shows in the pixels.
    RealPainter = std::make_unique<TCharcoalPainter>("Charcoal");
    Editor->SetNib(RealNib.get());
    Editor->SetPainter(RealPainter.get());
    Editor->SetColor(MakeRGBA(20, 200, 60, 255));
  }
  void TearDown() override {
    Editor->SetNib(Nib);
    Editor->SetPainter(Painter);
    ToolTest::TearDown();
  }

  // The newest pen sample at the centre of picture pixel (X, Y), as the area
  // records it (the history shifts on moves and presses, not on pressure).
  void Sample(int32_t x, int32_t y, int32_t pressure) {
    auto& s = Area->Samples;
    for (size_t i = 0; i < 3; ++i) s[i] = s[i + 1];
    s[3] = TPenSample{x * 4, y * 4, x * 65536 + 0x8000, y * 65536 + 0x8000, pressure};
  }

  std::unique_ptr<TRoundNib> RealNib;
  std::unique_ptr<TCharcoalPainter> RealPainter;
};

TEST_F(RealBrushToolTest, EveryRayIsAFreshTrailWithThePressureRunningToThePen) {
  const auto original = FrameCopy();
  auto* rays = Select<TLineRaysTask>("Rays");
  IsDrawOnDrag = false;
  Sample(4, 10, 128);
  Area->Samples.fill(Area->Samples[3]);
  rays->PenDown();
  rays->PenMove(pkStroke);  // the press itself: a ray of one point
  Sample(14, 10, 200);
  rays->PenMove(pkMoved);
  Sample(14, 16, 90);
  rays->PenMove(pkMoved);
  Sample(14, 16, 0);
  rays->PenUp();
  rays->PenMove(pkStroke);
  ASSERT_FALSE(rays->IsBusy);

  // The same three lines laid straight through the engine, each one stroke
  // with the pressure running from the press to the pen (point i of N + 1
  // gets (P0 (N - i) + P1 i) / N, truncated).
  TRaster dot, first, second;
  RasterLine(4, 10, 4, 10, dot);
  RasterLine(4, 10, 14, 10, first);
  RasterLine(4, 10, 14, 16, second);
  auto paint = [&](bool resetAfterEachLine) {
    auto canvas = std::make_unique<TPixels>(Width, Height);
    canvas->CopyFrom(0, 0, original.get());
    Editor->BeginSession(canvas.get(), original.get(), TRGBA{}, nullptr);
    const struct {
      const TRaster& Line;
      int32_t End;
    } lines[] = {{dot, 128}, {first, 200}, {second, 90}};
    for (const auto& l : lines) {
      RealPainter->BeginStroke();
      const int64_t n = l.Line.Count - 1;
      for (int32_t i = 0; i <= n; ++i) {
        const TPoint& p = l.Line.Points[size_t(i)];
        RealPainter->Dab(p.X, p.Y, int32_t(n == 0 ? (128 + l.End) / 2 : (128 * (n - i) + i * l.End) / n));
      }
      RealPainter->EndStroke();
      if (resetAfterEachLine) RealPainter->ResetLastDab();
    }
    Editor->EndSession();
    return canvas;
  };
  EXPECT_TRUE(SamePicture(Frame->Picture.get(), paint(true).get()));
  // Carrying the trail from one ray into the next would smudge the start.
  EXPECT_FALSE(SamePicture(Frame->Picture.get(), paint(false).get()));
}

TEST_F(RealBrushToolTest, NibPreviewPutsTheCursorDabsHotPixelOnThePointer) {
  auto* dots = Select<TFreeHandDotsTask>("Dots");
  for (const TPoint at : {TPoint{10, 9}, TPoint{1, 20}}) {
    SCOPED_TRACE(testing::Message() << at.X << ", " << at.Y);
    Sample(at.X, at.Y, 0);
    dots->PenMove(pkMoved);
    dots->MouseLeave();
    TPixels bare(Area->DisplayPixels->Width, Area->DisplayPixels->Height);
    bare.CopyFrom(0, 0, Area->DisplayPixels.get());
    dots->MouseEnter();
    TPixels* dab = nullptr;
    TPoint hot{};
    RealNib->GetCursorDab(128, dab, hot);
    ASSERT_NE(dab, nullptr);
    ASSERT_GT(hot.X, 0);  // a dab wide enough that a misplaced hot spot shows
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) {
        const int32_t u = x - at.X + hot.X, v = y - at.Y + hot.Y;
        const bool covered =
            u >= 0 && v >= 0 && u < dab->Width && v < dab->Height && dab->PixelAt(u, v)->A > 0;
        EXPECT_EQ(!SamePixel(Area->DisplayPixels.get(), &bare, x, y), covered) << x << ", " << y;
      }
  }
}

// The frame keeps its paper as a colour value (possibly a system colour); the
// painting session gets it as the plain opaque colour it stands for.
TEST_F(RealBrushToolTest, PaintingSessionGetsTheFramesPaperAsAnOpaqueColour) {
  const TColor system = ColorToRGB(clBtnFace);
  const struct {
    TColor Paper;
    TRGBA Session;
  } cases[] = {
      {MakeColor(10, 20, 30), TRGBA{10, 20, 30, 255}},
      {clBtnFace,
       TRGBA{uint8_t(system & 255), uint8_t((system >> 8) & 255), uint8_t((system >> 16) & 255), 255}},
  };
  auto* curve = Select<TFreeHandCurveTask>("Curve");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Paper);
    Frame->Setup(Frame->Picture.get(), c.Paper, TPoint{1, 2}, nullptr);
    ASSERT_EQ(Frame->PaperColor, c.Paper);
    curve->BeginOperation();
    ASSERT_TRUE(Editor->IsSession);
    EXPECT_EQ(Editor->PaperColor.Value(), c.Session.Value());
    curve->FinishOperation();
  }
}

}  // namespace
