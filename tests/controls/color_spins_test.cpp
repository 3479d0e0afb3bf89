// The colour spins and the transparency box against the editor colour:
// channels both ways, the hue wrapping alone, a format switch re-measuring
// every spin and laying out their box once, and transparency keeping the hue
// of a grey held as HSV.
#include <gtest/gtest.h>

#include "brushes/editor.h"
#include "controls/color_spin.h"
#include "controls/transparency_box.h"
#include "controls_fixture.h"
#include "foundation/changes.h"
#include "raster/pixels.h"
#include "widgets/label_gadget.h"

using namespace controls_test;

namespace {

int32_t Relayouts = 0;
bool CountRelayout(TControl*) {
  ++Relayouts;
  return true;
}

class ColorSpinTest : public ControlsTest {
 protected:
  TColorSpin* Spin(TColorChannel channel, int32_t x = 0) {
    auto* s = PutOnHost(new TColorSpin(Host), x, 0, 60, 22);
    s->SetChannel(channel);
    return s;
  }
};

TEST_F(ColorSpinTest, ChannelsFollowAndSetTheEditorColour) {
  Editor->SetColor(MakeRGBA(10, 20, 30, 200));
  TColorSpin* r = Spin(ccRed);
  TColorSpin* t = Spin(ccTransparency, 70);
  TColorSpin* v = Spin(ccValue, 140);
  EXPECT_EQ(r->Value(), 10);
  EXPECT_EQ(t->Value(), 55);
  EXPECT_EQ(v->Value(), 30);
  r->SetValue(99);
  EXPECT_EQ(Editor->Color, MakeRGBA(99, 20, 30, 200));
  EXPECT_EQ(v->Value(), 99);  // the others follow
  t->SetValue(0);
  EXPECT_EQ(Editor->Color.A, 255);
  t->SetValue(255);
  EXPECT_EQ(Editor->Color.A, 0);
  EXPECT_EQ(r->Hint(), "The red of the paint colour");
}

TEST_F(ColorSpinTest, OnlyTheHueWraps) {
  TColorSpin* h = Spin(ccHue);
  TColorSpin* s = Spin(ccSaturation, 70);
  h->SetValue(255);
  h->Step(1);
  EXPECT_EQ(h->Value(), 0);
  EXPECT_EQ(Editor->ColorHSV.H, 0);
  s->SetValue(255);
  s->Step(1);
  EXPECT_EQ(s->Value(), 255);
}

TEST_F(ColorSpinTest, AFormatSwitchRemeasuresEverySpinAndLaysOutTheirBoxOnce) {
  TColorSpin* spins[3] = {Spin(ccRed), Spin(ccGreen, 70), Spin(ccBlue, 140)};
  const int32_t decimalWidth = spins[0]->TextWidth;
  Relayouts = 0;
  DockRelayoutHook = CountRelayout;
  ColorFormat = cfHexadecimal;
  {
    TUpdateScope scope(*ColorFormatChanges);
    ColorFormatChanges->Changed(1);
  }
  DockRelayoutHook = nullptr;
  EXPECT_EQ(Relayouts, 1);
  for (TColorSpin* s : spins) {
    EXPECT_EQ(s->DisplayKind(), sdHexadecimal);
    EXPECT_NE(s->TextWidth, decimalWidth);
  }
  Editor->SetColor(MakeRGBA(10, 0, 0, 255));
  EXPECT_EQ(spins[0]->ValueText(), "$0A");
}

TEST_F(ColorSpinTest, TransparencyKeepsTheHueOfAGreyHeldAsHSV) {
  Editor->SetColorHSV(MakeHSVA(170, 0, 128, 255));  // a grey chosen on the wheel
  TColorSpin* t = Spin(ccTransparency);
  t->SetValue(100);
  EXPECT_EQ(Editor->ColorHSV.H, 170);
  EXPECT_EQ(Editor->Color.A, 155);
  auto* box = PutOnHost(new TEditorTransparencyBox(Host), 0, 40, 128, 12);
  EXPECT_EQ(box->Alpha(), 155);
  Application->ProcessMessages();
  SendSyntheticMouse(box, smDown, {0, 5}, mbLeft);  // the left end is opaque
  EXPECT_EQ(Editor->Color.A, 255);
  EXPECT_EQ(Editor->ColorHSV.H, 170);
  SendSyntheticMouse(box, smMove, {400, 5}, mbLeft);  // past the right end
  SendSyntheticMouse(box, smUp, {400, 5}, mbLeft);
  EXPECT_EQ(Editor->Color.A, 0);
  EXPECT_EQ(t->Value(), 255);
  delete box;
}

TEST_F(ColorSpinTest, TransparencyBoxFollowsTheColourAndPlacesItsMarker) {
  auto* box = PutOnHost(new TEditorTransparencyBox(Host), 0, 40, 128, 12);
  Editor->SetColor(MakeRGBA(0, 0, 255, 128));
  EXPECT_EQ(box->Alpha(), 128);
  box->RebuildPicture();
  // The marker's tip at (255 - 128) * 127 / 255 = 63, in white on the last rows.
  const TBGRA tip = box->Picture->GetPixel(63, 9);
  EXPECT_GT(tip.R, 200);
  EXPECT_GT(tip.G, 200);
  // The strip runs from opaque blue at the left to the bare checkerboard at the right.
  EXPECT_GT(box->Picture->GetPixel(2, 4).B, 200);
  EXPECT_LT(box->Picture->GetPixel(2, 4).R, 40);
  Editor->SetColor(MakeRGBA(255, 0, 0, 128));  // only the hue moves: the marker stays
  EXPECT_EQ(box->Alpha(), 128);
  box->RebuildPicture();
  EXPECT_GT(box->Picture->GetPixel(2, 4).R, 200);
  // A right press does not move the marker.
  Application->ProcessMessages();
  SendSyntheticMouse(box, smDown, {120, 5}, mbRight);
  SendSyntheticMouse(box, smUp, {120, 5}, mbRight);
  EXPECT_EQ(box->Alpha(), 128);
  delete box;
}

}  // namespace
