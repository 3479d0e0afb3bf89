// The bevel: its box, lines and spacer in the shadow and highlight colours,
// dark side first when lowered and light side first when raised.
#include "platform/bevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "platform/canvas.h"
#include "platform/colors.h"

namespace {

// Paint must run before At, which reads the canvas Paint made. The canvas draws into Bits, so Bits
// is declared first and is destroyed after it.
class BevelTest : public GuiTest {
 protected:
  // The bevel painted on a form-coloured canvas of its size.
  void Paint(TBevel* bevel) {
    // Four bytes a pixel, zeroed for each call so that nothing from the previous case is left
    // behind.
    Bits.assign(size_t(bevel->Width()) * size_t(bevel->Height()) * 4, 0);
    Canvas = std::make_unique<TCanvas>();
    Canvas->SetSurface(TSurface{Bits.data(), bevel->Width(), bevel->Height()});
    Canvas->Brush.SetColor(clBtnFace);
    Canvas->FillRect({0, 0, bevel->Width(), bevel->Height()});
    // The canvas pointer travels in WPARAM, so the bevel paints on this buffer and needs no
    // window.
    bevel->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Canvas.get()));
    Canvas->Flush();
  }
  TColor At(int32_t x, int32_t y) const { return Canvas->GetPixel(x, y); }
  std::vector<uint8_t> Bits;
  std::unique_ptr<TCanvas> Canvas;
};

TEST_F(BevelTest, ShapesAndStylesUseShadowAndHighlight) {
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight),
               face = ColorToRGB(clBtnFace);
  TBevel bevel(nullptr);
  bevel.SetBounds(0, 0, 20, 10);
  EXPECT_EQ(bevel.Shape(), bsBox);
  EXPECT_EQ(bevel.Style(), bsLowered);
  struct TCase {
    TBevelShape Shape;
    TBevelStyle Style;
    TPoint Dark, Light, Face;
  };
  // Points are on a 20 x 10 bevel, so x = 19 and y = 9 are its last column and row. Raising the
  // box swaps dark and light: the left edge (0, 5) goes from shadow to highlight.
  const TCase cases[] = {
      {bsBox, bsLowered, {0, 5}, {19, 5}, {10, 5}},      {bsBox, bsRaised, {19, 5}, {0, 5}, {10, 5}},
      {bsTopLine, bsLowered, {10, 0}, {10, 1}, {10, 9}}, {bsBottomLine, bsRaised, {10, 9}, {10, 8}, {10, 0}},
      {bsLeftLine, bsLowered, {0, 5}, {1, 5}, {19, 5}},  {bsRightLine, bsLowered, {18, 5}, {19, 5}, {0, 5}},
      {bsFrame, bsLowered, {0, 0}, {1, 1}, {10, 5}},
  };
  for (const TCase& c : cases) {
    bevel.SetShape(c.Shape);
    bevel.SetStyle(c.Style);
    Paint(&bevel);
    EXPECT_EQ(At(c.Dark.X, c.Dark.Y), shadow) << int(c.Shape) << "/" << int(c.Style);
    EXPECT_EQ(At(c.Light.X, c.Light.Y), light) << int(c.Shape) << "/" << int(c.Style);
    EXPECT_EQ(At(c.Face.X, c.Face.Y), face) << int(c.Shape) << "/" << int(c.Style);
  }
  // A spacer paints nothing, so both corners and the middle keep the face colour.
  bevel.SetShape(bsSpacer);
  Paint(&bevel);
  for (TPoint p : {TPoint{0, 0}, TPoint{19, 9}, TPoint{10, 5}}) EXPECT_EQ(At(p.X, p.Y), face);
}

}  // namespace
