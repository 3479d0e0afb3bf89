// The Commands page with the program's command set: a short-cut that
// another command holds, answered Yes, No and Cancel; one the command has
// already moving to the end; clicking state images switching a category on
// and off (fixed commands staying on); and the short-cut buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer_fixture.h"
#include "platform/owner_drawn_list_box.h"
#include "widgets/command.h"
#include "widgets/short_cuts.h"

namespace {

using namespace designer_test;

TCommand* FindCommand(const std::string& id) {
  for (int32_t i = 0; i < CommandList->Count(); ++i)
    if (CommandList->Items(i)->Id == id) return CommandList->Items(i);
  return nullptr;
}

std::vector<TShortCut> CodesOf(const TCommand* command) {
  std::vector<TShortCut> codes;
  for (int32_t i = 0; i < command->ShortCuts->Count(); ++i) codes.push_back(command->ShortCuts->Items(i));
  return codes;
}

constexpr TShortCut CtrlN = scCtrl | 'N';

class DesignerCommandsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    New = FindCommand("File|New");
    Open = FindCommand("File|Open");
    ASSERT_TRUE(New && Open);
    // Ctrl+N belongs to "File|New" alone.
    for (int32_t i = 0; i < CommandList->Count(); ++i) CommandList->Items(i)->ShortCuts->Remove(CtrlN);
    New->ShortCuts->Add(CtrlN);
    ShowDialog();
    Form->PageControl->SetActivePage(Form->CommandsTabSheet);
  }
  void SelectCommand(TCommand* command) {
    Form->CommandsTreeView->SetSelected(Form->CommandsTreeView->FindData(command));
  }
  // Runs Add with the capture dialog answered by Ctrl+Key.
  void AddShortCut(char key) {
    Later.Post([key] {
      ASSERT_NE(ShortCutForm, nullptr);
      SendSyntheticKey(ShortCutForm, uint16_t(key), std::string(1, char(key - 'A' + 1)), true);
    });
    Form->ShortCutAddButton->Click();
  }
  TCommand* New = nullptr;
  TCommand* Open = nullptr;
};

TEST_F(DesignerCommandsTest, AShortCutHeldElsewhereIsTakenOnlyOnYes) {
  SelectCommand(Open);
  EXPECT_TRUE(Form->ShortCutAddButton->Enabled());
  EXPECT_FALSE(Form->ShortCutRemoveButton->Enabled());
  const std::vector<TShortCut> openBefore = CodesOf(Open);

  // Cancel: nothing added, nothing taken.
  Messages.Answers = {mrCancel};
  AddShortCut('N');
  ASSERT_EQ(Messages.Asked.size(), 1u);
  EXPECT_NE(Messages.Asked[0].Text.find("'File | New'"), std::string::npos) << Messages.Asked[0].Text;
  EXPECT_EQ(CodesOf(Open), openBefore);
  EXPECT_EQ(CodesOf(New), (std::vector<TShortCut>{CtrlN}));

  // No: both keep it.
  Messages.Answers = {mrNo};
  AddShortCut('N');
  EXPECT_EQ(Messages.Asked.size(), 2u);
  EXPECT_EQ(CodesOf(Open).back(), CtrlN);
  EXPECT_EQ(New->ShortCuts->IndexOf(CtrlN), 0);
  EXPECT_EQ(Form->ShortCutsListBox->Items().back(), ShortCutToDisplayText(CtrlN));

  // Yes (asked once more, as New still has it): it moves.
  Open->ShortCuts->Remove(CtrlN);
  Messages.Answers = {mrYes};
  AddShortCut('N');
  EXPECT_EQ(Messages.Asked.size(), 3u);
  EXPECT_EQ(New->ShortCuts->IndexOf(CtrlN), -1);
  EXPECT_EQ(CodesOf(Open).back(), CtrlN);
}

TEST_F(DesignerCommandsTest, OwnShortCutMovesToTheEndAndRemoveTakesTheSelectedOne) {
  SelectCommand(Open);
  Open->ShortCuts->Add(scCtrl | 'K');
  Open->ShortCuts->Add(scCtrl | 'L');
  Open->Changed(ccShortCuts);
  AddShortCut('K');
  EXPECT_TRUE(Messages.Asked.empty());
  const std::vector<TShortCut> codes = CodesOf(Open);
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], TShortCut(scCtrl | 'L'));
  EXPECT_EQ(codes.back(), TShortCut(scCtrl | 'K'));
  // The list follows; a click on a row enables Remove, which takes it.
  ASSERT_EQ(Form->ShortCutsListBox->Count(), int32_t(codes.size()));
  const TRect last = Form->ShortCutsListBox->ItemRect(Form->ShortCutsListBox->Count() - 1);
  ClickAt(Form->ShortCutsListBox, {last.Left + 4, (last.Top + last.Bottom) / 2});
  EXPECT_TRUE(Form->ShortCutRemoveButton->Enabled());
  Form->ShortCutRemoveButton->Click();
  EXPECT_EQ(Open->ShortCuts->IndexOf(scCtrl | 'K'), -1);
  EXPECT_EQ(Form->ShortCutsListBox->Count(), int32_t(codes.size()) - 1);
}

TEST_F(DesignerCommandsTest, StateImagesSwitchACategoryWithFixedCommandsStayingOn) {
  TTreeView* tree = Form->CommandsTreeView;
  TTreeNode* category = tree->FindData(New)->Parent();
  ASSERT_NE(category, nullptr);
  ASSERT_EQ(category->Parent(), nullptr);
  Open->SetFixed(true);
  New->SwitchOff();
  // Some on, some off: mixed.
  EXPECT_EQ(category->StateIndex(), 2);
  EXPECT_EQ(tree->FindData(Open)->StateIndex(), 4);
  EXPECT_EQ(tree->FindData(New)->StateIndex(), 1);
  const TPoint state = RowPoint(tree, category, 2 + tree->Indent + 2 + 8);
  ASSERT_EQ(tree->GetHitTestInfoAt(state.X, state.Y), htOnStateIcon);
  // Mixed: all on.
  ClickAt(tree, state);
  EXPECT_TRUE(New->IsOn());
  EXPECT_EQ(category->StateIndex(), 3);
  // On: all off but the fixed one.
  ClickAt(tree, state);
  EXPECT_FALSE(New->IsOn());
  EXPECT_TRUE(Open->IsOn());
  EXPECT_EQ(category->StateIndex(), 2);
  EXPECT_EQ(tree->FindData(New)->StateIndex(), 1);
  // Counted without the fixed one the category is off: on again.
  ClickAt(tree, state);
  EXPECT_TRUE(New->IsOn());
  // A click on a text only selects.
  const TPoint text = RowPoint(tree, category, 60);
  ClickAt(tree, text);
  EXPECT_TRUE(New->IsOn());
  EXPECT_EQ(tree->Selected(), category);
  EXPECT_FALSE(Form->ShortCutAddButton->Enabled());
}

}  // namespace
