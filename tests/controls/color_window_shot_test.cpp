// A colour tool window held open on the screen with the colour chooser open
// over it, for a look at the tins, blots, mixer, memories and spins. Runs
// only when PICTAVO_COLOR_SHOW_SECONDS is set, under a real display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "controls/color_chooser.h"
#include "controls/color_memory.h"
#include "controls/color_mixer.h"
#include "controls/color_preview.h"
#include "controls/color_spin.h"
#include "controls/color_tin.h"
#include "controls/eye.h"
#include "controls/macula.h"
#include "controls/tool_box_tablet.h"
#include "controls/transparency_box.h"
#include "controls_fixture.h"
#include "foundation/tablet.h"
#include "platform/streams.h"
#include "platform/timer.h"
#include "raster/pixels.h"
#include "tests/support/later.h"
#include "tests/support/own_temp_folder.h"
#include "tests/widgets/skin_size_scope.h"
#include "widgets/color_skin.h"
#include "widgets/skin.h"

using namespace controls_test;

namespace {

using TLater = test_support::TDelayedAction;

// A tin picture of our own: the pot above, the paint surface below (tinted).
std::string WriteTinSkin() {
  // The picture is two 128 x 128 halves stacked: rows 0 to 127 hold the pot, rows 128 to 255 the
  // paint surface, so 128 is added to a y to reach the same spot in the lower half.
  TPixels p(128, 256);
  p.Clear();
  p.FillEllipse(14, 70, 114, 122, MakeRGBA(120, 120, 130, 255), true);
  p.FillRect({14, 40, 114, 96}, MakeRGBA(150, 150, 160, 255));
  p.FillEllipse(10, 20, 118, 64, MakeRGBA(200, 200, 210, 255), true);
  // Cuts the pot's opening by writing zero pixels directly, alpha included. The ellipse has its
  // centre at (64, 42) and radii 46 and 16: (18, 42) gives 1 + 0 and is cleared, while the corner
  // (18, 26) gives 1 + 1 and keeps its paint.
  for (int32_t y = 26; y < 58; ++y)
    for (int32_t x = 18; x < 110; ++x) {
      const double dx = (x - 64) / 46.0, dy = (y - 42) / 16.0;
      if (dx * dx + dy * dy <= 1) *p.PixelAt(x, y) = TBGRA{0, 0, 0, 0};
    }
  // Same bounds as the opening, one half lower, so the surface lines up with the hole.
  p.FillEllipse(18, 128 + 26, 110, 128 + 58, MakeRGBA(230, 230, 230, 255), true);
  p.FillEllipse(40, 128 + 32, 70, 128 + 42, MakeRGBA(255, 255, 255, 255), true);
  static const test_support::TOwnTempFolder folder;  // lives until the program ends
  const std::string file = (folder / "tin_shot.dib").string();
  TFileStream stream(file, fmCreate);
  p.SaveToStream(stream);
  return file;
}

TTablet* ShotTablet = nullptr;
TWinControl* ShotHost = nullptr;
// Answers for the one host only; another parent gets null.
TTablet* FindTablet(TWinControl* parent) { return parent == ShotHost ? ShotTablet : nullptr; }

using ColorWindowShot = ControlsTest;

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_ColorWindowShot = ColorWindowShot;

TEST_F(DISABLED_ColorWindowShot, ToolWindowWithTheChooserOpen) {
  const char* seconds = std::getenv("PICTAVO_COLOR_SHOW_SECONDS");
  // Leaves the test body before any of the globals below are changed.
  if (!seconds) GTEST_SKIP() << "set PICTAVO_COLOR_SHOW_SECONDS to hold the colour window on the screen";
  skin_test::TSkinSizeScope skinSize(50);
  Form->SetBounds(30, 30, 660, 420);
  Form->SetCaption("Colour");
  Area->SetVisible(false);
  // The fixture puts the host at x = 220 beside the drawing area; here it covers the whole form,
  // so host and form coordinates agree.
  Host->SetBounds(0, 0, 660, 420);
  TTablet tablet;
  ShotTablet = &tablet;
  ShotHost = Host;
  // Set before the tins are created and parented, so that they can find their tablet through it.
  ToolBoxTabletFinder = FindTablet;
  Editor->SetColor(MakeRGBA(40, 120, 200, 255));

  TSkinBase base(WriteTinSkin(), 100);
  const TRGBA tinColors[4] = {
      {220, 40, 40, 255}, {250, 200, 30, 255}, {40, 160, 70, 255}, {60, 80, 220, 255}};
  for (int32_t i = 0; i < 4; ++i) {
    // Set before the constructor runs, which is how each tin gets a colour of its own.
    DefaultTinColor = tinColors[i];
    auto* tin = PutOnHost(new TColorTin(Host), 8 + i * 70, 8, 64, 64);
    tin->Skin->SetBase(&base);
  }
  for (int32_t i = 0; i < 5; ++i) {
    // A step of 54 for a width of 64 makes neighbouring blots overlap by 10.
    auto* blot = PutOnHost(new TMacula(Host), 8 + i * 54, 82, 64, 64);
    blot->SetShapeNo(1000 + i * 17);
    blot->SetColor(HSVAToRGBA(MakeHSVA(uint8_t(i * 50), 230, 240, 255)));
  }
  auto* mixer = PutOnHost(new TColorMixer(Host), 300, 8, 150, 140);
  // Painted only after the mixer has its bounds, because a resize wipes the palette.
  mixer->Palette->FillEllipse(20, 20, 60, 60, MakeRGBA(220, 40, 40, 230), true);
  mixer->Palette->FillEllipse(50, 40, 100, 90, MakeRGBA(40, 80, 220, 200), true);
  mixer->Palette->FillEllipse(80, 70, 130, 120, MakeRGBA(250, 210, 40, 220), true);
  for (int32_t i = 0; i < 6; ++i) {
    // The last memory gets alpha 120, so one swatch shows a translucent colour.
    DefaultMemoryColor = HSVAToRGBA(MakeHSVA(uint8_t(i * 42), 200, 230, uint8_t(i == 5 ? 120 : 255)));
    PutOnHost(new TColorMemory(Host), 8 + i * 36, 156, 32, 32);
  }
  PutOnHost(new TColorPreview(Host), 230, 156, 48, 32);
  const TColorChannel channels[7] = {ccRed, ccGreen, ccBlue, ccHue, ccSaturation, ccValue, ccTransparency};
  for (int32_t i = 0; i < 7; ++i) {
    // Four spins to a row: i = 5 lands in column 1 of row 1, at (80, 228).
    auto* spin = PutOnHost(new TColorSpin(Host), 8 + (i % 4) * 72, 200 + (i / 4) * 28, 66, 24);
    spin->SetChannel(channels[i]);
  }
  PutOnHost(new TEditorTransparencyBox(Host), 8, 264, 280, 12);
  PutOnHost(new TEye(Host), 300, 156, 48, 48);

  auto* chooser = new TColorChooser(Form.get());
  chooser->Color = MakeRGBA(40, 120, 200, 255);
  const uint32_t hold = static_cast<uint32_t>(std::atoi(seconds)) * 1000;
  // Set up before Popup, as the window stays on the screen only while that call lasts.
  TLater close(hold, [&] { chooser->ClosePopup(); });
  // Popup takes screen coordinates. The mixer ends at x = 450, so the chooser opens 20 to its
  // right.
  const TPoint at = Form->ClientToScreen({470, 8});
  chooser->Popup(at.X, at.Y, nullptr);
  ToolBoxTabletFinder = TabletOfToolBox;
}

}  // namespace
