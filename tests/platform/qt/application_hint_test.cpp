// The application's hint follows the control under the mouse: its long part
// (after the first "|"), a parent's hint when the control has none, empty
// over a control without any; OnHint hears each change once.
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/qt/qt_input.h"

namespace {

class ApplicationHintTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Application->SetHint("");
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    Panel = new TRecorder(Form.get());
    Panel->SetBounds(10, 10, 200, 150);
    Panel->SetParent(Form.get());
    Panel->SetHint("Panel|The panel's long hint");
    Button = new TGraphicControl(Form.get());
    Button->SetBounds(20, 20, 40, 30);
    Button->SetParent(Panel);
    Button->SetHint("Button|Presses the button");
    Quiet = new TRecorder(Form.get());
    Quiet->SetBounds(220, 10, 80, 80);
    Quiet->SetParent(Form.get());
    Form->Show();
    MoveTo(Quiet, {1, 1});  // a start without a hint under the mouse
    Application->OnHint = TNotifyEvent(this, &ApplicationHintTest::HintChanged);
  }
  void TearDown() override {
    Application->OnHint = {};
    Application->SetHint("");
    Form.reset();
    GuiTest::TearDown();
  }
  void HintChanged(TObject*) { Heard.push_back(Application->Hint()); }
  // The mouse moves to a point of Control's window, then the loop goes idle.
  void MoveTo(TWinControl* control, QPoint point) {
    SendMouse(control, QEvent::MouseMove, point);
    ApplicationIdle();
  }
  std::unique_ptr<TForm> Form;
  TRecorder* Panel = nullptr;
  TGraphicControl* Button = nullptr;
  TRecorder* Quiet = nullptr;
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
