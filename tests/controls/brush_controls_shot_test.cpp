// Brush buttons with their switch in a tool box, the texture chooser open
// and a stamp browser, held open on the screen for a look. Runs only when
// PICTAVO_BRUSH_SHOW_SECONDS is set, under a real display.
#include <cstdlib>
#include <functional>

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/paper_texture.h"
#include "controls/brush_button.h"
#include "controls/brush_switch.h"
#include "controls/bump_controls.h"
#include "controls/picture_folders.h"
#include "controls/stamp_browser.h"
#include "foundation/timers.h"
#include "platform/colors.h"
#include "platform/timer.h"
#include "tests/support/later.h"
#include "tests/widgets/skin_size_scope.h"
#include "widgets/dock_item.h"
#include "widgets/tool_box.h"
#include "widgets/tool_skin.h"

using namespace brush_test;

namespace {

using TLater = test_support::TDelayedAction;

// Adds nothing to the shared fixture; it gives the screen aid a suite name of its own. The
// DISABLED_ prefix of the alias below makes GoogleTest leave the suite out unless disabled tests
// are asked for.
class BrushControlsShot : public BrushControlsTest {};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_BrushControlsShot = BrushControlsShot;

TEST_F(DISABLED_BrushControlsShot, BrushButtonsSwitchTextureChooserAndStampBrowser) {
  // A second gate: even when disabled tests are run, nothing is held on the screen without a
  // duration.
  const char* seconds = std::getenv("PICTAVO_BRUSH_SHOW_SECONDS");
  if (!seconds) GTEST_SKIP() << "set PICTAVO_BRUSH_SHOW_SECONDS to hold the controls on the screen";
  skin_test::TSkinSizeScope skinSize(50);
  // A medium lying with its tip to the left, plain above and tinted below.
  fs::create_directories(Root / "images" / "brush");
  TPixels skin(256, 256);
  skin.Clear();
  skin.FillRect({90, 40, 246, 88}, MakeRGBA(70, 60, 50, 255));
  skin.FillRect({40, 48, 90, 80}, MakeRGBA(210, 190, 160, 255));
  skin.FillEllipse(10, 52, 60, 76, MakeRGBA(210, 190, 160, 255), true);
  // Shifted up by 128 this is rows 54 to 74, inside the tip ellipse's 52 to 76, so the tint stays
  // within the tip.
  skin.FillEllipse(10, 128 + 54, 48, 128 + 74, MakeRGBA(255, 255, 255, 255), true);
  skin.SaveToFile((Root / "images" / "brush" / "Shot.dib").string());
  TPixels icon(64, 16);
  icon.Clear();
  // Four cells of 16 pixels, each with a disc inset by two: the last runs from x 50 to 61.
  for (int32_t i = 0; i < 4; ++i)
    icon.FillEllipse(16 * i + 2, 2, 16 * i + 13, 13, MakeRGBA(90, 90, 90, 255), true);
  icon.SaveToFile((Root / "images" / "brush" / "Icon.dib").string());

  InitializeTimers();
  // File names are appended to these folders directly, so the path from Folder has to end with a
  // separator.
  BumpsFolder = Folder("textures");
  UserBumpsFolder = Folder("mytextures");
  for (int32_t i = 0; i < 14; ++i) {
    TPixels t(24, 24);
    t.Fill(MakeRGBA(uint8_t(200 - 10 * i), uint8_t(100 + 8 * i), 140, 255));
    // The stripes repeat over four rows and are one to three rows thick, so the ground colour
    // shows between them in each texture.
    for (int32_t y = 0; y < 24; y += 4) t.FillRect({0, y, 24, y + 1 + i % 3}, MakeRGBA(60, 60, 60, 255));
    t.SaveToFile(BumpsFolder + "paper" + std::to_string(i) + ".bmp");
  }
  StampsFolder = Folder("stamps");
  UserStampsFolder = Folder("mystamps");
  for (int32_t i = 0; i < 30; ++i) {
    TPixels s(160, 120);
    s.Clear();
    // The casts lose nothing: at i = 29 red is 232 and blue is 18.
    s.FillEllipse(10, 10, 150, 110, MakeRGBA(uint8_t(8 * i), 120, uint8_t(250 - 8 * i), 255), true);
    s.SaveToFile(StampsFolder + "stamp" + std::to_string(i) + ".bmp");
  }
  // Called once the folders are set and filled, so the controls start with pictures to show.
  InitializeBumpControls();
  InitializeStampBrowsers();
  Form->SetBounds(40, 40, 900, 600);

  auto* box = new TToolBox(Form.get());
  box->SetParent(Form.get());
  box->SetAlign(alBottom);
  box->SetBounds(0, 200, 700, 90);
  box->SetVisible(true);
  // This skin, the commands and the factories below are locals used by controls in the box, which
  // is why the box is deleted by hand before the function ends.
  TToolSkin switchSkin("Brush\\Icon.dib", 100);
  auto* sw = new TBrushSwitch(box);
  TCommand pencil(nullptr, "Brush|Pencil", "Pencil", "Pencil", "", {}, {}, {});
  TCommand chalk(nullptr, "Brush|Chalk", "Chalk", "Chalk", "", {}, {}, {});
  sw->AddItem(&pencil, GetBrush(bkPencil).Painter, &switchSkin);
  sw->AddItem(&chalk, GetBrush(bkChalk).Painter, &switchSkin);
  new TDockItem(box, sw, nullptr);
  sw->SetBounds(4, 4, 64, 21);
  sw->SetVisible(true);
  TBrushButtonFactory pencils(nullptr, "Brush|ShotPencil", "Pencil", 3, nullptr, GetBrush(bkPencil).Nib,
                              GetBrush(bkPencil).Painter, "Brush\\Shot.dib", 100, {}, {});
  TBrushButtonFactory chalks(nullptr, "Brush|ShotChalk", "Chalk", 10, nullptr, GetBrush(bkChalk).Nib,
                             GetBrush(bkChalk).Painter, "Brush\\Shot.dib", 100, {}, {});
  const TRGBA colours[] = {{200, 30, 30, 255}, {30, 150, 40, 255}, {40, 80, 220, 255}, {230, 180, 20, 255}};
  // Clears the switch, which ends at 4 + 64 = 68.
  int32_t x = 80;
  for (int32_t i = 0; i < 8; ++i) {
    LastBrushButtonColor = colours[i % 4];
    // Gives 6, 18, 30 and 42, then the same again: four pencils followed by four chalks in
    // matching colours and sizes.
    LastBrushButtonSize = 6 + 12 * (i % 4);
    auto* b = static_cast<TBrushButton*>((i < 4 ? pencils : chalks).CreateControl());
    new TDockItem(box, b, nullptr);
    int32_t w, h;
    b->GetPreferredSize(w, h);
    b->SetBounds(x, 2, w, h);
    b->SetVisible(true);
    x += w + 2;
  }
  Editor->SetPainter(GetBrush(bkPencil).Painter);
  box->LayoutVisible = true;
  box->Relayout();
  box->SetVisible(true);

  auto* chooser = Put(new TBumpChooser(Form.get()), 20, 20, 48, 28);
  Editor->Bump->SetFileName(BumpsFolder + "paper3.bmp");
  // The width is 3 * 132 + 20 = 416, so the browser ends at 896, just within the form's 900.
  auto* stamps = Put(new TStampBrowser(Form.get()), 480, 300, 3 * 132 + 20, 280);
  stamps->SetColor(clWindow);
  stamps->HandleNeeded();
  Form->Show();
  Application->ProcessMessages();
  // Ticks by hand so that work done on timer ticks has moved on before the picture is held.
  for (int32_t i = 0; i < 40; ++i) Every->Tick(nullptr);

  // Text that is not a number gives 0 from atoi, so the chooser is closed almost at once.
  const uint32_t hold = static_cast<uint32_t>(std::atoi(seconds)) * 1000;
  TLater close(hold, [&] {
    // The popup can already be gone by then, for instance when it was closed by hand.
    if (chooser->Popup) chooser->Popup->ClosePopup();
  });
  // Must be running before DropDown, which holds the test until the popup closes; started
  // afterwards it could not end the wait.
  close.Timer.SetEnabled(true);
  chooser->DropDown();
  // The controls go before the folders and browsers they draw on are finalized.
  delete stamps;
  delete chooser;
  delete box;
  FinalizePictureFolders();
  FinalizeStampBrowsers();
}

}  // namespace
