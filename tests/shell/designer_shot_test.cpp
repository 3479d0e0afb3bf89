// The Customize dialog over the main window in design mode, one screenshot
// per page. Runs only when PICTAVO_DESIGNER_SHOT_FOLDER is set (and DISPLAY
// names an X server): each page is captured there with ImageMagick's import.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dialog_fixture.h"
#include "foundation/program_paths.h"
#include "foundation/standard_folders.h"
#include "foundation/texts/txt_factories.h"
#include "platform/owner_drawn_list_box.h"
#include "shell/commands.h"
#include "shell/designer_form.h"
#include "shell/main_form.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/button_factories.h"
#include "widgets/command.h"
#include "widgets/dock_item.h"
#include "widgets/factory.h"
#include "widgets/separator_factories.h"
#include "widgets/separators.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_factory.h"
#include "widgets/tool_box_registry.h"

namespace {

using namespace dialog_test;

// Sets up on top of the started units. Folder stays empty until the test fills it from the
// environment, and Capture writes into it, so it has to be set before the first capture.
class DesignerShot : public DialogTest {
 protected:
  void TearDown() override {
    // The main form goes first, while the units it uses still run, since the base TearDown
    // finalizes them. A skipped run never makes the form, hence the check.
    if (MainForm) delete MainForm;
    DialogTest::TearDown();
  }
  // Handles messages 20 times with 25 ms between, so at least half a second passes. The pauses
  // give the X server time to send exposures and show the result, which a single pass could miss.
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  void Capture(const std::string& name) {
    Settle();
    // The shell started by std::system expands $DISPLAY. The whole root window is taken, so
    // floating boxes outside the main form are in the picture too.
    std::string command = "import -display \"$DISPLAY\" -window root \"" + Folder + "/" + name + ".png\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // Adds a new control to the right of the box's last one, as a drop at that place would. With the
  // last item's AroundRect ending at 50, the drop point is client (52, 2); in an empty box it is
  // (2, 2). InsertControl takes screen coordinates, hence the conversion.
  static TControl* Put(TToolBox* box, TFactory* factory) {
    TControl* control = factory->CreateControl();
    TRect last = box->Count() ? box->GetItem(box->Count() - 1)->AroundRect : TRect{};
    const TPoint at = box->ClientToScreen({last.Right + 2, 2});
    box->InsertControl(control, factory, at,
                       TRect{at.X, at.Y, at.X + control->Width(), at.Y + control->Height()});
    return control;
  }
  std::string Folder;
};

// Ids are compared exactly, letter case included; null means no command has the id.
TCommand* FindCommand(const std::string& id) {
  for (int32_t i = 0; i < CommandList->Count(); ++i)
    if (CommandList->Items(i)->Id == id) return CommandList->Items(i);
  return nullptr;
}

// A screen aid that scripts/screen_shots.sh runs and checks; the test run leaves it out.
using DISABLED_DesignerShot = DesignerShot;

TEST_F(DISABLED_DesignerShot, EveryPageOverTheMainWindow) {
  const char* folder = std::getenv("PICTAVO_DESIGNER_SHOT_FOLDER");
  if (!folder) GTEST_SKIP() << "set PICTAVO_DESIGNER_SHOT_FOLDER to capture the Customize dialog";
  Folder = folder;
  // The rendered pictures lie in the build folder, not beside the tests.
  ImagesFolder = std::string(TestBinaryDir()) + "/Images/";
  // Two shipped configurations and fifteen of the user's, more than the list shows.
  const std::string root = std::string("/tmp/pictavo-designer-shot-") + std::to_string(getpid()) + "/";
  // Kept because the first page points both folders at the made-up tree; they are put back after
  // its capture.
  const std::string savedExe = ExeFolder, savedConfig = ConfigFolder;
  std::filesystem::create_directories(root + "Config");
  std::filesystem::create_directories(root + "user");
  for (const char* name : {"Config/Default.cfg", "Config/Junior.cfg", "user/Mine.cfg", "user/Layout 2.cfg"})
    std::ofstream(root + name) << "[Main]\n";
  // Layout 3 to Layout 15 are 13 files, which with Mine and Layout 2 make the fifteen.
  for (int i = 3; i <= 15; ++i)
    std::ofstream(root + "user/Layout " + std::to_string(i) + ".cfg") << "[Main]\n";
  TMainForm* form = nullptr;
  Application->CreateForm(form);
  form->HandleNeeded();
  form->SetBounds(40, 40, 900, 640);
  form->CompleteStartup();
  form->Show();
  // A few of the registered components to arrange.
  TFactory* open = FactoryList->FindById("File|Open");
  TFactory* save = FactoryList->FindById("File|Save");
  TFactory* label = FactoryList->FindById("Label");
  TFactory* line = FactoryList->FindById("SeparatorVert");
  // Put calls CreateControl on the factory it gets, so an id that is not registered has to stop
  // the test here.
  ASSERT_TRUE(open && save && label && line);
  CreateDesignerFormForMainForm();
  DesignerForm->FillComponentsTree();
  ToolBoxes->SetDesignMode(true);
  Settle();
  // One bar docked at the top, one floating, and a tool window.
  DesignerForm->ToolBarNewButton->Click();
  // A new box is registered last, so the highest index is the one just made.
  TToolBox* top = ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1);
  for (TFactory* f : {open, save, line}) Put(top, f);
  // The dock's top left corner on the screen; the bar is dropped there at its present size.
  const TPoint dockAt = form->TopDock->ClientToScreen({0, 0});
  static_cast<TDock*>(form->TopDock)
      ->InsertControl(top, top->Factory, dockAt,
                      TRect{dockAt.X, dockAt.Y, dockAt.X + top->Width(), dockAt.Y + top->Height()});
  DesignerForm->ToolBarNewButton->Click();
  Put(ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1), open);
  DesignerForm->ToolWindowNewButton->Click();
  Put(ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1), label);
  DesignerForm->RefreshAll();
  // Pages and picture names are paired by index, so both arrays must keep the same order and
  // length.
  TTabSheet* sheets[] = {DesignerForm->ConfigurationsTabSheet, DesignerForm->CommandsTabSheet,
                         DesignerForm->ControlTabSheet, DesignerForm->WindowsTabSheet,
                         DesignerForm->OtherTabSheet};
  const char* names[] = {"customize_configurations", "customize_commands", "customize_components",
                         "customize_windows", "customize_other"};
  for (int i = 0; i < 5; ++i) {
    DesignerForm->PageControl->SetActivePage(sheets[i]);
    if (i == 0) {
      // Switched only now, after the main form has started with the real folders, and before
      // FillConfigurations lists the files.
      ExeFolder = root, ConfigFolder = root + "user/";
      DesignerForm->FillConfigurations();
      // The shipped rows at the top, then a row far down: the list scrolled.
      DesignerForm->ConfigurationListBox->SetItemIndex(2);
      DesignerForm->UpdateConfigurationButtons();
      // An extra picture: this page is captured here and again below, so five pages give six
      // files.
      Capture("customize_configurations_top");
      DesignerForm->ConfigurationListBox->SetItemIndex(DesignerForm->ConfigurationListBox->Count() - 3);
      DesignerForm->UpdateConfigurationButtons();
    }
    if (i == 1) {
      TTreeNode* node = DesignerForm->CommandsTreeView->FindData(FindCommand("File|New"));
      DesignerForm->CommandsTreeView->SetSelected(node);
    }
    if (i == 2) DesignerForm->ControlsTreeView->SetSelected(DesignerForm->ControlsTreeView->FindData(label));
    // An empty tree has no Root(0) to expand.
    if (i == 3 && DesignerForm->WindowsTreeView->RootCount())
      DesignerForm->WindowsTreeView->Root(0)->Expand();
    Capture(names[i]);
    ExeFolder = savedExe, ConfigFolder = savedConfig;
  }
  std::filesystem::remove_all(root);
  // Leaving design mode also hides the dialog; settling handles the messages this causes before
  // TearDown deletes the main form.
  ToolBoxes->SetDesignMode(false);
  Settle();
}

}  // namespace
