/*
 * Starts the program's units and main form, then checks how changes to documents, commands and
 * brushes reach what depends on them. The fixture puts its own counter on the save command's
 * update handler, so a test can tell how often the commands were refreshed. The tests act on the
 * program's global objects and read the results from other globals, so the order of steps within
 * each test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_nibs.h"
#include "brushes/effect_painters.h"
#include "brushes/file_nib.h"
#include "brushes/medium_painters.h"
#include "brushes/textured_nibs.h"
#include "document/document_changes.h"
#include "document/document_list.h"
#include "document/images.h"
#include "foundation/command_line.h"
#include "platform/forms.h"
#include "running_program.h"
#include "shell/commands.h"
#include "shell/global_menu.h"
#include "shell/main_form.h"
#include "widgets/command.h"

namespace {

namespace fs = std::filesystem;

class MainFormChangesTest : public shell_test::RunningProgramTest {
 public:
  void Updated(TCommand*) { ++Updates; }

 protected:
  MainFormChangesTest() : RunningProgramTest("form_changes") {}

  void SetUp() override {
    // A failure here ends SetUp before the form is made, and the test body does not run.
    ASSERT_TRUE(StartUnits());
    Form = StartMainForm();
    CommandSet->FileSave->OnUpdate =
        MakeMethod(static_cast<MainFormChangesTest*>(this), &MainFormChangesTest::Updated);
  }
  int Updates = 0;
};

TEST_F(MainFormChangesTest, DocumentChangesInsideABracketRefreshTheCommandsOnceAtItsEnd) {
  Images->NewImage(1, true, true, nfDefault);
  EXPECT_GE(Updates, 1);
  // Drops the refreshes from start-up and the first picture, so that the two pictures below must
  // account for exactly one.
  Updates = 0;
  Images->Changes->BeginUpdate();
  Images->NewImage(2, true, true, nfDefault);
  Images->NewImage(3, true, true, nfDefault);
  EXPECT_EQ(Updates, 0);
  Images->Changes->EndUpdate();
  EXPECT_EQ(Updates, 1);
}

TEST_F(MainFormChangesTest, ASwitchedOffCommandLeavesTheMainMenu) {
  // Position 2 depends on the menu's order; the assertion stops the test if another command's
  // entry stands there.
  TMenuItem* save = GlobalMenu->FileMenu->Items(2);
  ASSERT_EQ(static_cast<TCommandMenuItem*>(save)->Command, CommandSet->FileSave);
  EXPECT_TRUE(save->Visible);
  CommandSet->FileSave->SwitchOff();
  EXPECT_FALSE(save->Visible);
  CommandSet->FileSave->SwitchOn();
  EXPECT_TRUE(save->Visible);
  // The main form handed the re-use entries to the command set.
  EXPECT_EQ(CommandSet->SplineReUseMenuItem, GlobalMenu->SplineReUseItem);
}

TEST_F(MainFormChangesTest, TheEffectBrushesStateFollowsPainterNibAndSize) {
  Editor->SetPainter(EffectSmearPainter);
  EXPECT_TRUE(EffectBrushState.IsEffect);
  Editor->SetNib(EffectSmearNibs->GetNib(nkSquare));
  EXPECT_EQ(EffectBrushState.NibKind, nkSquare);
  EXPECT_FALSE(EffectBrushState.IsNibKind[nkRound]);
  EXPECT_TRUE(EffectBrushState.IsNibKind[nkSquare]);
  // This nib comes from the draw set although the smear painter was set last: the flags follow the
  // nib's kind, and the former kind's flag is cleared.
  Editor->SetNib(EffectDrawNibs->GetNib(nkRandom));
  EXPECT_FALSE(EffectBrushState.IsNibKind[nkSquare]);
  EXPECT_TRUE(EffectBrushState.IsNibKind[nkRandom]);
  Editor->SetPainter(PencilPainter);
  EXPECT_FALSE(EffectBrushState.IsEffect);

  // The picture nib, while current, resizes the current medium's nib too.
  Editor->SetNib(FileNib);
  FileNib->SetSize(17);
  EXPECT_EQ(PencilNib->Size, 17);
  // Any other pen nib's size is the picture nib's next size.
  Editor->SetNib(PencilNib);
  // The picture nib is no longer current, yet goes from 17 to 9.
  PencilNib->SetSize(9);
  EXPECT_EQ(FileNib->Size, 9);
}

}  // namespace
