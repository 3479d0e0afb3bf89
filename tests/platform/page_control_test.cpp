// The page control: sheets join in order, only the active one shows and
// fills the display rectangle, a click on a tab switches once, hidden tabs
// take no room, and a sheet that goes hands the page on.
#include "platform/page_control.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui_fixture.h"
#include "platform/edits.h"
#include "platform/keys.h"
#include "platform/window_api.h"

namespace {

struct TChanges {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class PageControlTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Pages = new TPageControl(Form.get());
    Pages->SetBounds(10, 10, 300, 200);
    Pages->SetParent(Form.get());
    for (const char* caption : {"General", "Colours", "Folders"}) {
      auto* sheet = new TTabSheet(Form.get());
      sheet->SetCaption(caption);
      sheet->SetPageControl(Pages);
    }
    Form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
  TPageControl* Pages = nullptr;
};

TEST_F(PageControlTest, TheActiveSheetAloneShowsInTheDisplayRectangle) {
  ASSERT_EQ(Pages->PageCount(), 3);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  EXPECT_EQ(Pages->Pages(2)->PageIndex(), 2);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Pages->Pages(i)->Visible(), i == 0) << i;
    EXPECT_EQ(Pages->Pages(i)->BoundsRect(), Pages->DisplayRect()) << i;
  }
  // Tabs lie side by side above the body, in page order.
  TRect a = Pages->TabRect(0), b = Pages->TabRect(1);
  EXPECT_EQ(a.Right, b.Left);
  EXPECT_LT(a.Bottom, Pages->DisplayRect().Top);
  // A resize moves the sheets along.
  Pages->SetBounds(10, 10, 360, 240);
  EXPECT_EQ(Pages->ActivePage()->BoundsRect(), Pages->DisplayRect());
  EXPECT_EQ(Pages->DisplayRect().Right, 356);
}

TEST_F(PageControlTest, AClickOnATabSwitchesOnce) {
  TChanges changes;
  Pages->OnChange = MakeMethod(&changes, &TChanges::Changed);
  TRect tab = Pages->TabRect(2);
  TPoint at{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
  Pages->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
  Pages->Perform(WM_LBUTTONUP, 0, PointToLParam(at));
  EXPECT_EQ(Pages->ActivePageIndex(), 2);
  EXPECT_TRUE(Pages->Pages(2)->Visible());
  EXPECT_FALSE(Pages->Pages(0)->Visible());
  // Again on the same tab, and on the body: nothing changes.
  Pages->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam(at));
  Pages->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointToLParam({150, 150}));
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(Pages->IndexOfTabAt(150, 150), -1);
}

TEST_F(PageControlTest, HiddenTabsTakeNoRoomAndAGoneSheetHandsThePageOn) {
  TRect third = Pages->TabRect(2);
  Pages->Pages(1)->SetTabVisible(false);
  EXPECT_EQ(Pages->TabRect(1), TRect{});
  EXPECT_EQ(Pages->TabRect(2).Left, Pages->TabRect(0).Right);
  EXPECT_LT(Pages->TabRect(2).Left, third.Left);

  Pages->SetActivePageIndex(2);
  delete Pages->Pages(2);
  ASSERT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePageIndex(), 1);
  // A sheet moved elsewhere leaves the page control.
  TTabSheet* first = Pages->Pages(0);
  first->SetParent(Form.get());
  EXPECT_EQ(first->PageControl(), nullptr);
  EXPECT_EQ(Pages->PageCount(), 1);
  // A sheet of another page control cannot be made active.
  Pages->SetActivePage(first);
  EXPECT_NE(Pages->ActivePage(), first);
}

// The keyboard goes with the page shown: keys typed on a page must not reach
// a list on a page put away (on the Customize dialog's Other page, Down
// moved the choice in the Configurations list out of sight). Ctrl+Page Down
// and Up, and Ctrl+Tab and Ctrl+Shift+Tab, turn the pages from inside them,
// round the row and past a hidden tab, as the tabs are no tab stop there.
TEST_F(PageControlTest, TheKeyboardGoesWithThePageShownAndCtrlKeysTurnThePages) {
  TChanges changes;
  Pages->OnChange = MakeMethod(&changes, &TChanges::Changed);
  auto editOn = [&](TWinControl* parent) {
    auto* edit = new TEdit(Form.get());
    edit->SetParent(parent);
    edit->SetBounds(10, 10, 100, 21);
    return edit;
  };
  TEdit* general = editOn(Pages->Pages(0));
  TEdit* colours = editOn(Pages->Pages(1));
  TEdit* outside = editOn(Form.get());
  outside->SetTop(250);
  Application->ProcessMessages();
  // Back: Ctrl+Shift+Tab, or Ctrl+Page Up; else Ctrl+Tab or Ctrl+Page Down.
  auto turn = [&](bool back, bool byTab) {
    TWinControl* focused = FindControl(GetFocus());
    TShiftState s{ssCtrl};
    if (back && byTab) s.Include(ssShift);
    const uint16_t key = byTab ? VK_TAB : back ? VK_PRIOR : VK_NEXT;
    SendSyntheticKey(focused, true, VK_CONTROL, s);
    SendSyntheticKey(focused, true, key, s);
    SendSyntheticKey(focused, false, key, s);
    SendSyntheticKey(focused, false, VK_CONTROL, TShiftState());
    Application->ProcessMessages();
  };
  general->SetFocus();
  Application->ProcessMessages();
  Pages->SetActivePageIndex(1);
  EXPECT_EQ(Form->ActiveControl(), colours);
  // The third page has nothing to type into: the page control keeps the keys.
  struct TTurn {
    bool Back, ByTab;
    int32_t Page;
    TWinControl* Focused;
  };
  for (TTurn t : {TTurn{false, true, 2, Pages}, TTurn{false, false, 0, general}, TTurn{true, true, 2, Pages},
                  TTurn{true, false, 1, colours}}) {
    turn(t.Back, t.ByTab);
    EXPECT_EQ(Pages->ActivePageIndex(), t.Page);
    EXPECT_EQ(Form->ActiveControl(), t.Focused) << t.Page;
  }
  EXPECT_EQ(changes.Count, 4);
  Pages->Pages(2)->SetTabVisible(false);
  turn(false, true);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  // Outside the pages Ctrl+Tab turns nothing, and a page shown leaves the keyboard there.
  outside->SetFocus();
  Application->ProcessMessages();
  turn(false, true);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  Pages->SetActivePageIndex(1);
  EXPECT_EQ(Form->ActiveControl(), outside);
}

}  // namespace
