// Scrolling widgets, the automatic scroller and popup widgets.
#include "widgets/scrolling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "platform/timer.h"
#include "tests/support/later.h"
#include "widgets/appearance.h"
#include "widgets/popup_widget.h"
#include "widgets/widget_messages.h"

namespace {

// Records each scroll step before handing it to the base class, so a test can check both the
// amounts and their effect on the children. A step is the change in bar position: going from 100
// to 132 on the vertical bar is recorded as (0, 32).
class TRecordingScroller : public TScrollingWidget {
 public:
  using TScrollingWidget::TScrollingWidget;
  std::vector<std::pair<int, int>> Moves;
  void ScrollContents(int32_t dx, int32_t dy) override {
    Moves.push_back({dx, dy});
    TScrollingWidget::ScrollContents(dx, dy);
  }
};

class ScrollingTest : public testing::Test {
 protected:
  // Handles messages until done() holds, and gives up with false after five seconds, so that a
  // condition that never comes fails the test instead of hanging it. done() is asked before the
  // first message is handled, so a condition already met returns at once.
  static bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Application->ProcessMessages();
    }
    return true;
  }
  // The form and appearance set-up runs before the first form is made. The window is shown last,
  // once the widget has its bounds and parent.
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    Widget = new TRecordingScroller(Form.get());
    Widget->SetBounds(0, 0, 200, 150);
    Widget->SetParent(Form.get());
    Widget->SetVisible(true);
    Form->Show();
  }
  std::unique_ptr<TForm> Form;
  // Owned by Form, so the fixture never frees it. A test that deletes the widget itself clears
  // this pointer too.
  TRecordingScroller* Widget = nullptr;
};

// The position is held between 0 and range minus page: 2000 with range 1000 and page 100 becomes
// 900. A bar with nothing to scroll takes no thickness, and a negative range or page counts as 0.
TEST_F(ScrollingTest, BarParamsClampAndHide) {
  TScrollingWidgetScrollBar* bar = Widget->VertBar;
  bar->SetParams(500, 1000, 100);
  EXPECT_EQ(bar->Position, 500);
  EXPECT_EQ(bar->Thickness, bar->SystemSize);
  bar->SetParams(2000, 1000, 100);
  EXPECT_EQ(bar->Position, 900);
  bar->SetParams(50, 100, 100);  // page covers the range: hidden, position 0
  EXPECT_EQ(bar->Position, 0);
  EXPECT_EQ(bar->Thickness, 0);
  bar->SetParams(5, -3, -1);
  EXPECT_EQ(bar->Range, 0);
  EXPECT_EQ(bar->Page, 0);
}

// A line is 32 pixels. A page step is nine tenths of the page, rounded down but at least 1: page
// 15 moves 13 and page 1 moves 1. Steps are cut at the ends, so a line up from 10 stops at 0.
TEST_F(ScrollingTest, ScrollCodesMoveByLinesAndPages) {
  TScrollingWidgetScrollBar* bar = Widget->VertBar;
  struct Case {
    int32_t Page, Start, Code, Expected;
  };
  const Case cases[] = {
      {100, 100, SB_LINEDOWN, 132}, {100, 100, SB_LINEUP, 68},     {15, 100, SB_PAGEDOWN, 113},
      {15, 100, SB_PAGEUP, 87},     {1, 100, SB_PAGEDOWN, 101},    {100, 100, SB_TOP, 0},
      {100, 100, SB_BOTTOM, 900},   {100, 100, SB_ENDSCROLL, 100}, {100, 10, SB_LINEUP, 0},
  };
  for (const Case& c : cases) {
    bar->SetParams(c.Start, 1000, c.Page);
    // Dropped here so that a move caused by setting the start position is not counted as the
    // scroll code's own.
    Widget->Moves.clear();
    bar->Scroll(c.Code);
    EXPECT_EQ(bar->Position, c.Expected) << "code " << c.Code << " page " << c.Page;
    if (c.Expected != c.Start) {
      ASSERT_EQ(Widget->Moves.size(), 1u);
      EXPECT_EQ(Widget->Moves[0], std::make_pair(0, c.Expected - c.Start));
    } else {
      // A code that leaves the position alone must not reach ScrollContents at all, not even with
      // a step of zero.
      EXPECT_TRUE(Widget->Moves.empty());
    }
  }
}

// The message carries the horizontal step in WPARAM and the vertical one in LPARAM. With range 300
// and page 200 the bar can go no further than 100, so a step of 150 is cut to 100 and the child
// goes the other way, from 10 to -90.
TEST_F(ScrollingTest, ScrollByMessageStopsAtTheEndAndMovesChildren) {
  auto* child = new TWidget(Form.get());
  child->SetBounds(10, 20, 30, 30);
  child->SetParent(Widget);
  Widget->HorzBar->SetParams(0, 300, 200);
  Widget->VertBar->SetParams(0, 150, 150);  // no vertical scrolling
  Widget->Perform(WM_WIDGET_SCROLLBY, WPARAM(150), -20);
  ASSERT_EQ(Widget->Moves.size(), 1u);
  EXPECT_EQ(Widget->Moves[0], std::make_pair(100, 0));
  EXPECT_EQ(child->Left(), -90);
  EXPECT_EQ(child->Top(), 20);
  Widget->Perform(WM_WIDGET_SCROLLBY, WPARAM(5), 0);  // at the end: nothing
  EXPECT_EQ(Widget->Moves.size(), 1u);
  // WPARAM is unsigned; going through intptr_t widens the sign to the full pointer size, so the
  // receiver can read -30 back.
  Widget->Perform(WM_WIDGET_SCROLLBY, static_cast<WPARAM>(intptr_t(-30)), 0);
  ASSERT_EQ(Widget->Moves.size(), 2u);
  EXPECT_EQ(Widget->Moves[1], std::make_pair(-30, 0));
}

// The scroller works from a timer, so the position changes only while messages are pumped.
// Deleting the widget in mid-scroll must clear the scroller's pointer to it and stop the timer, or
// a later tick would use a freed widget.
TEST_F(ScrollingTest, AutoScrollTicksAndStopsWhenTheWidgetGoes) {
  Widget->VertBar->SetParams(0, 1000, 100);
  AutoScroll()->Start(Widget, 0, 4);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (Widget->VertBar->Position < 8 && std::chrono::steady_clock::now() < end)
    Application->ProcessMessages();
  EXPECT_GE(Widget->VertBar->Position, 8);
  delete Widget;
  Widget = nullptr;
  EXPECT_EQ(AutoScroll()->Widget, nullptr);
  EXPECT_FALSE(AutoScroll()->Timer->GetEnabled());
}

TEST_F(ScrollingTest, MiddleButtonPansUnlessAGadgetIsUnderTheMouse) {
  auto* gadget = new TGadget(Form.get());
  gadget->SetBounds(150, 100, 20, 20);
  gadget->SetParent(Widget);
  Widget->HorzBar->SetParams(100, 1000, 200);
  Widget->VertBar->SetParams(100, 1000, 150);
  // This point lies inside the gadget, which covers 150 to 170 across and 100 to 120 down. The
  // release that follows ends this press before the pan is tried on empty ground.
  SendSyntheticMouse(Widget, smDown, {155, 105}, mbMiddle);
  EXPECT_FALSE(Widget->Panning);
  SendSyntheticMouse(Widget, smUp, {155, 105}, mbMiddle);

  SendSyntheticMouse(Widget, smDown, {50, 50}, mbMiddle);
  ASSERT_TRUE(Widget->Panning);
  EXPECT_EQ(Widget->Cursor(), crPan);
  // The pointer goes 10 left and 20 up from the press, so both positions grow by those amounts:
  // 100 to 110 and 100 to 120.
  SendSyntheticMouse(Widget, smMove, {40, 30}, mbMiddle);
  EXPECT_EQ(Widget->HorzBar->Position, 110);  // the contents follow the mouse
  EXPECT_EQ(Widget->VertBar->Position, 120);
  SendSyntheticMouse(Widget, smUp, {40, 30}, mbMiddle);
  EXPECT_FALSE(Widget->Panning);
  EXPECT_EQ(Widget->Cursor(), crDefault);
  EXPECT_EQ(GetCapture(), HWND(0));
}

// Handles queued messages for Ms milliseconds.
void PumpFor(int ms) {
  // The whole time is always spent, which suits checks that nothing more happens; PumpUntil is for
  // waiting on something that should.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) Application->ProcessMessages();
}

// A 200 x 150 widget with only the vertical bar: range 1000, page 150. The bar
// is x 184..200 in the window: arrows y 0..16 and 134..150, a trough of 118
// and a thumb of 17 (150 of 1000), so 101 trough pixels cover 850 positions.
class ScrollBarMouseTest : public ScrollingTest {
 protected:
  void SetUp() override {
    ScrollingTest::SetUp();
    Widget->VertBar->SetParams(0, 1000, 150);
    // The pixel positions in these tests hold only for a bar 16 wide. A fatal failure here keeps
    // the test body from running with wrong coordinates.
    ASSERT_EQ(Widget->ClientWidth(), 184);
  }
  static constexpr int32_t BarX = 192;
};

// The drag is measured from the press, not from the last move, so going far past the end and back
// to the start gives 0 again. Positions are rounded to the nearest: 50 pixels from the press is 50
// * 850 / 101 = 420.8, hence 421.
TEST_F(ScrollBarMouseTest, ThumbDragFollowsThePointerAndEndsWithThePosition) {
  TScrollingWidgetScrollBar* bar = Widget->VertBar;
  SendSyntheticMouse(Widget, smDown, {BarX, 20}, mbLeft);  // 4 pixels into the thumb
  EXPECT_EQ(GetCapture(), Widget->WindowHandle());
  EXPECT_EQ(bar->Position, 0);
  SendSyntheticMouse(Widget, smMove, {BarX, 30}, mbLeft);
  EXPECT_EQ(bar->Position, 84);                                  // 10 of 101 pixels of 850
  SendSyntheticMouse(Widget, smMove, {BarX + 40, 500}, mbLeft);  // far beyond the end
  EXPECT_EQ(bar->Position, 850);
  SendSyntheticMouse(Widget, smMove, {BarX, 20}, mbLeft);  // back where it started
  EXPECT_EQ(bar->Position, 0);
  SendSyntheticMouse(Widget, smMove, {BarX, 70}, mbLeft);
  SendSyntheticMouse(Widget, smUp, {BarX, 70}, mbLeft);
  EXPECT_EQ(bar->Position, 421);
  EXPECT_EQ(GetCapture(), HWND(0));
  int32_t total = 0;
  for (auto& m : Widget->Moves) total += m.second;
  EXPECT_EQ(total, 421);  // the contents followed every step
  // The thumb is painted where the pointer left it.
  TScrollBarParts parts = bar->GetParts();
  EXPECT_EQ(parts.Thumb.Top, 70 - 4);
  SendSyntheticMouse(Widget, smMove, {BarX, 120}, mbLeft);
  EXPECT_EQ(bar->Position, 421);  // released: moves do nothing
}

// Kind 0 is the horizontal bar and 1 the vertical. The side of the thumb that was clicked gives
// the direction: at position 500 the thumb starts near y 75, so a click at 20 pages back by 135 to
// 365.
TEST_F(ScrollBarMouseTest, TroughClickPagesTowardThePointer) {
  struct Case {
    int32_t Kind, Start;
    TPoint Point;
    int32_t Expected;
  };
  // A page of 150 moves 135; the horizontal bar (page 184) moves 165.
  const Case cases[] = {
      {1, 0, {BarX, 100}, 135}, {1, 500, {BarX, 20}, 365}, {1, 850, {BarX, 100}, 715},
      {0, 0, {150, 142}, 165},  {0, 400, {20, 142}, 235},
  };
  for (const Case& c : cases) {
    // A range of 0 hides the horizontal bar during the vertical cases, so the vertical bar keeps
    // the full height its coordinates are based on.
    Widget->HorzBar->SetParams(0, c.Kind == 0 ? 1000 : 0, 184);
    TScrollingWidgetScrollBar* bar = c.Kind == 0 ? Widget->HorzBar : Widget->VertBar;
    bar->SetParams(c.Start, 1000, bar->Page);
    SendSyntheticMouse(Widget, smDown, c.Point, mbLeft);
    // Released with no messages pumped in between, so the repeat timer cannot add a second page.
    SendSyntheticMouse(Widget, smUp, c.Point, mbLeft);
    EXPECT_EQ(bar->Position, c.Expected) << c.Kind << " from " << c.Start;
  }
}

TEST_F(ScrollBarMouseTest, ArrowAndTroughPressesRepeatWhileHeld) {
  TScrollingWidgetScrollBar* bar = Widget->VertBar;
  // The lower arrow: 32 at once, then again after 250 ms, every 50 ms.
  const auto pressed = std::chrono::steady_clock::now();
  SendSyntheticMouse(Widget, smDown, {BarX, 140}, mbLeft);
  EXPECT_EQ(bar->Position, 32);
  PumpFor(150);
  // Not before the delay (on a loaded machine the pump can end past it).
  if (std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(240)) EXPECT_EQ(bar->Position, 32);
  // One step comes from the press itself, so reaching four lines takes at least three repeats.
  ASSERT_TRUE(PumpUntil([&] { return bar->Position >= 4 * 32; }));
  EXPECT_EQ(bar->Position % 32, 0);
  // Off the arrow the repeat pauses; the release stops it.
  SendSyntheticMouse(Widget, smMove, {100, 100}, mbLeft);
  int32_t held = bar->Position;
  // Three repeat periods long, so a repeat that had not paused would show.
  PumpFor(150);
  EXPECT_EQ(bar->Position, held);
  // Coming back onto the arrow resumes the repeat without a new press, because the button is still
  // held.
  SendSyntheticMouse(Widget, smMove, {BarX, 140}, mbLeft);
  ASSERT_TRUE(PumpUntil([&] { return bar->Position > held; }));
  SendSyntheticMouse(Widget, smUp, {BarX, 140}, mbLeft);
  held = bar->Position;
  PumpFor(150);
  EXPECT_EQ(bar->Position, held);
  EXPECT_EQ(GetCapture(), HWND(0));

  // Paging in the trough stops once the thumb reaches the pointer.
  bar->SetParams(850, 1000, 150);
  SendSyntheticMouse(Widget, smDown, {BarX, 40}, mbLeft);
  EXPECT_EQ(bar->Position, 715);
  // Pages of 135 lead from 850 through 715, 580, 445 and 310 to 175. At 310 the thumb still starts
  // near 53, below the pointer; at 175 it covers about 37 to 54, and so the pointer at 40.
  ASSERT_TRUE(PumpUntil([&] { return bar->GetParts().Thumb.Top <= 40; }));
  held = bar->Position;
  PumpFor(200);
  EXPECT_EQ(bar->Position, held);
  // Together with the wait above, this shows the thumb stopped over the pointer and did not page
  // past it.
  EXPECT_GT(bar->GetParts().Thumb.Bottom, 40);
  SendSyntheticMouse(Widget, smUp, {BarX, 40}, mbLeft);
}

// Runs Action once from the loop of a popup.
using TLater = test_support::TDelayedAction;

// Popup runs its own message loop and returns only when the popup closes, so whatever must happen
// meanwhile is set up beforehand as a delayed action. Esc makes it return false and the close
// message true; a second call while it is open returns false and leaves the first one running.
TEST_F(ScrollingTest, PopupAnswersByHowItClosesAndCannotNest) {
  auto* popup = new TPopupWidget(Form.get());
  popup->SetBounds(0, 0, 80, 60);
  // Starts as true so that the check below fails if the nested call never ran.
  bool again = true;
  TLater escape([&] {
    again = popup->Popup(0, 0, nullptr);
    popup->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  });
  EXPECT_FALSE(popup->Popup(100, 100, nullptr));
  EXPECT_FALSE(again);
  EXPECT_FALSE(popup->PoppedUp);
  EXPECT_FALSE(popup->Visible());
  TLater close([&] { PostMessage(popup->Handle(), WM_WIDGET_CLOSEPOPUP, 0, 0); });
  EXPECT_TRUE(popup->Popup(100, 100, nullptr));
}

TEST_F(ScrollingTest, OnlyEscsPressClosesAPopup) {
  auto* popup = new TPopupWidget(Form.get());
  popup->SetBounds(0, 0, 80, 60);
  bool openAfterRelease = false;
  // The release goes first and visibility is read before the press, since the press ends the
  // popup.
  TLater escape([&] {
    SendSyntheticKey(popup, false, VK_ESCAPE, {});
    openAfterRelease = popup->Visible();
    SendSyntheticKey(popup, true, VK_ESCAPE, {});
  });
  EXPECT_FALSE(popup->Popup(100, 100, nullptr));
  EXPECT_TRUE(openAfterRelease);
}

struct TCount {
  int N = 0;
  void Hit(TObject*) { ++N; }
};

// The point (20, 20) lies on the gadget, and the popup opens well away from it. Without an anchor
// the click closes the popup and also reaches the gadget; with the gadget as anchor it only
// closes, so clicking the control that opened a popup does not open it again.
TEST_F(ScrollingTest, ClickOutsideClosesThePopupAndStillActsClickOnAnchorOnlyCloses) {
  auto* target = new TGadget(Form.get());
  target->SetBounds(10, 10, 30, 30);
  target->SetParent(Widget);
  TCount hits;
  target->OnExecute = TNotifyEvent(&hits, &TCount::Hit);
  Application->ProcessMessages();
  auto* popup = new TPopupWidget(Form.get());
  popup->SetBounds(0, 0, 50, 50);
  // The press closes the popup and is sent on to its window.
  TLater click([&] { SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft); });
  EXPECT_TRUE(popup->Popup(600, 500, nullptr));
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (hits.N == 0 && std::chrono::steady_clock::now() < end) Application->ProcessMessages();
  // Counted before the release is sent: the gadget acts on the press.
  EXPECT_EQ(hits.N, 1);
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  Application->ProcessMessages();
  // The second half needs a mouse that nothing holds, or its press could go to the old capture.
  ASSERT_EQ(GetCapture(), HWND(0));

  hits.N = 0;
  TLater onAnchor([&] { SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft); });
  EXPECT_TRUE(popup->Popup(600, 500, target));
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  // A press wrongly sent on would arrive through the queue, so some rounds of messages are handled
  // before the count is checked.
  for (int i = 0; i < 20; ++i) Application->ProcessMessages();
  EXPECT_EQ(hits.N, 0);
}

TEST_F(ScrollingTest, PopupBelowAnAnchorNearTheBottomGoesAboveIt) {
  TRect desktop = Screen->DesktopRect();
  // The anchor's lower edge ends up at most 90 pixels above the desktop's bottom, too little for a
  // popup 100 high.
  Form->SetBounds(desktop.Left + 50, desktop.Bottom - 120, 200, 100);
  auto* anchor = new TWidget(Form.get());
  anchor->SetBounds(10, 10, 60, 20);
  anchor->SetParent(Form.get());
  anchor->SetVisible(true);
  Application->ProcessMessages();
  auto* popup = new TPopupWidget(Form.get());
  popup->SetBounds(0, 0, 80, 100);
  TRect shown;
  TLater look([&] {
    // Read while the popup is open; the message posted next then ends its loop.
    shown = popup->BoundsRect();
    PostMessage(popup->Handle(), WM_WIDGET_CLOSEPOPUP, 0, 0);
  });
  TPoint below = anchor->ClientToScreen({0, anchor->Height()});
  TPoint top = anchor->ClientToScreen({0, 0});
  popup->Popup(below.X, below.Y, anchor);
  // The popup's lower edge meets the anchor's upper edge, so the anchor stays uncovered, and the
  // left edge stays as asked.
  EXPECT_EQ(shown.Bottom, top.Y);
  EXPECT_EQ(shown.Left, below.X);
}

}  // namespace
