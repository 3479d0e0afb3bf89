// The textured medium nibs: dab sizes and strengths per medium, the
// speckles drawn anew after every dab, the carry of the previous dab that
// makes strokes streak, and the grain each gives to filled areas.
#include "brushes/textured_nibs.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "brushes/editor.h"
#include "foundation/lookup_tables.h"
#include "nib_fixture.h"

using namespace brush_test;
using namespace nib_test;

namespace {

enum TMedium { Felt, FeltBrush, Pencil, WaxCrayon, OilPastel, Chalk, Charcoal, Spray, MediumCount };
const char* const MediumNames[] = {"felt",       "felt brush", "pencil",   "wax crayon",
                                   "oil pastel", "chalk",      "charcoal", "spray"};

class TexturedNibTest : public NibTest {
 protected:
  TPenNib& MakeMedium(TMedium medium) {
    switch (medium) {
      case Felt:
        return Make<TFeltNib>();
      case FeltBrush:
        return Make<TFeltBrushNib>();
      case Pencil:
        return Make<TPencilNib>();
      case WaxCrayon:
        return Make<TWaxCrayonNib>();
      case OilPastel:
        return Make<TOilPastelNib>();
      case Chalk:
        return Make<TChalkNib>();
      case Charcoal:
        return Make<TCharcoalNib>();
      default:
        return Make<TSprayNib>();
    }
  }
  // A copy of the nib's current dab.
  static std::unique_ptr<TPixels> Copy(const TPixels& dab) {
    auto copy = Filled(dab.Width, dab.Height, TBGRA{});
    copy->CopyFrom(0, 0, &dab);
    return copy;
  }
};

TEST_F(TexturedNibTest, ConstructorsSetHardnessAndSize) {
  const int32_t expected[MediumCount][2] = {{100, 8}, {100, 4}, {100, 1}, {50, 8},
                                            {50, 8},  {75, 16}, {10, 8},  {90, 35}};
  for (int m = 0; m < MediumCount; ++m) {
    TPenNib& nib = MakeMedium(TMedium(m));
    EXPECT_EQ(nib.Hardness, expected[m][0]) << MediumNames[m];
    EXPECT_EQ(nib.Size, expected[m][1]) << MediumNames[m];
  }
}

// At pressure 128 every dab is about its size across; the speckled ones with
// a smoothing border, the charcoal at its smallest below pressure 64.
TEST_F(TexturedNibTest, DabSidesFollowTheMedium) {
  struct Case {
    TMedium Medium;
    int32_t Size, Pressure;
    bool AntiAliasing;
    int32_t Width, Height;
  };
  const Case cases[] = {
      {Felt, 8, 128, true, 11, 11},      {Felt, 8, 128, false, 8, 8},       {FeltBrush, 4, 128, true, 7, 5},
      {FeltBrush, 4, 128, false, 4, 4},  {Pencil, 1, 128, false, 1, 1},     {Pencil, 1, 128, true, 3, 3},
      {Pencil, 10, 255, true, 23, 23},   {WaxCrayon, 8, 128, true, 13, 13}, {WaxCrayon, 8, 128, false, 8, 8},
      {OilPastel, 8, 128, true, 13, 13}, {Chalk, 16, 128, true, 19, 19},    {Charcoal, 8, 128, true, 11, 11},
      {Charcoal, 8, 0, true, 3, 3},      {Charcoal, 8, 63, true, 3, 3},     {Charcoal, 8, 64, true, 3, 3},
      {Charcoal, 8, 100, true, 7, 7},    {Spray, 35, 128, true, 37, 37},    {Spray, 35, 128, false, 35, 35},
      {Spray, 100, 255, true, 103, 103},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << MediumNames[c.Medium] << " size " << c.Size << " pressure "
                                    << c.Pressure << " aa " << c.AntiAliasing);
    Editor->SetIsAntiAliasing(c.AntiAliasing);
    TPenNib& nib = MakeMedium(c.Medium);
    nib.SetSize(c.Size);
    TPixels& dab = CentredDab(nib, c.Pressure);
    EXPECT_EQ(dab.Width, c.Width);
    EXPECT_EQ(dab.Height, c.Height);
  }
}

TEST_F(TexturedNibTest, PlainDabsHaveTheirMediumsStrength) {
  Editor->SetIsAntiAliasing(false);
  struct Case {
    TMedium Medium;
    int32_t Size;
    uint8_t ColorAlpha, Alpha;
    int32_t PaintedInMiddleRow;
  };
  const Case cases[] = {
      {Pencil, 1, 128, 64, 1},  // low alpha counts double
      {Pencil, 1, 255, 255, 1},
      {Pencil, 6, 200, MultiplyTable[200][200], 6},
      {Felt, 8, 255, 255 / 9, 8},  // thin: A div (S + 1)
      {FeltBrush, 4, 255, 255 * 2048 / (512 + 2048), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << MediumNames[c.Medium] << " size " << c.Size);
    Color(c.ColorAlpha);
    TPenNib& nib = MakeMedium(c.Medium);
    nib.SetSize(c.Size);
    TPixels& dab = CentredDab(nib, 128);
    int32_t painted = 0;
    for (int32_t y = 0; y < dab.Height; ++y)
      for (int32_t x = 0; x < dab.Width; ++x) {
        const uint8_t a = AlphaAt(dab, x, y);
        ASSERT_TRUE(a == 0 || a == c.Alpha) << int(a);
        if (y == dab.Height / 2) painted += a != 0;
      }
    EXPECT_EQ(painted, c.PaintedInMiddleRow);
    // Plain dabs are kept from dab to dab.
    nib.AfterDab(0);
    EXPECT_TRUE(nib.IsDabValid);
  }
}

TEST_F(TexturedNibTest, FeltBrushIsAFlatChiselTip) {
  Color(255);
  TPenNib& nib = MakeMedium(FeltBrush);
  nib.SetSize(25);
  TPixels& dab = CentredDab(nib, 200);
  EXPECT_GT(dab.Width, 2 * dab.Height);
  // Symmetric about the middle at the pixel centre, strongest there.
  const int32_t cx = dab.Width / 2, cy = dab.Height / 2;
  for (int32_t y = 0; y < dab.Height; ++y)
    for (int32_t x = 0; x < dab.Width; ++x) {
      ASSERT_EQ(AlphaAt(dab, x, y), AlphaAt(dab, dab.Width - 1 - x, y));
      ASSERT_EQ(AlphaAt(dab, x, y), AlphaAt(dab, x, dab.Height - 1 - y));
      ASSERT_LE(AlphaAt(dab, x, y), AlphaAt(dab, cx, cy));
    }
}

// Every medium paints in the current colour; the speckled ones leave gaps
// and draw anew after every dab.
TEST_F(TexturedNibTest, SpeckledDabsAreDrawnAnewAfterEveryDab) {
  Editor->SetColor(MakeRGBA(10, 20, 30, 255));
  for (bool aa : {true, false}) {
    Editor->SetIsAntiAliasing(aa);
    for (int m = 0; m < MediumCount; ++m) {
      SCOPED_TRACE(testing::Message() << MediumNames[m] << " aa " << aa);
      TPenNib& nib = MakeMedium(TMedium(m));
      nib.SetSize(12);
      auto first = Copy(CentredDab(nib, 128));
      nib.AfterDab(0);
      const bool speckled = m >= WaxCrayon;
      EXPECT_EQ(nib.IsDabValid, !speckled);
      TPixels& second = CentredDab(nib, 128);
      bool differs = false;
      for (int32_t y = 0; y < second.Height; ++y)
        for (int32_t x = 0; x < second.Width; ++x) {
          const TBGRA p = *second.PixelAt(x, y);
          ASSERT_EQ(p.R, 10);
          ASSERT_EQ(p.G, 20);
          ASSERT_EQ(p.B, 30);
          differs |= p.A != AlphaAt(*first, x, y);
        }
      EXPECT_EQ(differs, speckled);
      EXPECT_GT(PaintedCount(second), 0);
    }
  }
}

TEST_F(TexturedNibTest, SprayCoversItsWholeRadiusAtFullPressure) {
  Editor->SetIsAntiAliasing(false);
  Color(255);
  TPenNib& nib = MakeMedium(Spray);
  TPixels& full = CentredDab(nib, 255);  // the draw range is empty: every pixel is painted
  const double fullShare = double(PaintedCount(full)) / (full.Width * full.Height);
  EXPECT_GT(fullShare, 0.7);  // a disc fills about 0.785 of its square
  nib.AfterDab(0);
  TPixels& light = CentredDab(nib, 128);
  EXPECT_LT(double(PaintedCount(light)) / (light.Width * light.Height), 0.05);
}

// The previous dab is laid over the new one, so strokes streak, also
// without anti-aliasing.
TEST_F(TexturedNibTest, StreakingNibsCarryThePreviousDab) {
  Color(255);
  struct Case {
    TMedium Medium;
    bool AntiAliasing;
    int32_t Pressure;
    uint8_t Opacity;
  };
  const Case cases[] = {
      {WaxCrayon, false, 128, 192 - 3072 / 144},
      {WaxCrayon, true, 128, 192 - 3072 / 144},
      {OilPastel, true, 200, 128 - 2048 / 216},
      {Charcoal, false, 255, 32 - 512 / 271},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << MediumNames[c.Medium] << " aa " << c.AntiAliasing);
    Editor->SetIsAntiAliasing(c.AntiAliasing);
    TPenNib& nib = MakeMedium(c.Medium);
    nib.SetSize(10);
    auto previous = Copy(CentredDab(nib, c.Pressure));
    nib.AfterDab(0);
    TPixels& next = CentredDab(nib, c.Pressure);
    ASSERT_EQ(next.Width, previous->Width);
    for (int32_t y = 0; y < next.Height; ++y)
      for (int32_t x = 0; x < next.Width; ++x)
        ASSERT_GE(AlphaAt(next, x, y) + 1, MultiplyTable[AlphaAt(*previous, x, y)][c.Opacity])
            << x << "," << y;
  }
}

// Filled areas: the plain media give the folded strength, the others their
// own grain; the colour stays and no alpha grows.
TEST_F(TexturedNibTest, AreasGetTheMediumsGrain) {
  Color(255);
  for (bool aa : {true, false}) {
    Editor->SetIsAntiAliasing(aa);
    for (int m = 0; m < MediumCount; ++m) {
      SCOPED_TRACE(testing::Message() << MediumNames[m] << " aa " << aa);
      TPenNib& nib = MakeMedium(TMedium(m));
      auto area = OpaqueArea(37, 23);
      for (int32_t x = 0; x < 37; ++x) area->PixelAt(x, 5)->A = 100;
      nib.ApplyToArea(Centre(10), Centre(10), 128, 3, 4, area.get());
      std::set<int> alphas;
      for (int32_t y = 0; y < 23; ++y)
        for (int32_t x = 0; x < 37; ++x) {
          const TBGRA p = *area->PixelAt(x, y);
          ASSERT_EQ(p.R, 10);
          ASSERT_LE(p.A, y == 5 ? 100 : 255);
          if (y != 5) alphas.insert(p.A);
        }
      const bool plain = m == Felt || m == FeltBrush || (m == Pencil && !aa);
      if (plain) {
        EXPECT_EQ(alphas, std::set<int>{255});
      } else {
        EXPECT_GT(alphas.size(), 1u);
        EXPECT_GT(MeanAlpha(*area), 0.0);
        EXPECT_LT(MeanAlpha(*area), 250.0);
      }
      // Tiny areas are fine.
      auto dot = OpaqueArea(1, 1);
      nib.ApplyToArea(0, 0, 255, 0, 0, dot.get());
      EXPECT_LE(dot->PixelAt(0, 0)->A, 255);
      TPixels empty;
      nib.ApplyToArea(0, 0, 128, 0, 0, &empty);
    }
  }
}

TEST_F(TexturedNibTest, PencilGrainKeepsAtLeastHalfTheStrength) {
  Color(255);
  TPenNib& nib = MakeMedium(Pencil);
  auto area = OpaqueArea(50, 40);
  nib.ApplyToArea(0, 0, 128, 0, 0, area.get());
  // The grain is lifted by a random share of at least 128 before it masks.
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 50; ++x) ASSERT_GE(AlphaAt(*area, x, y), 128);
  EXPECT_LT(MeanAlpha(*area), 255.0);
}

}  // namespace
