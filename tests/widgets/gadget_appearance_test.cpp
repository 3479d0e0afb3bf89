// A flat gadget paints its own Down and Hot states through the appearance
// code: each state gets the face level it stands for, so a swap of the two
// flags on the way shows.
#include <gtest/gtest.h>

#include <memory>

#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"
#include "widgets/appearance.h"
#include "widgets/gadgets.h"

namespace {

TEST(GadgetAppearanceTest, FlatGadgetFaceTellsDownFromHot) {
  InitializeForms();
  InitializeAppearance();
  constexpr int32_t W = 12, H = 10;
  const TRGBA grey{100, 110, 120, 255};
  TGadget gadget(nullptr);
  gadget.SetBounds(0, 0, W, H);
  gadget.SetColor(clBtnFace);  // the flat look
  const struct {
    const char* Name;
    bool Down, Hot;
    uint8_t Level;  // how far the face is lightened; 0: left alone
  } cases[] = {
      {"normal", false, false, 0},
      {"hot", false, true, 192},
      {"down, pointer moved off", true, false, 0},
      {"down and hot", true, true, 224},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    gadget.Down = c.Down;
    gadget.Hot = c.Hot;
    TPixels painted(W, H), expected(W, H);
    painted.Fill(grey);
    expected.Fill(grey);
    expected.LightenRect(TRect{0, 0, W, H}, c.Level);
    gadget.Paint(&painted);
    // Inside the border, where only the face paints.
    for (int32_t y = 1; y < H - 1; ++y)
      for (int32_t x = 1; x < W - 1; ++x)
        ASSERT_EQ(*painted.PixelAt(x, y), *expected.PixelAt(x, y)) << x << ", " << y;
  }
}

}  // namespace
