/*
 * Checks packed colours, the conversions between RGB and HSV, and the blending and intensifying
 * built on them. Exact examples fix the layout and the rounding, and loops over sampled channels
 * check rules such as the value being the largest channel. Hue is a byte that wraps, so 255 is
 * next to 0. Alpha passes through the conversions unchanged, but it steers blending and
 * intensifying of RGBA colours.
 */
#include "foundation/rgba_colors.h"

#include <gtest/gtest.h>

#include "foundation/lookup_tables.h"
#include "platform/colors.h"

namespace {

TEST(Colors, PackedLayout) {
  // The first channel is the lowest byte and alpha the highest.
  EXPECT_EQ(MakeRGBA(1, 2, 3, 4).Value(), 0x04030201u);
  EXPECT_EQ(MakeHSVA(1, 2, 3, 4).Value(), 0x04030201u);
  EXPECT_EQ(TRGBA::FromValue(0x80FF2010u), MakeRGBA(0x10, 0x20, 0xFF, 0x80));
  EXPECT_EQ(MakeColor(0x10, 0x20, 0x30), 0x302010);
  EXPECT_EQ(RGBAToColor(MakeRGBA(0x10, 0x20, 0x30, 0xFF)), 0x302010);
  EXPECT_EQ(SetRGBAAlpha(MakeRGBA(1, 2, 3, 4), 200), MakeRGBA(1, 2, 3, 200));
  EXPECT_EQ(ColorToRGBA(MakeColor(9, 8, 7), 77), MakeRGBA(9, 8, 7, 77));
  // clBtnFace is a system colour constant, not channel bytes, so it has to be resolved before its
  // alpha is set.
  EXPECT_EQ(ColorToRGBA(clBtnFace, 255),
            SetRGBAAlpha(TRGBA::FromValue(uint32_t(ColorToRGB(clBtnFace))), 255));
}

TEST(Colors, RGBAToHSVAExamples) {
  struct Case {
    TRGBA In;
    THSVA Out;
  };
  // The pure colours lie 256 / 6 apart, rounded: 43, 85, 128, 171, 213. Grey has no hue and gets
  // hue and saturation 0. In the last row blue 1 is less than half a hue step from red, so the hue
  // rounds up to 256 and wraps to 0.
  const Case cases[] = {
      {MakeRGBA(255, 0, 0, 255), MakeHSVA(0, 255, 255, 255)},
      {MakeRGBA(255, 255, 0, 17), MakeHSVA(43, 255, 255, 17)},
      {MakeRGBA(0, 255, 0, 0), MakeHSVA(85, 255, 255, 0)},
      {MakeRGBA(0, 255, 255, 255), MakeHSVA(128, 255, 255, 255)},
      {MakeRGBA(0, 0, 255, 255), MakeHSVA(171, 255, 255, 255)},
      {MakeRGBA(255, 0, 255, 255), MakeHSVA(213, 255, 255, 255)},
      {MakeRGBA(128, 128, 128, 99), MakeHSVA(0, 0, 128, 99)},
      {MakeRGBA(0, 0, 0, 0), MakeHSVA(0, 0, 0, 0)},
      {MakeRGBA(200, 100, 100, 255), MakeHSVA(0, 127, 200, 255)},  // S = 100*255/200, truncated
      {MakeRGBA(255, 0, 6, 255), MakeHSVA(255, 255, 255, 255)},
      {MakeRGBA(255, 0, 1, 255), MakeHSVA(0, 255, 255, 255)},  // nearer red than hue 255
  };
  for (const Case& c : cases) EXPECT_EQ(RGBAToHSVA(c.In), c.Out) << std::hex << c.In.Value();
}

TEST(Colors, HSVAToRGBAExamples) {
  // With saturation 0 the hue must have no effect.
  for (int v = 0; v < 256; ++v)
    for (int h = 0; h < 256; h += 17)
      ASSERT_EQ(HSVAToRGBA(MakeHSVA(uint8_t(h), 0, uint8_t(v), 5)),
                MakeRGBA(uint8_t(v), uint8_t(v), uint8_t(v), 5));
  EXPECT_EQ(HSVAToRGBA(MakeHSVA(85, 255, 255, 255)), MakeRGBA(0, 255, 0, 255));
  EXPECT_EQ(HSVAToRGBA(MakeHSVA(0, 255, 128, 1)), MakeRGBA(128, 0, 0, 1));
  // The value is always the largest channel.
  for (int h = 0; h < 256; h += 5)
    for (int s = 0; s < 256; s += 15)
      for (int v = 0; v < 256; v += 15) {
        TRGBA c = HSVAToRGBA(MakeHSVA(uint8_t(h), uint8_t(s), uint8_t(v), 0));
        ASSERT_EQ(std::max({c.R, c.G, c.B}), v) << h << " " << s << " " << v;
      }
}

TEST(Colors, HueWheelRoundTrip) {
  // Every hue of the wheel comes back as itself, the red-magenta sector too.
  for (int v : {255, 200, 128})
    for (int h = 0; h < 256; ++h) {
      // At value 128 one hue step is still about three channel levels, 128 / 43, so neighbouring
      // hues stay apart. Using the hue as alpha shows that alpha is carried along.
      THSVA hsv = MakeHSVA(uint8_t(h), 255, uint8_t(v), uint8_t(h));
      ASSERT_EQ(RGBAToHSVA(HSVAToRGBA(hsv)), hsv) << h << " at value " << v;
    }
}

TEST(Colors, RGBRoundTripStaysClose) {
  int worst = 0;
  for (int r = 0; r < 256; r += 3)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 7) {
        TRGBA c = MakeRGBA(uint8_t(r), uint8_t(g), uint8_t(b), 255);
        TRGBA back = HSVAToRGBA(RGBAToHSVA(c));
        ASSERT_EQ(back.A, 255);
        int d = std::max({std::abs(back.R - r), std::abs(back.G - g), std::abs(back.B - b)});
        worst = std::max(worst, d);
      }
  EXPECT_LE(worst, 8);  // one hue step is about six channel levels
}

TEST(Colors, BlendColors) {
  // Weights 0 and 255 return one side as given, even a system constant; weights in between resolve
  // both sides first.
  EXPECT_EQ(BlendColors(clBtnFace, clWhite, 0), clBtnFace);  // unresolved
  EXPECT_EQ(BlendColors(clBlack, clWindow, 255), clWindow);
  TColor face = ColorToRGB(clBtnFace);
  TColor resolved = BlendColors(clBtnFace, clBtnFace, 1);
  EXPECT_EQ(resolved, face);
  EXPECT_GE(resolved, 0);
  EXPECT_EQ(BlendColors(clBlack, clWhite, 128), MakeColor(128, 128, 128));
  // 64 / 255 is about a quarter: 200 * 64 / 255 gives 50 and 100 * 64 / 255 gives 25.
  EXPECT_EQ(BlendColors(MakeColor(10, 20, 30), MakeColor(210, 120, 30), 64), MakeColor(10 + 50, 20 + 25, 30));
}

TEST(Colors, ColorDistance) {
  // The distance is the sum of the channel differences, 3 * 255 = 765 at most.
  EXPECT_EQ(ColorDistance(clBlack, clWhite), 765);
  EXPECT_EQ(ColorDistance(MakeColor(10, 20, 30), MakeColor(20, 10, 30)), 20);
  EXPECT_EQ(ColorDistance(clBtnFace, ColorToRGB(clBtnFace)), 0);
}

TEST(Colors, IntensifyColor) {
  for (int v = 0; v < 256; v += 5) {
    // In a grey each channel is also the smallest, so there is nothing to push apart.
    TColor grey = MakeColor(uint8_t(v), uint8_t(v), uint8_t(v));
    EXPECT_EQ(IntensifyColor(grey), grey);
  }
  // Each channel grows by (255 - max) * (c - min) / 255: 155 * 100 / 255 gives 61 and 155 * 50 /
  // 255 gives 30. The smallest channel stays.
  EXPECT_EQ(IntensifyColor(MakeColor(100, 50, 0)), MakeColor(161, 80, 0));
  EXPECT_EQ(IntensifyColor(MakeColor(255, 10, 0)), MakeColor(255, 10, 0));  // already full
  // Bits above the three channels are ignored and do not reach the result.
  EXPECT_EQ(IntensifyColor(MakeColor(100, 50, 0) | 0x7F000000), MakeColor(161, 80, 0) & 0xFFFFFF);
}

TEST(Colors, IntensifyIdentitiesOverAllColours) {
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 7)
      for (int b = 0; b < 256; b += 11) {
        TRGBA c = MakeRGBA(uint8_t(r), uint8_t(g), uint8_t(b), 0);
        int mx = std::max({r, g, b}), mn = std::min({r, g, b});
        TRGBA full = TRGBA::FromValue(uint32_t(IntensifyColor(RGBAToColor(c))));
        const int in[3] = {r, g, b}, out[3] = {full.R, full.G, full.B};
        for (int k = 0; k < 3; ++k)  // c + (255 - max)*(c - min)/255 within table rounding
          ASSERT_NEAR(out[k], in[k] + (255.0 - mx) * (in[k] - mn) / 255, 1.5) << r << "," << g << "," << b;
        ASSERT_EQ(full.A, 0);
        // Alpha 0 pushes fully, alpha 255 not at all.
        ASSERT_EQ(IntensifyRGBA(c), SetRGBAAlpha(full, 0));
        ASSERT_EQ(IntensifyRGBA(SetRGBAAlpha(c, 255)), SetRGBAAlpha(c, 255));
      }
}

TEST(Colors, IntensifyRGBAScalesByTransparency) {
  EXPECT_EQ(IntensifyRGBA(MakeRGBA(100, 50, 0, 255)), MakeRGBA(100, 50, 0, 255));
  EXPECT_EQ(IntensifyRGBA(MakeRGBA(100, 50, 0, 0)), MakeRGBA(161, 80, 0, 0));
  TRGBA half = IntensifyRGBA(MakeRGBA(100, 50, 0, 128));
  EXPECT_EQ(half.A, 128);
  // The full push of 61 is scaled by 255 - 128 = 127, which leaves about 30.
  EXPECT_NEAR(half.R, 100 + 61 * 127 / 255, 1);
  EXPECT_EQ(half.B, 0);
}

TEST(Colors, BlendRGBA) {
  // A transparent side does not tint the result.
  TRGBA b = MakeRGBA(10, 200, 30, 255);
  // Colours are weighted by their alpha, so the transparent magenta adds nothing. Only the alpha
  // drops, to 255 * 128 / 255 = 128.
  TRGBA r = BlendRGBA(MakeRGBA(255, 0, 255, 0), b, 128);
  EXPECT_EQ(r, MakeRGBA(10, 200, 30, 128));
  EXPECT_EQ(BlendRGBA(MakeRGBA(1, 2, 3, 255), MakeRGBA(9, 9, 9, 0), 200), MakeRGBA(1, 2, 3, 55));
  // Weights 0 and 255 return a side exactly, without rounding by a low alpha such as 4.
  EXPECT_EQ(BlendRGBA(MakeRGBA(1, 2, 3, 4), MakeRGBA(9, 9, 9, 200), 0), MakeRGBA(1, 2, 3, 4));
  EXPECT_EQ(BlendRGBA(MakeRGBA(1, 2, 3, 4), MakeRGBA(9, 9, 9, 200), 255), MakeRGBA(9, 9, 9, 200));
  // With both sides transparent there is no alpha to divide by; the result is all zero and the 9s
  // are dropped.
  EXPECT_EQ(BlendRGBA(MakeRGBA(0, 0, 0, 0), MakeRGBA(9, 9, 9, 0), 100), MakeRGBA(0, 0, 0, 0));
  EXPECT_EQ(BlendRGBA(MakeRGBA(0, 0, 0, 255), MakeRGBA(255, 255, 255, 255), 128),
            MakeRGBA(128, 128, 128, 255));
}

}  // namespace
