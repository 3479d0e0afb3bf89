// The dialogs held on a real display for a screenshot of each. Runs only
// when PICTAVO_DIALOG_SHOT_FOLDER is set (and DISPLAY names an X server):
// every dialog is captured there with ImageMagick's import.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "dialog_fixture.h"
#include "shell/generate_form.h"
#include "shell/hot_spot_form.h"
#include "shell/tool_box_properties_form.h"
#include "shell/transform_form.h"

namespace {

using namespace dialog_test;

class DialogShot : public DialogTest {
 protected:
  // Runs Form's Execute, captures the screen once it is shown, cancels.
  template <typename TDialog>
  void Capture(TDialog* form, TButton* cancel, const std::string& name) {
    Later.Post([&] {
      for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
      std::string command = "import -display \"$DISPLAY\" -window root \"" + Folder + "/" + name + ".png\"";
      EXPECT_EQ(std::system(command.c_str()), 0);
      cancel->Click();
    });
    form->Execute();
  }
  std::string Folder;
};

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_DialogShot = DialogShot;

TEST_F(DISABLED_DialogShot, EveryDialogOnTheScreen) {
  const char* folder = std::getenv("PICTAVO_DIALOG_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_DIALOG_SHOT_FOLDER to capture the dialogs";
  Folder = folder;
  {
    THotSpotForm form(nullptr);
    form.HotSpotX = 16, form.IsXSet = true;
    Capture(&form, form.CancelButton, "hot_spot");
  }
  {
    TGenerateForm form(nullptr);
    form.SourceWidth = 32, form.SourceHeight = 32, form.IsFirstLargest = true;
    Capture(&form, form.CancelButton, "generate");
  }
  {
    TTransformForm form(nullptr);
    form.SourceWidth = 640, form.SourceHeight = 480, form.IsFirstLargest = true;
    form.ResizeWidth = 320, form.IsWidthPercent = false;
    Capture(&form, form.CancelButton, "transform");
  }
  {
    TToolBoxPropertiesForm form(nullptr);
    form.IsToolWindow = true, form.BoxCaption = "Colours", form.TitleAlign = 1, form.IsVisible = true;
    Capture(&form, form.CancelButton, "tool_box_properties");
  }
}

}  // namespace
