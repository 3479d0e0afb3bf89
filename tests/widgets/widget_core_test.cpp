// The widget core through the offscreen platform: gadgets getting hot,
// pressed and released under synthetic mouse input, auto-repeat, the one-blit
// paint cycle, non-client invalidation and keyboard navigation in tab order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/forms.h"
#include "platform/tablet_events.h"
#include "raster/pixels.h"
#include "tests/support/later.h"
#include "tests/widgets/mouse_reset.h"
#include "widgets/appearance.h"
#include "widgets/gadgets.h"
#include "widgets/mouse_handler.h"
#include "widgets/nc_gadgets.h"
#include "widgets/widget.h"
#include "widgets/widget_focus.h"
#include "widgets/widget_messages.h"

namespace {

// The condition is tested before any message is handled, so one that already holds returns true at
// once. The time limit is looked at only between passes: a handler that runs a modal loop inside
// ProcessMessages can hold the call past it.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Application->ProcessMessages();
  }
  return true;
}

// The condition never holds, so the wait runs its full time with timers and posted messages still
// being handled. The false that PumpUntil returns here is the normal end and is dropped.
void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

// Target for OnExecute, which binds an object and a method, so the counter has to live as long as
// the gadget can execute. As a fixture member it does: TearDown destroys the form first.
struct TCounter {
  int Count = 0;
  void Executed(TObject*) { ++Count; }
};

// Keeps the order in which the mouse came and went. Both overrides pass the call on, so the
// gadget's own hot handling still runs.
class TTestGadget : public TFlatGadget {
 public:
  explicit TTestGadget(TComponent* owner) : TFlatGadget(owner) {}
  std::vector<std::string> Events;
  void MouseEnter() override {
    Events.push_back("enter");
    TFlatGadget::MouseEnter();
  }
  void MouseLeave() override {
    Events.push_back("leave");
    TFlatGadget::MouseLeave();
  }
};

// A form holding one widget with one gadget in it. The gadget covers 10 to 41 both ways in the
// widget's client coordinates, which is why the tests press at (20, 20) and use (120, 80) as a
// point off it. The raw pointers are owned by the form and die with it.
class WidgetTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    Widget = new TWidget(Form.get());
    Widget->SetBounds(10, 10, 200, 120);
    Widget->SetColor(clBtnFace);
    Widget->SetParent(Form.get());
    Widget->SetVisible(true);
    Gadget = new TTestGadget(Form.get());
    Gadget->SetBounds(10, 10, 32, 32);
    Gadget->SetColor(clBtnFace);
    Gadget->SetParent(Widget);
    Gadget->OnExecute = TNotifyEvent(&Counter, &TCounter::Executed);
    Form->Show();
    // Handles what showing the form has queued, so that a test starts from a settled window and
    // sees only the effects of its own input.
    Application->ProcessMessages();
  }
  void TearDown() override {
    // Has to come before the form goes: the mouse handler is shared between tests, and its Hot and
    // Down can still point to this form's controls.
    ResetMouseState();
    Form.reset();
  }
  std::unique_ptr<TForm> Form;
  TWidget* Widget = nullptr;
  TTestGadget* Gadget = nullptr;
  TCounter Counter;
};

TEST_F(WidgetTest, GadgetGetsHotPressedAndReleased) {
  SendSyntheticMouse(Widget, smMove, {20, 20}, mbLeft);
  EXPECT_TRUE(Gadget->Hot);
  EXPECT_FALSE(Gadget->Down);
  EXPECT_EQ(MouseHandler()->Hot, Gadget);

  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  EXPECT_TRUE(Gadget->Hot);
  EXPECT_TRUE(Gadget->Down);
  EXPECT_EQ(MouseHandler()->Down, Gadget);
  EXPECT_EQ(Counter.Count, 1);  // a press executes at once

  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  EXPECT_FALSE(Gadget->Down);
  EXPECT_TRUE(Gadget->Hot);
  EXPECT_EQ(MouseHandler()->Down, nullptr);

  // Off the gadget the widget itself is hot.
  SendSyntheticMouse(Widget, smMove, {120, 80}, mbLeft);
  EXPECT_FALSE(Gadget->Hot);
  EXPECT_EQ(MouseHandler()->Hot, Widget);
  // One enter for the move, press and release together: input over a gadget that is already hot
  // does not enter it again.
  EXPECT_EQ(Gadget->Events, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(Counter.Count, 1);
}

// Counts the cursor requests its gadgets send it.
class TCursorWidget : public TWidget {
 public:
  using TWidget::TWidget;
  int SetCursorCount = 0;
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_SETCURSOR) ++SetCursorCount;
    TWidget::WndProc(message);
  }
};

// Flips the cursor on each execution, so an even number of executions would leave it as it was.
// Starting from crDefault, a single press ends at crHandPoint.
struct TCursorSwitch {
  TGadget* Gadget = nullptr;
  void Executed(TObject*) { Gadget->SetCursor(Gadget->Cursor() == crHandPoint ? crDefault : crHandPoint); }
};

TEST_F(WidgetTest, GadgetCursorChangedByItsClickShowsOnRelease) {
  auto* parent = new TCursorWidget(Form.get());
  parent->SetBounds(10, 140, 100, 60);
  parent->SetParent(Form.get());
  parent->SetVisible(true);
  auto* gadget = new TTestGadget(Form.get());
  gadget->SetBounds(10, 10, 32, 32);
  gadget->SetParent(parent);
  TCursorSwitch cursorSwitch{gadget};
  gadget->OnExecute = TNotifyEvent(&cursorSwitch, &TCursorSwitch::Executed);
  Application->ProcessMessages();
  // Puts the mouse over the gadget first, so the cursor changes below concern the control under
  // it.
  SendSyntheticMouse(parent, smMove, {20, 20}, mbLeft);
  // A change with nothing captured asks at once.
  int before = parent->SetCursorCount;
  gadget->SetCursor(crCross);
  EXPECT_EQ(parent->SetCursorCount, before + 1);
  // Back to the default so that the press flips to crHandPoint, and done before the next count is
  // read so that this request is not mistaken for a later one.
  gadget->SetCursor(crDefault);
  // The press executes (and changes the cursor) while the mouse is captured:
  // the window is asked once the capture ends, with no move needed.
  SendSyntheticMouse(parent, smDown, {20, 20}, mbLeft);
  ASSERT_EQ(gadget->Cursor(), crHandPoint);
  // Read after the press, so whatever was asked during it is already included and only the release
  // can raise the count further.
  const int duringPress = parent->SetCursorCount;
  SendSyntheticMouse(parent, smUp, {20, 20}, mbLeft);
  EXPECT_GT(parent->SetCursorCount, duringPress);
}

// The other gadget spans 100 to 131 across, so (110, 20) lies on it. While one gadget is held, hot
// is either that gadget or nothing; even the widget under the mouse does not take it.
TEST_F(WidgetTest, HeldGadgetStaysDownButNotHotOffItAndNothingElseGetsHot) {
  auto* other = new TTestGadget(Form.get());
  other->SetBounds(100, 10, 32, 32);
  other->SetParent(Widget);
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  ASSERT_TRUE(Gadget->Down);
  SendSyntheticMouse(Widget, smMove, {110, 20}, mbLeft);
  EXPECT_TRUE(Gadget->Down);
  EXPECT_FALSE(Gadget->Hot);
  EXPECT_FALSE(other->Hot);
  EXPECT_EQ(MouseHandler()->Hot, nullptr);
  // Back over it: hot again.
  SendSyntheticMouse(Widget, smMove, {21, 21}, mbLeft);
  EXPECT_TRUE(Gadget->Hot);
  SendSyntheticMouse(Widget, smUp, {21, 21}, mbLeft);
  EXPECT_FALSE(Gadget->Down);
}

TEST_F(WidgetTest, HeldGadgetRepeatsAfterTheFirstWaitThenFaster) {
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  EXPECT_EQ(Counter.Count, 1);
  PumpFor(150);
  EXPECT_EQ(Counter.Count, 1);  // still within the 250 ms wait
  ASSERT_TRUE(PumpUntil([&] { return Counter.Count >= 2; }));
  // The limit tells the two paces apart: two more runs at 50 ms need about 100 ms, while at the
  // first wait of 250 ms they would need 500.
  ASSERT_TRUE(PumpUntil([&] { return Counter.Count >= 4; }, 400));  // 50 ms steps
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  int after = Counter.Count;
  // Longer than the first wait, so a repeat that had merely started over would show as well.
  PumpFor(300);
  EXPECT_EQ(Counter.Count, after);
}

// A press that opens a modal dialog ends there: the release goes to the
// dialog, and a repeat of the held gadget opened the dialog again inside
// itself, every 50 ms (the Paper dialog's add-style button stacked up its
// name prompts), nor does the gadget repeat once the dialog is closed.
TEST_F(WidgetTest, GadgetWhosePressOpensADialogDoesNotRepeat) {
  TForm dialog(nullptr);
  dialog.SetBounds(600, 400, 200, 100);  // away from the gadget, which stays under the mouse
  test_support::TPostedAction inDialog;
  struct TOpener {
    TForm* Dialog;
    test_support::TPostedAction* InDialog;
    int Count = 0;
    void Executed(TObject*) {
      // A second execution is counted but opens nothing, so a repeat fails the test's count
      // instead of nesting dialogs.
      if (++Count > 1) return;
      // Posted before ShowModal because that call returns only when the dialog closes; the action
      // then runs from the dialog's own message loop.
      InDialog->Post([this] {
        // Well past the first wait of 250 ms, so a gadget still held would repeat while the dialog
        // is open.
        PumpFor(600);
        Dialog->SetModalResult(mrCancel);
      });
      Dialog->ShowModal();
    }
  } opener{&dialog, &inDialog};
  Gadget->OnExecute = TNotifyEvent(&opener, &TOpener::Executed);
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  EXPECT_EQ(opener.Count, 1);
  // No release has been sent: the press alone, which returns after the dialog has closed, must
  // leave nothing held.
  EXPECT_EQ(MouseHandler()->Down, nullptr);
  PumpFor(400);
  EXPECT_EQ(opener.Count, 1);
}

TEST_F(WidgetTest, DisabledGadgetGetsNoMouseInput) {
  Gadget->SetEnabled(false);
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  EXPECT_EQ(Counter.Count, 0);
  EXPECT_FALSE(Gadget->Down);
}

// Returning true takes the message away from the control. Only the left button's press and release
// are taken and recorded; moves and everything else go on as usual.
struct TDesigner {
  std::vector<uint32_t> Seen;
  bool Take(TControl*, HWND, TMessage& m) {
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONUP) Seen.push_back(m.Msg);
    return m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONUP;
  }
};

// The hook is set on the widget but covers the gadget inside it. Taken presses never execute the
// gadget; after EndDesign the same click counts once and the hook's list stays at two entries.
TEST_F(WidgetTest, DesignModeOffersMessagesToTheHookFirst) {
  TDesigner designer;
  Widget->BeginDesign(TDesignHookEvent(&designer, &TDesigner::Take));
  EXPECT_TRUE(Gadget->IsDesigning());
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  EXPECT_EQ(designer.Seen, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(Counter.Count, 0);
  Widget->EndDesign();
  EXPECT_FALSE(Gadget->IsDesigning());
  SendSyntheticMouse(Widget, smDown, {20, 20}, mbLeft);
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbLeft);
  EXPECT_EQ(Counter.Count, 1);
  EXPECT_EQ(designer.Seen.size(), 2u);
}

TEST_F(WidgetTest, PaintCyclePaintsClientAndVisibleGadgetsInOneBlit) {
  auto* hidden = new TTestGadget(Form.get());
  hidden->SetBounds(60, 10, 32, 32);
  // Checked like the other gadget, so that painting it by mistake would turn the point (70, 20)
  // white instead of leaving it in the face colour.
  hidden->SetChecked(true);
  hidden->SetVisible(false);
  hidden->SetParent(Widget);
  Gadget->SetChecked(true);  // the flat face of a checked gadget is lightened to white
  TRect client = Widget->ClientRect();
  // Four bytes a pixel. The canvas draws straight into this buffer, so the buffer is declared
  // first and outlives it.
  std::vector<uint8_t> bits(size_t(client.Width()) * client.Height() * 4, 0);
  TCanvas canvas(TSurface{bits.data(), client.Width(), client.Height()});
  // The canvas travels in the message's first parameter, which sends the whole paint cycle into
  // the buffer where single pixels can be read.
  Widget->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
  auto at = [&](int x, int y) { return canvas.GetPixel(x, y); };
  TColor face = RGBAToColor(SystemScheme.Face);
  EXPECT_EQ(at(150, 100), face);
  EXPECT_EQ(at(20, 20), clWhite);
  EXPECT_NE(at(10, 10), clWhite);  // corner lightened by half only
  EXPECT_EQ(at(70, 20), face);     // the invisible one is not painted
}

// The picture starts without a size and takes the gadget's 32 by 32. A result of 1 means the
// message was answered; the plain widget gives 0.
TEST_F(WidgetTest, RenderMessageSizesThePictureAndPaintsTheGadget) {
  TPixels pixels;
  EXPECT_EQ(Gadget->Perform(WM_WIDGET_RENDER, reinterpret_cast<WPARAM>(&pixels), 0), 1);
  EXPECT_EQ(pixels.Width, 32);
  EXPECT_EQ(pixels.Height, 32);
  EXPECT_EQ(Widget->Perform(WM_WIDGET_RENDER, reinterpret_cast<WPARAM>(&pixels), 0), 0);
}

TEST_F(WidgetTest, NonClientInvalidationsMergeIntoOnePendingRect) {
  Widget->InvalidateNC({});
  EXPECT_TRUE(IsEmptyRect(Widget->PendingNCRect));
  Widget->InvalidateNC({0, 0, 4, 4});
  Widget->InvalidateNC({10, 10, 12, 14});
  // An empty rectangle adds nothing, and the other two join into the smallest one around both:
  // left and top from the first, right and bottom from the second. This is read before any message
  // is pumped, since handling the pending update empties it.
  EXPECT_EQ(Widget->PendingNCRect, (TRect{0, 0, 12, 14}));
  ASSERT_TRUE(PumpUntil([&] { return IsEmptyRect(Widget->PendingNCRect); }));
}

// The negative top margin takes 12 pixels from the window for a band above the client area, so a
// window 60 high keeps 48 for its client. Points in the band have client y from -12 to -1.
class TBandWidget : public TWidget {
 public:
  explicit TBandWidget(TComponent* owner) : TWidget(owner) {}
  void GetNCMargins(TRect& margins) override { margins = {0, -12, 0, 0}; }
};

struct TNCButton : TNCGadget {
  explicit TNCButton(TWidget* w) : TNCGadget(w) {}
  int Clicks = 0, Starts = 0, Ends = 0;
  void Click() override { ++Clicks; }
  void CaptureStart() override { ++Starts; }
  void CaptureEnd() override {
    ++Ends;
    TNCGadget::CaptureEnd();
  }
};

TEST_F(WidgetTest, NonClientGadgetClicksAndHandsOverTheCapture) {
  auto* band = new TBandWidget(Form.get());
  band->SetBounds(10, 140, 100, 60);
  band->SetParent(Form.get());
  band->SetVisible(true);
  // Non-client gadgets are placed in window coordinates: client point (5, -6) is window point (5,
  // 6), inside A's 2 to 11 across and 1 to 10 down.
  auto* a = new TNCButton(band);
  a->SetBounds(2, 1, 10, 10);
  a->SetVisible(true);
  auto* b = new TNCButton(band);
  b->SetBounds(20, 1, 10, 10);
  b->SetVisible(true);
  Application->ProcessMessages();
  ASSERT_EQ(band->ClientRectInWindow(), (TRect{0, 12, 100, 60}));
  // Client point (5, -6) lies in the band over A.
  SendSyntheticMouse(band, smMove, {5, -6}, mbLeft);
  EXPECT_TRUE(a->Hot);
  SendSyntheticMouse(band, smDown, {5, -6}, mbLeft);
  EXPECT_TRUE(a->Down);
  EXPECT_EQ(NCCaptureHolder(), a);
  EXPECT_EQ(a->Starts, 1);
  SendSyntheticMouse(band, smUp, {5, -6}, mbLeft);
  EXPECT_EQ(a->Clicks, 1);
  EXPECT_EQ(NCCaptureHolder(), nullptr);
  a->Capture();
  b->Capture();
  EXPECT_EQ(NCCaptureHolder(), b);
  EXPECT_EQ(b->Starts, 1);
  // One end comes from the button's release above, another from B taking the capture while A still
  // holds it.
  EXPECT_GE(a->Ends, 2);
  b->SetVisible(false);  // hiding the holder releases the capture
  EXPECT_EQ(NCCaptureHolder(), nullptr);
  EXPECT_EQ(GetCapture(), HWND(0));
  delete band;
}

// Four tab-stop widgets in one host, created in the tab order the tests rely on. The fourth sits
// straight below the second, which gives the arrow keys one vertical step.
class FocusTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 400, 300);
    Host = new TWidget(Form.get());
    Host->SetBounds(0, 0, 400, 300);
    Host->SetParent(Form.get());
    Host->SetVisible(true);
    // Three in a row, one below the middle one.
    const TRect places[] = {{10, 10, 60, 40}, {110, 10, 60, 40}, {210, 10, 60, 40}, {110, 100, 60, 40}};
    // The table's Right and Bottom serve as width and height here: {110, 10, 60, 40} makes a
    // widget from 110 to 170 across.
    for (const TRect& p : places) {
      auto* w = new TWidget(Form.get());
      w->SetBounds(p.Left, p.Top, p.Right, p.Bottom);
      w->SetTabStop(true);
      w->SetParent(Host);
      w->SetVisible(true);
      Items.push_back(w);
    }
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override { Form.reset(); }
  // A key as the layer hands it to the focused control.
  static void Key(uint16_t key) {
    TWinControl* focused = FindFocusedControl();
    // The focused control is looked up afresh for each key, so a run of keys follows the focus. A
    // failed assertion here leaves only this helper, not the calling test.
    ASSERT_NE(focused, nullptr);
    focused->Perform(CN_KEYDOWN, key, 0);
  }
  std::unique_ptr<TForm> Form;
  TWidget* Host = nullptr;
  std::vector<TWidget*> Items;
};

TEST_F(FocusTest, TabMovesFocusInTabOrderAndWraps) {
  SetControlFocus(Items[0]);
  ASSERT_EQ(FindFocusedControl(), Items[0]);
  EXPECT_EQ(Host->FocusTarget, Items[0]);
  Key(VK_TAB);
  EXPECT_EQ(FindFocusedControl(), Items[1]);
  Key(VK_TAB);
  Key(VK_TAB);
  EXPECT_EQ(FindFocusedControl(), Items[3]);
  Key(VK_TAB);
  EXPECT_EQ(FindFocusedControl(), Items[0]);
  // A hidden one is skipped.
  Items[1]->SetVisible(false);
  Key(VK_TAB);
  EXPECT_EQ(FindFocusedControl(), Items[2]);
}

TEST_F(FocusTest, ArrowsMoveToTheNearestControlInThatDirection) {
  SetControlFocus(Items[1]);
  struct Step {
    uint16_t Key;
    int Expected;
  };
  // Each step starts where the last one ended: from 1 to 2, back to 1, to 0, no further, to 1,
  // down to 3 and up to 1. Right from 0 picks 1 rather than 2, which is in the same row but
  // further off.
  const Step steps[] = {{VK_RIGHT, 2}, {VK_LEFT, 1}, {VK_LEFT, 0}, {VK_LEFT, 0},  // nothing further: stays
                        {VK_RIGHT, 1}, {VK_DOWN, 3}, {VK_UP, 1}};
  for (const Step& s : steps) {
    Key(s.Key);
    EXPECT_EQ(FindFocusedControl(), Items[size_t(s.Expected)]) << "key " << s.Key;
  }
}

TEST_F(FocusTest, ControlThatWantsArrowsKeepsThem) {
  class TArrowKeeper : public TWidget {
   public:
    using TWidget::TWidget;
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_GETDLGCODE) {
        // Returns without the base class, so the arrow flag is the whole answer. The other items
        // lie up and to the left of this widget, so Left has somewhere to go if the flag is
        // ignored.
        m.Result = DLGC_WANTARROWS;
        return;
      }
      TWidget::WndProc(m);
    }
  };
  auto* keeper = new TArrowKeeper(Form.get());
  keeper->SetBounds(300, 200, 40, 40);
  keeper->SetTabStop(true);
  keeper->SetParent(Host);
  keeper->SetVisible(true);
  SetControlFocus(keeper);
  ASSERT_EQ(FindFocusedControl(), keeper);
  Key(VK_LEFT);
  EXPECT_EQ(FindFocusedControl(), keeper);
}

// Neither widget is a tab stop; what sets them apart is waFocus on the area, which makes it answer
// 1 when asked whether it wants the focus. The bar answers 0, so clicking it never leaves the
// focus on the bar itself.
TEST_F(FocusTest, ClickOnWidgetWithoutTabStopLeavesFocusOnFocusWidget) {
  auto* area = new TWidget(Form.get());
  area->Activation = waFocus;
  area->SetBounds(10, 200, 80, 60);
  area->SetParent(Host);
  area->SetVisible(true);
  auto* bar = new TWidget(Form.get());
  bar->SetBounds(200, 200, 80, 60);
  bar->SetParent(Host);
  bar->SetVisible(true);
  Application->ProcessMessages();
  SetControlFocus(area);
  ASSERT_EQ(FindFocusedControl(), area);
  EXPECT_EQ(area->Perform(WM_WIDGET_WANTFOCUS), 1);
  EXPECT_EQ(bar->Perform(WM_WIDGET_WANTFOCUS), 0);
  SendSyntheticMouse(bar, smDown, {5, 5}, mbLeft);
  SendSyntheticMouse(bar, smUp, {5, 5}, mbLeft);
  EXPECT_EQ(FindFocusedControl(), area);
  // From a tab-stop widget a click on the bar goes to the nearest focus widget.
  SetControlFocus(Items[0]);
  SendSyntheticMouse(bar, smDown, {5, 5}, mbLeft);
  SendSyntheticMouse(bar, smUp, {5, 5}, mbLeft);
  EXPECT_EQ(FindFocusedControl(), area);
}

// The focus goes up to the host, which is not a tab stop, and not on to the next item as it would
// with Tab.
TEST_F(FocusTest, HidingTheFocusedWidgetMovesFocusToItsParent) {
  SetControlFocus(Items[2]);
  ASSERT_EQ(FindFocusedControl(), Items[2]);
  Items[2]->SetVisible(false);
  EXPECT_EQ(FindFocusedControl(), Host);
}

}  // namespace
