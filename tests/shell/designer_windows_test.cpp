// The Bars and windows page: new tool bars and windows numbered with the
// lowest free number, deleting a box only after a Yes and a control without
// a question, box captions unique in any letter case, the tree of boxes and
// their controls, and the properties dialog keeping the size locks of tool
// bars fixed while a tool window's are stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer_fixture.h"
#include "shell/tool_box_properties_form.h"
#include "widgets/gadgets.h"
#include "widgets/widget_factories.h"

namespace {

using namespace designer_test;

class TPlainGadget : public TGadget {
 public:
  explicit TPlainGadget(TComponent* owner) : TGadget(owner) { SetBounds(0, 0, 24, 22); }
  static const TControlClass Class;
};
constinit const TControlClass TPlainGadget::Class{"TPlainGadget", &TGadget::Class, NewControl<TPlainGadget>};

class TPlainGadgetFactory : public TGadgetFactory {
 public:
  TPlainGadgetFactory() : TGadgetFactory(nullptr, "Test|Plain", "Plain", {}, {}) {
    SetControlClass(&TPlainGadget::Class);
  }
};

class DesignerWindowsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    ShowDialog();
    Form->PageControl->SetActivePage(Form->WindowsTabSheet);
  }
  TTreeNode* NodeOf(TComponent* component) { return Form->WindowsTreeView->FindData(component); }
};

TEST_F(DesignerWindowsTest, NewBarsTakeTheLowestFreeNumber) {
  for (int i = 0; i < 3; ++i) NewToolBar();
  EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"Tool bar 1", "Tool bar 2", "Tool bar 3"}));
  TToolBox* second = ToolBoxes->GetBox(1);
  EXPECT_TRUE(second->Visible());
  EXPECT_TRUE(second->IsFloating());
  // The tree lists them sorted, a tool bar with its image; the new one selected.
  ASSERT_EQ(Form->WindowsTreeView->RootCount(), 3);
  EXPECT_EQ(Form->WindowsTreeView->Root(1)->Text(), "Tool bar 2");
  EXPECT_EQ(Form->WindowsTreeView->Root(1)->StateIndex(), 1);
  EXPECT_EQ(Form->WindowsTreeView->Selected(), NodeOf(ToolBoxes->GetBox(2)));
  EXPECT_TRUE(Form->WindowProperties->Enabled());

  // Delete asks: Cancel and No keep the box, Yes frees it.
  Form->WindowsTreeView->SetSelected(NodeOf(second));
  Messages.Answers = {mrCancel, mrNo, mrYes};
  for (int i = 0; i < 3; ++i) Form->WindowDeleteButton->Click();
  EXPECT_NE(Messages.Asked[0].Text.find("Tool bar 2"), std::string::npos);
  EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"Tool bar 1", "Tool bar 3"}));
  EXPECT_EQ(NodeOf(second), nullptr);
  NewToolBar();
  EXPECT_EQ(BoxCaptions().back(), "Tool bar 2");

  // Tool windows count on their own.
  Form->ToolWindowNewButton->Click();
  EXPECT_EQ(BoxCaptions().back(), "Tool window 1");
  EXPECT_EQ(NodeOf(ToolBoxes->GetBox(3))->StateIndex(), 2);
  EXPECT_EQ(ToolBoxes->GetBox(3)->Width(), 128);
}

TEST_F(DesignerWindowsTest, CaptionsAreUniqueInAnyLetterCase) {
  NewToolBar();
  EXPECT_FALSE(Form->IsUniqueBoxCaption("Tool bar 1"));
  EXPECT_FALSE(Form->IsUniqueBoxCaption("TOOL BAR 1"));
  EXPECT_TRUE(Form->IsUniqueBoxCaption("Tool bar 10"));
  // A box named like the next candidate is skipped.
  ToolBoxes->GetBox(0)->SetCaption("tool BAR 2");
  NewToolBar();
  NewToolBar();
  EXPECT_EQ(BoxCaptions(), (std::vector<std::string>{"tool BAR 2", "Tool bar 1", "Tool bar 3"}));
}

TEST_F(DesignerWindowsTest, ControlsAreListedAndDeletedWithoutAQuestion) {
  TToolBox* bar = NewToolBar();
  auto* factory = new TPlainGadgetFactory();
  TControl* gadget = factory->CreateControl();
  const TPoint at = bar->ClientToScreen({0, 0});
  ASSERT_TRUE(bar->InsertControl(gadget, factory, at, TRect{at.X, at.Y, at.X + 24, at.Y + 22}));
  TTreeNode* node = NodeOf(gadget);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Text(), "Plain");
  EXPECT_EQ(node->Parent(), NodeOf(bar));
  Form->WindowsTreeView->SetSelected(node);
  EXPECT_TRUE(Form->WindowDeleteButton->Enabled());
  EXPECT_FALSE(Form->WindowProperties->Enabled());
  Form->WindowDeleteButton->Click();
  EXPECT_TRUE(Messages.Asked.empty());
  EXPECT_EQ(bar->Count(), 0);
  EXPECT_EQ(NodeOf(gadget), nullptr);

  // Expanding a hidden box shows it and leaves its node closed.
  bar->HideBox();
  EXPECT_FALSE(bar->Visible());
  NodeOf(bar)->Expand();
  EXPECT_TRUE(bar->Visible());
  EXPECT_FALSE(NodeOf(bar)->Expanded());
}

TEST_F(DesignerWindowsTest, PropertiesKeepBarLocksAndStoreWindowLocks) {
  TToolBox* bar = NewToolBar();
  Form->WindowsTreeView->SetSelected(NodeOf(bar));
  Later.Post([] {
    TToolBoxPropertiesForm* p = ToolBoxPropertiesForm;
    ASSERT_NE(p, nullptr);
    // A tool bar: fixed locks, the boxes off and greyed.
    EXPECT_FALSE(p->IsWidthCheckBox->Enabled());
    EXPECT_FALSE(p->IsWidthCheckBox->Checked());
    EXPECT_TRUE(p->IsExpandCheckBox->Checked());
    p->CaptionEdit->SetText("Paints");
    p->OkButton->Click();
  });
  Form->WindowProperties->Click();
  EXPECT_EQ(bar->Text(), "Paints");
  EXPECT_EQ(Form->WindowsTreeView->Selected()->Text(), "Paints");

  Form->ToolWindowNewButton->Click();
  auto* window = dynamic_cast<TToolWindow*>(ToolBoxes->GetBox(1));
  ASSERT_NE(window, nullptr);
  window->IsWidthLocked = false;
  window->IsHeightLocked = false;
  Form->WindowsTreeView->SetSelected(NodeOf(window));
  Later.Post([] {
    TToolBoxPropertiesForm* p = ToolBoxPropertiesForm;
    EXPECT_TRUE(p->IsWidthCheckBox->Enabled());
    EXPECT_TRUE(p->IsWidthCheckBox->Checked());
    p->IsWidthCheckBox->Click();
    p->IsExpandCheckBox->Click();
    p->OkButton->Click();
  });
  Form->WindowProperties->Click();
  EXPECT_TRUE(window->IsWidthLocked);
  EXPECT_FALSE(window->IsHeightLocked);
  EXPECT_EQ(window->IsExpandLocked, true);
  // Cancel changes nothing.
  Later.Post([] {
    ToolBoxPropertiesForm->IsWidthCheckBox->Click();
    ToolBoxPropertiesForm->CancelButton->Click();
  });
  Form->WindowProperties->Click();
  EXPECT_TRUE(window->IsWidthLocked);
}

}  // namespace
