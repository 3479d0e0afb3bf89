// The paper properties dialog held on a real display for screenshots: alone,
// with its style list open, with the colour chooser open under the colour
// button, and showing a style whose picture name is spelt with "\". Runs
// only when PICTAVO_DIALOG_SHOT_FOLDER is set (and DISPLAY names an X
// server); ImageMagick's import captures the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "controls/color_button.h"
#include "controls/color_chooser.h"
#include "foundation/program_paths.h"
#include "paper_fixture.h"

namespace {

using namespace paper_test;

class PaperDialogShot : public PaperTest {
 protected:
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  void Capture(const std::string& name) {
    Settle();
    const std::string command =
        "import -display \"$DISPLAY\" -window root \"" + Folder + "/" + name + ".png\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string Folder;
};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_PaperDialogShot = PaperDialogShot;

TEST_F(DISABLED_PaperDialogShot, TheDialogWithItsStyleListAndColourChooser) {
  const char* folder = std::getenv("PICTAVO_DIALOG_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_DIALOG_SHOT_FOLDER to capture the dialog";
  Folder = folder;
  const auto graphic = Pattern(48, 32);
  Preset(842, 595);
  Form->PaperColor = 0xE0F0FF;
  Form->Layout = plFit;
  Form->LayoutGraphic = graphic.get();
  dialog_test::TLater inChooser;
  Later.Post([&] {
    Capture("paper_properties");
    Form->StyleLookupComboBox->SetDroppedDown(true);
    Capture("paper_properties_styles");
    Form->StyleLookupComboBox->SetDroppedDown(false);
    inChooser.Post([&] {
      Capture("paper_properties_color_chooser");
      Form->ColorChooser->ClosePopup();
    });
    Press(Form->ColorButton);
    Form->CancelButton->Click();
  });
  Form->Execute();
}

// The style's picture shows on the layout button.
TEST_F(DISABLED_PaperDialogShot, AStyleWhosePictureNameIsSpeltWithBackslashes) {
  const char* folder = std::getenv("PICTAVO_DIALOG_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_DIALOG_SHOT_FOLDER to capture the dialog";
  Folder = folder;
  const std::string file = (Dir / "paper.pvx").string();
  WritePicture(file, *Pattern(48, 32));
  std::string spelt = MakeRelativePath(file);
  std::replace(spelt.begin(), spelt.end(), '/', '\\');
  ResetPaperStyles();
  const int32_t row = StorePaperStyle({"Spelt with backslashes", 96, 64, 0xE0F0FF, uint8_t(plTile), spelt});
  Form->FillStyleList();
  Preset(842, 595);
  Later.Post([&] {
    Form->StyleLookupComboBox->SetItemIndex(row);
    Form->StyleLookupComboBoxChange(Form->StyleLookupComboBox);
    Capture("paper_style_backslash_name");
    Form->CancelButton->Click();
  });
  Form->Execute();
  ResetPaperStyles();
}

}  // namespace
