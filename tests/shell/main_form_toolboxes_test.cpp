#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "brushes/brush_set.h"
#include "brushes/editor.h"
#include "brushes/effect_painters.h"
#include "brushes/medium_painters.h"
#include "canvas/area.h"
#include "canvas/document_container.h"
#include "controls/color_tin.h"
#include "foundation/geometry.h"
#include "platform/dialogs.h"
#include "platform/menu_keys.h"
#include "platform/messages.h"
#include "shell/commands.h"
#include "shell/designer_form.h"
#include "shell/global_menu.h"
#include "tests/shell/tool_window_fixture.h"
#include "widgets/dock_item.h"
#include "widgets/factory.h"
#include "widgets/menu.h"
#include "widgets/menu_bar.h"
#include "widgets/skin.h"
#include "widgets/tool_box_associations.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"
#include "widgets/tool_window.h"
#include "widgets/widget_focus.h"

namespace {

class MainFormToolBoxesTest : public ToolWindowFixture {};

TEST_F(MainFormToolBoxesTest, TheTextAndStampToolsFollowTheirBoxes) {
  TToolWindow* text = Window({"Shape|TextFont"});
  TToolWindow* stamps = Window({"Stamp|Browser"});
  // Every box's command is in the View menu.
  int32_t entries = 0;
  for (int32_t i = 0; i < GlobalMenu->ToolBoxesMenu->Count(); ++i)
    if (auto* item = dynamic_cast<TCommandMenuItem*>(GlobalMenu->ToolBoxesMenu->Items(i));
        item && (item->Command == text->Command || item->Command == stamps->Command))
      ++entries;
  EXPECT_EQ(entries, 2);

  text->HideBox();
  text->SetAssociation(TextAssociation);
  Area->SetTask(RectangleOutlineTask);
  Area->SetTask(HotSpotTask);
  text->ShowBox();
  EXPECT_EQ(Area->Task, TextTask);
  text->HideBox();
  EXPECT_EQ(Area->Task, RectangleOutlineTask);

  stamps->SetAssociation(StampsAssociation);
  Area->SetTask(StarTask);
  Area->SetTask(StampTask);
  stamps->HideBox();
  EXPECT_EQ(Area->Task, StarTask);
}

TEST_F(MainFormToolBoxesTest, AltAloneShowsHiddenMenuBarsWhileNoneIsShown) {
  TToolWindow* box = Window({"Other|Menu"});
  EXPECT_FALSE(Form->HasShowMenuBarsItem);
  box->HideBox();
  EXPECT_TRUE(Form->HasShowMenuBarsItem);
  EXPECT_EQ(Form->MenuBarsCaption, box->Caption());
  EXPECT_FALSE(Form->MenuKey('F'));  // Alt with a letter is no way back
  EXPECT_FALSE(box->Visible());
  // Alt alone as the platform reports it.
  EXPECT_TRUE(OfferMenuKey(0));
  EXPECT_TRUE(box->Visible());
  EXPECT_FALSE(Form->HasShowMenuBarsItem);
}

TEST_F(MainFormToolBoxesTest, OnlyTheTinsOfTheCurrentPainterShow) {
  TToolWindow* box = Window({"Palette|Pencil", "Palette|Chalk"});
  const auto visible = [&](int32_t index) { return box->Items[static_cast<size_t>(index)]->Visible; };
  Editor->SetPainter(ChalkPainter);
  EXPECT_FALSE(visible(0));
  EXPECT_TRUE(visible(1));
  Editor->SetPainter(PencilPainter);
  EXPECT_TRUE(visible(0));
  EXPECT_FALSE(visible(1));
  // A painter without a tin leaves them as they are.
  Editor->SetPainter(EffectSmearPainter);
  EXPECT_TRUE(visible(0));
  EXPECT_FALSE(visible(1));
}

// Enter or Esc outside any box ends the boxes' design mode; from a control
// of a box it sends the keyboard back to the picture, and the box, activated
// later, takes the keyboard itself instead of handing it to that control.
TEST_F(MainFormToolBoxesTest, EnterAndEscEndDesignModeAndLeaveTheBoxesControl) {
  TToolWindow* box = Window({"Shape|TextSize"});
  auto* combo = dynamic_cast<TWinControl*>(box->Items.at(0)->Control);
  ASSERT_NE(combo, nullptr);
  const auto pumpUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) Application->ProcessMessages();
    return done();
  };
  const auto active = [](TWinControl* window) {
    return [window] { return GetActiveWindow() == window->Handle(); };
  };
  for (const uint16_t key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    ToolBoxes->SetDesignMode(true);
    Area->SetFocus();
    ASSERT_TRUE(pumpUntil(active(Form)));
    EXPECT_EQ(Form->Perform(CM_DIALOGKEY, key, 0), 1);
    EXPECT_FALSE(ToolBoxes->DesignMode);

    box->BringToFront();
    ASSERT_TRUE(pumpUntil(active(box)));
    // Tab brings the keyboard to the combo box, which the box remembers.
    SetControlFocus(combo);
    Application->ProcessMessages();
    const HWND typing = GetFocus();
    ASSERT_TRUE(typing == combo->Handle() || IsChild(combo->Handle(), typing));
    // The window system takes the activation while the keyboard is still in
    // the box, as it does inside the focus change the key makes.
    box->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(Form->Perform(CM_DIALOGKEY, key, 0), 1);
    ASSERT_TRUE(pumpUntil(active(Form)));
    EXPECT_EQ(GetFocus(), Area->Handle());
    box->BringToFront();
    ASSERT_TRUE(pumpUntil(active(box)));
    EXPECT_NE(GetFocus(), typing);
  }
}

TEST_F(MainFormToolBoxesTest, BoxesHoldStillWhileTheMainWindowMoves) {
  TToolWindow* box = Window({"File|Open"});
  const auto quiet = [&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (Form->InSizeMove() && std::chrono::steady_clock::now() < end) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  // Showing the form was its first move.
  quiet();
  std::vector<int32_t> told;
  Form->OnSizeMove = [&](int32_t state) { told.push_back(state); };
  Form->WindowMoved();
  Form->WindowMoved();
  EXPECT_EQ(box->SizeMoveState, 2);
  quiet();
  EXPECT_EQ(box->SizeMoveState, 0);
  EXPECT_EQ(told, (std::vector<int32_t>{2, 0}));
  Form->OnSizeMove = nullptr;
}

// A box deleted in Customize takes its toggle command along while the
// boxes' menu still lists it; the entry lets go of the dying command, so the
// menu made again afterwards and later command changes touch nothing freed.
TEST_F(MainFormToolBoxesTest, DeletingABoxInCustomizeLeavesTheBoxesMenuSound) {
  const auto entryOf = [](TCommand* command) -> TCommandMenuItem* {
    for (int32_t i = 0; i < GlobalMenu->ToolBoxesMenu->Count(); ++i)
      if (auto* item = dynamic_cast<TCommandMenuItem*>(GlobalMenu->ToolBoxesMenu->Items(i));
          item && item->Command == command)
        return item;
    return nullptr;
  };
  // As the program starts: the dialog comes with design mode.
  CreateDesignerFormOnFirstDesign();
  TCommandMenuItem* designer = entryOf(CommandSet->ViewDesigner);
  ASSERT_NE(designer, nullptr);
  designer->Click();
  Application->ProcessMessages();
  ASSERT_NE(DesignerForm, nullptr);
  ASSERT_TRUE(DesignerForm->Visible());
  DesignerForm->PageControl->SetActivePage(DesignerForm->WindowsTabSheet);
  DesignerForm->ToolBarNewButton->Click();
  Application->ProcessMessages();
  TToolBox* bar = ToolBoxes->GetBox(ToolBoxes->BoxCount() - 1);
  ASSERT_NE(entryOf(bar->Command), nullptr);

  const TMessageDlgResponder saved = SetMessageDlgResponder([](const TMessageDlgRequest&) { return mrYes; });
  DesignerForm->WindowsTreeView->SetSelected(DesignerForm->WindowsTreeView->FindData(bar));
  const int32_t boxes = ToolBoxes->BoxCount();
  DesignerForm->WindowDeleteButton->Click();
  SetMessageDlgResponder(saved);
  ASSERT_EQ(ToolBoxes->BoxCount(), boxes - 1);
  for (int32_t i = 0; i < GlobalMenu->ToolBoxesMenu->Count(); ++i) {
    auto* item = dynamic_cast<TCommandMenuItem*>(GlobalMenu->ToolBoxesMenu->Items(i));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsLine() || item->Command) << i;
  }
  // Every command changes once more, and the menu is made again.
  Form->UpdateCommands();
  GlobalMenu->RebuildToolBoxItems();
  designer = entryOf(CommandSet->ViewDesigner);
  ASSERT_NE(designer, nullptr);
  designer->Click();
  Application->ProcessMessages();
  EXPECT_FALSE(ToolBoxes->DesignMode);
}

TEST_F(MainFormToolBoxesTest, TheTextBoxesLayoutFollowsTheTextToolAfterALoad) {
  TToolWindow* box = Window({"Shape|TextSize"});
  box->SetAssociation(TextAssociation);
  Area->SetTask(LineSingleTask);
  Form->ToolBoxAfterLoad(box);
  EXPECT_FALSE(box->LayoutVisible);
  Area->SetTask(TextTask);
  Form->ToolBoxAfterLoad(box);
  EXPECT_TRUE(box->LayoutVisible);
  // Boxes of other associations are left alone.
  TToolWindow* other = Window({"File|Save"});
  other->LayoutVisible = false;
  Form->ToolBoxAfterLoad(other);
  EXPECT_FALSE(other->LayoutVisible);
}

}  // namespace

namespace {

// A skin that counts how often it is made again.
class TCountingSkin : public TSkin {
 public:
  void Load() override { ++Loads; }
  int32_t Loads = 0;
};

TEST_F(MainFormToolBoxesTest, NewDesktopColoursRepaintEverySkin) {
  TCountingSkin skin;
  skin.Ensure();
  ASSERT_EQ(skin.Loads, 1);
  Form->Perform(WM_SYSCOLORCHANGE, 0);
  EXPECT_FALSE(skin.Loaded);
  skin.Ensure();
  EXPECT_EQ(skin.Loads, 2);
}

}  // namespace
