// The effect painters driven through a painting session.
#include "brushes/effect_painters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "brushes/editor.h"
#include "painter_fixture.h"

using namespace brush_test;

namespace {

// Strokes small generated pictures through a TPaintSession and compares session.Canvas with the
// untouched picture or with values worked out here. The picture is the reference after painting as
// well as the source, so the tests rely on it staying as it was made. Closed-form ramps give the
// expected lighten and darken results, first for the pixel functions alone and then for whole
// strokes. The painters in LayerEffects share one set of checks: they gather coverage while a
// stroke runs and change the canvas when it ends. Erase and smear have tests of their own, since
// smear already changes the canvas at the dab and erase accepts both pressure signs in one
// session.
const TBGRA DabColor = MakePixel(250, 200, 0, 255);

// Erase and smear are left out because the shared checks do not hold for them; the filled-shape
// test adds them to its own copy of the list.
std::vector<TPainterCase> LayerEffects() {
  return {PainterCase<TEffectDrawPainter>("Draw"),       PainterCase<TEffectColorPainter>("Color"),
          PainterCase<TEffectLightenPainter>("Lighten"), PainterCase<TEffectDarkenPainter>("Darken"),
          PainterCase<TEffectSoftenPainter>("Soften"),   PainterCase<TEffectSharpenPainter>("Sharpen"),
          PainterCase<TEffectEdgesPainter>("Edges")};
}

class EffectPainterTest : public EditorTest {
 protected:
  // The fixture owns the nib, and a new call destroys the one before. A session must therefore be
  // over before the next call, which is why the tests open sessions inside a loop body, a block or
  // a lambda. The hot spot size / 2 is the middle pixel for odd sizes: 5 gives (2, 2), so the dab
  // reaches two pixels each way.
  TFixedNib& MakeNib(int32_t size = 5, TBGRA color = DabColor) {
    Nib = std::make_unique<TFixedNib>(RoundDab(size, color), TPoint{size / 2, size / 2});
    return *Nib;
  }
  std::unique_ptr<TFixedNib> Nib;
};

// A picture with hard detail for the filters: opaque stripes of two colours
// and, for the edge tracer, a transparent margin round an opaque block.
std::unique_ptr<TPixels> StripedPicture(int32_t w, int32_t h) {
  auto p = std::make_unique<TPixels>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Stripes two pixels wide give each pixel of the block a side neighbour of another colour: x
      // 4 and 5 are the warm colour, 6 and 7 the blue one. The filters thus find contrast
      // everywhere inside.
      const bool inside = x >= 4 && x < w - 4 && y >= 4 && y < h - 4;
      *p->PixelAt(x, y) = !inside       ? TBGRA{}
                          : (x / 2) % 2 ? MakePixel(30, 90, 160, 255)
                                        : MakePixel(220, 180, 40, 255);
    }
  return p;
}

// The ramps in closed form: v lifted along the curve 255 (v/255)^(m/255)
// or lowered along 255 (v/255)^(255/m), rounded to nearest.
uint8_t LightenRamp(int32_t m, int32_t v) {
  // On the curve black stays black for any m above 0, but at m 0 pow(0, 0) is 1 and would give
  // 255.
  if (v == 0) return 0;
  return uint8_t(std::lround(255.0L * std::pow(v / 255.0L, m / 255.0L)));
}
uint8_t DarkenRamp(int32_t m, int32_t v) {
  // The test for m also keeps 255 / m from dividing by zero.
  if (v == 0 || m == 0) return 0;
  return uint8_t(std::lround(255.0L * std::pow(v / 255.0L, 255.0L / m)));
}

// Half the coverage, w = (128 m + 127) div 255, picks the ramp; then the
// one-step nudge (up after lightening unless 255, down before darkening).
uint8_t Lightened(uint8_t c, uint8_t coverage) {
  // Only coverage 0 gives w 0 and leaves the channel alone; coverage 1 already gives 255 / 255 =
  // 1. Coverage 60 gives 7807 / 255 = 30, so ramp 225, and 255 gives 128, so ramp 127. With ramp
  // 127 a channel of 100 rises to 160, and the nudge makes it 161.
  const int32_t w = (128 * coverage + 127) / 255;
  if (w == 0) return c;
  const uint8_t v = LightenRamp(255 - w, c);
  // Stopping at 255 keeps the added one from wrapping round to 0.
  return v == 255 ? v : uint8_t(v + 1);
}
uint8_t Darkened(uint8_t c, uint8_t coverage) {
  const int32_t w = (128 * coverage + 127) / 255;
  if (w == 0) return c;
  // Here the nudge comes before the ramp, the reverse of lightening: at full coverage 101 becomes
  // 100, which ramp 127 lowers to 39. Zero is kept apart so that it does not go to -1.
  return DarkenRamp(255 - w, c == 0 ? 0 : c - 1);
}

TEST_F(EffectPainterTest, LightenAndDarkenMoveEachChannelByHalfTheCoverage) {
  for (int32_t m : {0, 1, 2, 60, 200, 255}) {
    for (int32_t v = 0; v < 256; ++v) {
      // The three channels run through different values, so swapped channels would show, and the
      // alpha of 77 has to come through unchanged.
      const TBGRA p = MakePixel(uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), 77);
      const TBGRA lighter = LightenEffect(p, p, uint8_t(m)), darker = DarkenEffect(p, p, uint8_t(m));
      const uint8_t cov = uint8_t(m);
      EXPECT_EQ(lighter, MakePixel(Lightened(p.R, cov), Lightened(p.G, cov), Lightened(p.B, cov), 77))
          << "m " << m << " v " << v;
      EXPECT_EQ(darker, MakePixel(Darkened(p.R, cov), Darkened(p.G, cov), Darkened(p.B, cov), 77))
          << "m " << m << " v " << v;
    }
  }
}

TEST_F(EffectPainterTest, StrokeRectIsTheChangedArea) {
  auto picture = StripedPicture(40, 30);
  for (const TPainterCase& c : LayerEffects()) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    // Over the block, away from its border: every covered pixel changes.
    painter->BeginStroke();
    for (const TPoint& p : DabRun(9, 9, 2, 1, 6)) painter->Dab(Centre(p.X), Centre(p.Y), 128);
    EXPECT_TRUE(SamePixels(*session.Canvas, *picture)) << "applied before the stroke ended";
    // Taken while the stroke is still open, then compared with what EndStroke really changes.
    const TRect strokeRect = painter->StrokeRect;
    painter->EndStroke();
    EXPECT_TRUE(ChangesInside(*session.Canvas, *picture, strokeRect));
    // The edge tracer colours only the outline, so its changes may fill less of the rectangle than
    // the stroke covered; for it only containment is checked.
    if (std::string(c.Name) != "Edges") {
      EXPECT_EQ(ChangedRect(*session.Canvas, *picture), strokeRect);
    }
  }
}

// The whole session's coverage is applied once to the picture as the
// session found it: crossing strokes do not apply the effect twice.
TEST_F(EffectPainterTest, CrossingStrokesApplyTheEffectOnce) {
  auto picture = StripedPicture(40, 30);
  const std::vector<TPoint> across = DabRun(6, 14, 2, 0, 14), down = DabRun(18, 6, 0, 2, 10);
  for (const TPainterCase& c : LayerEffects()) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    // Declared outside the two blocks so the copies outlive their sessions. Both sessions use the
    // same painter, so coverage left over from the first would spoil the second.
    std::unique_ptr<TPixels> crossing, single;
    {
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke(across);
      session.Stroke(down);
      crossing = CopyOf(*session.Canvas);
    }
    {
      TPaintSession session(*painter, MakeNib(), *picture);
      session.Stroke(Joined(across, down));
      single = CopyOf(*session.Canvas);
    }
    EXPECT_TRUE(SamePixels(*crossing, *single));
  }
}

TEST_F(EffectPainterTest, EachEffectDoesItsOwnThing) {
  auto picture = StripedPicture(40, 30);
  auto paintOver = [&](TPainter& painter, const TPixels& on) {
    TPaintSession session(painter, MakeNib(9), on);
    session.Stroke({TPoint{10, 12}});
    return CopyOf(*session.Canvas);
  };
  {
    // Each pixel under the stroke moves by its coverage: overlapping dabs of
    // alpha 60 cover it at 60, not more.
    const std::vector<TPoint> dabs = DabRun(10, 12, 1, 0, 3);
    // A dab of size 9 has radius 4, hence the squared limit of 16: from a centre at (10, 12),
    // pixel (14, 12) is at 16 and covered, while (14, 13) is at 17 and is not. The answer is yes
    // or no because the expected coverage has no soft rim.
    auto covered = [&](int32_t x, int32_t y) {
      for (const TPoint& d : dabs)
        if ((x - d.X) * (x - d.X) + (y - d.Y) * (y - d.Y) <= 16) return true;
      return false;
    };
    for (bool lighten : {true, false}) {
      SCOPED_TRACE(lighten ? "Lighten" : "Darken");
      std::unique_ptr<TPainter> painter;
      if (lighten)
        painter = std::make_unique<TEffectLightenPainter>("Lighten");
      else
        painter = std::make_unique<TEffectDarkenPainter>("Darken");
      // The alpha of the nib's colour sets the coverage; its red, green and blue play no part in
      // the expected values.
      TPaintSession session(*painter, MakeNib(9, MakePixel(250, 200, 0, 60)), *picture);
      session.Stroke(dabs);
      for (int32_t y = 0; y < picture->Height; ++y)
        for (int32_t x = 0; x < picture->Width; ++x) {
          const TBGRA was = *picture->PixelAt(x, y);
          const uint8_t cov = covered(x, y) ? 60 : 0;
          const TBGRA expected =
              lighten ? MakePixel(Lightened(was.R, cov), Lightened(was.G, cov), Lightened(was.B, cov), was.A)
                      : MakePixel(Darkened(was.R, cov), Darkened(was.G, cov), Darkened(was.B, cov), was.A);
          ASSERT_EQ(*session.Canvas->PixelAt(x, y), expected) << x << "," << y;
        }
    }
  }
  {
    // Under full coverage the picture becomes its filtered self: the soften
    // kernel's weighted mean (weights 14 in all), the sharpen kernel's nine
    // times the centre less the eight neighbours, clamped.
    auto channel = [&](int32_t x, int32_t y, int32_t c) {
      const TBGRA p = *picture->PixelAt(x, y);
      return int32_t(c == 0 ? p.R : c == 1 ? p.G : p.B);
    };
    auto filtered = [&](int32_t x, int32_t y, const std::array<int32_t, 9>& kernel, int32_t c) {
      int32_t sum = 0, weights = 0;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t k = kernel[size_t((dy + 1) * 3 + dx + 1)];
          sum += k * channel(x + dx, y + dy, c);
          weights += k;
        }
      // Division comes first, then the clamp. For red at x 8, with 30 on its left and 220 on its
      // right, soften gives (4 * 30 + 10 * 220) / 14 = 165. Sharpen, whose weights add up to 1,
      // gives 1980 - 1100 - 90 = 790, clamped to 255; at x 7 it gives -540, clamped to 0.
      return uint8_t(std::clamp(sum / weights, 0, 255));
    };
    const std::array<int32_t, 9> softenKernel = {1, 2, 1, 2, 2, 2, 1, 2, 1};
    const std::array<int32_t, 9> sharpenKernel = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
    TEffectSoftenPainter soften("Soften");
    TEffectSharpenPainter sharpen("Sharpen");
    auto soft = paintOver(soften, *picture), sharp = paintOver(sharpen, *picture);
    // This range and its one-pixel surround lie within the opaque block, so the kernel never reads
    // the transparent margin.
    for (int32_t y = 9; y <= 15; ++y)
      for (int32_t x = 7; x <= 13; ++x) {
        if ((x - 10) * (x - 10) + (y - 12) * (y - 12) > 9) continue;  // inside the dab, not its rim
        const TBGRA s = *soft->PixelAt(x, y), h = *sharp->PixelAt(x, y);
        EXPECT_EQ(s, MakePixel(filtered(x, y, softenKernel, 0), filtered(x, y, softenKernel, 1),
                               filtered(x, y, softenKernel, 2), 255))
            << x << "," << y;
        EXPECT_EQ(h, MakePixel(filtered(x, y, sharpenKernel, 0), filtered(x, y, sharpenKernel, 1),
                               filtered(x, y, sharpenKernel, 2), 255))
            << x << "," << y;
      }
  }
  {
    // Colour: the picture takes the stroke's hue; transparent pixels stay transparent.
    TEffectColorPainter painter("Color");
    TPaintSession session(painter, MakeNib(9), *picture);
    session.Stroke({TPoint{5, 5}});
    EXPECT_EQ(*session.Canvas->PixelAt(2, 2), *picture->PixelAt(2, 2));
    // This pixel is two from the dab's centre and so under the paint, but it belongs to the
    // transparent margin.
    EXPECT_EQ(*session.Canvas->PixelAt(3, 5), *picture->PixelAt(3, 5));
    EXPECT_NE(*session.Canvas->PixelAt(5, 5), *picture->PixelAt(5, 5));
    EXPECT_EQ(session.Canvas->PixelAt(5, 5)->A, 255);
  }
  {
    // Edges: the colour goes only onto the block's outer ring, not inside, not outside.
    Editor->SetIsAntiAliasing(false);
    TEffectEdgesPainter painter("Edges");
    TPaintSession session(painter, MakeNib(9), *picture);
    session.Stroke({TPoint{6, 8}});
    // The dab reaches from x 2 to x 10 on this row, so all three pixels checked lie under it; only
    // their place relative to the block's border at x 4 decides which one takes the colour.
    EXPECT_EQ(*session.Canvas->PixelAt(4, 8), DabColor);                 // ring
    EXPECT_EQ(*session.Canvas->PixelAt(6, 8), *picture->PixelAt(6, 8));  // inside
    EXPECT_EQ(*session.Canvas->PixelAt(3, 8), *picture->PixelAt(3, 8));  // outside
  }
}

TEST_F(EffectPainterTest, FilledShapesChangeOnlyTheirRectangle) {
  auto picture = StripedPicture(40, 30);
  TPixels mask(12, 12);
  mask.Clear();
  // The filled part is smaller than the mask and straddles the block's corner at (4, 4), so even
  // the edge tracer has an outline to colour.
  mask.FillRect(TRect{2, 3, 9, 8}, MakeRGBA(0, 0, 0, 255));
  std::vector<TPainterCase> cases = LayerEffects();
  cases.push_back(PainterCase<TEffectErasePainter>("Erase"));
  cases.push_back(PainterCase<TEffectSmearPainter>("Smear"));
  for (const TPainterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    painter->BeginStroke();
    painter->PaintShape(Centre(6), Centre(5), 128, 0, 0, &mask,
                        TRect{0, 0, 12, 12});  // over the block's corner
    const TRect strokeRect = painter->StrokeRect;
    painter->EndStroke();
    // The right and bottom bounds are exclusive. The rectangle follows the filled part of the
    // mask, not its 12 x 12 bounds, and includes pixels over the transparent margin.
    EXPECT_EQ(strokeRect, (TRect{2, 3, 9, 8}));
    EXPECT_TRUE(ChangesInside(*session.Canvas, *picture, strokeRect));
    EXPECT_FALSE(SamePixels(*session.Canvas, *picture));
  }
}

TEST_F(EffectPainterTest, EraseBrushErasesAndItsOtherEndPaints) {
  auto picture = PatternPicture(30, 20);
  TEffectErasePainter painter("Erase");
  TPaintSession session(painter, MakeNib(), *picture);
  // Pressure 0 does nothing, and the sign picks the end of the brush: positive erases here,
  // negative paints.
  EXPECT_TRUE(IsEmptyRect(session.Stroke({TPoint{8, 8}}, 0)));
  EXPECT_EQ(session.Stroke({TPoint{8, 8}}, 128), (TRect{6, 6, 11, 11}));
  EXPECT_EQ(session.Canvas->PixelAt(8, 8)->A, 0);
  // No sign lock: the other end paints the dab in the same session.
  EXPECT_EQ(session.Stroke({TPoint{20, 8}}, -128), (TRect{18, 6, 23, 11}));
  EXPECT_EQ(*session.Canvas->PixelAt(20, 8), DabColor);
}

TEST_F(EffectPainterTest, SmearDragsFromThePreviousDabOnly) {
  auto picture = PatternPicture(30, 20);
  TEffectSmearPainter painter("Smear");
  TPaintSession session(painter, MakeNib(), *picture);
  painter.BeginStroke();
  painter.Dab(Centre(8), Centre(8), 128);
  // The first dab has nothing to drag from; it only marks where the trail begins.
  EXPECT_TRUE(IsEmptyRect(painter.StrokeRect));
  EXPECT_TRUE(SamePixels(*session.Canvas, *picture));
  painter.Dab(Centre(10), Centre(8), 128);
  // Only the second dab's own square counts, 10 - 2 to 10 + 3 across; the first dab adds nothing
  // to it.
  EXPECT_EQ(painter.StrokeRect, (TRect{8, 6, 13, 11}));
  // The paint under the first dab moved along: pixel 10 now leans toward pixel 8's colour.
  const int before = std::abs(int(picture->PixelAt(10, 8)->R) - int(picture->PixelAt(8, 8)->R));
  // Measured before EndStroke, and against pixel 8 of the original picture, since the canvas there
  // may have been smeared too.
  const int after = std::abs(int(session.Canvas->PixelAt(10, 8)->R) - int(picture->PixelAt(8, 8)->R));
  EXPECT_LT(after, before);
  painter.EndStroke();
  // After ResetLastDab the trail starts again.
  painter.ResetLastDab();
  auto smeared = CopyOf(*session.Canvas);
  // A lone dab after the reset is a first dab again, so the canvas must match the copy just taken.
  EXPECT_TRUE(IsEmptyRect(session.Stroke({TPoint{20, 8}})));
  EXPECT_TRUE(SamePixels(*session.Canvas, *smeared));
  // The other end erases.
  session.Stroke({TPoint{20, 8}}, -128);
  EXPECT_EQ(session.Canvas->PixelAt(20, 8)->A, 0);
}

TEST_F(EffectPainterTest, MirroredSmearsKeepASymmetricPictureSymmetric) {
  const int32_t w = 40, h = 30;
  auto picture = SymmetricPicture(w, h);
  Editor->SetIsSymmetry(true);
  TEffectSmearPainter painter("Smear");
  TPaintSession session(painter, MakeNib(), *picture);
  // With sides of 40 and 30 the mirror axes fall between pixels: the dab at (4, 4) has its
  // partners at (35, 4), (4, 25) and (35, 25).
  session.Stroke(DabRun(4, 4, 2, 1, 5));
  const TPixels& canvas = *session.Canvas;
  // Without this check a smear that did nothing would pass, as the picture is symmetric to begin
  // with.
  ASSERT_FALSE(SamePixels(canvas, *picture));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      ASSERT_EQ(*canvas.PixelAt(x, y), *canvas.PixelAt(w - 1 - x, y)) << x << "," << y;
      ASSERT_EQ(*canvas.PixelAt(x, y), *canvas.PixelAt(x, h - 1 - y)) << x << "," << y;
    }
}

TEST_F(EffectPainterTest, LayerEffectsBegunErasingEraseAndIgnoreLaterStrokes) {
  auto picture = PatternPicture(30, 20);
  for (const TPainterCase& c : LayerEffects()) {
    SCOPED_TRACE(c.Name);
    auto painter = c.Make();
    TPaintSession session(*painter, MakeNib(), *picture);
    // The sign of the session's first stroke settles what these painters do until the session
    // ends, unlike the erase brush, which can switch ends between strokes.
    session.Stroke({TPoint{8, 8}}, -200);
    EXPECT_EQ(session.Canvas->PixelAt(8, 8)->A, 0);
    // Copied after the erasing stroke, so the last comparison shows only what the second stroke
    // did.
    auto erased = CopyOf(*session.Canvas);
    EXPECT_TRUE(IsEmptyRect(session.Stroke({TPoint{20, 8}}, 128)));
    EXPECT_TRUE(SamePixels(*session.Canvas, *erased));
  }
}

}  // namespace
