// The colour scheme, its tint tables and the painting of control states.
#include "widgets/appearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "document/wait_form.h"
#include "foundation/lookup_tables.h"
#include "foundation/texts/text_tables.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "raster/pixels.h"

namespace {

class AppearanceTest : public testing::Test {
 protected:
  void SetUp() override { InitializeAppearance(); }
  void TearDown() override { SetSchemeTint(TRGBA{}); }
};

// A grey picture to paint states on.
struct TGrey : TPixels {
  TGrey(int w, int h) : TPixels(w, h) { Fill(TRGBA{128, 128, 128, 255}); }
};

TEST_F(AppearanceTest, FlatFaceTellsDownFromHotAndLeavesNormalAlone) {
  TGrey normal(8, 8), hot(8, 8), down(8, 8), checked(8, 8);
  TRect r{0, 0, 8, 8};
  PaintFlatFace(r, true, false, false, false, &normal);
  PaintFlatFace(r, true, false, false, true, &hot);
  PaintFlatFace(r, true, false, true, true, &down);
  PaintFlatFace(r, true, true, false, false, &checked);
  EXPECT_EQ(normal.GetPixel(4, 4), (TBGRA{128, 128, 128, 255}));
  uint8_t h = hot.GetPixel(4, 4).G, d = down.GetPixel(4, 4).G;
  EXPECT_GT(h, 128);
  EXPECT_GT(d, h);  // pressed lightens more than hot
  // Checked and enabled: white, the corners lightened by half.
  EXPECT_EQ(checked.GetPixel(4, 4), (TBGRA{255, 255, 255, 255}));
  EXPECT_EQ(checked.GetPixel(0, 4), (TBGRA{255, 255, 255, 255}));
  EXPECT_LT(checked.GetPixel(0, 0).G, 255);
  EXPECT_GT(checked.GetPixel(0, 0).G, 128);
  // Pressed but not hot (moved off) paints nothing.
  TGrey off(8, 8);
  PaintFlatFace(r, true, false, true, false, &off);
  EXPECT_EQ(off.GetPixel(4, 4), (TBGRA{128, 128, 128, 255}));
}

TEST_F(AppearanceTest, FlatBorderAndArrowFollowTheStates) {
  TGrey none(9, 9), hot(9, 9), down(9, 9);
  TRect r{0, 0, 9, 9};
  PaintFlatBorder(r, true, false, false, false, &none);
  PaintFlatBorder(r, true, false, false, true, &hot);
  PaintFlatBorder(r, true, false, true, true, &down);
  EXPECT_EQ(none.GetPixel(4, 0), (TBGRA{128, 128, 128, 255}));
  EXPECT_NE(hot.GetPixel(4, 0), (TBGRA{128, 128, 128, 255}));
  EXPECT_NE(hot.GetPixel(4, 0), down.GetPixel(4, 0));
  EXPECT_EQ(hot.GetPixel(4, 4), (TBGRA{128, 128, 128, 255}));  // only the edges

  TGrey a(12, 12), b(12, 12);
  a.Fill(TRGBA{255, 255, 255, 255});
  b.Fill(TRGBA{255, 255, 255, 255});
  PaintFlatArrow({0, 0, 12, 12}, adDown, true, false, false, false, &a);
  PaintFlatArrow({0, 0, 12, 12}, adDown, true, false, true, true, &b);
  EXPECT_NE(a.GetPixel(5, 5), (TBGRA{255, 255, 255, 255}));
  EXPECT_NE(a.GetPixel(5, 5), b.GetPixel(5, 5));
}

TEST_F(AppearanceTest, ArrowGeometry) {
  TPoint p[3];
  GetArrowPoints(12, 12, adDown, p);  // centre (5, 5), S = min(3, 4) + 1 = 4, F = 2
  EXPECT_EQ(p[0], (TPoint{5, 7}));
  EXPECT_EQ(p[1], (TPoint{1, 3}));
  EXPECT_EQ(p[2], (TPoint{9, 3}));
  GetArrowPoints(12, 12, adLeft, p);  // S = min(4, 3) + 1 = 4
  EXPECT_EQ(p[0], (TPoint{3, 5}));
  EXPECT_EQ(p[1], (TPoint{7, 1}));
  GetArrowPoints(12, 12, adPoint, p);
  EXPECT_EQ(p[0], p[2]);
}

TEST_F(AppearanceTest, SchemeTints) {
  // No tint, or one too close to the face: the system scheme.
  SetSchemeTint(TRGBA{});
  EXPECT_EQ(Scheme.Face, SystemScheme.Face);
  EXPECT_EQ(SchemeColors.Face, clBtnFace);
  TRGBA face = SystemScheme.Face;
  SetSchemeTint(TRGBA{uint8_t(face.R + 1), face.G, face.B, 255});
  EXPECT_EQ(Scheme.Shadow, SystemScheme.Shadow);
  // A black tint at full alpha: dark, text toward white.
  bool dark = false;
  ComputeScheme(TRGBA{0, 0, 0, 255}, dark);
  EXPECT_TRUE(dark);
  EXPECT_GT(Scheme.Text.R, SystemScheme.Text.R);
  // A light tint of luminance 200: shadow target 64 below, highlight 32 above.
  // Every blend weighs by the squared distance of the tint from the face.
  ComputeScheme(TRGBA{200, 200, 200, 255}, dark);
  EXPECT_FALSE(dark);
  int d = 0;
  for (int c : {face.R - 200, face.G - 200, face.B - 200}) d += c * c;
  uint8_t w = uint8_t(std::min(d, 255));
  EXPECT_EQ(Scheme.Face, BlendRGBA(SystemScheme.Face, TRGBA{200, 200, 200, 255}, w));
  EXPECT_EQ(Scheme.Shadow, BlendRGBA(SystemScheme.Shadow, TRGBA{136, 136, 136, 255}, w));
  EXPECT_EQ(Scheme.Highlight, BlendRGBA(SystemScheme.Highlight, TRGBA{232, 232, 232, 255}, w));
}

TEST_F(AppearanceTest, TintTables) {
  std::array<uint8_t, 256> t;
  bool lighten = true;
  BuildTintTable(100, 100, false, lighten, t);
  EXPECT_FALSE(lighten);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 2);
  EXPECT_EQ(t[127], 254);
  EXPECT_EQ(t[128], 255);
  EXPECT_EQ(t[255], 255);
  // Darkening: a face pixel reaches the target at 128 and black at 255.
  BuildTintTable(200, 100, false, lighten, t);
  EXPECT_FALSE(lighten);
  EXPECT_NEAR(200 - MultiplyTable[t[128]][200], 100, 1);
  EXPECT_EQ(t[255], 255);
  BuildTintTable(100, 200, true, lighten, t);
  EXPECT_TRUE(lighten);
  EXPECT_EQ(t[255], 255);
}

TEST_F(AppearanceTest, ShadeAndHighlightKernelsMoveTowardTheScheme) {
  TPixels p(4, 1);
  TRGBA face = Scheme.Face;
  p.Fill(TRGBA{face.R, face.G, face.B, 255});
  p.ShadeRect({0, 0, 2, 1}, 128);
  p.HighlightRect({2, 0, 4, 1}, 128);
  TBGRA shaded = p.GetPixel(0, 0), lit = p.GetPixel(3, 0);
  EXPECT_NEAR(shaded.R, Scheme.Shadow.R, 2);
  EXPECT_NEAR(lit.R, Scheme.Highlight.R, 2);
  EXPECT_EQ(shaded.A, 255);
}

TEST_F(AppearanceTest, ShadingAndRamp) {
  TGrey p(4, 1);
  PaintVerticalShading(&p, {0, 0, 4, 1}, 10);  // one row high: nothing
  EXPECT_EQ(p.GetPixel(0, 0), (TBGRA{128, 128, 128, 255}));
  TGrey q(1, 16);
  PaintVerticalShading(&q, {0, 0, 1, 16}, 100);
  EXPECT_GT(q.GetPixel(0, 0).G, 128);
  EXPECT_LT(q.GetPixel(0, 15).G, 128);
  std::array<TRGBA, 256> ramp;
  BuildSchemeRamp(Scheme.Shadow, Scheme.Face, Scheme.Highlight, false, ramp);
  EXPECT_EQ(ramp[0], (TRGBA{0, 0, 0, 255}));
  EXPECT_EQ(ramp[128], Scheme.Shadow);
  EXPECT_EQ(ramp[192], Scheme.Face);
  EXPECT_EQ(ramp[255], (TRGBA{255, 255, 255, 255}));
  EXPECT_EQ(Luminance(TRGBA{255, 255, 255, 255}), 255);
}

// The progress dialog's text is in the interface font, as the rest of the program's.
TEST_F(AppearanceTest, TheProgressDialogTakesTheInterfaceFontsNameAndHeight) {
  InitializeForms();
  InitializeTextTables();
  const TTextAttr saved = UITextAttr;
  UITextAttr.Name = "DejaVu Serif";
  UITextAttr.Height = -17;
  {
    TWaitForm wait(nullptr);
    EXPECT_EQ(wait.Font()->GetName(), "DejaVu Serif");
    EXPECT_EQ(wait.Font()->GetHeight(), -17);
  }
  UITextAttr = saved;
}

}  // namespace
