// Forms, the application and the screen against a form system of the
// test's own: what they ask of it, without Qt's loops, boxes or cursors.
#include "platform/form_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_fixture.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

namespace {

// Records what is asked; the modal loop runs the test's step each turn.
class TRecordingFormSystem : public TFormSystem {
 public:
  std::vector<std::string> Calls;
  std::function<void()> LoopStep;  // one turn of a modal loop
  bool IsInteractive = true;
  int32_t Pressed = -1;  // the message box's answer
  std::vector<TMessageBox> Boxes;
  int32_t CursorDepth = 0;  // cursors put on top and not yet taken away

  class TLoop : public TModalLoop {
   public:
    explicit TLoop(TRecordingFormSystem& owner) : Owner(owner) {}
    void Run() override {
      Owner.Calls.push_back("loop");
      if (Owner.LoopStep) Owner.LoopStep();
    }
    void Quit() override { Owner.Calls.push_back("quit"); }
    TRecordingFormSystem& Owner;
  };

  bool Interactive() override { return IsInteractive; }
  TWindowState WindowState(HWND) override { return wsNormal; }
  void SetWindowState(HWND, TWindowState state) override {
    Calls.push_back("state " + std::to_string(state));
  }
  void ShowActivated(HWND, TWindowState) override { Calls.push_back("show"); }
  void BringToFront(HWND) override { Calls.push_back("front"); }
  void SetModal(HWND, bool modal) override { Calls.push_back(modal ? "modal" : "modeless"); }
  std::unique_ptr<TModalLoop> NewModalLoop() override { return std::make_unique<TLoop>(*this); }
  void RunEventLoop() override {}
  void QuitEventLoop() override { Calls.push_back("exit"); }
  void ProcessEvents() override {}
  void WaitForEvents() override {}
  void WakeUp() override {}
  void FreeDeferredWindows() override {}
  int32_t ShowMessageBox(const TMessageBox& box) override {
    Boxes.push_back(box);
    return Pressed;
  }
  bool ChooseFolder(HWND, const std::string&, const std::string&, const std::string&, std::string&) override {
    return false;
  }
  bool RunFileDialog(TFileDialogRequest&) override { return false; }
  void ShowOverrideCursor(TCursorShape shape, const TCursorImage* image, bool replacing) override {
    if (!replacing) ++CursorDepth;
    Calls.push_back(std::string(replacing ? "change " : "set ") +
                    (image ? "picture" : std::to_string(static_cast<int>(shape))));
  }
  void RestoreOverrideCursor() override {
    --CursorDepth;
    Calls.push_back("restore");
  }
  void RefreshCursor(HWND) override {}
  TRect DesktopRect() override { return {}; }
  TRect WorkAreaRect() override { return {}; }
  TRect MonitorWorkAreaAt(const TPoint&) override { return {}; }
  std::vector<std::string> FontFamilies() override { return {}; }
  std::string ExecutableName() override { return {}; }
};

// Installs the recording system for one test and puts the real one back.
class FormSystemTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetFormSystem(&Recording);
  }
  void TearDown() override {
    SetFormSystem(&Real);
    GuiTest::TearDown();
  }
  TFormSystem& Real = FormSystem();
  TRecordingFormSystem Recording;
};

}  // namespace

TEST_F(FormSystemTest, ShowModalLoopsUntilCloseQueryLetsTheResultStand) {
  TForm form(nullptr);
  int queries = 0;
  struct TQuery {
    int* Count;
    void Ask(TObject*, bool& canClose) { canClose = ++*Count > 1; }
  } query{&queries};
  form.OnCloseQuery = TCloseQueryEvent(&query, &TQuery::Ask);
  Recording.LoopStep = [&] { form.SetModalResult(mrOk); };
  EXPECT_EQ(form.ShowModal(), mrOk);
  // The first answer was refused: a second turn of the loop gave the result.
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(Recording.Calls,
            (std::vector<std::string>{"modal", "show", "front", "loop", "quit", "loop", "quit", "modeless"}));
  EXPECT_FALSE(form.IsModal());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(FormSystemTest, AFormFreedInsideItsModalLoopEndsTheLoopAsCancelled) {
  auto* form = new TForm(nullptr);
  Recording.LoopStep = [&] { delete form; };
  // ShowModal reads nothing of the freed form afterwards.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(FormSystemTest, AThrowingCloseHandlerEndsTheModalStateAndTheErrorGoesOn) {
  struct TThrowing {
    void Query(TObject*, bool&) { throw EInvalidOperation("query"); }
    void Close(TObject*, TCloseAction&) { throw EInvalidOperation("close"); }
  } throwing;
  for (std::string handler : {"query", "close"}) {
    SCOPED_TRACE(handler);
    TForm form(nullptr);
    if (handler == "query")
      form.OnCloseQuery = TCloseQueryEvent(&throwing, &TThrowing::Query);
    else
      form.OnClose = TCloseEvent(&throwing, &TThrowing::Close);
    Recording.Calls.clear();
    Recording.LoopStep = [&] { form.SetModalResult(mrOk); };
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
    ASSERT_FALSE(Recording.Calls.empty());
    EXPECT_EQ(Recording.Calls.back(), "modeless");
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.IsModal());
    EXPECT_EQ(Application->ModalLevel(), 0);
    // Nothing is left over: the form runs modally again.
    form.OnCloseQuery = {};
    form.OnClose = {};
    EXPECT_EQ(form.ShowModal(), mrOk);
  }
}

TEST_F(FormSystemTest, TheApplicationCursorGoesOnTopOnceAndComesOffOnce) {
  auto* screen = new TScreen(nullptr);
  TCursorImage picture;
  picture.Width = picture.Height = 1;
  picture.Bits.assign(4, 0xFF);
  screen->SetCursorImage(1, picture);
  screen->SetCursor(crHourGlass);
  screen->SetCursor(crHourGlass);  // unchanged: nothing asked
  screen->SetCursor(1);
  screen->SetCursor(crDefault);
  screen->SetCursor(crDefault);
  screen->SetCursor(crCross);
  const std::string wait = std::to_string(static_cast<int>(TCursorShape::Wait));
  const std::string cross = std::to_string(static_cast<int>(TCursorShape::Cross));
  EXPECT_EQ(Recording.Calls,
            (std::vector<std::string>{"set " + wait, "change picture", "restore", "set " + cross}));
  EXPECT_EQ(Recording.CursorDepth, 1);
  // A screen that goes takes its cursor with it.
  delete screen;
  EXPECT_EQ(Recording.CursorDepth, 0);
}

TEST_F(FormSystemTest, MessageBoxesAnswerTheButtonPressedOrTheEscapeButton) {
  TMessageDlgRequest request;
  request.Text = "Save the changes?";
  request.Type = mtConfirmation;
  request.Buttons = mbYesNoCancel;
  request.Captions = {{mbYes, "&Save"}};
  struct TCase {
    int32_t Pressed;
    TModalResult Expected;
  };
  for (const TCase& c : {TCase{0, mrYes}, TCase{1, mrNo}, TCase{2, mrCancel}, TCase{-1, mrCancel}}) {
    Recording.Pressed = c.Pressed;
    EXPECT_EQ(ExecuteMessageDlg(request), c.Expected) << c.Pressed;
  }
  const TMessageBox& box = Recording.Boxes.back();
  EXPECT_EQ(box.Title, Application->Title);
  EXPECT_EQ(box.Icon, TMessageBox::TIcon::Question);
  ASSERT_EQ(box.Buttons.size(), 3u);
  EXPECT_EQ(box.Buttons[0].Caption, "&Save");
  EXPECT_EQ(box.Buttons[2].Role, TMessageBox::TRole::Reject);
  // Closed without a button: No where there is no Cancel; where nobody can
  // answer, the same without a box.
  Recording.Pressed = -1;
  EXPECT_EQ(MessageDlg("Replace?", mtWarning, mbYesNo), mrNo);
  Recording.IsInteractive = false;
  size_t shown = Recording.Boxes.size();
  EXPECT_EQ(MessageDlg("Replace?", mtWarning, mbYesNo), mrNo);
  EXPECT_EQ(Recording.Boxes.size(), shown);
}

// An error that reaches the application is shown in a box that belongs to a
// window, as every other message box: the window takes the keyboard back
// when the box closes (with none, right after a file dialog, the keys went
// nowhere).
TEST_F(FormSystemTest, AnErrorBoxBelongsToAWindowAsOtherMessageBoxesDo) {
  TForm form(nullptr);
  form.HandleNeeded();
  TCustomForm* mainForm = Application->MainForm();
  Application->SetMainForm(&form);
  Application->ShowException(Exception("Cannot open the file"));
  MessageDlg("Replace?", mtWarning, mbYesNo);
  Application->SetMainForm(mainForm);
  ASSERT_EQ(Recording.Boxes.size(), 2u);
  EXPECT_NE(Recording.Boxes[0].Owner, HWND(0));
  EXPECT_EQ(Recording.Boxes[0].Owner, Recording.Boxes[1].Owner);
  EXPECT_EQ(Recording.Boxes[0].Text, "Cannot open the file.");
}
