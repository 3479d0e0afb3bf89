// The nib picture chooser, the motif controls and the texture chooser on a
// form, held open on the screen for a look, with one popup open
// (PICTAVO_MOTIF_SHOW_POPUP: texture, motif, nib or layout; none without).
// Runs only when PICTAVO_MOTIF_SHOW_SECONDS is set, under a real display.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "controls/bump_controls.h"
#include "controls/motif_chooser.h"
#include "controls/motif_layout.h"
#include "controls/motif_layout_popup.h"
#include "controls/motif_list.h"
#include "controls/motif_preview.h"
#include "controls/motif_settings_box.h"
#include "controls/nib_file_chooser.h"
#include "controls/picture_folders.h"
#include "foundation/timers.h"
#include "platform/colors.h"
#include "platform/timer.h"
#include "tests/support/later.h"
#include "widgets/label_gadget.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"

using namespace brush_test;

namespace {

using TLater = test_support::TDelayedAction;

// A tile that shows which way it lies: an "F".
void WriteMotif(const std::string& path, TRGBA color) {
  // The asymmetric shape makes each flip or turn of the tile look different. Rectangles are given
  // as left, top, right, bottom: the stem fills columns 4 to 9, and the two arms start at column
  // 10 where it ends.
  TPixels p(28, 28);
  p.Clear();
  p.FillRect({4, 2, 10, 26}, color);
  p.FillRect({10, 2, 25, 8}, color);
  p.FillRect({10, 12, 20, 17}, color);
  p.SaveToFile(path);
}

class MotifControlsShot : public BrushControlsTest {};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_MotifControlsShot = MotifControlsShot;

// GoogleTest leaves out a suite whose name starts with DISABLED_ unless it is told to run disabled
// tests as well, so the alias above, not the class itself, must be named here.
TEST_F(DISABLED_MotifControlsShot, NibChooserMotifControlsAndTextureChooser) {
  const char* seconds = std::getenv("PICTAVO_MOTIF_SHOW_SECONDS");
  // The skip returns before anything is initialised, so there is nothing to undo on this path.
  if (!seconds) GTEST_SKIP() << "set PICTAVO_MOTIF_SHOW_SECONDS to hold the controls on the screen";
  const char* popupName = std::getenv("PICTAVO_MOTIF_SHOW_POPUP");
  // A std::string must not be built from a null pointer, so an unset variable becomes an empty
  // name, which matches no popup below.
  const std::string popup = popupName ? popupName : "";
  InitializeTimers();
  InitializeToolBoxes();
  InitializeToolBoxAssociations();
  // The folders are set and filled before the controls are initialised and made, so the choosers
  // have pictures from the start without waiting for a folder change notice. The user folders stay
  // empty.
  MotifsFolder = Folder("motifs");
  UserMotifsFolder = Folder("mymotifs");
  const TRGBA colours[] = {{200, 40, 40, 255},  {40, 140, 60, 255},  {40, 80, 220, 255},
                           {200, 150, 20, 255}, {140, 60, 170, 255}, {30, 150, 160, 255}};
  // Twelve files share six colours, so motif0 and motif6 look alike and differ in name only.
  for (int32_t i = 0; i < 12; ++i)
    WriteMotif(MotifsFolder + "motif" + std::to_string(i) + ".bmp", colours[i % 6]);
  NibFilesFolder = Folder("nibs");
  UserNibFilesFolder = Folder("mynibs");
  // The shapes run from tall to wide, so the grid has to fit pictures in both directions: nib0 is
  // 12 x 40, nib4 is 36 x 32 and nib9 is 66 x 22.
  for (int32_t i = 0; i < 10; ++i) {
    TPixels n(12 + 6 * i, 40 - 2 * i);
    n.Clear();
    n.FillEllipse(0, 0, n.Width, n.Height, MakeRGBA(30, 30, 30, 255), true);
    n.SaveToFile(NibFilesFolder + "nib" + std::to_string(i) + ".bmp");
  }
  BumpsFolder = Folder("textures");
  UserBumpsFolder = Folder("mytextures");
  for (int32_t i = 0; i < 10; ++i) {
    TPixels t(24, 24);
    t.Fill(MakeRGBA(uint8_t(200 - 10 * i), uint8_t(100 + 8 * i), 140, 255));
    // Stripes repeat every 4 rows and are 1, 2 or 3 rows thick, so at least one row of the ground
    // colour shows between them.
    for (int32_t y = 0; y < 24; y += 4) t.FillRect({0, y, 24, y + 1 + i % 3}, MakeRGBA(60, 60, 60, 255));
    t.SaveToFile(BumpsFolder + "paper" + std::to_string(i) + ".bmp");
  }
  InitializeBumpControls();
  InitializeMotifControls();
  InitializeNibFileChoosers();
  Form->SetBounds(40, 40, 760, 520);
  Form->SetColor(clBtnFace);

  // Option boxes, so that both choosers offer their options button.
  TToolBoxFactory boxes(nullptr, "OptionBox", "Options", {}, {});
  // CreateControl's result is cast down to TToolBox without a check and owned here. The boxes must
  // outlive the form's controls, which is why they are released after the form below.
  std::unique_ptr<TToolBox> textureBox(static_cast<TToolBox*>(boxes.CreateControl()));
  textureBox->SetAssociation(BumpAssociation);
  std::unique_ptr<TToolBox> motifBox(static_cast<TToolBox*>(boxes.CreateControl()));
  motifBox->SetAssociation(MotifAssociation);

  auto* host = Put(new TWidget(Form.get()), 0, 0, 760, 520);
  host->SetColor(clBtnFace);
  // The caption is set before the preferred size is asked for, because the label's bounds are
  // taken from that size.
  auto label = [&](const std::string& text, int32_t x, int32_t y) {
    auto* l = new TLabelGadget(host);
    l->SetCaption(text);
    int32_t w, h;
    l->GetPreferredSize(w, h);
    l->SetBounds(x, y, w, h);
    l->SetParent(host);
    l->SetVisible(true);
  };
  // The editor's state is prepared before the controls exist, so they start out with it. Cell
  // [0][0] keeps its transform while the other three get different ones, none of them turned, and
  // the spacing is 10 percent both ways.
  Editor->Motif->SetFileName(MotifsFolder + "motif2.bmp");
  Editor->Motif->Items[0][1]->SetTransform(true, false, false);
  Editor->Motif->Items[1][0]->SetTransform(false, true, false);
  Editor->Motif->Items[1][1]->SetTransform(true, true, false);
  Editor->Motif->SetSpace(10, true, 10, true);
  Editor->Bump->SetFileName(BumpsFolder + "paper3.bmp");
  Editor->SetNibFileName(NibFilesFolder + "nib4.bmp");

  label("Nib picture", 20, 12);
  auto* nibs = Put(new TNibFileChooser(Form.get()), 20, 32, 48, 40);
  nibs->SetParent(host);
  label("Texture", 110, 12);
  auto* textures = Put(new TBumpChooser(Form.get()), 110, 32, 48, 40);
  textures->SetParent(host);
  label("Motif", 200, 12);
  auto* motifs = Put(new TMotifChooser(Form.get()), 200, 32, 48, 40);
  motifs->SetParent(host);
  label("Motif list", 290, 12);
  auto* list = Put(new TMotifList(Form.get()), 290, 32, 180, 40);
  list->SetParent(host);
  label("Layout", 20, 100);
  auto* layout = Put(new TMotifLayout(Form.get()), 20, 120, 138, 138);
  layout->SetParent(host);
  label("Preview", 200, 100);
  auto* preview = new TMotifPreview(host);
  preview->SetBounds(200, 120, 130, 130);
  preview->SetParent(host);
  preview->SetVisible(true);
  const char* names[4] = {"Offset across", "Offset down", "Space across", "Space down"};
  // The kind is both the index into names and the value given to SetKind, so the two orders must
  // agree. Rows are 34 apart: the labels start at y 120, 154, 188 and 222, each box 4 pixels
  // higher.
  for (uint8_t kind = 0; kind < 4; ++kind) {
    label(names[kind], 370, 120 + 34 * kind);
    auto* box = Put(new TMotifSettingsComboBox(Form.get()), 480, 116 + 34 * kind, 80, 24);
    box->SetParent(host);
    box->SetKind(kind);
  }
  Form->Show();
  Application->ProcessMessages();
  // The ticks are driven by hand, 40 in a row, so that the work hung on this timer does not have
  // to wait for real time to pass.
  for (int32_t i = 0; i < 40; ++i) Every->Tick(nullptr);

  // The variable is in whole seconds, so "3" holds for 3000 ms. Text that does not start with a
  // number gives 0, and the hold ends at once.
  const uint32_t hold = static_cast<uint32_t>(std::atoi(seconds)) * 1000;
  // The casts give the three choosers one common pointer type, which the conditional needs. Any
  // other name, "layout" included, leaves chooser null and is told apart further down.
  TPictureChooser* chooser = popup == "texture" ? static_cast<TPictureChooser*>(textures)
                             : popup == "motif" ? static_cast<TPictureChooser*>(motifs)
                             : popup == "nib"   ? static_cast<TPictureChooser*>(nibs)
                                                : nullptr;
  // Renders the grid's thumbnails once the popup is up.
  TLater render(300, [&] {
    for (int32_t i = 0; i < 40; ++i) Every->Tick(nullptr);
  });
  // Closing the popup is what lets the DropDown or Click call below return. The lambda holds
  // references to locals, so it must run before they go out of scope.
  TLater close(hold, [&] {
    if (chooser && chooser->Popup) chooser->Popup->ClosePopup();
    layout->Popup->ClosePopup();
  });
  // Both timers are started before the popup opens, since nothing after DropDown or Click waits:
  // the actions have to fire while that call is still running.
  render.Timer.SetEnabled(true);
  close.Timer.SetEnabled(true);
  if (chooser) {
    chooser->DropDown();
  } else if (popup == "layout") {
    layout->Gadgets[0][1]->Click();
  } else {
    // Without a popup there is no inner loop, so messages are pumped here until the time is up.
    // The 20 ms sleep keeps the loop from taking a whole processor core, and the steady clock
    // ignores changes of the system time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(hold);
    while (std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The order runs from users to used: the form with its controls, then the option boxes, then the
  // shared folders, associations and tool boxes, the last two in the reverse of their set-up
  // order.
  Form.reset();
  motifBox.reset();
  textureBox.reset();
  FinalizePictureFolders();
  FinalizeToolBoxAssociations();
  FinalizeToolBoxes();
}

}  // namespace
