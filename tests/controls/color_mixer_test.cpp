// The colour mixer under scripted mouse and pen strokes: a click without
// moving picks, a drag paints and then smears, Ctrl picks, a right drag rubs
// out, a resize wipes, the pick-colour tool takes its colours, and a stored
// picture of the palette after a fixed stroke.
#include "controls/color_mixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "canvas/pick_color_task.h"
#include "controls_fixture.h"
#include "foundation/tablet.h"
#include "raster/pixels.h"
#include "tests/support/stored_pictures.h"
#include "tests/support/test_folders.h"

using namespace controls_test;

namespace {

class ColorMixerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Editor->SetColor(MakeRGBA(200, 30, 30, 255));
    Mixer = Put(new TColorMixer(Form.get()), 220, 200, 100, 60);
    Application->ProcessMessages();
  }
  void Drag(TMouseButton button, std::initializer_list<TPoint> path) {
    auto p = path.begin();
    SendSyntheticMouse(Mixer, smDown, *p, button);
    for (++p; p != path.end(); ++p) SendSyntheticMouse(Mixer, smMove, *p, button);
    SendSyntheticMouse(Mixer, smUp, *(path.end() - 1), button);
  }
  // Tablet input with a shift state, as the tablet would deliver it.
  void Pen(uint32_t msg, int32_t x, int32_t y, int32_t pressure, TShiftState shift = {}) {
    Mixer->Tablet->X = x, Mixer->Tablet->Y = y, Mixer->Tablet->Pressure = pressure,
    Mixer->Tablet->Shift = shift;
    Mixer->Perform(msg, reinterpret_cast<WPARAM>(Mixer->Tablet.get()), 0);
  }
  TRGBA At(int32_t x, int32_t y) const { return PixelToRGBA(Mixer->Palette->GetPixel(x, y)); }
  int64_t SumAlpha() const { return Mixer->Palette->SumAlpha(); }
  TColorMixer* Mixer = nullptr;
};

TEST_F(ColorMixerTest, ADragPaintsASpotThenSmearsIt) {
  Drag(mbLeft, {{20, 30}, {40, 30}, {70, 30}});
  EXPECT_EQ(Mixer->Mode, mmNone);
  const TRGBA start = At(20, 30);
  EXPECT_GT(start.A, 150);
  EXPECT_NEAR(start.R, 200, 4);
  // Paint was dragged along the path, thinning out, and nothing beyond it.
  EXPECT_GT(At(45, 30).A, 0);
  EXPECT_LT(At(65, 30).A, start.A);
  EXPECT_EQ(At(20, 5).A, 0);
  EXPECT_EQ(At(95, 30).A, 0);
}

TEST_F(ColorMixerTest, AClickWithoutMovingPicksAndLeavesThePaletteAlone) {
  Drag(mbLeft, {{20, 30}, {50, 30}});
  const TRGBA spot = At(20, 30);
  const int64_t before = SumAlpha();
  Editor->SetColor(MakeRGBA(0, 0, 250, 255));
  Drag(mbLeft, {{20, 30}, {22, 31}, {20, 30}});  // within the drag distance
  EXPECT_EQ(SumAlpha(), before);
  EXPECT_EQ(Editor->Color, spot);
  // The picked colour does not reload the brush; a colour from elsewhere does.
  EXPECT_EQ(Mixer->BrushColor, MakeRGBA(0, 0, 250, 255));
  Drag(mbLeft, {{80, 50}});  // a transparent spot changes nothing
  EXPECT_EQ(Editor->Color, spot);
}

TEST_F(ColorMixerTest, CtrlPicksContinuouslyButNotTransparentAtTheRelease) {
  Drag(mbLeft, {{20, 30}, {50, 30}});
  Editor->SetColor(MakeRGBA(0, 0, 250, 255));
  TShiftState ctrl;
  ctrl.Include(ssCtrl);
  Pen(WM_TABLET_DOWN, 20, 30, 128, ctrl);
  EXPECT_EQ(Mixer->Mode, mmPick);
  EXPECT_EQ(Editor->Color, At(20, 30));
  Pen(WM_TABLET_MOVE, 90, 55, 128, ctrl);  // transparent: taken too while moving
  EXPECT_EQ(Editor->Color.A, 0);
  Pen(WM_TABLET_MOVE, 21, 30, 128, ctrl);
  Pen(WM_TABLET_UP, 90, 55, 0, ctrl);
  EXPECT_EQ(Editor->Color, At(21, 30));
}

TEST_F(ColorMixerTest, ARightDragRubsOutAndAResizeWipes) {
  Drag(mbLeft, {{10, 30}, {90, 30}});
  const int64_t painted = SumAlpha();
  Drag(mbRight, {{10, 30}, {90, 30}});
  EXPECT_LT(SumAlpha(), painted);
  EXPECT_GT(SumAlpha(), 0);  // opacity 128 leaves some
  Mixer->SetBounds(220, 200, 110, 60);
  EXPECT_EQ(SumAlpha(), 0);
  EXPECT_EQ(Mixer->Palette->Width, Mixer->ClientWidth());
}

TEST_F(ColorMixerTest, APenStrokeSpreadsTheLoadOverMorePoints) {
  SendSyntheticPenEvent(Mixer, TTabletSample::tkPress, {20, 20}, 0.25, false);
  for (int32_t x = 22; x <= 80; x += 2)
    SendSyntheticPenEvent(Mixer, TTabletSample::tkMove, {x, 20}, 0.25, false);
  SendSyntheticPenEvent(Mixer, TTabletSample::tkRelease, {80, 20}, 0, false);
  // A light pen lays less at the start than the mouse but carries paint further.
  EXPECT_GT(At(20, 20).A, 0);
  EXPECT_LT(At(20, 20).A, 250);
  EXPECT_GT(At(30, 20).A, 0);
}

TEST_F(ColorMixerTest, ServesThePickColourToolWhileItIsCurrent) {
  Drag(mbLeft, {{20, 30}, {50, 30}});
  const TRGBA spot = At(20, 30);
  TIdleTask shape("Line");
  TPickColorTask pick("Pick colour");
  Area->LastShapeTask = &shape;
  Area->SetTask(&pick);
  Mixer->SetPickColorTask(&pick);
  const int64_t before = SumAlpha();
  Pen(WM_TABLET_MOVE, 20, 30, 0);
  EXPECT_EQ(pick.Color, spot);
  Drag(mbLeft, {{20, 30}});
  EXPECT_EQ(Editor->Color, spot);
  EXPECT_EQ(Area->Task, &shape);
  EXPECT_EQ(SumAlpha(), before);
  Area->SetTask(nullptr);
  Mixer->SetPickColorTask(nullptr);
}

TEST_F(ColorMixerTest, AFixedStrokeGivesTheStoredPalette) {
  Drag(mbLeft, {{15, 15}, {40, 20}, {60, 45}});
  Editor->SetColor(MakeRGBA(20, 40, 220, 255));
  Drag(mbLeft, {{60, 15}, {30, 40}, {85, 40}});
  Drag(mbRight, {{10, 50}, {50, 50}});
  test_support::ExpectStoredPicture(
      *Mixer->Palette, std::string(TestSourceDir()) + "/tests/controls/data/mixer_strokes.raw",
      "the palette after the fixed strokes");
}

}  // namespace
