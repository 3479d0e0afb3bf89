// The pen nibs: pressure alpha, dab sizes and shapes, the sub-pixel shift,
// the dab cache and its invalidation, size and hardness setters, the random
// nib's speckles and the area strength.
#include "brushes/pen_nibs.h"

#include <gtest/gtest.h>

#include "brushes/dab_shapes.h"
#include "brushes/editor.h"
#include "foundation/changes.h"
#include "foundation/lookup_tables.h"
#include "nib_fixture.h"

using namespace brush_test;
using namespace nib_test;

namespace {

// A round nib that counts its rebuilds.
class TCountingNib : public TRoundNib {
 public:
  void Rebuild() override {
    ++Rebuilds;
    TRoundNib::Rebuild();
  }
  int32_t Rebuilds = 0;
};

class PenNibTest : public NibTest {};

TEST_F(PenNibTest, PressureAlphaRisesAboveNeutralAndFoldsForAreas) {
  struct Case {
    uint8_t Alpha, Pressure, Rising, Folded;
  };
  const Case cases[] = {
      {200, 128, 200, 200}, {200, 64, 100, 100}, {200, 255, 255, 1},   {200, 192, 255, 100},
      {200, 0, 0, 0},       {0, 255, 0, 0},      {255, 128, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Alpha) << " at " << int(c.Pressure));
    EXPECT_EQ(PressureAlpha(c.Alpha, c.Pressure), c.Rising);
    EXPECT_EQ(FoldedPressureAlpha(c.Alpha, c.Pressure), c.Folded);
  }
}

// Dab sides of the plain shapes for size, pressure and anti-aliasing.
TEST_F(PenNibTest, DabSidesFollowSizePressureAndAntiAliasing) {
  struct Case {
    int32_t Size, Pressure;
    bool AntiAliasing;
    int32_t Side;
  };
  const Case cases[] = {
      {1, 128, false, 1},    {1, 128, true, 3}, {8, 128, false, 8},    {8, 128, true, 11},
      {10, 0, false, 5},     {10, 0, true, 7},  {100, 255, true, 103}, {100, 255, false, 100},
      {100, 128, true, 103}, {2, 200, true, 5},
  };
  auto& round = Make<TRoundNib>();
  auto& square = Make<TSquareNib>(false);
  auto& random = Make<TRandomNib>(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.Size << " pressure " << c.Pressure << " aa "
                                    << c.AntiAliasing);
    Editor->SetIsAntiAliasing(c.AntiAliasing);
    for (TPenNib* nib : {static_cast<TPenNib*>(&round), static_cast<TPenNib*>(&square)}) {
      nib->SetSize(c.Size);
      nib->Invalidate();
      TPixels& dab = CentredDab(*nib, c.Pressure);
      EXPECT_EQ(dab.Width, c.Side);
      EXPECT_EQ(dab.Height, c.Side);
      if (c.AntiAliasing) {
        EXPECT_EQ(dab.Width % 2, 1);
      }
    }
    // The random nib has the round nib's size at pressure 128.
    if (c.Pressure == 128) {
      random.SetSize(c.Size);
      random.Invalidate();
      EXPECT_EQ(CentredDab(random, c.Pressure).Width, c.Side);
    }
  }
}

TEST_F(PenNibTest, SinglePixelDabHasColourAlphaForAnyHardness) {
  Editor->SetIsAntiAliasing(false);
  Color(200);
  auto& nib = Make<TRoundNib>();
  for (int32_t hardness : {0, 50, 100, 250}) {
    nib.SetHardness(hardness);
    TPixels& dab = CentredDab(nib, 128);
    ASSERT_EQ(dab.Width, 1);
    EXPECT_EQ(*dab.PixelAt(0, 0), (TBGRA{30, 20, 10, 200})) << hardness;
  }
}

TEST_F(PenNibTest, HardnessSetsTheCoreOfTheRoundDab) {
  Editor->SetIsAntiAliasing(false);
  Color(200);
  auto& nib = Make<TRoundNib>();
  nib.SetSize(9);
  // Hardness 100: every painted pixel at full strength, the corners outside.
  nib.SetHardness(100);
  TPixels& hard = CentredDab(nib, 128);
  ASSERT_EQ(hard.Width, 9);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) EXPECT_TRUE(AlphaAt(hard, x, y) == 0 || AlphaAt(hard, x, y) == 200);
  EXPECT_EQ(AlphaAt(hard, 0, 0), 0);
  EXPECT_EQ(AlphaAt(hard, 0, 4), 200);
  // Hardness 0: full strength only at the centre, falling linearly outwards.
  nib.SetHardness(0);
  TPixels& soft = CentredDab(nib, 128);
  EXPECT_EQ(AlphaAt(soft, 4, 4), 200);
  EXPECT_EQ(AlphaAt(soft, 5, 4), 200 - 200 * 256 / 1152);
  for (int32_t x = 4; x < 8; ++x) {
    EXPECT_GT(AlphaAt(soft, x, 4), AlphaAt(soft, x + 1, 4));
    EXPECT_EQ(AlphaAt(soft, x, 4), AlphaAt(soft, 8 - x, 4));
    EXPECT_EQ(AlphaAt(soft, x, 4), AlphaAt(soft, 4, x));
  }
}

TEST_F(PenNibTest, SubPixelPositionShiftsTheDab) {
  Color(255);
  for (bool square : {false, true}) {
    SCOPED_TRACE(square ? "square" : "round");
    TPenNib& nib = square ? static_cast<TPenNib&>(Make<TSquareNib>()) : Make<TRoundNib>();
    nib.SetSize(8);
    // A quarter pixel left of the centre and a quarter right mirror each other.
    TPixels& left = DabAt(nib, 10 * 65536 + 0x4000, Centre(10), 128);
    auto leftCopy = Filled(left.Width, left.Height, TBGRA{});
    leftCopy->CopyFrom(0, 0, &left);
    TPixels& right = DabAt(nib, 10 * 65536 + 0xC000, Centre(10), 128);
    ASSERT_EQ(right.Width, leftCopy->Width);
    const int32_t n = right.Width;
    int64_t leftSide = 0, rightSide = 0;
    for (int32_t y = 0; y < n; ++y) {
      for (int32_t x = 0; x < n; ++x) EXPECT_EQ(AlphaAt(*leftCopy, x, y), AlphaAt(right, n - 1 - x, y));
      leftSide += AlphaAt(right, 1, y);
      rightSide += AlphaAt(right, n - 2, y);
    }
    EXPECT_GT(rightSide, leftSide);
  }
}

TEST_F(PenNibTest, DabIsRebuiltOnlyWhenItsInputsChange) {
  auto& nib = Make<TCountingNib>();
  nib.SetSize(6);
  const int32_t x = 10 * 65536 + 0x3000, y = Centre(4);
  CentredDab(nib, 128);
  DabAt(nib, x, y, 128);
  DabAt(nib, x + 65536, y, 128);  // same position inside another pixel
  EXPECT_EQ(nib.Rebuilds, 2);
  DabAt(nib, x, y, 129);
  EXPECT_EQ(nib.Rebuilds, 3);
  // Without anti-aliasing every position shares one dab.
  Editor->SetIsAntiAliasing(false);
  DabAt(nib, x, y, 128);
  DabAt(nib, x + 0x5000, y + 0x7000, 128);
  EXPECT_EQ(nib.Rebuilds, 4);
  // A colour change releases the dab; a size change only drops it.
  Editor->SetColor(MakeRGBA(1, 2, 3, 255));
  EXPECT_FALSE(nib.IsDabValid);
  EXPECT_EQ(nib.Dab->Width, 0);
  DabAt(nib, x, y, 128);
  nib.SetSize(7);
  EXPECT_FALSE(nib.IsDabValid);
  EXPECT_EQ(CentredDab(nib, 128).Width, 7);
  EXPECT_EQ(nib.Rebuilds, 6);
  // The cursor dab is built at the pixel centre, its hot spot the middle pixel.
  TPixels* cursor = nullptr;
  TPoint hot{};
  nib.GetCursorDab(-128, cursor, hot);
  EXPECT_EQ(nib.SubX, 128);
  EXPECT_EQ(hot.X, cursor->Width / 2);
  EXPECT_EQ(hot.Y, cursor->Height / 2);
}

TEST_F(PenNibTest, UnselectedNibKeepsItsDabUntilSelected) {
  auto& nib = Make<TCountingNib>();
  CentredDab(nib, 128);
  Editor->SetNib(nullptr);
  EXPECT_EQ(nib.Dab->Width, 0);  // released when deselected
  CentredDab(nib, 128);
  Editor->SetColor(MakeRGBA(1, 2, 3, 4));
  nib.SetSize(20);
  nib.SetHardness(30);
  EXPECT_TRUE(nib.IsDabValid);
  Editor->SetNib(&nib);
  EXPECT_FALSE(nib.IsDabValid);
}

TEST_F(PenNibTest, SizeAndHardnessSettersClampAndAnnounce) {
  auto& nib = Make<TRoundNib>();
  TChangeRecorder recorder;
  struct Case {
    int32_t Value, Stored;
  };
  for (const Case c : {Case{0, 1}, Case{150, 100}, Case{-5, 1}, Case{37, 37}}) {
    nib.SetSize(c.Value);
    EXPECT_EQ(nib.Size, c.Stored) << c.Value;
  }
  recorder.Clear();
  nib.SetSize(37);  // unchanged
  nib.SetHardness(0);
  EXPECT_TRUE(recorder.Flags.empty());
  nib.SetSize(38);
  EXPECT_EQ(recorder.Single(), edNibSize);
  recorder.Clear();
  nib.SetHardness(-20);  // not clamped
  EXPECT_EQ(nib.Hardness, -20);
  EXPECT_EQ(recorder.Single(), edNibHardness);
  // An unselected nib stores silently.
  Editor->SetNib(nullptr);
  recorder.Clear();
  nib.SetSize(5);
  nib.SetHardness(7);
  EXPECT_TRUE(recorder.Flags.empty());
  EXPECT_EQ(nib.Size, 5);
  EXPECT_EQ(nib.Hardness, 7);
}

TEST_F(PenNibTest, AreaGetsTheFoldedPressureAlpha) {
  Color(200);
  auto& nib = Make<TSquareNib>();
  struct Case {
    int32_t Pressure;
    uint8_t Alpha;
  };
  for (const Case c : {Case{128, 200}, Case{-192, 100}, Case{255, 1}, Case{64, 100}}) {
    auto area = OpaqueArea(5, 3);
    nib.ApplyToArea(0, 0, c.Pressure, 7, 9, area.get());
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(*area->PixelAt(x, y), (TBGRA{30, 20, 10, c.Alpha}));
  }
}

TEST_F(PenNibTest, RandomNibSpecklesWithDensityAndPressure) {
  Editor->SetIsAntiAliasing(false);
  Editor->SetRandomDensity(100);
  Color(255);
  auto& nib = Make<TRandomNib>();
  nib.SetSize(30);
  nib.SetHardness(100);
  // Full density and pressure: every pixel inside the radius, the same each time.
  auto full = Filled(1, 1, TBGRA{});
  {
    TPixels& dab = CentredDab(nib, 255);
    full->SetSize(dab.Width, dab.Height);
    full->CopyFrom(0, 0, &dab);
  }
  nib.AfterDab(0);
  EXPECT_FALSE(nib.IsDabValid);
  TPixels& again = CentredDab(nib, 255);
  ASSERT_EQ(again.Width, full->Width);
  for (int32_t y = 0; y < again.Height; ++y)
    for (int32_t x = 0; x < again.Width; ++x) ASSERT_EQ(AlphaAt(again, x, y), AlphaAt(*full, x, y));
  EXPECT_EQ(AlphaAt(again, again.Width / 2, again.Height / 2), 255);
  EXPECT_EQ(AlphaAt(again, 0, 0), 0);
  // Pressure 128 at full density: about half of them; low density: fewer still.
  const int32_t inside = PaintedCount(*full);
  nib.SetSize(44);  // about the radius of size 30 at pressure 255
  const double half = double(PaintedCount(CentredDab(nib, 128))) / inside;
  EXPECT_GT(half, 0.4);
  EXPECT_LT(half, 0.6);
  Editor->SetRandomDensity(10);  // also drops the dab
  EXPECT_FALSE(nib.IsDabValid);
  EXPECT_LT(double(PaintedCount(CentredDab(nib, 128))) / inside, 0.1);
}

TEST_F(PenNibTest, RandomNibSpecklesAreas) {
  Editor->SetRandomDensity(100);
  Color(200);
  auto& nib = Make<TRandomNib>();
  auto area = OpaqueArea(40, 40);
  nib.ApplyToArea(0, 0, 255, 0, 0, area.get());
  EXPECT_EQ(area->SumAlpha(), 40 * 40 * 255);  // the rising alpha: 255 at pressure 255
  area = OpaqueArea(40, 40);
  nib.ApplyToArea(0, 0, 128, 0, 0, area.get());
  int32_t kept = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const TBGRA p = *area->PixelAt(x, y);
      ASSERT_TRUE(p.A == 0 || p.A == 200);
      EXPECT_EQ(p.R, 10);
      kept += p.A != 0;
    }
  EXPECT_GT(kept, 1600 * 4 / 10);
  EXPECT_LT(kept, 1600 * 6 / 10);
}

// The shortcuts of the dab code give exactly what the plain arithmetic gives:
// the reciprocal division, and the distance stand-ins of the fall-off.
TEST(DabShapesTest, FallOffMatchesPlainArithmetic) {
  using namespace dab_shapes;
  struct Case {
    int32_t Inner, Radius;
  };
  const Case cases[] = {{0, 128},    {0, 12960}, {12705, 12960}, {6000, 12928},
                        {-300, 640}, {500, 500}, {3, 96}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Inner << ".." << c.Radius);
    const TFallOff fall(c.Inner, c.Radius);
    for (int32_t v : {0, 1, 100, 254, 255})
      for (int32_t d = 0; d <= c.Radius + 300; ++d) {
        int32_t expected = v;
        if (d > c.Radius)
          expected = 0;
        else if (d > c.Inner)
          expected = v - int32_t(int64_t(v) * (d - c.Inner) / (c.Radius - c.Inner));
        ASSERT_EQ(fall.Fade(v, d), expected) << v << " at " << d;
      }
    // Every offset of a large dab: the stand-in classifies like the true distance.
    for (int32_t x = 0; x < 60 * 256; x += 37)
      for (int32_t y = 0; y < 60 * 256; y += 41) {
        const float x2 = Square256(x), y2 = Square256(y);
        const int32_t exact = Distance256(x2, y2), quick = fall.Distance(x2, y2);
        ASSERT_EQ(fall.Fade(200, quick), fall.Fade(200, exact)) << x << "," << y;
        ASSERT_EQ(fall.Inside(quick), fall.Inside(exact));
        ASSERT_EQ(fall.InCore(quick), fall.InCore(exact));
        if (!fall.InCore(exact) && fall.Inside(exact)) {
          ASSERT_EQ(quick, exact);
        }
      }
  }
  for (int64_t divisor : {1, 3, 255, 12673, 262143})
    for (int64_t n = 0; n < (int64_t(1) << 22); n += 977) ASSERT_EQ(TDivider(divisor).Divide(n), n / divisor);
}

}  // namespace
