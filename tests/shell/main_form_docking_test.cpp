// Tool boxes of the shipped layout dragged by their titles: off their dock
// into a floating window that really shows, hidden and shown again by their
// toggle commands, moved from one border dock to another and docked back,
// also low in their own column or beside the bar they stood by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "canvas/area.h"
#include "configuration_fixture.h"
#include "foundation/geometry.h"
#include "platform/window_api.h"
#include "shell/commands.h"
#include "shell/configuration.h"
#include "tests/support/test_folders.h"
#include "widgets/border_dock.h"
#include "widgets/dock_item.h"
#include "widgets/dock_thing.h"
#include "widgets/drag.h"
#include "widgets/tool_box.h"
#include "widgets/tool_box_command.h"
#include "widgets/tool_box_registry.h"

namespace {

using configuration_test::ConfigurationTest;

class MainFormDockingTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    LoadConfiguration(Form, std::string(TestSourceDir()) + "/resources/config/Pictavo.cfg", true);
    Form->SetBounds(40, 30, 1120, 680);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    if (Drag) Drag->Cancel();
    ConfigurationTest::TearDown();
  }

  static TToolBox* Box(const char* caption) {
    const int32_t index = ToolBoxes->IndexOfCaption(caption);
    return index < 0 ? nullptr : ToolBoxes->GetBox(index);
  }
  // Whether the box's window is on the screen, not just meant to be.
  static bool OnScreen(TToolBox* box) {
    return box->HandleAllocated() && IsWindowVisible(box->WindowHandle());
  }
  // The centre of a control on the screen.
  static TPoint CentreOf(TControl* control) {
    const TRect r = ScreenBoundsOf(control);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // Grabs the box by its title strip, moves the pointer to Point in a few
  // steps and lets go there; answers the dock that showed the insert
  // preview just before the release.
  TDock* DragTitleTo(TToolBox* box, const TPoint& point) {
    Form->ToolBoxTitleDrag(box, 20, -7);
    EXPECT_TRUE(Drag->Dragging);
    auto* thing = dynamic_cast<TDockThing*>(Drag->Thing);
    if (!thing) return nullptr;
    const TPoint from = Drag->CursorPoint;
    for (int32_t step = 1; step <= 4; ++step)
      Drag->MoveTo({from.X + (point.X - from.X) * step / 4, from.Y + (point.Y - from.Y) * step / 4});
    TDock* target = thing->TargetDock;
    Drag->Drop();
    Application->ProcessMessages();
    return target;
  }
};

// The Navigator and the Animation bar, dragged onto the drawing area, float
// there as windows of their own that show, follow their toggle commands and
// go back into a dock when dragged onto one.
TEST_F(MainFormDockingTest, ABoxDraggedOffItsDockFloatsShowsAndDocksAgain) {
  struct TCase {
    const char* Caption;
    TBorderDock* Home;
    TCommand* Toggle;  // nil: the box's own
  };
  const TCase cases[] = {{"Navigator", Form->RightDock, CommandSet->ViewZoomSettings},
                         {"Animation", Form->TopDock, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    TToolBox* box = Box(c.Caption);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Parent(), c.Home);
    ASSERT_TRUE(OnScreen(box));
    const int32_t width = box->Width();

    const TPoint drop = CentreOf(Area);
    EXPECT_EQ(DragTitleTo(box, drop), nullptr);
    EXPECT_EQ(c.Home->IndexOfControl(box), -1);
    EXPECT_EQ(box->Parent(), nullptr);
    EXPECT_TRUE(OnScreen(box));
    EXPECT_TRUE(box->IsShown);
    EXPECT_TRUE(RectsOverlap(ScreenBoundsOf(box), MakeBounds(drop.X - 30, drop.Y - 30, 60, 60)));
    EXPECT_LE(box->Width(), width + 2);  // the floating frame is wider

    // The View toggle hides and shows the floating window.
    TCommand* toggle = c.Toggle ? c.Toggle : box->Command;
    toggle->Execute(nullptr);
    EXPECT_FALSE(OnScreen(box));
    EXPECT_FALSE(box->IsShown);
    toggle->Execute(nullptr);
    EXPECT_TRUE(OnScreen(box));
    EXPECT_TRUE(box->IsShown);

    // Dropped onto its border dock it is docked there again.
    EXPECT_EQ(DragTitleTo(box, CentreOf(c.Home)), c.Home);
    EXPECT_EQ(box->Parent(), c.Home);
    EXPECT_GE(c.Home->IndexOfControl(box), 0);
    EXPECT_TRUE(OnScreen(box));
  }
}

// The Navigator moved into the bottom dock, where it stretches along the
// row, and from there back into the right column: each dock shows where it
// would go and takes it.
TEST_F(MainFormDockingTest, ABoxMovesFromOneBorderDockToAnother) {
  TToolBox* box = Box("Navigator");
  ASSERT_NE(box, nullptr);
  const int32_t column = Form->RightDock->Width();
  const TRect organizer = ScreenBoundsOf(Box("Organizer"));
  EXPECT_EQ(DragTitleTo(box, {organizer.Left + organizer.Width() / 2, organizer.Top + 4}), Form->BottomDock);
  ASSERT_EQ(box->Parent(), Form->BottomDock);
  EXPECT_TRUE(OnScreen(box));

  const TRect colors = ScreenBoundsOf(Box("Colours"));
  EXPECT_EQ(DragTitleTo(box, {colors.Left + colors.Width() / 2 + 20, colors.Top + colors.Height() * 2 / 3}),
            Form->RightDock);
  EXPECT_EQ(box->Parent(), Form->RightDock);
  EXPECT_EQ(Form->BottomDock->IndexOfControl(box), -1);
  EXPECT_TRUE(OnScreen(box));
  // It comes back at the size it needs, not as wide as the bottom row made
  // it (the dock may open a column of its own for it).
  EXPECT_LE(Form->RightDock->Width(), 2 * column);
}

// Floated and dragged back by its title to a point low in its own column,
// the Navigator docks again under the Colours box: the column takes it, not
// the bottom dock whose preview opened as the pointer passed near it; the
// Colours box, stretched to the column end while alone, keeps its column,
// and a drop that reaches past the column end comes in at its full length.
// The Animation bar dragged back by its grip goes beside the Standard bar.
TEST_F(MainFormDockingTest, ABoxDraggedBackToItsColumnDocksThereAgain) {
  TToolBox* navigator = Box("Navigator");
  TToolBox* colours = Box("Colours");
  ASSERT_TRUE(navigator && colours);
  const int32_t column = Form->RightDock->Width();
  const int32_t bottom = Form->BottomDock->Height();
  const int32_t organizerTitle = ScreenBoundsOf(Box("Organizer")).Top + 7;
  // The drop's height: its own title's old place (0), or so far above the
  // Organizer's title.
  for (const int32_t aboveOrganizer : {0, 85, 60}) {
    SCOPED_TRACE(aboveOrganizer);
    const TRect was = ScreenBoundsOf(navigator);
    EXPECT_EQ(DragTitleTo(navigator, CentreOf(Area)), nullptr);
    ASSERT_EQ(navigator->Parent(), nullptr);
    const int32_t floatingHeight = navigator->Height();
    const TPoint drop{was.Left + 20, aboveOrganizer ? organizerTitle - aboveOrganizer : was.Top + 7};
    EXPECT_EQ(DragTitleTo(navigator, drop), Form->RightDock);
    ASSERT_EQ(navigator->Parent(), Form->RightDock);
    const TRect box = ScreenBoundsOf(navigator), above = ScreenBoundsOf(colours);
    EXPECT_GE(box.Top, above.Bottom);
    EXPECT_LT(box.Top, drop.Y);
    EXPECT_LT(std::abs(box.Left - above.Left), 10);
    // As long as it floated and its preview showed it, up from the column end.
    EXPECT_NEAR(box.Height(), floatingHeight, 2);
    EXPECT_EQ(Form->RightDock->Width(), column);
    EXPECT_EQ(Form->BottomDock->Height(), bottom);
  }

  TToolBox* animation = Box("Animation");
  ASSERT_NE(animation, nullptr);
  const TRect was = ScreenBoundsOf(animation);
  const int32_t top = Form->TopDock->Height();
  EXPECT_EQ(DragTitleTo(animation, CentreOf(Area)), nullptr);
  ASSERT_EQ(animation->Parent(), nullptr);
  EXPECT_EQ(DragTitleTo(animation, {was.Left + 20, was.Top + 7}), Form->TopDock);
  ASSERT_EQ(animation->Parent(), Form->TopDock);
  const TRect bar = ScreenBoundsOf(animation), standard = ScreenBoundsOf(Box("Standard"));
  EXPECT_EQ(bar.Top, standard.Top);
  EXPECT_GE(bar.Left, standard.Right);
  EXPECT_EQ(Form->TopDock->Height(), top);
}

}  // namespace
