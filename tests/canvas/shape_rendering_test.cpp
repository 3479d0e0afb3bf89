// The area's rendering after a filled star and a spline being edited, with
// a real pencil: the shapes show on the canvas, the spline's markers while it
// is edited. With PICTAVO_SHOT_DIR set, the client paintings are written
// there as PNG files to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "brushes/medium_painters.h"
#include "brushes/pen_nibs.h"
#include "canvas/multi_point_tasks.h"
#include "canvas/two_point_tasks.h"
#include "platform/keys.h"
#include "raster/png_image.h"
#include "shape_test_fixture.h"

using namespace shape_test;

namespace {

class ShapeRenderingTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
    Pencil = std::make_unique<TPencilPainter>("Pencil");
    Round = std::make_unique<TRoundNib>();
    Round->SetSize(2);
    Editor->SetNib(Round.get());
    Editor->SetPainter(Pencil.get());
    Editor->SetIsAntiAliasing(true);
    Editor->SetColor(MakeRGBA(30, 60, 200, 255));
    Frame->Picture->SetSize(56, 40);
    Frame->Picture->Fill(TRGBA{255, 255, 255, 255});
  }
  void TearDown() override {
    Editor->SetNib(nullptr);
    Editor->SetPainter(nullptr);
    ShapeTest::TearDown();
  }
  void Shot(const TPixels& client, const std::string& name) {
    const char* dir = std::getenv("PICTAVO_SHOT_DIR");
    if (!dir) return;
    TPixels copy(client.Width, client.Height);
    copy.CopyFrom(0, 0, &client);
    TPNGImage png;
    png.Assign(&copy);
    png.SaveToFile(std::string(dir) + "/" + name + ".png");
  }
  bool Blueish(const TBGRA* p) const { return p->B > p->R + 60; }
  std::unique_ptr<TPencilPainter> Pencil;
  std::unique_ptr<TRoundNib> Round;
};

TEST_F(ShapeRenderingTest, FilledStarAndEditedSplineShowOnTheCanvas) {
  Area->SetZoom(500, true, true);
  Use<TStarFilledTask>("Filled star");
  Drag({{13, 16}, {13, 10}, {13, 3}});
  EXPECT_TRUE(Blueish(Frame->Picture->PixelAt(13, 16))) << "the star's middle is filled";
  EXPECT_FALSE(Blueish(Frame->Picture->PixelAt(3, 3)));

  auto* spline = Use<TSplineSimpleTask>("Spline");
  for (const TPoint& p : std::vector<TPoint>{{27, 30}, {37, 22}, {49, 33}, {49, 33}}) Click(p.X, p.Y);
  // Edit it: grab the middle point and lift it, then drop it there.
  Mouse(smDown, 37, 22);
  Mouse(smMove, 38, 8);
  Mouse(smUp, 38, 8);
  Click(38, 8);
  ASSERT_EQ(spline->PointCount, 3);
  EXPECT_EQ(spline->Points[1], (TPoint{38, 8}));
  const auto editing = PaintAllClient();
  Shot(*editing, "spline_editing");
  // A marker is a grey plus with a dark rim around the point's block centre.
  const TPoint c = Area->ImageToClient({38, 8});
  const TBGRA* rim = editing->PixelAt(c.X - 3, c.Y);
  EXPECT_LT(rim->G, 150) << "the marker's rim";

  Key(spline, VK_RETURN);
  const auto finished = PaintAllClient();
  Shot(*finished, "star_and_spline");
  EXPECT_TRUE(Blueish(Frame->Picture->PixelAt(38, 9)) || Blueish(Frame->Picture->PixelAt(38, 10)))
      << "the curve passes the moved point";
  EXPECT_FALSE(Blueish(Frame->Picture->PixelAt(37, 22))) << "and not the old one";
}

}  // namespace
