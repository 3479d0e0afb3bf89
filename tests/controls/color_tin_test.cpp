// Colour tins with the controller stepped by hand: the weight grows with
// pressure and stirring, the fade ends the dip, a right click takes the
// exact colour, hovering after a dip writes nothing, and a pass steps every
// tin once when tins leave during it.
#include "controls/color_tin.h"

#include <gtest/gtest.h>

#include <optional>

#include "brushes/paint_mixing.h"
#include "controls/tool_box_tablet.h"
#include "controls_fixture.h"
#include "foundation/lookup_tables.h"
#include "foundation/tablet.h"
#include "raster/pixels.h"
#include "tests/widgets/skin_size_scope.h"
#include "widgets/tool_box.h"

using namespace controls_test;

namespace {

TTablet* HostTablet = nullptr;
TWinControl* TabletHost = nullptr;
TTablet* FindTablet(TWinControl* parent) { return parent == TabletHost ? HostTablet : nullptr; }

class ColorTinTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Sized.emplace(100);
    Tablet = std::make_unique<TTablet>();
    HostTablet = Tablet.get();
    TabletHost = Host;
    ToolBoxTabletFinder = FindTablet;
    DefaultTinColor = MakeRGBA(0, 0, 255, 255);
    Tin = PutOnHost(new TColorTin(Host), 10, 10, 128, 128);
    Editor->SetColor(MakeRGBA(255, 255, 0, 255));
  }
  void TearDown() override {
    delete Tin;
    ToolBoxTabletFinder = TabletOfToolBox;
    ControlsTest::TearDown();
    Sized.reset();
  }
  // Tablet input in tin coordinates with a given pressure.
  void Pen(uint32_t msg, int32_t x, int32_t y, int32_t pressure) {
    Tablet->X = x + Tin->Left();
    Tablet->Y = y + Tin->Top();
    Tablet->Pressure = pressure;
    Tin->Perform(msg, reinterpret_cast<WPARAM>(Tablet.get()), 0);
  }
  uint8_t Weight() const { return uint8_t(Tin->MixAmount >> 16); }
  TRGBA Mixed(uint8_t w) const {
    return PixelToRGBA(MixPaintColors(MakePixel(0, 0, 255, 255), MakePixel(255, 255, 0, 255), w));
  }
  std::optional<skin_test::TSkinSizeScope> Sized;
  std::unique_ptr<TTablet> Tablet;
  TColorTin* Tin = nullptr;
};

TEST_F(ColorTinTest, AClickMixesOneLightStepAndDropsARipple) {
  SendSyntheticMouse(Host, smMove, {74, 74}, mbLeft);
  SendSyntheticMouse(Host, smDown, {74, 74}, mbLeft);
  EXPECT_TRUE(Tin->IsDipping);
  EXPECT_TRUE(Tin->IsAnimating);
  EXPECT_EQ(Weight(), 2);
  EXPECT_EQ(Editor->Color, Mixed(2));
  ASSERT_NE(Tin->Ripple, nullptr);
  EXPECT_EQ(Tin->Ripple->GetPixel(64, 64).A, 128);
  EXPECT_EQ(ColorTinController->Tins.size(), 1u);
  EXPECT_TRUE(ColorTinController->GetEnabled());
  SendSyntheticMouse(Host, smUp, {74, 74}, mbLeft);
  EXPECT_TRUE(Tin->IsDipping);  // the dip ends by fading, not by the release
}

TEST_F(ColorTinTest, StirringFastReachesTheTinColourAndPressureWeighs) {
  Pen(WM_TABLET_DOWN, 20, 64, 128);
  int32_t steps = 1;
  for (int32_t x = 20; Weight() < 255 && steps < 100; ++steps) {
    x = x == 20 ? 120 : 20;  // across the tin and back within every step
    Pen(WM_TABLET_MOVE, x, 64, 128);
    ColorTinController->Tick();
  }
  EXPECT_EQ(Weight(), 255);
  EXPECT_NEAR(steps, 32, 2);
  // Beyond half the amount the colour slides toward the tin colour: at the
  // full weight it is at most one step away.
  const TRGBA m = Mixed(255);
  EXPECT_EQ(Editor->Color.R, MultiplyTable[254][0] + ComplementTable[254][m.R]);
  EXPECT_LE(Editor->Color.R, 1);
  EXPECT_GE(Editor->Color.B, 254);

  // A full-pressure pen without travel adds about 4 a step, the mouse 2.
  Tin->EndDip();
  Pen(WM_TABLET_DOWN, 64, 64, 255);
  EXPECT_EQ(Weight(), 3);  // 255 * 256 * 4 = 3.98 in the weight's bits
}

TEST_F(ColorTinTest, TheFadeEndsTheDipAndASecondPressContinuesIt) {
  Pen(WM_TABLET_DOWN, 64, 64, 128);
  Pen(WM_TABLET_MOVE, 64, 64, 128);
  ColorTinController->Tick();
  const int32_t amount = Tin->MixAmount;
  // A press while the ripple fades continues the dip with its start colour.
  Pen(WM_TABLET_DOWN, 64, 64, 128);
  EXPECT_EQ(Tin->StartColor, MakeRGBA(255, 255, 0, 255));
  Pen(WM_TABLET_MOVE, 64, 64, 128);
  ColorTinController->Tick();
  EXPECT_GT(Tin->MixAmount, amount);
  int32_t quiet = 0;
  while (Tin->IsDipping && quiet < 100) {
    ColorTinController->Tick();
    ++quiet;
  }
  EXPECT_EQ(quiet, 53);
  EXPECT_FALSE(Tin->IsAnimating);
  EXPECT_EQ(Tin->Ripple, nullptr);
  EXPECT_TRUE(ColorTinController->Tins.empty());
  EXPECT_FALSE(ColorTinController->GetEnabled());
}

TEST_F(ColorTinTest, ARightClickTakesTheExactColourAlsoDuringAFadingDip) {
  Pen(WM_TABLET_DOWN, 64, 64, -128);
  EXPECT_EQ(Editor->Color, MakeRGBA(0, 0, 255, 255));
  EXPECT_FALSE(Tin->IsDipping);
  EXPECT_EQ(Tin->Ripple, nullptr);

  Editor->SetColor(MakeRGBA(255, 255, 0, 255));
  Pen(WM_TABLET_DOWN, 64, 64, 128);
  Pen(WM_TABLET_MOVE, 70, 64, -128);  // a negative move adds nothing
  EXPECT_GE(Tin->MixAmount, 0);
  Pen(WM_TABLET_DOWN, 64, 64, -128);
  EXPECT_FALSE(Tin->IsDipping);
  for (int32_t i = 0; i < 60; ++i) ColorTinController->Tick();
  EXPECT_EQ(Editor->Color, MakeRGBA(0, 0, 255, 255));
}

TEST_F(ColorTinTest, NegativePressureNeverDrivesTheAmountBelowZero) {
  Pen(WM_TABLET_DOWN, 64, 64, 0);  // a dip started by a hover-press of pressure 0
  for (int32_t i = 0; i < 10; ++i) {
    Pen(WM_TABLET_MOVE, 64 + i, 64, -255);
    ColorTinController->Tick();
    EXPECT_GE(Tin->MixAmount, 0);
  }
  EXPECT_EQ(Editor->Color, MakeRGBA(255, 255, 0, 255));
}

TEST_F(ColorTinTest, HoveringAfterADipWritesNoColour) {
  Pen(WM_TABLET_DOWN, 64, 64, 128);
  SendSyntheticMouse(Host, smUp, {74, 74}, mbLeft);
  const TRGBA mixed = Editor->Color;
  Editor->SetColor(MakeRGBA(7, 7, 7, 255));  // chosen elsewhere
  Pen(WM_TABLET_MOVE, 80, 64, 0);
  ColorTinController->Tick();
  Pen(WM_TABLET_MOVE, 90, 64, 0);
  ColorTinController->Tick();
  EXPECT_EQ(Editor->Color, MakeRGBA(7, 7, 7, 255));
  EXPECT_NE(mixed, Editor->Color);
}

TEST_F(ColorTinTest, AResizeThatDropsTheRippleEndsTheDip) {
  Pen(WM_TABLET_DOWN, 64, 64, 128);
  Tin->SetBounds(10, 10, 100, 100);
  EXPECT_EQ(Tin->Ripple, nullptr);
  ColorTinController->Tick();
  EXPECT_FALSE(Tin->IsDipping);
  EXPECT_FALSE(Tin->IsAnimating);
  Editor->SetColor(MakeRGBA(7, 7, 7, 255));
  Pen(WM_TABLET_MOVE, 50, 50, 0);  // a later hover mixes nothing back
  EXPECT_EQ(Editor->Color, MakeRGBA(7, 7, 7, 255));
}

TEST_F(ColorTinTest, OnlyItsOwnToolBoxTabletReachesTheTin) {
  TTablet other;
  other.X = 74, other.Y = 74, other.Pressure = 128;
  Tin->Perform(WM_TABLET_DOWN, reinterpret_cast<WPARAM>(&other), 0);
  EXPECT_FALSE(Tin->IsDipping);
  // Outside a tool box the tin paints and keeps its colour but does not mix.
  TColorTin* loose = Put(new TColorTin(Form.get()), 300, 300, 64, 64);
  SendSyntheticMouse(Form.get(), smDown, {320, 320}, mbLeft);
  SendSyntheticMouse(Form.get(), smUp, {320, 320}, mbLeft);
  EXPECT_FALSE(loose->IsDipping);
  delete loose;
}

TEST_F(ColorTinTest, OnAToolBoxATinHoldsAndFeedsTheBoxTablet) {
  ToolBoxTabletFinder = TabletOfToolBox;
  auto* box = new TToolBox(Form.get());
  box->SetBounds(300, 300, 120, 100);
  box->SetParent(Form.get());
  box->SetVisible(true);
  auto* tin = new TColorTin(box);
  tin->SetBounds(10, 10, 64, 64);
  tin->SetParent(box);
  EXPECT_EQ(box->Tablet->GetAcquireCount(), 1);
  // The press as the box hands it to the gadget: through the box's tablet.
  tin->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({30, 30}));
  EXPECT_TRUE(tin->IsDipping);
  EXPECT_EQ(tin->PenX, 30);
  EXPECT_EQ(box->Tablet->X, 40);
  tin->Perform(WM_LBUTTONUP, 0, PointToLParam({30, 30}));
  delete tin;
  EXPECT_EQ(box->Tablet->GetAcquireCount(), 0);
  delete box;
}

TEST_F(ColorTinTest, APassStepsEveryTinOnceWhileTinsLeave) {
  // Four fading tins; the first and third end in this pass, at their own position.
  TColorTin* tins[4] = {Tin, PutOnHost(new TColorTin(Host), 150, 10, 128, 128),
                        PutOnHost(new TColorTin(Host), 10, 150, 128, 128),
                        PutOnHost(new TColorTin(Host), 150, 150, 128, 128)};
  for (TColorTin* t : tins) {
    Tablet->X = t->Left() + 64, Tablet->Y = t->Top() + 64, Tablet->Pressure = 128;
    t->Perform(WM_TABLET_DOWN, reinterpret_cast<WPARAM>(Tablet.get()), 0);
    t->RippleLife = 256;
  }
  tins[0]->RippleLife = 0;
  tins[2]->RippleLife = 0;
  ColorTinController->Tick();
  EXPECT_FALSE(tins[0]->IsDipping);
  EXPECT_FALSE(tins[2]->IsDipping);
  EXPECT_EQ(tins[1]->RippleLife, 239);
  EXPECT_EQ(tins[3]->RippleLife, 239);
  ASSERT_EQ(ColorTinController->Tins.size(), 2u);
  // Removals before and after the pass position keep it on the tin being stepped.
  for (TColorTin* t : {tins[0], tins[2]}) ColorTinController->Add(t);  // [1, 3, 0, 2]
  ColorTinController->PassIndex = 1;
  ColorTinController->Remove(tins[1]);  // before
  EXPECT_EQ(ColorTinController->Tins[size_t(ColorTinController->PassIndex)], tins[3]);
  ColorTinController->Remove(tins[2]);  // after
  EXPECT_EQ(ColorTinController->Tins[size_t(ColorTinController->PassIndex)], tins[3]);
  ColorTinController->Remove(tins[3]);  // at
  EXPECT_EQ(ColorTinController->PassIndex, -1);
  ColorTinController->PassIndex = -1;
  for (int32_t i = 1; i < 4; ++i) delete tins[i];
}

}  // namespace
