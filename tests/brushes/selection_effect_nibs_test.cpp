// The sub-pixel shift, the selection nib (own colours, recolouring, cached
// dab, hot spot, tiled areas) and the effect nib sets.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <typeinfo>

#include "brushes/bristle_nibs.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/pen_nibs.h"
#include "brushes/selection_nib.h"
#include "brushes/sub_pixel_shift.h"
#include "editor_fixture.h"
#include "foundation/changes.h"
#include "foundation/lookup_tables.h"
#include "raster/pixels.h"

using namespace brush_test;

namespace {

const TBGRA Red = MakePixel(255, 0, 0, 255);
const TBGRA Blue = MakePixel(0, 0, 255, 255);

// A W x H picture of pseudo-random pixels, some transparent, some opaque.
std::unique_ptr<TPixels> Noise(int32_t w, int32_t h, uint32_t seed) {
  auto p = std::make_unique<TPixels>(w, h);
  uint32_t x = seed;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t i = 0; i < w; ++i) {
      x = x * 1664525u + 1013904223u;
      TBGRA px = TBGRA::FromValue(x);
      if ((x >> 8) % 3 == 0) px.A = 255;
      if ((x >> 8) % 5 == 0) px.A = 0;
      *p->PixelAt(i, y) = px;
    }
  return p;
}

TBGRA At(const TPixels& p, int32_t x, int32_t y) { return *p.PixelAt(x, y); }

TEST(SubPixelShift, EdgeCases) {
  TPixels dest(5, 5);
  TPixels none(0, 3);
  SubPixelShift(&dest, 10, 20, &none);
  EXPECT_EQ(dest.Width, 0);
  EXPECT_EQ(dest.Height, 0);

  // No fraction: a copy with a transparent last column and row.
  auto source = Noise(3, 2, 7);
  SubPixelShift(&dest, 0, 0, source.get());
  ASSERT_EQ(dest.Width, 4);
  ASSERT_EQ(dest.Height, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(At(dest, x, y), x < 3 && y < 2 ? At(*source, x, y) : TBGRA{}) << x << "," << y;

  // Half a pixel right: one opaque pixel becomes two of alpha 128 side by side.
  auto dot = Filled(1, 1, Red);
  SubPixelShift(&dest, 0, 128, dot.get());
  ASSERT_EQ(dest.Width, 2);
  ASSERT_EQ(dest.Height, 2);
  EXPECT_EQ(At(dest, 0, 0), MakePixel(255, 0, 0, 128));
  EXPECT_EQ(At(dest, 1, 0), MakePixel(255, 0, 0, 128));
  EXPECT_EQ(At(dest, 0, 1), TBGRA{});
  EXPECT_EQ(At(dest, 1, 1), TBGRA{});
  // A quarter down: the row below takes a quarter (alpha rounds by (sum + 32768) >> 16).
  SubPixelShift(&dest, 64, 0, dot.get());
  EXPECT_EQ(At(dest, 0, 0).A, 191);
  EXPECT_EQ(At(dest, 0, 1).A, 64);
  EXPECT_EQ(At(dest, 1, 0).A, 0);
}

TEST(SubPixelShift, EveryPixelIsTheBilinearMixOfItsNeighbours) {
  // The reference: InterpolatePixel over the four source pixels, 0 outside.
  auto source = Noise(9, 7, 99);
  for (auto [fy, fx] : {std::array<int, 2>{0, 1}, {37, 0}, {128, 128}, {200, 5}, {255, 255}}) {
    TPixels dest;
    SubPixelShift(&dest, uint8_t(fy), uint8_t(fx), source.get());
    ASSERT_EQ(dest.Width, 10);
    ASSERT_EQ(dest.Height, 8);
    for (int32_t y = 0; y <= 7; ++y)
      for (int32_t x = 0; x <= 9; ++x) {
        const TBGRA expected = InterpolatePixel(uint8_t(fx), uint8_t(fy),
                                                {source->GetPixel(x, y), source->GetPixel(x - 1, y),
                                                 source->GetPixel(x, y - 1), source->GetPixel(x - 1, y - 1)});
        ASSERT_EQ(At(dest, x, y), expected) << fx << "/" << fy << " at " << x << "," << y;
      }
  }
  // Shifting a picture onto itself reads it first.
  auto self = Noise(4, 4, 3);
  TPixels expected;
  SubPixelShift(&expected, 50, 60, self.get());
  SubPixelShift(self.get(), 50, 60, self.get());
  ASSERT_EQ(self->Width, 5);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(At(*self, x, y), At(expected, x, y));
}

class SelectionNibTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Nib = std::make_unique<TSelectionNib>();
    Other = std::make_unique<TRoundNib>();
  }
  void TearDown() override {
    Editor->SetNib(nullptr);
    Nib.reset();
    Other.reset();
    EditorTest::TearDown();
  }
  // A 2 x 1 picture: red, blue.
  void GiveRedBlue() {
    TPixels p(2, 1);
    *p.PixelAt(0, 0) = Red;
    *p.PixelAt(1, 0) = Blue;
    Nib->SetPicture(&p);
  }
  TPixels* DabAt(int32_t x, int32_t y, int32_t pressure, TPoint& hot) {
    TPixels* dab = nullptr;
    Nib->GetDab(x, y, pressure, dab, hot);
    return dab;
  }
  std::unique_ptr<TSelectionNib> Nib;
  std::unique_ptr<TRoundNib> Other;
};

TEST_F(SelectionNibTest, EmptyUntilGivenAPicture) {
  EXPECT_TRUE(Nib->IsEmpty);
  Editor->SetNib(Nib.get());
  TPoint hot{5, 5};
  TPixels* dab = DabAt(Centre(3), Centre(3), 128, hot);
  ASSERT_NE(dab, nullptr);
  EXPECT_TRUE(dab->GetEmpty());

  // SetPicture notifies the nib's own list once, with every flag.
  std::vector<int32_t> flags;
  struct TListener : TObject {
    std::vector<int32_t>* Out;
    void Changed(TObject*, int32_t f) { Out->push_back(f); }
  } listener;
  listener.Out = &flags;
  Nib->Changes->AddChangeHandler(MakeMethod(&listener, &TListener::Changed));
  GiveRedBlue();
  EXPECT_EQ(flags, std::vector<int32_t>{-1});
  EXPECT_FALSE(Nib->IsEmpty);
  TPixels nothing(0, 0);
  Nib->SetPicture(&nothing);
  EXPECT_TRUE(Nib->IsEmpty);
  Nib->Changes->RemoveChangeHandler(MakeMethod(&listener, &TListener::Changed));
}

TEST_F(SelectionNibTest, OwnColoursUntilTheColourChangesWhileCurrent) {
  Editor->SetIsAntiAliasing(false);
  GiveRedBlue();
  // A colour change while another nib is current leaves the own colours.
  Editor->SetNib(Other.get());
  Editor->SetColor(MakeRGBA(0, 255, 0, 255));
  Editor->SetNib(Nib.get());
  TPoint hot;
  TPixels* dab = DabAt(Centre(0), Centre(0), 128, hot);
  ASSERT_EQ(dab->Width, 2);
  EXPECT_EQ(At(*dab, 0, 0), Red);
  EXPECT_EQ(At(*dab, 1, 0), Blue);
  EXPECT_EQ(hot, (TPoint{1, 0}));

  // Changing only the alpha keeps the colours and rebuilds at the new strength.
  Editor->SetColor(MakeRGBA(0, 255, 0, 100));
  dab = DabAt(Centre(0), Centre(0), 128, hot);
  EXPECT_EQ(At(*dab, 0, 0), MakePixel(255, 0, 0, 100));

  // A colour channel change while current recolours every later dab, also
  // with colours changed while another nib was current.
  const TRGBA colours[] = {MakeRGBA(10, 200, 30, 255), MakeRGBA(200, 20, 90, 255)};
  Editor->SetColor(colours[0]);
  TPixels expected(2, 1);
  *expected.PixelAt(0, 0) = Red;
  *expected.PixelAt(1, 0) = Blue;
  expected.Colorize(expected.Bounds, RGBAToColor(colours[0]));
  dab = DabAt(Centre(0), Centre(0), 128, hot);
  EXPECT_EQ(At(*dab, 0, 0), At(expected, 0, 0));
  EXPECT_EQ(At(*dab, 1, 0), At(expected, 1, 0));
  EXPECT_NE(At(*dab, 0, 0), Red);

  Editor->SetNib(Other.get());
  Editor->SetColor(colours[1]);
  Editor->SetNib(Nib.get());
  *expected.PixelAt(0, 0) = Red;
  *expected.PixelAt(1, 0) = Blue;
  expected.Colorize(expected.Bounds, RGBAToColor(colours[1]));
  dab = DabAt(Centre(0), Centre(0), 128, hot);
  EXPECT_EQ(At(*dab, 0, 0), At(expected, 0, 0));
  EXPECT_EQ(At(*dab, 1, 0), At(expected, 1, 0));

  // A new picture brings its own colours back.
  GiveRedBlue();
  dab = DabAt(Centre(0), Centre(0), 128, hot);
  EXPECT_EQ(At(*dab, 0, 0), Red);
}

TEST_F(SelectionNibTest, PressureAndCache) {
  Editor->SetIsAntiAliasing(false);
  Editor->SetColor(MakeRGBA(255, 0, 0, 200));
  GiveRedBlue();
  Editor->SetNib(Nib.get());
  const struct {
    int32_t Pressure;
    uint8_t Alpha;
  } cases[] = {{128, 200}, {64, 100}, {255, 255}, {0, 0}};
  for (const auto& c : cases) {
    TPoint hot;
    TPixels* dab = DabAt(Centre(1), Centre(1), c.Pressure, hot);
    EXPECT_EQ(At(*dab, 0, 0).A, c.Alpha) << c.Pressure;
  }
  // Without anti-aliasing every position shares one dab.
  TPoint hot;
  DabAt(Centre(1), Centre(1), 128, hot);
  Nib->Dab->PixelAt(0, 0)->B = 77;  // marks the cached dab
  EXPECT_EQ(DabAt(Centre(5) + 0x3000, Centre(9) - 0x7000, 128, hot)->PixelAt(0, 0)->B, 77);
  // Deselected, the dab's memory goes; selected again, it is built anew.
  Editor->SetNib(Other.get());
  EXPECT_TRUE(Nib->Dab->GetEmpty());
  Editor->SetNib(Nib.get());
  EXPECT_EQ(DabAt(Centre(1), Centre(1), 128, hot)->PixelAt(0, 0)->B, 0);
}

TEST_F(SelectionNibTest, AntiAliasedDabsAreShiftedAndTheirHotSpotFollows) {
  auto picture = Noise(5, 3, 11);
  Nib->SetPicture(picture.get());
  Editor->SetNib(Nib.get());
  const struct {
    int32_t SubX, SubY;
    TPoint Hot;
  } cases[] = {{128, 128, {2, 1}}, {127, 128, {3, 1}}, {255, 0, {2, 2}}, {0, 200, {3, 1}}};
  for (const auto& c : cases) {
    TPoint hot;
    TPixels* dab = DabAt(7 * 65536 + c.SubX * 256 + 17, 4 * 65536 + c.SubY * 256, 128, hot);
    EXPECT_EQ(hot, c.Hot) << c.SubX << "," << c.SubY;
    TPixels expected;
    SubPixelShift(&expected, uint8_t(c.SubY - 128), uint8_t(c.SubX - 128), picture.get());
    ASSERT_EQ(dab->Width, 6);
    ASSERT_EQ(dab->Height, 4);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 6; ++x) ASSERT_EQ(At(*dab, x, y), At(expected, x, y));
  }
  // The cursor dab sits at the pixel centre and never gets the extra pixel.
  TPixels* dab = nullptr;
  TPoint hot;
  Nib->GetCursorDab(128, dab, hot);
  EXPECT_EQ(hot, (TPoint{2, 1}));
}

TEST_F(SelectionNibTest, AreasAreTiledAroundTheReferencePoint) {
  // 3 x 3 picture: a distinct centre, alpha 200 at one corner.
  auto picture = Filled(3, 3, Blue);
  *picture->PixelAt(1, 1) = Red;
  picture->PixelAt(0, 0)->A = 200;
  Nib->SetPicture(picture.get());
  Editor->SetColor(MakeRGBA(0, 0, 0, 128));
  Editor->SetNib(Nib.get());
  for (int32_t pressure : {1, 128, 255}) {
    auto area = Filled(10, 8, MakePixel(9, 9, 9, 255));
    area->PixelAt(4, 6)->A = 0;
    area->PixelAt(7, 2)->A = 100;
    // The reference point is canvas pixel (25, 33); the area starts at (20, 30),
    // so the copy centred there has its centre at area pixel (5, 3).
    Nib->ApplyToArea(Centre(25), Centre(33), pressure, 20, 30, area.get());
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const int32_t px = ((x - 4) % 3 + 3) % 3, py = ((y - 2) % 3 + 3) % 3;
        TBGRA expected = At(*picture, px, py);
        const uint8_t mask = x == 4 && y == 6 ? 0 : x == 7 && y == 2 ? 100 : 255;
        expected.A = MultiplyTable[MultiplyTable[expected.A][128]][mask];
        ASSERT_EQ(At(*area, x, y), expected) << pressure << " at " << x << "," << y;
      }
  }
}

TEST(EffectNibs, FourShapesWithOneHardness) {
  InitializeEditor();
  {
    TChangeRecorder recorder;
    TEffectNibs nibs(50);
    EXPECT_LE(recorder.Flags.size(), 1u);
    EXPECT_EQ(typeid(*nibs.GetNib(nkRound)), typeid(TRoundNib));
    EXPECT_EQ(typeid(*nibs.GetNib(nkSquare)), typeid(TSquareNib));
    EXPECT_EQ(typeid(*nibs.GetNib(nkBrush)), typeid(TBrushNib));
    EXPECT_EQ(typeid(*nibs.GetNib(nkRandom)), typeid(TRandomNib));
    for (int32_t k = 0; k < NibKindCount; ++k) {
      EXPECT_EQ(nibs.GetNib(TNibKind(k))->Hardness, 50);
      EXPECT_EQ(nibs.GetNib(TNibKind(k))->Size, 1);
    }

    TNibKind kind = nkRandom;
    EXPECT_FALSE(nibs.FindSelected(kind));
    EXPECT_EQ(kind, nkRound);
    for (TNibKind k : {nkSquare, nkBrush, nkRandom, nkRound}) {
      Editor->SetNib(nibs.GetNib(k));
      ASSERT_TRUE(nibs.FindSelected(kind));
      EXPECT_EQ(kind, k);
    }
    Editor->SetNib(nullptr);
  }
  FinalizeEditor();
}

}  // namespace
