// The tree view through synthetic mouse and keys: buttons expand and
// collapse (asking first), a press selects, the state image is told apart
// from the text, right-click selects only when asked, the arrow keys walk
// the rows, and deleting the selected node moves the selection on.
#include "platform/tree_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "platform/image_list.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"

namespace {

struct TTreeEvents {
  std::vector<std::string> Changes;
  bool AllowExpand = true;
  int ExpandingCount = 0;
  TTreeNode* PressedSelection = nullptr;
  void Changed(TObject*, TTreeNode* node) { Changes.push_back(node ? node->Text() : "(none)"); }
  void Expanding(TObject*, TTreeNode*, bool& allow) {
    ++ExpandingCount;
    allow = AllowExpand;
  }
  TTreeView* Tree = nullptr;
  void MouseDown(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    PressedSelection = Tree->Selected();
  }
};

class TreeViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 300);
    Images = new TImageList(Form.get());
    for (int i = 0; i < 3; ++i) Images->Add(nullptr, nullptr);
    Tree = new TTreeView(Form.get());
    Tree->SetBounds(0, 0, 200, 200);
    Tree->StateImages = Images;
    Tree->SetParent(Form.get());
    Events.Tree = Tree;
    Tree->OnChange = MakeMethod(&Events, &TTreeEvents::Changed);
    Tree->OnExpanding = MakeMethod(&Events, &TTreeEvents::Expanding);
    Tree->OnMouseDown = MakeMethod(&Events, &TTreeEvents::MouseDown);
    File = Tree->AddChild(nullptr, "File");
    Open = Tree->AddChild(File, "Open");
    Save = Tree->AddChild(File, "Save");
    Edit = Tree->AddChild(nullptr, "Edit");
    for (TTreeNode* n : {File, Open, Save, Edit}) n->SetStateIndex(1);
    Form->Show();
    Application->ProcessMessages();
  }
  // The middle of a node's row at X.
  TPoint At(TTreeNode* node, int32_t x) {
    TRect r = Tree->DisplayRect(node);
    return {x, (r.Top + r.Bottom) / 2};
  }
  void Press(TPoint p, TMouseButton button = mbLeft) {
    SendSyntheticMouse(Tree, smDown, p, button);
    SendSyntheticMouse(Tree, smUp, p, button);
  }
  int32_t TextX(TTreeNode* node) {
    return Tree->DisplayRect(node).Left + (node->Level() + 1) * Tree->Indent + 16 + 8;
  }
  std::unique_ptr<TForm> Form;
  TImageList* Images = nullptr;
  TTreeView* Tree = nullptr;
  TTreeEvents Events;
  TTreeNode *File, *Open, *Save, *Edit;
};

TEST_F(TreeViewTest, ButtonsExpandAndCollapseAndMayBeRefused) {
  EXPECT_TRUE(Tree->DisplayRect(Open).Bottom == 0);
  const TPoint button = At(File, 8);
  EXPECT_EQ(Tree->GetHitTestInfoAt(button.X, button.Y), htOnButton);
  Events.AllowExpand = false;
  Press(button);
  EXPECT_FALSE(File->Expanded());
  EXPECT_EQ(Events.ExpandingCount, 1);
  Events.AllowExpand = true;
  Press(button);
  EXPECT_TRUE(File->Expanded());
  EXPECT_EQ(Tree->GetNodeAt(50, At(Open, 50).Y), Open);
  EXPECT_EQ(Tree->GetNodeAt(50, At(Edit, 50).Y), Edit);
  // A press on a button does not select.
  EXPECT_TRUE(Events.Changes.empty());
  Press(button);
  EXPECT_FALSE(File->Expanded());
  EXPECT_EQ(Tree->GetNodeAt(50, At(Edit, 50).Y), Edit);
}

TEST_F(TreeViewTest, PressSelectsAfterTheHandlersSawTheOldSelection) {
  Press(At(Edit, TextX(Edit)));
  EXPECT_EQ(Tree->Selected(), Edit);
  EXPECT_EQ(Events.PressedSelection, nullptr);
  Press(At(File, TextX(File)));
  EXPECT_EQ(Events.PressedSelection, Edit);
  EXPECT_EQ(Events.Changes, (std::vector<std::string>{"Edit", "File"}));
  // The state image, the text and the space right of it are told apart.
  const TPoint state = At(Edit, Tree->Indent + 2 + 8);
  EXPECT_EQ(Tree->GetHitTestInfoAt(state.X, state.Y), htOnStateIcon);
  const TPoint text = At(Edit, TextX(Edit));
  EXPECT_EQ(Tree->GetHitTestInfoAt(text.X, text.Y), htOnLabel);
  const TPoint right = At(Edit, 190);
  EXPECT_EQ(Tree->GetHitTestInfoAt(right.X, right.Y), htOnRight);
  // Without row select, a press right of the text leaves the selection.
  Press(right);
  EXPECT_EQ(Tree->Selected(), File);
}

TEST_F(TreeViewTest, RightClickSelectsOnlyWhenAsked) {
  Press(At(Edit, TextX(Edit)), mbRight);
  EXPECT_EQ(Tree->Selected(), nullptr);
  Tree->RightClickSelect = true;
  Press(At(Edit, TextX(Edit)), mbRight);
  EXPECT_EQ(Tree->Selected(), Edit);
}

TEST_F(TreeViewTest, ArrowKeysWalkTheRowsAndOpenNodes) {
  Tree->SetFocus();
  Application->ProcessMessages();
  Tree->SetSelected(File);
  SendSyntheticKey(Tree, VK_RIGHT, "");
  EXPECT_TRUE(File->Expanded());
  SendSyntheticKey(Tree, VK_DOWN, "");
  SendSyntheticKey(Tree, VK_DOWN, "");
  EXPECT_EQ(Tree->Selected(), Save);
  SendSyntheticKey(Tree, VK_LEFT, "");
  EXPECT_EQ(Tree->Selected(), File);
  SendSyntheticKey(Tree, VK_LEFT, "");
  EXPECT_FALSE(File->Expanded());
  SendSyntheticKey(Tree, VK_END, "");
  EXPECT_EQ(Tree->Selected(), Edit);
}

TEST_F(TreeViewTest, DeletingAndSortingKeepTheSelectionSound) {
  Tree->SetSelected(Save);
  EXPECT_TRUE(File->Expanded());
  Tree->Delete(File);
  EXPECT_EQ(Tree->Selected(), Edit);
  EXPECT_EQ(Tree->RootCount(), 1);
  TTreeNode* b = Tree->AddChild(nullptr, "beta");
  Tree->AddChild(nullptr, "Alpha");
  Tree->AddChild(b, "z");
  Tree->AddChild(b, "Y");
  Tree->AlphaSort();
  std::vector<std::string> texts;
  for (TTreeNode* n : Tree->AllNodes()) texts.push_back(n->Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "beta", "Y", "z", "Edit"}));
  EXPECT_EQ(Tree->FindData(nullptr), Tree->Root(0));
  Tree->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Events.Changes.back(), "(none)");
}

TEST_F(TreeViewTest, TheScrollBarShowsWhileRowsDoNotFit) {
  EXPECT_EQ(Tree->ScrollBarRect(), TRect{});
  for (int i = 0; i < 40; ++i) Tree->AddChild(nullptr, "Row " + std::to_string(i));
  const TRect bar = Tree->ScrollBarRect();
  ASSERT_GT(bar.Width(), 0);
  const int32_t page = (Tree->Height() - 4) / Tree->RowHeight();
  const int32_t last = 42 - page;  // File stays closed: 42 rows
  // The arrows step one row; the track pages; the top clamps.
  Press({bar.Left + 4, bar.Bottom - 4});
  EXPECT_EQ(Tree->TopRow(), 1);
  Press({bar.Left + 4, bar.Top + 4});
  Press({bar.Left + 4, bar.Top + 4});
  EXPECT_EQ(Tree->TopRow(), 0);
  Press({bar.Left + 4, bar.Bottom - 20});
  EXPECT_EQ(Tree->TopRow(), page);
  // Dragging the thumb to the end shows the last rows; nothing got selected.
  Tree->SetTopRow(0);
  SendSyntheticMouse(Tree, smDown, {bar.Left + 4, bar.Top + 20}, mbLeft);
  SendSyntheticMouse(Tree, smMove, {bar.Left + 4, bar.Bottom + 100}, mbLeft);
  SendSyntheticMouse(Tree, smUp, {bar.Left + 4, bar.Bottom + 100}, mbLeft);
  EXPECT_EQ(Tree->TopRow(), last);
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->GetHitTestInfoAt(bar.Left + 4, 40), htNowhere);
  // Selecting a row out of sight scrolls it into view.
  Tree->SetSelected(File);
  EXPECT_EQ(Tree->TopRow(), 0);
}

}  // namespace
