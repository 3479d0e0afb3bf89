// The bristle nibs: the ring layout of the bristles, dab sizes, plain dabs
// without anti-aliasing, bristles that advance with every rebuild, the
// smoothing border, and paint that runs out and is refilled per session.
#include "brushes/bristle_nibs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "brushes/dab_shapes.h"
#include "brushes/editor.h"
#include "foundation/lookup_tables.h"
#include "nib_fixture.h"
#include "platform/system.h"

using namespace brush_test;
using namespace nib_test;

namespace {

class BristleNibTest : public NibTest {
 protected:
  // Every bristle nib as its pen nib and its bristles.
  struct TAny {
    const char* Name;
    TPenNib* Nib;
    TBristles* Bristles;
  };
  template <typename T>
  TAny MakeAny(const char* name, bool select) {
    T& nib = Make<T>(select);
    return TAny{name, &nib, &nib};
  }
  std::vector<TAny> MakeAll() {
    return {MakeAny<TBrushNib>("brush", false), MakeAny<TAcrylicNib>("acrylic", false),
            MakeAny<TColorTubsNib>("colour tubs", false), MakeAny<TQuorinNib>("quorin", false),
            MakeAny<TWaterColorNib>("water colour", false)};
  }
  void Select(TNib* nib) { Editor->SetNib(nib); }
};

TEST_F(BristleNibTest, BristlesFillRingsOnePixelApart) {
  auto& nib = Make<TAcrylicNib>();
  ASSERT_EQ(nib.GetBristles().size(), 4096u);
  struct Case {
    size_t Index;
    int32_t Radius;
  };
  const Case cases[] = {{0, 0},
                        {1, 32768},
                        {2, 65536},
                        {3, 81920},
                        {5, 114688},
                        {6, 131072},
                        {4095, 63 * 65536 + 63 * 65536 / 128}};  // about 63.5 pixels
  for (const Case& c : cases) EXPECT_EQ(nib.GetBristles()[c.Index].Radius, c.Radius) << c.Index;
  for (const TBristle& b : nib.GetBristles()) {
    ASSERT_NEAR(std::hypot(double(b.X), double(b.Y)), double(b.Radius), 1.0);
    ASSERT_EQ(b.Phase, -255);
    ASSERT_GE(b.Speed, 16);
    ASSERT_LE(b.Speed, 79);
    ASSERT_FALSE(b.IsDouble);
  }
  auto& water = Make<TWaterColorNib>(false);
  for (const TBristle& b : water.GetBristles()) {
    ASSERT_GE(b.Speed, 8);
    ASSERT_LE(b.Speed, 39);
  }
}

// The bristles are made on first use from the random numbers a nib's
// construction would have drawn for them, and the shared sequence goes on
// from the construction as if they had been drawn there.
TEST_F(BristleNibTest, BristlesMadeOnFirstUseAreThoseOfTheConstruction) {
  for (uint32_t seed : {0u, 1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
    RandSeed = seed;
    auto& nib = Make<TWaterColorNib>(false);
    const uint32_t after = RandSeed;
    const int32_t drawn = Random(1000);  // the next number after the construction
    // The bristles as a construction drawing them at once made them.
    RandSeed = seed;
    std::vector<TBristle> expected(TBristles::BristleCount);
    int32_t ring = 0, k = 0;
    for (TBristle& b : expected) {
      b.Radius = ring * 65536 + k * 65536 / (2 * ring + 2);
      const double angle = Random(4096) * (2 * std::numbers::pi / 4096);
      b.X = RoundInt(b.Radius * std::cos(angle));
      b.Y = RoundInt(b.Radius * std::sin(angle));
      b.Phase = -255;
      b.Speed = 8 + Random(39 - 8 + 1);
      if (++k == 2 * ring + 2) ++ring, k = 0;
    }
    EXPECT_EQ(RandSeed, after) << seed;
    EXPECT_EQ(Random(1000), drawn) << seed;
    RandSeed = 77;
    const std::vector<TBristle>& made = nib.GetBristles();
    EXPECT_EQ(RandSeed, 77u) << "making them draws nothing from the shared sequence";
    ASSERT_EQ(made.size(), expected.size());
    for (size_t i = 0; i < made.size(); ++i) {
      ASSERT_EQ(made[i].X, expected[i].X) << seed << " " << i;
      ASSERT_EQ(made[i].Y, expected[i].Y) << seed << " " << i;
      ASSERT_EQ(made[i].Speed, expected[i].Speed) << seed << " " << i;
      ASSERT_EQ(made[i].Radius, expected[i].Radius) << seed << " " << i;
      ASSERT_EQ(made[i].Phase, -255);
      ASSERT_FALSE(made[i].IsDouble);
    }
  }
}

TEST_F(BristleNibTest, ConstructorsSetHardnessSizeAndCoverage) {
  struct Case {
    const char* Name;
    int32_t Hardness, Size;
  };
  const Case expected[] = {{"brush", 0, 1},
                           {"acrylic", 100, 12},
                           {"colour tubs", 100, 12},
                           {"quorin", 75, 12},
                           {"water colour", 100, 6}};
  auto all = MakeAll();
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_STREQ(all[i].Name, expected[i].Name);
    EXPECT_EQ(all[i].Nib->Hardness, expected[i].Hardness) << expected[i].Name;
    EXPECT_EQ(all[i].Nib->Size, expected[i].Size) << expected[i].Name;
    EXPECT_TRUE(all[i].Nib->WantsCoverage) << expected[i].Name;
  }
}

TEST_F(BristleNibTest, DabSidesHaveASparePixelOnEachSide) {
  struct Case {
    int Nib;  // index in MakeAll
    int32_t Size, Pressure;
    bool AntiAliasing;
    int32_t Side;
  };
  const Case cases[] = {
      {2, 12, 128, true, 17}, {2, 12, 128, false, 14}, {1, 12, 128, true, 17}, {1, 12, 255, true, 29},
      {4, 6, 128, true, 11},  {0, 1, 128, true, 5},    {3, 12, 0, true, 11},   {0, 100, 255, true, 105},
  };
  auto all = MakeAll();
  for (const Case& c : cases) {
    const TAny& any = all[size_t(c.Nib)];
    SCOPED_TRACE(testing::Message() << any.Name << " size " << c.Size << " pressure " << c.Pressure);
    Select(any.Nib);
    Editor->SetIsAntiAliasing(c.AntiAliasing);
    any.Nib->SetSize(c.Size);
    TPixels& dab = CentredDab(*any.Nib, c.Pressure);
    EXPECT_EQ(dab.Width, c.Side);
    EXPECT_EQ(dab.Height, c.Side);
    // The border row and column stay clear.
    for (int32_t k = 0; k < dab.Width; ++k) {
      EXPECT_EQ(AlphaAt(dab, k, 0), 0);
      EXPECT_EQ(AlphaAt(dab, 0, k), 0);
      EXPECT_EQ(AlphaAt(dab, k, dab.Height - 1), 0);
      EXPECT_EQ(AlphaAt(dab, dab.Width - 1, k), 0);
    }
  }
}

TEST_F(BristleNibTest, WithoutAntiAliasingDabsArePlainAndBristlesRest) {
  Editor->SetIsAntiAliasing(false);
  Color(200);
  struct Case {
    int Nib;
    uint8_t Alpha;  // of every painted pixel at pressure 128
  };
  // The brush takes half the pressure; the others the paint left.
  const Case cases[] = {{0, MultiplyTable[200][64]}, {1, 200}, {2, 200}, {3, 200}, {4, 200}};
  auto all = MakeAll();
  for (const Case& c : cases) {
    const TAny& any = all[size_t(c.Nib)];
    SCOPED_TRACE(any.Name);
    Select(any.Nib);
    any.Nib->SetSize(9);
    const std::vector<TBristle> before = any.Bristles->GetBristles();
    TPixels& dab = CentredDab(*any.Nib, 128);
    const int32_t n = dab.Width;
    int32_t painted = 0;
    for (int32_t y = 0; y < n; ++y)
      for (int32_t x = 0; x < n; ++x) {
        const uint8_t a = AlphaAt(dab, x, y);
        ASSERT_TRUE(a == 0 || a == c.Alpha) << x << "," << y << ": " << int(a);
        ASSERT_EQ(a, AlphaAt(dab, n - 1 - x, y));
        ASSERT_EQ(a, AlphaAt(dab, y, x));
        painted += a != 0;
      }
    EXPECT_GT(painted, 0);
    EXPECT_EQ(AlphaAt(dab, n / 2, n / 2), c.Alpha);
    for (size_t i = 0; i < before.size(); ++i)
      ASSERT_EQ(any.Bristles->GetBristles()[i].Phase, before[i].Phase);
  }
}

TEST_F(BristleNibTest, BristlesInsideTheRadiusAdvanceAtEveryRebuild) {
  auto all = MakeAll();
  for (const TAny& any : all) {
    SCOPED_TRACE(any.Name);
    Select(any.Nib);
    any.Nib->SetSize(4);
    const std::vector<TBristle> before = any.Bristles->GetBristles();
    CentredDab(*any.Nib, 128);
    // Fading in: the phase grows twice by the speed while negative.
    EXPECT_EQ(any.Bristles->GetBristles()[0].Phase, -255 + 2 * before[0].Speed);
    // The outer rings lie beyond a small dab and stay.
    EXPECT_EQ(any.Bristles->GetBristles()[4095].Phase, -255);
    // Enough rebuilds move a bristle on: back to -255 with a new, faster-fading speed.
    bool moved = false;
    for (int i = 0; i < 40 && !moved; ++i) {
      any.Nib->Invalidate();
      CentredDab(*any.Nib, 128);
      moved = any.Bristles->GetBristles()[0].Phase == -255;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(any.Bristles->GetBristles()[0].Speed, 23);
  }
}

TEST_F(BristleNibTest, DabsCarryTheColourAndBristlesShowOnTheBody) {
  Editor->SetColor(MakeRGBA(10, 20, 30, 255));
  auto all = MakeAll();
  for (const TAny& any : all) {
    SCOPED_TRACE(any.Name);
    Select(any.Nib);
    any.Nib->SetSize(20);
    TPixels& dab = DabAt(*any.Nib, 10 * 65536 + 0x2000, Centre(3), 200);
    int32_t painted = 0;
    for (int32_t y = 0; y < dab.Height; ++y)
      for (int32_t x = 0; x < dab.Width; ++x) {
        const TBGRA p = *dab.PixelAt(x, y);
        ASSERT_EQ(p.R, 10);
        ASSERT_EQ(p.G, 20);
        ASSERT_EQ(p.B, 30);
        painted += p.A != 0;
      }
    EXPECT_GT(painted, dab.Width * dab.Height / 4);
  }
}

// The mended depletion: 65536 times the alpha sum of a 12 x 12 opaque dab
// already passes 2^31, so the rounded-up share is computed in 64 bits.
TEST_F(BristleNibTest, DepletionIsTheRoundedUpShareOfThePaint) {
  struct Case {
    int Nib;
    int32_t Size;
    uint8_t Alpha;
    int32_t Coverage, Depletion;
  };
  const Case cases[] = {
      {0, 12, 255, 144 * 255, 8192},         // K = 8
      {1, 12, 255, 144 * 255, 32768},        // acrylic: K = 2
      {4, 6, 128, 1000, 1778},               // rounded up
      {2, 100, 255, 103 * 103 * 255, 8691},  // the largest dab
      {3, 12, 255, 144 * 255, 0},            // quorin never runs out
      {1, 12, 0, 144 * 255, 0},              // no paint, no depletion
  };
  auto all = MakeAll();
  for (const Case& c : cases) {
    const TAny& any = all[size_t(c.Nib)];
    SCOPED_TRACE(testing::Message() << any.Name << " coverage " << c.Coverage);
    Select(any.Nib);
    Color(c.Alpha);
    any.Nib->SetSize(c.Size);
    any.Bristles->Depletion = 0;
    CentredDab(*any.Nib, 128);
    any.Nib->AfterDab(c.Coverage);
    EXPECT_EQ(any.Bristles->Depletion, c.Depletion);
    EXPECT_EQ(any.Nib->IsDabValid, c.Nib == 3);  // only quorin keeps its dab
    // The share adds up and stops at dry.
    any.Bristles->Depletion = 255 * 65536 - 1;
    any.Nib->AfterDab(c.Coverage);
    EXPECT_EQ(any.Bristles->Depletion, c.Depletion ? 255 * 65536 : 255 * 65536 - 1);
  }
}

TEST_F(BristleNibTest, NoPaintLeftGivesTransparentDabs) {
  Color(255);
  auto all = MakeAll();
  for (const TAny& any : all) {
    SCOPED_TRACE(any.Name);
    Select(any.Nib);
    any.Nib->SetSize(10);
    any.Bristles->Depletion = 255 * 65536;
    EXPECT_EQ(CentredDab(*any.Nib, 255).SumAlpha(), 0);
    any.Bristles->Depletion = 200 * 65536;
    any.Nib->Invalidate();
    EXPECT_GT(CentredDab(*any.Nib, 255).SumAlpha(), 0);
  }
}

TEST_F(BristleNibTest, BrushRunsDryAlongAStrokeAndIsRefilledPerSession) {
  Color(255);
  auto& nib = Make<TAcrylicNib>();
  nib.SetSize(1);
  TRecordingPainter painter;
  Editor->SetPainter(&painter);
  auto canvas = Filled(64, 64, TBGRA{});
  auto picture = Filled(64, 64, TBGRA{});
  Editor->BeginSession(canvas.get(), picture.get(), TRGBA{}, nullptr);
  // Every dab reports its coverage; the paint runs out until dabs show nothing.
  painter.BeginStroke();
  int32_t dabs = 0, lastDepletion = 0;
  bool dry = false;
  while (!dry && dabs < 5000) {
    painter.Dab(Centre(32), Centre(32), 128);
    ++dabs;
    EXPECT_GE(nib.Depletion, lastDepletion);
    lastDepletion = nib.Depletion;
    dry = nib.Dab->SumAlpha() == 0;
  }
  painter.EndStroke();
  EXPECT_TRUE(dry);
  EXPECT_GT(dabs, 10);
  EXPECT_GT(nib.Depletion, 250 * 65536);
  // A new session refills the brush.
  Editor->EndSession();
  Editor->BeginSession(canvas.get(), picture.get(), TRGBA{}, nullptr);
  EXPECT_EQ(nib.Depletion, 0);
  EXPECT_GT(CentredDab(nib, 128).SumAlpha(), 0);
  Editor->EndSession();
  Editor->SetPainter(nullptr);
}

TEST_F(BristleNibTest, QuorinKeepsItsDabWhilePositionAndPressureStay) {
  auto& nib = Make<TQuorinNib>();
  TPixels* first = &CentredDab(nib, 128);
  const int32_t phase = nib.GetBristles()[0].Phase;
  nib.AfterDab(5000);
  TPixels* second = &CentredDab(nib, 128);
  EXPECT_EQ(first, second);
  EXPECT_EQ(nib.GetBristles()[0].Phase, phase);
  EXPECT_EQ(nib.Depletion, 0);
  DabAt(nib, Centre(10) + 0x1000, Centre(10), 128);
  EXPECT_NE(nib.GetBristles()[0].Phase, phase);
}

// Bristles are drawn into a byte buffer exactly as the picture's smoothed
// alpha points would draw them, edges included.
TEST(DabShapesTest, BufferPointsMatchThePicturesAlphaPoints) {
  constexpr int32_t side = 7;
  TPixels picture(side, side);
  picture.Clear();
  std::vector<uint8_t> buffer(side * side, 0);
  RandSeed = 99;
  for (int i = 0; i < 400; ++i) {
    const int32_t x = Random(10 * 65536) - 2 * 65536, y = Random(10 * 65536) - 2 * 65536;
    const uint8_t alpha = uint8_t(Random(256));
    picture.DrawPointAlpha(x, y, alpha, true);
    dab_shapes::PointAlphaInto(buffer.data(), side, x, y, alpha);
  }
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) ASSERT_EQ(AlphaAt(picture, x, y), buffer[size_t(y * side + x)]);
}

}  // namespace
