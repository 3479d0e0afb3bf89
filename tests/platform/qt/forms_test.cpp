// Windows and forms: lazy handles, alignment, the paint cycle, the modal loop.
#include <QImage>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "tests/platform/qt/qt_input.h"

namespace {

class TFiller : public TCustomControl {
 public:
  explicit TFiller(TComponent* owner) : TCustomControl(owner) {}
  TColor Fill = clRed;
  TRect Margins;
  int Paints = 0;
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_NCCALCSIZE) {
      auto* r = reinterpret_cast<TRect*>(message.LParam);
      r->Left += Margins.Left;
      r->Top += Margins.Top;
      r->Right -= Margins.Right;
      r->Bottom -= Margins.Bottom;
      return;
    }
    TCustomControl::WndProc(message);
  }

 protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush.SetColor(Fill);
    Canvas()->FillRect(ClientRect());
  }
};

class TDot : public TGraphicControl {
 public:
  explicit TDot(TComponent* owner) : TGraphicControl(owner) {}

 protected:
  void Paint() override {
    Canvas()->Brush.SetColor(clLime);
    Canvas()->FillRect(ClientRect());
  }
};

QRgb PixelAt(TWinControl* control, int x, int y) {
  QImage image = QtWidget(control)->grab().toImage();
  return image.pixel(x, y) & 0xFFFFFF;
}

using FormsTest = GuiTest;

TEST_F(FormsTest, HandlesAreMadeWhenNeededAndNewOnesNameNewWindows) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* control = new TFiller(form.get());
  control->SetBounds(5, 5, 40, 40);
  control->SetParent(form.get());
  EXPECT_FALSE(control->HandleAllocated());
  EXPECT_FALSE(form->HandleAllocated());
  form->Show();
  ASSERT_TRUE(control->HandleAllocated());
  EXPECT_TRUE(control->Showing());
  HWND first = control->WindowHandle();
  EXPECT_EQ(FindControl(first), control);
  EXPECT_EQ(GetParent(first), form->WindowHandle());
  EXPECT_TRUE(IsChild(form->WindowHandle(), first));

  control->RecreateWnd();
  ASSERT_TRUE(control->HandleAllocated());
  EXPECT_NE(control->WindowHandle(), first);
  EXPECT_EQ(FindControl(first), nullptr);

  // Moving to another parent destroys the window; showing there makes one.
  auto other = std::make_unique<TForm>(nullptr);
  HWND second = control->WindowHandle();
  control->SetParent(other.get());
  EXPECT_FALSE(IsWindow(second));
  EXPECT_FALSE(control->HandleAllocated());
  other->Show();
  EXPECT_TRUE(control->HandleAllocated());
  control->Hide();
  EXPECT_FALSE(control->Showing());
  EXPECT_FALSE(IsWindowVisible(control->WindowHandle()));

  // Freeing a form frees its children and their windows.
  HWND third = control->WindowHandle();
  other.reset();
  EXPECT_FALSE(IsWindow(third));
}

TEST_F(FormsTest, AlignedChildrenFillTheClientAreaAndAnchorsFollowResizes) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(0, 0, 320, 240);
  auto make = [&](TAlign align, TRect bounds) {
    auto* c = new TFiller(form.get());
    c->SetBoundsRect(bounds);
    c->SetAlign(align);
    c->SetParent(form.get());
    return c;
  };
  TFiller* client = make(alClient, {0, 0, 10, 10});
  TFiller* top = make(alTop, {0, 0, 10, 20});
  TFiller* left = make(alLeft, {0, 0, 30, 10});
  TFiller* bottom = make(alBottom, {0, 0, 10, 15});
  TFiller* button = make(alNone, {250, 200, 290, 220});
  button->SetAnchors({akRight, akBottom});
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 320, 20}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 225, 320, 240}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 30, 225}));
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 20, 320, 225}));
  form->Show();
  form->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 20, 400, 285}));
  EXPECT_EQ(button->BoundsRect(), (TRect{330, 260, 370, 280}));
  // Constraints hold against alignment.
  top->Constraints.MaxWidth = 100;
  top->SetHeight(25);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 100, 25}));
}

TEST_F(FormsTest, OnePaintFillsClientBandAndWindowlessChildren) {
  auto form = std::make_unique<TForm>(nullptr);
  auto* control = new TFiller(form.get());
  control->Margins = {4, 6, 4, 4};
  control->SetColor(clBlue);
  control->SetBounds(0, 0, 60, 50);
  control->SetParent(form.get());
  auto* dot = new TDot(form.get());
  dot->SetBounds(10, 10, 5, 5);
  dot->SetParent(control);
  form->Show();
  EXPECT_EQ(PixelAt(control, 30, 30), 0xFF0000u);  // client: red (QRgb is 0xRRGGBB)
  EXPECT_EQ(PixelAt(control, 1, 1), 0x0000FFu);    // band: the control's colour
  EXPECT_EQ(PixelAt(control, 58, 25), 0x0000FFu);
  EXPECT_EQ(PixelAt(control, 4 + 12, 6 + 12), 0x00FF00u);  // the windowless child
  EXPECT_EQ(PixelAt(control, 4 + 15, 6 + 12), 0xFF0000u);
  EXPECT_GT(control->Paints, 0);
}

TEST_F(FormsTest, ShowModalRunsANestedLoopUntilAResultThatCloseQueryAccepts) {
  auto dialog = std::make_unique<TForm>(nullptr);
  struct TDriver {
    TForm* Dialog;
    HWND Target = 0;
    int Queries = 0;
    void Handle(TMessage& m) { Dialog->SetModalResult(static_cast<TModalResult>(m.WParam)); }
    // The first close is refused and asks for another result.
    void CloseQuery(TObject*, bool& canClose) {
      canClose = ++Queries > 1;
      if (!canClose) PostMessage(Target, WM_USER, mrCancel, 0);
    }
  } driver{dialog.get()};
  HWND target = AllocateHWnd(TWndMethod(&driver, &TDriver::Handle));
  driver.Target = target;
  dialog->OnCloseQuery = TCloseQueryEvent(&driver, &TDriver::CloseQuery);
  PostMessage(target, WM_USER, mrOk, 0);
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(driver.Queries, 2);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
  DeallocateHWnd(target);
}

// A prompt opened from a dialog belongs to that dialog (so it stays above
// it and the window manager knows: WM_TRANSIENT_FOR), as do the message
// boxes the prompt asks, and the dialog has the keyboard again once the
// prompt closes; a prompt kept for later follows the window that opens it
// next.
TEST_F(FormsTest, AModalFormBelongsToTheWindowItInterruptsWhichTakesTheKeyboardBack) {
  auto main = std::make_unique<TForm>(nullptr);
  auto dialog = std::make_unique<TForm>(nullptr);
  auto prompt = std::make_unique<TForm>(nullptr);
  prompt->SetBorderStyle(bsDialog);
  // Answers once the prompt is active (asked again while it is not, a while).
  struct TAnswer {
    TForm* Prompt;
    HWND Target = 0, Owner = 0, Active = 0, DialogsOwner = 0;
    int Asked = 0;
    void Handle(TMessage&) {
      Owner = GetParent(Prompt->WindowHandle());
      Active = GetActiveWindow();
      DialogsOwner = DialogOwner();
      if (Active != Prompt->WindowHandle() && ++Asked < 1000)
        PostMessage(Target, WM_USER, 0, 0);
      else
        Prompt->SetModalResult(mrOk);
    }
  } answer{prompt.get()};
  HWND target = AllocateHWnd(TWndMethod(&answer, &TAnswer::Handle));
  answer.Target = target;
  for (TForm* opener : {dialog.get(), main.get(), dialog.get()}) {
    opener->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == opener->WindowHandle(); }));
    answer.Owner = answer.Active = 0;
    answer.Asked = 0;
    PostMessage(target, WM_USER, 0, 0);
    EXPECT_EQ(prompt->ShowModal(), mrOk);
    EXPECT_EQ(answer.Owner, opener->WindowHandle());
    EXPECT_EQ(answer.Active, prompt->WindowHandle());
    EXPECT_EQ(answer.DialogsOwner, prompt->WindowHandle()) << "a message box it asks belongs to it";
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == opener->WindowHandle(); }));
  }
  DeallocateHWnd(target);
}

// A question asked at once after another modal form closed (the Customize
// dialog's "take this short-cut away?" after the capture prompt, "replace
// it?" after the name prompt) belongs to the dialog too, though the dialog
// has not yet heard that the keyboard is back: without a window manager the
// keys went to the main window after the question, and Esc no longer closed
// the dialog.
TEST_F(FormsTest, AModalFormOpenedAsTheLastOneClosesBelongsToTheSameWindow) {
  // A modeless dialog that the main window owns, as the Customize dialog.
  struct TOwnedDialog : TForm {
    HWND OwnerWindow;
    TOwnedDialog(HWND owner) : TForm(nullptr), OwnerWindow(owner) {}
    void CreateParams(TCreateParams& params) override {
      TForm::CreateParams(params);
      params.Style = (params.Style & ~uint32_t(WS_CHILD)) | WS_POPUP;
      params.WndParent = OwnerWindow;
    }
  };
  auto main = std::make_unique<TForm>(nullptr);
  auto dialog = std::make_unique<TOwnedDialog>(main->Handle());
  auto first = std::make_unique<TForm>(nullptr);
  auto second = std::make_unique<TForm>(nullptr);
  for (TForm* prompt : {first.get(), second.get()}) prompt->SetBorderStyle(bsDialog);
  struct TAnswer {
    TForm* Prompt = nullptr;
    HWND Target = 0, Owner = 0;
    int Asked = 0;
    void Handle(TMessage&) {
      Owner = GetParent(Prompt->WindowHandle());
      if (GetActiveWindow() != Prompt->WindowHandle() && ++Asked < 1000)
        PostMessage(Target, WM_USER, 0, 0);
      else
        Prompt->SetModalResult(mrOk);
    }
  } answer;
  HWND target = AllocateHWnd(TWndMethod(&answer, &TAnswer::Handle));
  answer.Target = target;
  main->Show();
  dialog->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog->WindowHandle(); }));
  for (TForm* prompt : {first.get(), second.get()}) {
    answer.Prompt = prompt;
    answer.Asked = 0;
    answer.Owner = 0;
    PostMessage(target, WM_USER, 0, 0);
    EXPECT_EQ(prompt->ShowModal(), mrOk);
    EXPECT_EQ(answer.Owner, dialog->WindowHandle()) << (prompt == first.get() ? "first" : "second");
  }
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog->WindowHandle(); }));
  DeallocateHWnd(target);
}

// A window of nobody's that had the keyboard (the progress dialog of a long
// operation) hands it on when it is hidden: to a shown window of ours, as the
// desktop would. Without a window manager nobody else did, and the keys went
// nowhere after Generate, Transform or a delay for many frames.
TEST_F(FormsTest, HidingTheActiveWindowHandsTheKeyboardToAnotherOfOurs) {
  auto main = std::make_unique<TForm>(nullptr);
  auto progress = std::make_unique<TForm>(nullptr);
  progress->SetBorderStyle(bsDialog);
  main->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == main->WindowHandle(); }));
  progress->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == progress->WindowHandle(); }));
  progress->Hide();
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main->WindowHandle(); }));
}

// Leaving a box is when a dialog checks and tidies what was typed into it
// (the paper sizes, the Customize dialog's folder and icon size): the focus
// moving by Tab or by the program tells each control it leaves and each one
// it comes into, never a parent that both share.
TEST_F(FormsTest, TheFocusMovingTellsTheControlsItLeavesAndEnters) {
  struct TFocusLog {
    std::vector<std::string> Steps;
    void Enter(TObject* sender) { Steps.push_back("enter " + static_cast<TComponent*>(sender)->Name); }
    void Exit(TObject* sender) { Steps.push_back("exit " + static_cast<TComponent*>(sender)->Name); }
  } log;
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(40, 50, 320, 240);
  auto add = [&](TWinControl* parent, const char* name, int32_t left) {
    auto* c = new TRecorder(form.get());
    c->Name = name;
    c->SetParent(parent);
    c->SetBounds(left, 10, 60, 60);
    c->SetTabStop(true);
    c->OnEnter = TNotifyEvent(&log, &TFocusLog::Enter);
    c->OnExit = TNotifyEvent(&log, &TFocusLog::Exit);
    return c;
  };
  TRecorder* group = add(form.get(), "group", 0);
  group->SetBounds(0, 0, 200, 100);
  TRecorder* a = add(group, "a", 10);
  TRecorder* b = add(group, "b", 100);
  TRecorder* c = add(form.get(), "c", 220);
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == form->WindowHandle(); }));
  using Steps = std::vector<std::string>;
  struct Move {
    TWinControl* To;
    Steps Heard;
  };
  const Move moves[] = {
      {a, {"enter group", "enter a"}},
      {b, {"exit a", "enter b"}},
      {c, {"exit b", "exit group", "enter c"}},
      {a, {"exit c", "enter group", "enter a"}},
      {a, {}},
  };
  for (const Move& m : moves) {
    log.Steps.clear();
    m.To->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(log.Steps, m.Heard) << m.To->Name;
  }
  // Tab from a goes to b, as a click would.
  log.Steps.clear();
  SendKey(a, QEvent::KeyPress, Qt::Key_Tab, "\t");
  SendKey(a, QEvent::KeyRelease, Qt::Key_Tab, "\t");
  Application->ProcessMessages();
  EXPECT_EQ(log.Steps, (Steps{"exit a", "enter b"}));
  // A focused control that goes says nothing; its group still hears the focus leave.
  delete b;
  log.Steps.clear();
  c->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(log.Steps, (Steps{"exit group", "enter c"}));
}

TEST_F(FormsTest, ClosingAFormHidesItOrFreesItAsOnCloseSays) {
  auto* form = new TForm(nullptr);
  form->Show();
  form->Close();
  EXPECT_FALSE(form->Visible());
  static bool destroyed = false;
  destroyed = false;
  form->OnClose = TCloseEvent(form, [](void*, TObject*, TCloseAction& action) { action = caFree; });
  form->OnDestroy = TNotifyEvent(form, [](void*, TObject*) { destroyed = true; });
  form->Show();
  // The window manager's close button arrives as WM_CLOSE.
  QWidget* w = QtWidget(form);
  w->close();
  EXPECT_FALSE(destroyed);  // freed once the messages in hand are handled
  EXPECT_TRUE(PumpUntil([] { return destroyed; }));
}

}  // namespace
