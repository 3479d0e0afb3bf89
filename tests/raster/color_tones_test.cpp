// Colour tone operations: worked examples and stated properties.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/colors.h"
#include "raster/picture_tables.h"
#include "raster/pixels.h"
#include "tests/raster/picture_test_helpers.h"

using namespace picture_test;

namespace {

// A 256 x 1 grey ramp with the given alpha.
std::unique_ptr<TPixels> GreyRamp(uint8_t alpha = 255) {
  // The column number equals the grey value, so the tests below can use x as the input brightness.
  auto p = std::make_unique<TPixels>(256, 1);
  for (int v = 0; v < 256; ++v) *p->PixelAt(v, 0) = TBGRA{uint8_t(v), uint8_t(v), uint8_t(v), alpha};
  return p;
}

TEST(ColorTonesTest, ColorizeWithBlackAndWhiteGivesGreys) {
  auto p = GreyRamp();
  p->Colorize(p->Bounds, clBlack);
  for (int v = 0; v < 256; ++v) {
    // Black is a ramp whose lower half is all black, so only luminance above 32768 gives a grey.
    // The top one, 65280, gives (65280 - 32768) * 255 / 32512 = 255.
    int l = PixelLuminance(v, v, v);
    int g = l <= 32768 ? 0 : (l - 32768) * 255 / 32512;
    TBGRA q = *p->PixelAt(v, 0);
    ASSERT_EQ(q, (TBGRA{uint8_t(g), uint8_t(g), uint8_t(g), 255})) << v;
  }
  EXPECT_EQ(p->PixelAt(128, 0)->B, 0);  // mid-grey and darker turn black
  EXPECT_EQ(p->PixelAt(255, 0)->B, 255);
  auto w = GreyRamp();
  w->Colorize(w->Bounds, clWhite);
  EXPECT_EQ(w->PixelAt(0, 0)->B, 0);
  EXPECT_EQ(w->PixelAt(64, 0)->B, 128);  // luminance 16384 div 128
  // Here 32768 div 128 would be 256, one more than a byte holds, so the expected value is 255.
  EXPECT_EQ(w->PixelAt(128, 0)->B, 255);
}

TEST(ColorTonesTest, ColorizeKeepsBrightnessAndRunsThroughTheColour) {
  for (TColor colour : {clRed, clBlue, TColor(0x2080E0), clGray, TColor(0x10FF40)}) {
    auto p = GreyRamp();
    p->Colorize(p->Bounds, colour);
    TRGBA c = ColorToRGBA(colour, 255);
    EXPECT_EQ(*p->PixelAt(0, 0), (TBGRA{0, 0, 0, 255})) << colour;          // black stays black
    EXPECT_EQ(*p->PixelAt(255, 0), (TBGRA{255, 255, 255, 255})) << colour;  // white stays white
    EXPECT_EQ(*p->PixelAt(128, 0), (TBGRA{c.B, c.G, c.R, 255})) << colour;  // luminance 32768: the colour
    // Above mid-grey the result's luminance follows the target within rounding,
    // and the ramp never goes down.
    int lc = SqrtTable[(SquaredLuminance(c.B, c.G, c.R) + 14) / 29];
    // The target runs in a straight line from the colour's own luminance lc at 32768 up to white
    // at 65280. The factor 65280 - lc over 32512 is the slope that makes both ends meet.
    for (int v = 129; v < 256; ++v) {
      int l = PixelLuminance(v, v, v);
      int lt = lc + int((int64_t(l) - 32768) * (65280 - lc) / 32512);
      TBGRA q = *p->PixelAt(v, 0);
      EXPECT_NEAR(PixelLuminance(q.B, q.G, q.R), lt, 700) << colour << " " << v;
      TBGRA before = *p->PixelAt(v - 1, 0);
      // Rounding of the three channels may lower the luminance a little from one grey to the next,
      // so a drop of up to 300 is let pass.
      EXPECT_GE(PixelLuminance(q.B, q.G, q.R) + 300, PixelLuminance(before.B, before.G, before.R)) << v;
    }
  }
}

TEST(ColorTonesTest, AlphaIsNeverChangedAndInvisiblePixelsStay) {
  // A fixed seed makes the random pictures the same on every run, so a failure can be repeated.
  RandSeed = 3;
  auto p = RandomPicture(16, 16);
  auto before = Clone(*p);
  auto src = RandomPicture(16, 16);
  // The operations run one after another on the same picture, and alpha is compared once at the
  // end. An operation that changed alpha would be noticed, but the assertion does not tell which
  // one it was.
  p->Colorize(p->Bounds, clRed);
  p->ColorizeFrom(0, 0, src.get());
  p->TintRect(p->Bounds, TColor(0x336699));
  p->TintFrom(0, 0, src.get());
  p->ColorizeToScheme();
  p->LightenRect(p->Bounds, 40);
  p->DarkenFrom(0, 0, src.get(), 90);
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - i);
  p->MapChannels(p->Bounds, table);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(p->PixelAt(x, y)->A, before->PixelAt(x, y)->A);
  // Colorize and TintRect leave invisible pixels alone.
  auto q = RandomPicture(8, 8);
  // With all alphas at 0 no pixel is visible, so the four colour operations below must leave the
  // picture as it was, colour bytes included.
  q->FillAlpha(q->Bounds, 0);
  auto q0 = Clone(*q);
  q->Colorize(q->Bounds, clRed);
  q->TintRect(q->Bounds, clRed);
  q->ColorizeToScheme();
  q->ColorizeFrom(0, 0, src.get());
  EXPECT_TRUE(SamePixels(*q, *q0));
}

TEST(ColorTonesTest, TintWithMidGreyKeepsValues) {
  auto p = GreyRamp();
  p->TintRect(p->Bounds, TColor(0x808080));
  for (int v = 0; v < 256; ++v) {
    // 128 + (v - 128)*127/127.5, within rounding.
    double expected = 128 + (v - 128) * 127 / 127.5;
    // At v = 255 the formula gives 254.5, which no byte can hold, hence the tolerance of 1.
    ASSERT_NEAR(p->PixelAt(v, 0)->B, expected, 1.0) << v;
  }
  // 128 becomes the tone itself, 0 and 255 the ends of the widened range.
  auto q = GreyRamp();
  q->TintRect(q->Bounds, TColor(0x2060C0));  // red C0, green 60, blue 20; chroma A0
  TBGRA mid = *q->PixelAt(128, 0);
  EXPECT_EQ(mid, (TBGRA{0x20, 0x60, 0xC0, 255}));
  // The chroma of 160 widens the range. Blue 32 may rise by 32 + 160 * 96 / 255 = 92 to 124, green
  // 96 by 96 + 160 * 32 / 255 = 116 to 212, and red 192 by the 63 left below 255.
  EXPECT_EQ(*q->PixelAt(255, 0), (TBGRA{124, 212, 255, 255}));
  // Red 192 may fall by 160 * 64 / 255 = 40 plus 63, which leaves 89, while blue and green fall by
  // their whole value to 0.
  EXPECT_EQ(*q->PixelAt(0, 0), (TBGRA{0, 0, 89, 255}));
}

TEST(ColorTonesTest, TintFromTakesTheToneOfTheSource) {
  auto p = GreyRamp(0);  // invisible destination pixels change too
  TPixels tone(256, 1);
  // The same tone as TColor(0x2060C0) below, with the channels given in the order red, green,
  // blue.
  tone.Fill(TRGBA{0xC0, 0x60, 0x20, 255});
  tone.PixelAt(5, 0)->A = 0;  // a transparent source pixel: untouched
  auto q = GreyRamp();
  q->TintRect(q->Bounds, TColor(0x2060C0));
  p->TintFrom(0, 0, &tone);
  for (int v = 0; v < 256; ++v) {
    if (v == 5) {
      EXPECT_EQ(p->PixelAt(v, 0)->B, 5);
      continue;
    }
    TBGRA a = *p->PixelAt(v, 0), b = *q->PixelAt(v, 0);
    // The alphas differ by design, 0 in p and 255 in q, so the mask compares the colour bytes
    // alone.
    ASSERT_EQ(a.Value() & 0xFFFFFF, b.Value() & 0xFFFFFF) << v;
  }
}

TEST(ColorTonesTest, ColorizeFromMovesTowardTheSourceAtTheDestinationsBrightness) {
  RandSeed = 17;
  auto d = RandomPicture(32, 32);
  auto s = RandomPicture(32, 32);
  auto before = Clone(*d);
  d->ColorizeFrom(0, 0, s.get());
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      TBGRA p = *before->PixelAt(x, y), q = *d->PixelAt(x, y), src = *s->PixelAt(x, y);
      // If either pixel is invisible, the destination must stay exactly as it was. Only the other
      // pairs get a tolerance.
      if (p.A == 0 || src.A == 0) {
        ASSERT_EQ(p, q);
        continue;
      }
      EXPECT_NEAR(PixelLuminance(q.B, q.G, q.R), PixelLuminance(p.B, p.G, p.R), 800) << x << " " << y;
    }
  // With itself as the source the colour stays (within rounding).
  auto e = RandomPicture(16, 16);
  auto e0 = Clone(*e);
  e->ColorizeFrom(0, 0, e0.get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      TBGRA p = *e0->PixelAt(x, y), q = *e->PixelAt(x, y);
      EXPECT_LE(std::abs(p.B - q.B) + std::abs(p.G - q.G) + std::abs(p.R - q.R), 6) << x << " " << y;
    }
}

TEST(ColorTonesTest, ColorizeToSchemeMapsNearGreysOntoTheRamp) {
  // SchemeRamp is global, so the test clears it before use and again at its end, to leave no
  // scheme behind for later tests.
  SchemeRamp = {};
  auto p = GreyRamp();
  p->ColorizeToScheme();
  for (int v = 0; v < 256; ++v) ASSERT_EQ(p->PixelAt(v, 0)->Value(), 0xFF000000u) << v;  // no scheme: black
  // Red rises with g, green falls and blue is fixed, so a result shows which entry was used: grey
  // 128 must give red 128, green 127 and blue 7.
  for (int g = 0; g < 256; ++g) SchemeRamp[g] = {uint8_t(g), uint8_t(255 - g), 7, 255};
  auto q = GreyRamp();
  q->PixelAt(10, 0)->R = 200;                     // far from grey: left alone
  *q->PixelAt(11, 0) = TBGRA{100, 102, 98, 255};  // e = 4*(0 + 2 + 2) = 16, w = M(16, 16) = 1
  q->SetClipRect(TRect{0, 0, 200, 1});
  q->ColorizeToScheme();
  EXPECT_EQ(*q->PixelAt(0, 0), (TBGRA{7, 255, 0, 255}));
  EXPECT_EQ(*q->PixelAt(128, 0), (TBGRA{7, 127, 128, 255}));
  EXPECT_EQ(*q->PixelAt(10, 0), (TBGRA{10, 10, 200, 255}));
  // Entry 100 of the ramp is red 100, green 155, blue 7. The weight of 1 brings in a trace of the
  // pixel's own 98, 102 and 100.
  EXPECT_EQ(*q->PixelAt(11, 0),
            (TBGRA{uint8_t(Lf(1, 7, 100)), uint8_t(Lf(1, 155, 102)), uint8_t(Lf(1, 100, 98)), 255}));
  EXPECT_EQ(*q->PixelAt(220, 0), (TBGRA{220, 220, 220, 255}));  // outside the clip
  SchemeRamp = {};
}

TEST(ColorTonesTest, LightenDarkenAndChannelTables) {
  auto p = GreyRamp(0);
  p->LightenRect(p->Bounds, 255);  // every pixel, visible or not
  // The colour bytes are all white while the top byte, the alpha, is still 0.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(p->PixelAt(v, 0)->Value(), 0x00FFFFFFu);
  TPixels mask(256, 1);
  mask.Fill(TRGBA{0, 0, 0, 255});
  mask.PixelAt(3, 0)->A = 0;
  auto q = GreyRamp();
  q->DarkenFrom(0, 0, &mask, 255);
  // Column 3 is the one with mask alpha 0 and keeps its grey 3; the full amount turns the others
  // black.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(q->PixelAt(v, 0)->B, v == 3 ? 3 : 0) << v;
  auto r = GreyRamp();
  auto r0 = Clone(*r);
  // Amount 0 and an identity table must change no byte, which catches rounding errors in the
  // do-nothing case.
  r->DarkenFrom(0, 0, &mask, 0);
  r->LightenRect(r->Bounds, 0);
  uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = uint8_t(i);
  r->MapChannels(r->Bounds, identity);
  EXPECT_TRUE(SamePixels(*r, *r0));
}

}  // namespace
