// Design mode while the dialog is shown: a sample dragged from the preview
// into a tool bar lands there and a fresh sample appears; a docked control
// dragged with the mouse to another box; a right press in a tool window
// opening the alignment menu with the item's marks (and nothing in a tool
// bar); the menu setting the alignment; keys doing nothing on a docked
// control; and a box refused by the preview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer_fixture.h"
#include "widgets/dock_item.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/factory.h"
#include "widgets/gadgets.h"
#include "widgets/menu.h"
#include "widgets/menu_popup.h"
#include "widgets/widget.h"
#include "widgets/widget_factories.h"

namespace {

using namespace designer_test;

class TSampleGadget : public TGadget {
 public:
  explicit TSampleGadget(TComponent* owner) : TGadget(owner) { SetBounds(0, 0, 24, 22); }
  static const TControlClass Class;
};
constinit const TControlClass TSampleGadget::Class{"TSampleGadget", &TGadget::Class,
                                                   NewControl<TSampleGadget>};

class TSampleGadgetFactory : public TGadgetFactory {
 public:
  TSampleGadgetFactory(TFactoryCategory* category)
      : TGadgetFactory(category, "Test|Sample", "Sample", {}, {}) {
    SetControlClass(&TSampleGadget::Class);
  }
  int Frames = 0;
  void ShowDesignFrame(TComponent*, TWinControl*) override { ++Frames; }
  void HideDesignFrame() override { --Frames; }
};

// A windowed control that counts the keys it gets.
class TKeyWidget : public TWidget {
 public:
  explicit TKeyWidget(TComponent* owner) : TWidget(owner) {
    SetBounds(0, 0, 40, 22);
    SetTabStop(true);
  }
  static const TControlClass Class;
  int Keys = 0;

 protected:
  void KeyDown(uint16_t& key, TShiftState shift) override {
    ++Keys;
    TWidget::KeyDown(key, shift);
  }
};
constinit const TControlClass TKeyWidget::Class{"TKeyWidget", &TWidget::Class, NewControl<TKeyWidget>};

class TKeyWidgetFactory : public TWidgetFactory {
 public:
  explicit TKeyWidgetFactory(TFactoryCategory* category) : TWidgetFactory(category, "Test|Keys", "Keys") {
    SetControlClass(&TKeyWidget::Class);
  }
};

class DesignerDesignTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Category = new TFactoryCategory(RootFactoryCategory, "Tests");
    Samples = new TSampleGadgetFactory(Category);
    KeyWidgets = new TKeyWidgetFactory(Category);
    Form->FillComponentsTree();
    ShowDialog();
  }
  void TearDown() override {
    if (Drag) Drag->Cancel();
    DesignerTest::TearDown();
  }
  // Inserts a control of Factory into Box at a client point of the box.
  TControl* Dock(TToolBox* box, TFactory* factory, TPoint at = {4, 4}) {
    TControl* control = factory->CreateControl();
    const TPoint screen = box->ClientToScreen(at);
    EXPECT_TRUE(box->InsertControl(
        control, factory, screen,
        TRect{screen.X, screen.Y, screen.X + control->Width(), screen.Y + control->Height()}));
    return control;
  }
  TToolBox* NewToolWindow() {
    Form->ToolWindowNewButton->Click();
    return ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1);
  }
  // Where a docked control lies in its box's client area.
  static TPoint CentreIn(TControl* control) {
    return {control->Left() + control->Width() / 2, control->Top() + control->Height() / 2};
  }
  TFactoryCategory* Category = nullptr;
  TSampleGadgetFactory* Samples = nullptr;
  TKeyWidgetFactory* KeyWidgets = nullptr;
};

TEST_F(DesignerDesignTest, ASampleDraggedIntoAToolBarLandsAndAFreshOneAppears) {
  Form->PageControl->SetActivePage(Form->ControlTabSheet);
  TToolBox* bar = NewToolBar();
  TTreeView* tree = Form->ControlsTreeView;
  TTreeNode* node = tree->FindData(static_cast<TFactoryObject*>(Samples));
  ASSERT_NE(node, nullptr);
  // Choosing it shows a sample with its design frame; a category changes nothing.
  tree->SetSelected(node);
  ASSERT_EQ(Form->PreviewDock->Count(), 1);
  TControl* first = Form->PreviewDock->GetItem(0)->Control;
  EXPECT_EQ(Samples->Frames, 1);
  tree->SetSelected(node->Parent());
  EXPECT_EQ(Form->PreviewDock->GetItem(0)->Control, first);
  tree->SetSelected(node);
  first = Form->PreviewDock->GetItem(0)->Control;

  // Press on the selected node, move past the drag distance: the sample rides.
  const TPoint press = RowPoint(tree, node, 60);
  SendSyntheticMouse(tree, smDown, press, mbLeft);
  EXPECT_TRUE(Form->IsDragArmed);
  SendSyntheticMouse(tree, smMove, {press.X + 20, press.Y + 20}, mbLeft);
  ASSERT_TRUE(Drag->Dragging);
  EXPECT_EQ(DockDragControl, first);
  Drag->MoveTo(bar->ClientToScreen({10, 10}));
  Drag->Drop();
  SendSyntheticMouse(tree, smUp, {press.X + 20, press.Y + 20}, mbLeft);
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(bar->GetItem(0)->Control, first);
  EXPECT_EQ(bar->GetItem(0)->Factory, Samples);
  ASSERT_EQ(Form->PreviewDock->Count(), 1);
  EXPECT_NE(Form->PreviewDock->GetItem(0)->Control, first);
  EXPECT_EQ(Samples->Frames, 1);
  // The windows tree shows the control in its bar.
  EXPECT_NE(Form->WindowsTreeView->FindData(first), nullptr);

  // A press on a node not yet selected only selects it.
  TTreeNode* keys = tree->FindData(static_cast<TFactoryObject*>(KeyWidgets));
  SendSyntheticMouse(tree, smDown, RowPoint(tree, keys, 60), mbLeft);
  EXPECT_FALSE(Form->IsDragArmed);
  SendSyntheticMouse(tree, smUp, RowPoint(tree, keys, 60), mbLeft);
  EXPECT_EQ(Form->PreviewDock->GetItem(0)->Factory, KeyWidgets);
}

TEST_F(DesignerDesignTest, TheWholeBoxIsRefusedByThePreview) {
  TToolBox* bar = NewToolBar();
  const TPoint at = Form->PreviewDock->ClientToScreen({10, 10});
  EXPECT_FALSE(Form->PreviewDock->CanAccept(bar, bar->Factory, at, {}));
  TControl* gadget = Samples->CreateControl();
  EXPECT_TRUE(Form->PreviewDock->CanAccept(gadget, Samples, at, {}));
  delete gadget;
}

TEST_F(DesignerDesignTest, ADockedControlIsDraggedToAnotherBox) {
  TToolBox* from = NewToolBar();
  TToolBox* to = NewToolBar();
  to->SetBounds(from->Left(), from->Top() + 120, to->Width(), to->Height());
  TControl* gadget = Dock(from, Samples);
  ASSERT_EQ(from->Count(), 1);
  const TPoint p = CentreIn(gadget);
  SendSyntheticMouse(from, smDown, p, mbLeft);
  EXPECT_TRUE(Form->IsDragArmed);
  SendSyntheticMouse(from, smMove, {p.X + 15, p.Y}, mbLeft);
  ASSERT_TRUE(Drag->Dragging);
  Drag->MoveTo(to->ClientToScreen({8, 8}));
  Drag->Drop();
  SendSyntheticMouse(from, smUp, {p.X + 15, p.Y}, mbLeft);
  EXPECT_EQ(from->Count(), 0);
  ASSERT_EQ(to->Count(), 1);
  EXPECT_EQ(to->GetItem(0)->Control, gadget);
}

TEST_F(DesignerDesignTest, RightPressOpensTheAlignmentMenuInAToolWindowOnly) {
  TToolBox* window = NewToolWindow();
  TToolBox* bar = NewToolBar();
  TControl* inWindow = Dock(window, Samples);
  TControl* inBar = Dock(bar, Samples);
  ASSERT_EQ(window->Count(), 1);
  auto* item = dynamic_cast<TToolWindowItem*>(window->GetItem(0));
  ASSERT_NE(item, nullptr);
  item->HorzAlign = 2, item->VertAlign = 0, item->HorzSize = 1;

  bool opened = false;
  auto probe = [&] {
    opened = InnermostMenuPopup() != nullptr;
    CancelMenuTracking();
  };
  Later.Post(probe);
  SendSyntheticMouse(bar, smDown, CentreIn(inBar), mbRight);
  Application->ProcessMessages();
  SendSyntheticMouse(bar, smUp, CentreIn(inBar), mbRight);
  EXPECT_FALSE(opened);

  Later.Post(probe);
  SendSyntheticMouse(window, smDown, CentreIn(inWindow), mbRight);
  SendSyntheticMouse(window, smUp, CentreIn(inWindow), mbRight);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Form->DesignLocalMenu->PopupComponent, inWindow);
  EXPECT_TRUE(Form->HorzAlignRightDesignLocalMenuItem->Checked);
  EXPECT_FALSE(Form->HorzAlignMiddleDesignLocalMenuItem->Checked);
  EXPECT_TRUE(Form->VertAlignTopDesignLocalMenuItem->Checked);
  EXPECT_TRUE(Form->HorzExpandDesignLocalMenuItem->Checked);
  EXPECT_FALSE(Form->HorzCollapseDesignLocalMenuItem->Checked);

  // The items set the alignment and the sizing.
  Form->HorzAlignJustifyDesignLocalMenuItem->Click();
  EXPECT_EQ(item->HorzAlign, 3);
  EXPECT_FALSE(Form->HorzAlignRightDesignLocalMenuItem->Checked);
  Form->VertAlignBottomDesignLocalMenuItem->Click();
  EXPECT_EQ(item->VertAlign, 2);
  EXPECT_EQ(item->HorzAlign, 3);
  Form->HorzCollapseDesignLocalMenuItem->Click();
  EXPECT_EQ(item->HorzSize, 2);
  EXPECT_FALSE(Form->HorzExpandDesignLocalMenuItem->Checked);
  Form->HorzCollapseDesignLocalMenuItem->Click();
  EXPECT_EQ(item->HorzSize, 0);
}

TEST_F(DesignerDesignTest, KeysDoNothingOnADockedControl) {
  TToolBox* bar = NewToolBar();
  auto* widget = static_cast<TKeyWidget*>(Dock(bar, KeyWidgets));
  // Keys go to the control's window as the window system sends them.
  SendSyntheticKey(widget, 'A', "a");
  SendSyntheticKey(widget, VK_RIGHT, "");
  EXPECT_EQ(widget->Keys, 0);
  // Out of design mode the control has its keys again.
  Form->Hide();
  EXPECT_FALSE(ToolBoxes->DesignMode);
  SendSyntheticKey(widget, 'A', "a");
  EXPECT_GT(widget->Keys, 0);
}

}  // namespace
