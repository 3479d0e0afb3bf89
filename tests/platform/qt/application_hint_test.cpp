// The application's hint follows the control under the mouse: its long part
// (after the first "|"), a parent's hint when the control has none, empty
// over a control without any; OnHint hears each change once.
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/qt/hint_form_fixture.h"

namespace {

class ApplicationHintTest : public HintFormTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Application->SetHint("");
    ShowHintForm(false);
    Application->OnHint = TNotifyEvent(this, &ApplicationHintTest::HintChanged);
  }
  void TearDown() override {
    Application->OnHint = {};
    Application->SetHint("");
    Form.reset();
    GuiTest::TearDown();
  }
  void HintChanged(TObject*) { Heard.push_back(Application->Hint()); }
  std::vector<std::string> Heard;
};

TEST_F(ApplicationHintTest, TheHintFollowsTheControlUnderTheMouse) {
  MoveTo(Panel, {30, 30});  // on the windowless button
  EXPECT_EQ(Application->Hint(), "Presses the button");
  MoveTo(Panel, {32, 31});  // the same control: nothing new
  MoveTo(Panel, {150, 100});
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
  Button->SetHint("");  // without a hint of its own it shows its parent's
  MoveTo(Panel, {30, 30});
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
  Button->SetHint("No short part");
  MoveTo(Panel, {30, 30});
  EXPECT_EQ(Application->Hint(), "No short part");
  MoveTo(Quiet, {40, 40});  // off to a control without a hint: cleared
  EXPECT_EQ(Application->Hint(), "");
  EXPECT_EQ(Heard,
            (std::vector<std::string>{"Presses the button", "The panel's long hint", "No short part", ""}));
}

TEST_F(ApplicationHintTest, AHintSetElsewhereStaysUntilTheMouseBringsAnother) {
  MoveTo(Quiet, {40, 40});
  Application->SetHint("Chosen with the keyboard");
  MoveTo(Quiet, {41, 41});
  EXPECT_EQ(Application->Hint(), "Chosen with the keyboard");
  MoveTo(Panel, {150, 100});
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
}

// A menu closing gives the status back to the control under the mouse at
// once, though the mouse did not move.
TEST_F(ApplicationHintTest, RestoringBringsBackTheHintUnderTheMouse) {
  MoveTo(Panel, {150, 100});
  Application->SetHint("A menu entry's hint");
  Application->RestoreMouseHint();
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
  MoveTo(Panel, {151, 100});  // and it stays so
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
}

TEST_F(ApplicationHintTest, WhileTheMouseIsCapturedTheCaptureHoldsTheHint) {
  MoveTo(Panel, {150, 100});
  Panel->SetMouseCapture(true);
  MoveTo(Quiet, {40, 40});
  EXPECT_EQ(Application->Hint(), "The panel's long hint");
  Panel->SetMouseCapture(false);
  ApplicationIdle();
  EXPECT_EQ(Application->Hint(), "");
}

}  // namespace
