// The hint window: after the pointer rests over a control with a short hint
// it shows that text below the pointer; leaving, a press or the hide pause
// take it away; a control with ShowHint off shows none; while one is up the
// next control's hint follows after the short pause, and a hint that changes
// under a shown tip changes the tip.
#include "platform/hint_window.h"

#include <chrono>
#include <memory>

#include "platform/hint_tracker.h"
#include "tests/platform/qt/hint_form_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

class HintWindowTest : public HintFormTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Hints = ApplicationHints();
    ASSERT_NE(Hints, nullptr);
    Hints->HintPause = 40;
    Hints->HintShortPause = 1;
    Hints->HintHidePause = 10000;
    ShowHintForm(true);
  }
  void TearDown() override {
    Hints->Cancel();
    Hints->MouseOver(nullptr);
    Hints->HintPause = 500;
    Hints->HintShortPause = 50;
    Hints->HintHidePause = 2500;
    Form.reset();
    Application->SetHint("");
    GuiTest::TearDown();
  }
  bool Shown() const { return Hints->Window()->HintShown(); }
  // Handles messages for Ms milliseconds (to see that nothing comes).
  static void PumpFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) Application->ProcessMessages();
  }
  THintTracker* Hints = nullptr;
};

TEST_F(HintWindowTest, RestingShowsTheShortHintBelowThePointerAndLeavingHidesIt) {
  const auto start = Clock::now();
  MoveTo(Panel, {30, 30});  // over the windowless button
  EXPECT_FALSE(Shown());    // not before the pause
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  EXPECT_EQ(Hints->Window()->Text(), "Button");
  const TPoint pointer = Panel->ClientToScreen({30, 30});
  const TRect box = Hints->Window()->BoundsRect();
  EXPECT_GT(box.Top, pointer.Y);
  EXPECT_LT(box.Top, pointer.Y + 40);
  EXPECT_EQ(box.Left, pointer.X);
  EXPECT_GT(box.Width(), 0);
  EXPECT_GT(box.Height(), 0);

  MoveTo(Quiet, {40, 40});
  EXPECT_FALSE(Shown());
  PumpFor(80);
  EXPECT_FALSE(Shown());
}

TEST_F(HintWindowTest, WhileAHintIsUpTheNextFollowsAtOnce) {
  Hints->HintShortPause = 1;
  MoveTo(Panel, {30, 30});
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  Hints->HintPause = 100000;  // only the short pause can show the next one
  MoveTo(Panel, {150, 100});  // the panel's own hint, no "|" needed
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_EQ(Hints->Window()->Text(), "Panel");
}

TEST_F(HintWindowTest, APressHidesTheHintUntilThePointerLeaves) {
  MoveTo(Panel, {30, 30});
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  SendMouse(Panel, QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_FALSE(Shown());
  ASSERT_NE(GetCaptureControl(), nullptr);  // the press holds the mouse...
  ApplicationIdle();
  SendMouse(Panel, QEvent::MouseButtonRelease, {30, 30});
  ApplicationIdle();  // ...and letting go is no new arrival
  MoveTo(Panel, {31, 31});
  PumpFor(80);
  EXPECT_FALSE(Shown());
}

TEST_F(HintWindowTest, AHintThatChangesWhileItsTipIsUpChangesTheTipInPlace) {
  MoveTo(Panel, {30, 30});
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  const TRect before = Hints->Window()->BoundsRect();
  // The wheel over a size box changes the size its hint names.
  Button->SetHint("Button turned to a much longer size|The long part");
  ApplicationIdle();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Hints->Window()->Text(), "Button turned to a much longer size");
  const TRect after = Hints->Window()->BoundsRect();
  EXPECT_EQ(after.Left, before.Left);
  EXPECT_EQ(after.Top, before.Top);
  EXPECT_GT(after.Width(), before.Width());
}

// A list that names another item under the pointer cancels the hint: the
// old tip goes, and the new one comes at the pointer, also after the first
// tip had timed out.
TEST_F(HintWindowTest, ACancelledHintShowsItsNewTextAtThePointerAgain) {
  Hints->HintHidePause = 60;
  MoveTo(Panel, {30, 30});
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  ASSERT_TRUE(PumpUntil([&] { return !Shown(); }));
  MoveTo(Panel, {50, 40});
  Button->SetHint("Second item|Its long part");
  Application->CancelHint();
  ApplicationIdle();
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_EQ(Hints->Window()->Text(), "Second item");
  const TPoint pointer = Panel->ClientToScreen({50, 40});
  EXPECT_EQ(Hints->Window()->BoundsRect().Left, pointer.X);
}

TEST_F(HintWindowTest, TheHidePauseEndsTheHint) {
  Hints->HintHidePause = 20;
  MoveTo(Panel, {30, 30});
  ASSERT_TRUE(PumpUntil([&] { return Shown(); }));
  EXPECT_TRUE(PumpUntil([&] { return !Shown(); }));
  PumpFor(80);  // and it does not come back while the pointer stays
  EXPECT_FALSE(Shown());
}

TEST_F(HintWindowTest, NoHintWithoutShowHintOrWithoutAShortPart) {
  struct TCase {
    bool ShowHint;
    const char* Hint;
  };
  for (const TCase& c : {TCase{false, "Button|Presses the button"}, TCase{true, "|Only a long part"}}) {
    SCOPED_TRACE(c.Hint);
    Button->SetShowHint(c.ShowHint);
    Button->SetHint(c.Hint);
    MoveTo(Panel, {30, 30});
    PumpFor(100);
    EXPECT_FALSE(Shown());
    MoveTo(Quiet, {40, 40});
  }
}

TEST_F(HintWindowTest, AControlFreedUnderAPendingHintLeavesNothingBehind) {
  MoveTo(Panel, {30, 30});
  delete Button;
  Button = nullptr;
  EXPECT_EQ(Hints->HintControl(), nullptr);
  PumpFor(80);
  EXPECT_FALSE(Shown());
}

}  // namespace
