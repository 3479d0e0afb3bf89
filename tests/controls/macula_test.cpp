// Colour blots: one shape number and size give one picture, whatever the
// colour; building borrows the global seed and gives it back; the corners
// outside the inscribed circle pass the mouse on; an empty blot keeps nothing.
#include "controls/macula.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "controls_fixture.h"
#include "foundation/settings_data.h"
#include "platform/messages.h"
#include "raster/pixels.h"
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

using namespace controls_test;

namespace {

std::vector<uint8_t> Alphas(const TPixels& p) {
  std::vector<uint8_t> v;
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) v.push_back(p.PixelAt(x, y)->A);
  return v;
}

class MaculaTest : public ControlsTest {
 protected:
  TMacula* Make(int32_t shapeNo, TRGBA color, int32_t side = 48) {
    auto* m = PutOnHost(new TMacula(Host), 0, 0, side, side);
    m->SetShapeNo(shapeNo);
    m->SetColor(color);
    m->BuildImages();
    return m;
  }
};

TEST_F(MaculaTest, OneNumberAndSizeGiveOnePicture) {
  TMacula* m = Make(4242, MakeRGBA(200, 40, 90, 255));
  RandSeed = 12345;
  m->DropImages();
  m->BuildImages();
  EXPECT_EQ(RandSeed, 12345u);  // the global sequence is undisturbed
  ASSERT_NE(m->Images(), nullptr);
  EXPECT_EQ(m->Images()->Width, 48);
  EXPECT_EQ(m->Images()->Height, 4 * 48);
  test_support::ExpectStoredPicture(
      *m->Images(), std::string(TestSourceDir()) + "/tests/controls/data/macula_4242_48.raw",
      "the blot of shape 4242 at 48 pixels");

  // Another colour keeps the outline; another number changes it.
  TMacula* same = Make(4242, MakeRGBA(10, 200, 30, 255));
  EXPECT_EQ(Alphas(*same->Images()), Alphas(*m->Images()));
  TMacula* other = Make(4243, MakeRGBA(200, 40, 90, 255));
  EXPECT_NE(Alphas(*other->Images()), Alphas(*m->Images()));
  // The shaded look differs from the flat, pressed one.
  int32_t shaded = 0;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 48; ++x)
      shaded += m->Images()->GetPixel(x, y) != m->Images()->GetPixel(x, 96 + y);
  EXPECT_GT(shaded, 100);
  for (TMacula* b : {m, same, other}) delete b;
}

TEST_F(MaculaTest, CornersOutsideTheCirclePassTheMouseOn) {
  auto* below = PutOnHost(new TMacula(Host), 0, 0, 60, 60);
  TMacula* m = Make(7, MakeRGBA(0, 0, 255, 255), 60);
  EXPECT_EQ(m->Perform(CM_HITTEST, 0, PointToLParam({2, 2})), 0);
  EXPECT_NE(m->Perform(CM_HITTEST, 0, PointToLParam({30, 30})), 0);
  EXPECT_EQ(Host->ControlAtPos({2, 2}, false), nullptr);  // below declines as well
  EXPECT_EQ(Host->ControlAtPos({30, 30}, false), m);
  below->SetBounds(0, 0, 10, 10);  // a square gadget would take the corner
  auto* square = PutOnHost(new TGadget(Host), 0, 0, 10, 10);
  square->SendToBack();
  below->SetVisible(false);
  EXPECT_EQ(Host->ControlAtPos({2, 2}, false), square);
  Click({30, 30});
  EXPECT_EQ(Editor->Color, MakeRGBA(0, 0, 255, 255));
  Editor->SetColor(MakeRGBA(1, 1, 1, 255));
  Click({2, 2});
  EXPECT_EQ(Editor->Color, MakeRGBA(1, 1, 1, 255));
  for (TControl* c : std::initializer_list<TControl*>{m, below, square}) delete c;
}

TEST_F(MaculaTest, EmptyBlotKeepsNoImagesAndChangesDropThem) {
  TMacula* m = Make(7, MakeRGBA(0, 0, 255, 255));
  ASSERT_NE(m->Images(), nullptr);
  m->SetShapeNo(8);
  EXPECT_EQ(m->Images(), nullptr);
  m->BuildImages();
  m->SetBounds(0, 0, 0, 48);
  EXPECT_EQ(m->Images(), nullptr);
  m->BuildImages();
  EXPECT_EQ(m->Images(), nullptr);
  // A stored number above 65536 is kept as it is.
  TData data;
  data.WriteInteger("ShapeNo", 70000);
  m->Load(&data);
  EXPECT_EQ(m->ShapeNo(), 70000);
  delete m;
}

}  // namespace
