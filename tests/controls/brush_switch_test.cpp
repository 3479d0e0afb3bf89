// The brush switch: its arrows pass over switched-off commands, a painter
// change shows only that medium's buttons in the tool box, the icon names the
// medium it shows, and a press on the icon while its menu is up only closes
// the menu.
#include "controls/brush_switch.h"

#include "brush_fixture.h"
#include "brushes/editor.h"
#include "controls/brush_button.h"
#include "foundation/settings_data.h"
#include "platform/timer.h"
#include "widgets/dock_item.h"
#include "widgets/menu.h"
#include "widgets/menu_popup.h"
#include "widgets/mouse_handler.h"
#include "widgets/tool_box.h"

using namespace brush_test;

namespace {

struct TRuns {
  std::vector<std::string> Ids;
  void Run(TCommand* command, TObject*) { Ids.push_back(command->Id); }
};

class BrushSwitchTest : public BrushControlsTest {
 protected:
  void SetUp() override {
    BrushControlsTest::SetUp();
    Box = new TToolBox(Host);
    Box->SetParent(Host);
    Box->SetBounds(0, 0, 300, 80);
    Box->SetVisible(true);
    for (TBrushKind kind : {bkWaxCrayon, bkQuorin, bkFelt, bkPencil}) {
      const std::string id = std::string("Brush|") + BrushSettingsName(kind);
      Commands.push_back(
          std::make_unique<TCommand>(nullptr, id, id, id + " hint", "", TCommandShortCutsArray{},
                                     TCommandExecuteEvent(&Runs, &TRuns::Run), TCommandUpdateEvent{}));
      Kinds.push_back(kind);
    }
    Switch = new TBrushSwitch(Box);
    for (size_t i = 0; i < Kinds.size(); ++i)
      Switch->AddItem(Commands[i].get(), GetBrush(Kinds[i]).Painter, nullptr);
    new TDockItem(Box, Switch, nullptr);
    Switch->SetBounds(0, 0, 64, 21);
    Switch->SetVisible(true);
    for (TBrushKind kind : {bkPencil, bkFelt, bkPencil, bkQuorin}) {
      auto* b = new TBrushButton(Box);
      b->Painter = GetBrush(kind).Painter;
      b->Nib = GetBrush(kind).Nib;
      new TDockItem(Box, b, nullptr);
      b->SetBounds(0, 0, 20, 40);
      b->SetVisible(true);
      Buttons.push_back(b);
    }
    Application->ProcessMessages();
  }
  void TearDown() override {
    Runs.Ids.clear();
    Form.reset();
    Commands.clear();
    BrushControlsTest::TearDown();
  }
  bool Shown(TBrushButton* b) const {
    for (TDockItem* item : Box->Items)
      if (item->Control == b) return item->Visible;
    return false;
  }
  TToolBox* Box = nullptr;
  TBrushSwitch* Switch = nullptr;
  std::vector<TBrushButton*> Buttons;
  std::vector<std::unique_ptr<TCommand>> Commands;
  std::vector<TBrushKind> Kinds;
  TRuns Runs;
};

TEST_F(BrushSwitchTest, ArrowsPassOverSwitchedOffCommandsAndWrap) {
  struct TCase {
    int32_t Start;
    std::vector<int32_t> Off;
    bool Forward;
    const char* Runs;
  };
  const TCase cases[] = {
      {0, {}, true, "Brush|Quorin"},       {0, {1, 2}, true, "Brush|Pencil"},
      {3, {}, true, "Brush|WaxCrayon"},    // wraps to the first
      {0, {3}, false, "Brush|Felt"},       // wraps back past the switched-off last
      {2, {0, 1, 3}, true, "Brush|Felt"},  // only one on: from itself all the way round
      {1, {0, 1, 3}, false, "Brush|Felt"},
  };
  for (const TCase& c : cases) {
    for (auto& command : Commands) command->SetIsOn(true);
    for (int32_t i : c.Off) Commands[size_t(i)]->SetIsOn(false);
    Switch->ItemIndex = c.Start;
    Runs.Ids.clear();
    if (c.Forward)
      Switch->StepForward();
    else
      Switch->StepBack();
    EXPECT_EQ(Runs.Ids, std::vector<std::string>{c.Runs}) << c.Start << (c.Forward ? " forward" : " back");
  }
}

TEST_F(BrushSwitchTest, APainterChangeShowsThatMediumAndOnlyItsButtons) {
  Editor->SetPainter(GetBrush(bkPencil).Painter);
  EXPECT_EQ(Switch->ItemIndex, 3);
  EXPECT_EQ(Switch->Icon->Hint(), "Brush|Pencil hint");
  const std::vector<bool> pencil{true, false, true, false};
  for (size_t i = 0; i < Buttons.size(); ++i) EXPECT_EQ(Shown(Buttons[i]), pencil[i]) << i;

  Editor->SetPainter(GetBrush(bkFelt).Painter);
  EXPECT_EQ(Switch->ItemIndex, 2);
  const std::vector<bool> felt{false, true, false, false};
  for (size_t i = 0; i < Buttons.size(); ++i) EXPECT_EQ(Shown(Buttons[i]), felt[i]) << i;

  // A painter no item has (an effect brush) leaves everything as it was.
  Editor->SetPainter(GetBrush(bkEffectSmear).Painter);
  EXPECT_EQ(Switch->ItemIndex, 2);
  for (size_t i = 0; i < Buttons.size(); ++i) EXPECT_EQ(Shown(Buttons[i]), felt[i]) << i;

  // Loading clamps the stored index; going shows every button again.
  TData data;
  data.WriteInteger("ItemIndex", 40);
  Switch->Load(&data);
  EXPECT_EQ(Switch->ItemIndex, 3);
  delete Switch;
  for (TBrushButton* b : Buttons) EXPECT_TRUE(Shown(b));
}

TEST_F(BrushSwitchTest, ASwitchLoadedShowingTheCurrentMediumNamesItInItsHint) {
  Editor->SetPainter(GetBrush(bkPencil).Painter);
  // As after a restart: the stored index is already the current medium's.
  auto* loaded = new TBrushSwitch(Box);
  loaded->SetParent(Box);
  for (size_t i = 0; i < Kinds.size(); ++i)
    loaded->AddItem(Commands[i].get(), GetBrush(Kinds[i]).Painter, nullptr);
  TData data;
  data.WriteInteger("ItemIndex", 3);
  loaded->Load(&data);
  loaded->Sync();
  EXPECT_EQ(loaded->ItemIndex, 3);
  EXPECT_EQ(loaded->Icon->Hint(), "Brush|Pencil hint");
  delete loaded;
}

// A press on the icon while its menu is up closes the menu and opens no new
// one: whether the press reaches the icon's window, or the menu's, as it does
// while the menu holds the pointer grabbed.
TEST_F(BrushSwitchTest, APressOnTheIconWhileItsMenuIsUpOnlyClosesIt) {
  TLocalMenu menu(nullptr);
  menu.Items()->Add(TCommandMenuItem::CreateForCommand(Commands[0].get(), nullptr));
  int32_t opened = 0;
  struct TCounter {
    int32_t* Count;
    void Popped(TObject*) { ++*Count; }
  } counter{&opened};
  menu.OnPopup = TNotifyEvent(&counter, &TCounter::Popped);
  Switch->Menu = &menu;
  const TPoint icon{Switch->Icon->Left() + Switch->Icon->Width() / 2, Switch->Icon->Top() + 4};
  // Acts once the menu is up: a press and release on the icon; a second
  // timer closes any menu left open, so that a failure does not hang.
  struct TSteps {
    TBrushSwitch* Switch;
    TPoint Icon;
    bool ToTheMenu = false;
    bool CheckedWhileUp = false;
    bool LeftOpen = false;
    TTimer* Press = nullptr;
    void Press_(TObject*) {
      if (MouseHandler()->Popups.empty()) return;
      Press->SetEnabled(false);
      CheckedWhileUp = Switch->Icon->Checked();
      TWinControl* menuWindow = MouseHandler()->Popups.back();
      TWinControl* target = ToTheMenu ? menuWindow : Switch;
      const TPoint at = target->ScreenToClient(Switch->ClientToScreen(Icon));
      SendSyntheticMouse(target, smDown, at, mbLeft);
      SendSyntheticMouse(Switch, smUp, Icon, mbLeft);
    }
    void Guard(TObject*) {
      if (MouseHandler()->Popups.empty()) return;
      LeftOpen = true;
      CancelMenuTracking();
    }
  };
  for (const bool toTheMenu : {false, true}) {
    SCOPED_TRACE(toTheMenu ? "the press reaches the menu" : "the press reaches the icon");
    opened = 0;
    TTimer press(nullptr), guard(nullptr);
    TSteps steps{Switch, icon, toTheMenu, false, false, &press};
    press.SetInterval(20);
    press.SetOnTimer(TNotifyEvent(&steps, &TSteps::Press_));
    guard.SetInterval(3000);
    guard.SetOnTimer(TNotifyEvent(&steps, &TSteps::Guard));
    press.SetEnabled(true);
    guard.SetEnabled(true);
    Switch->ShowMenu();
    // A press that reached the icon would open the menu again after it.
    for (int i = 0; i < 20; ++i) Application->ProcessMessages();
    EXPECT_TRUE(steps.CheckedWhileUp);
    EXPECT_FALSE(steps.LeftOpen) << "the press left the menu open";
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(MouseHandler()->Popups.empty());
    EXPECT_FALSE(Switch->Icon->Checked());
    EXPECT_EQ(BrushSwitchMenuOwner, nullptr);
  }
  Switch->Menu = nullptr;
}

}  // namespace
