// The shipped layouts at their first-start window size: with the text tool
// chosen and the stamps shown, every box a border dock shows lies whole
// inside its dock and the dock inside the main window. A box the layout
// anchors past its column's end runs off it, out of the user's sight.
// The buttons that switch the paper texture and the motif on work there
// too, showing the boxes to choose them in, and the motif's preview opens
// on whole tiles: its tiling is centred, so a preview stretched down its
// column would cut the top row.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "brushes/editor.h"
#include "brushes/motif.h"
#include "brushes/paper_texture.h"
#include "configuration_fixture.h"
#include "controls/motif_preview.h"
#include "foundation/geometry.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_consts.h"
#include "raster/pixels.h"
#include "shell/commands.h"
#include "shell/configuration.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/dock_item.h"
#include "widgets/dock_thing.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_registry.h"

namespace {

using configuration_test::ConfigurationTest;

bool Contains(const TRect& outer, const TRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ") - (" + std::to_string(r.Right) +
         ", " + std::to_string(r.Bottom) + ")";
}

class FirstStartLayoutTest : public ConfigurationTest {
 protected:
  // Every box shown in a border dock lies inside the dock, every dock inside
  // the main window.
  void ExpectBoxesWhole() {
    Application->ProcessMessages();
    const TRect window = ScreenBoundsOf(Form);
    for (TBorderDock* dock : {Form->TopDock, Form->LeftDock, Form->RightDock, Form->BottomDock}) {
      const TRect column = ScreenBoundsOf(dock);
      if (dock->Visible()) {
        EXPECT_TRUE(Contains(window, column)) << RectText(column) << " in " << RectText(window);
      }
      for (TDockItem* item : dock->Items) {
        auto* box = dynamic_cast<TToolBox*>(item->Control);
        if (!box || !box->IsShown) continue;
        const TRect r = ScreenBoundsOf(box);
        EXPECT_TRUE(Contains(column, r))
            << box->Caption() << " " << RectText(r) << " in " << RectText(column);
      }
    }
  }

  // The first preview found among the box's controls.
  static TMotifPreview* FindPreview(TWinControl* parent) {
    for (int32_t i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      if (auto* preview = dynamic_cast<TMotifPreview*>(c)) return preview;
      if (auto* inner = dynamic_cast<TWinControl*>(c))
        if (TMotifPreview* preview = FindPreview(inner)) return preview;
    }
    return nullptr;
  }

  // The centred tiling starts a row of tiles at the inner top (inside the
  // one-pixel frame) and a column at the inner left.
  static void ExpectWholeTiles() {
    TToolBox* box = ToolBoxes->GetBox(ToolBoxes->IndexOfCaption("Motif"));
    TMotifPreview* preview = FindPreview(box);
    ASSERT_NE(preview, nullptr);
    TPixels* motif = Editor->Motif->GetPicture();
    ASSERT_NE(motif, nullptr);
    const int32_t w = motif->Width, h = motif->Height;
    EXPECT_EQ((preview->Height() / 2 - 1) % h, 0) << "preview " << preview->Height() << " high, tiles " << h;
    EXPECT_EQ((preview->Width() / 2 - 1) % w, 0) << "preview " << preview->Width() << " wide, tiles " << w;
  }

  static bool Shown(const char* caption) {
    const int32_t index = ToolBoxes->IndexOfCaption(caption);
    return index >= 0 && ToolBoxes->GetBox(index)->IsShown;
  }
};

TEST_F(FirstStartLayoutTest, EveryBoxShowsWholeWithEachToolAtEveryLevel) {
  for (const char* name : {"Pictavo.cfg", "Simple.cfg", "Junior.cfg", "Advanced.cfg"}) {
    SCOPED_TRACE(name);
    LoadConfiguration(Form, std::string(TestSourceDir()) + "/resources/config/" + name, true);
    Form->SetBounds(80, 60, 1120, 680);
    Form->Show();
    {
      SCOPED_TRACE("first start");
      ExpectBoxesWhole();
    }
    {
      SCOPED_TRACE("text tool");
      CommandSet->ShapeText->Execute(nullptr);
      ASSERT_TRUE(Shown("Text"));
      ExpectBoxesWhole();
    }
    if (ToolBoxes->IndexOfCaption("Stamps") >= 0) {
      SCOPED_TRACE("text tool and stamps");
      StampsAssociation->ShowBoxes(0);
      ASSERT_TRUE(Shown("Stamps"));
      ExpectBoxesWhole();
    }
    {
      SCOPED_TRACE("back to drawing");
      CommandSet->ShapeText->Execute(nullptr);
      ASSERT_FALSE(Shown("Text"));
      ExpectBoxesWhole();
    }
  }
}

// Where a layout has the buttons that switch the paper texture and the
// motif on, they work from the first start: each lays a shipped picture under
// the brush and shows the box to choose another in, whole beside the others,
// and a second press switches it off and hides the box again.
TEST_F(FirstStartLayoutTest, TheTextureAndMotifButtonsWorkFromTheFirstStart) {
  struct TSwitch {
    const char* ButtonId;
    TCommand* TCommands::*Command;
    const char* Box;
    std::string (*FileName)();
  };
  const TSwitch switches[] = {
      {"Paint|Bump", &TCommands::BumpBump, "Paper texture", [] { return Editor->Bump->FileName; }},
      {"Paint|Motif", &TCommands::MotifMotif, "Motif", [] { return Editor->Motif->FileName; }},
  };
  // The pictures the build renders, as the program finds them beside itself.
  struct TFoldersScope {
    std::string Bumps = BumpsFolder, Motifs = MotifsFolder;
    TFoldersScope() {
      BumpsFolder = std::string(TestBinaryDir()) + "/" + txtTexturesFolder;
      MotifsFolder = std::string(TestBinaryDir()) + "/" + txtMotifsFolder;
    }
    ~TFoldersScope() { BumpsFolder = Bumps, MotifsFolder = Motifs; }
  } folders;
  for (const char* name : {"Pictavo.cfg", "Simple.cfg", "Junior.cfg", "Advanced.cfg"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(TestSourceDir()) + "/resources/config/" + name;
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LoadConfiguration(Form, path, true);
    Form->SetBounds(80, 60, 1120, 680);
    Form->Show();
    for (const TSwitch& s : switches) {
      if (text.find(std::string("FactoryId = ") + s.ButtonId + "\n") == std::string::npos) continue;
      SCOPED_TRACE(s.Box);
      TCommand* command = CommandSet->*s.Command;
      command->Update();
      ASSERT_TRUE(command->Enabled());
      command->Execute(nullptr);
      EXPECT_FALSE(ResolvePath(s.FileName()).empty()) << s.FileName();
      EXPECT_TRUE(Shown(s.Box));
      ExpectBoxesWhole();
    }
    if (Shown("Motif")) ExpectWholeTiles();
    for (const TSwitch& s : switches) {
      if (text.find(std::string("FactoryId = ") + s.ButtonId + "\n") == std::string::npos) continue;
      SCOPED_TRACE(s.Box);
      (CommandSet->*s.Command)->Execute(nullptr);
      EXPECT_TRUE(s.FileName().empty());
      EXPECT_FALSE(Shown(s.Box));
    }
  }
}

}  // namespace
