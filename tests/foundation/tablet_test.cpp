/*
 * Sends synthetic mouse and pen events through a widget into its TTablet and checks the tablet
 * messages that come back. The widget's mouse handlers pass each event on, and its window
 * procedure uses FromMessage to find the tablet again and records what it holds. Pressures are
 * signed: the left button or the pen's tip counts up from zero, the right button or the eraser
 * down. The last two tests leave the widget out, one giving a tablet no window and the other
 * checking the conversion of samples alone.
 */
#include "foundation/tablet.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/forms.h"

namespace {

struct TSeen {
  uint32_t Msg;
  int32_t Pressure;
  uint8_t Mode;
};

// A widget that passes its mouse events through its tablet and records the
// tablet messages that come back.
class TPenWidget : public TCustomControl {
 public:
  explicit TPenWidget(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 100, 80); }
  TTablet Tablet;
  std::vector<TSeen> Seen;
  // Counts the tablet messages for which FromMessage returned null; the pen test expects none.
  int Foreign = 0;

  void WndProc(TMessage& message) override {
    // This works as a range check because WM_TABLET_UP lies between the other two.
    if (message.Msg >= WM_TABLET_DOWN && message.Msg <= WM_TABLET_MOVE) {
      TTablet* tablet = TTablet::FromMessage(message, &Tablet);
      if (!tablet) {
        ++Foreign;
        return;
      }
      // The values are copied when the message comes, since the tablet moves on: after a drag its
      // Mode is tmNone, while the first entry still says tmMouse.
      Seen.push_back({message.Msg, tablet->Pressure, tablet->Mode});
      return;
    }
    TCustomControl::WndProc(message);
  }

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override {
    Tablet.MouseDown(this, x, y, shift, button);
  }
  void MouseMove(TShiftState shift, int32_t x, int32_t y) override { Tablet.MouseMove(this, x, y, shift); }
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override {
    Tablet.MouseUp(this, x, y, shift, button);
  }
};

class TabletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeTablet();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 200, 150);
    Widget = new TPenWidget(Form);
    Widget->SetParent(Form);
    Form->Show();
    // The tablet is tied to the widget's window handle, so this comes after the widget has its
    // parent and the form is shown.
    Widget->Tablet.Attach(Widget->Handle());
  }
  void TearDown() override {
    // A failed assertion can end a test in the middle of a stroke, so the capture is let go before
    // the widget is deleted with its form.
    ReleaseCapture();
    delete Form;
    FinalizeTablet();
  }
  // Keeps the order of arrival, so comparing with a list also checks how many messages of that
  // kind came.
  std::vector<int32_t> Pressures(uint32_t msg) const {
    std::vector<int32_t> out;
    for (const TSeen& s : Widget->Seen)
      if (s.Msg == msg) out.push_back(s.Pressure);
    return out;
  }

  TForm* Form = nullptr;
  TPenWidget* Widget = nullptr;
};

TEST_F(TabletTest, MouseDragsGiveTheMousePressures) {
  SendSyntheticMouse(Widget, smDown, {10, 10}, mbLeft);
  SendSyntheticMouse(Widget, smMove, {12, 11}, mbLeft);
  SendSyntheticMouse(Widget, smMove, {14, 12}, mbLeft);
  SendSyntheticMouse(Widget, smUp, {14, 12}, mbLeft);
  EXPECT_EQ(Pressures(WM_TABLET_DOWN), std::vector<int32_t>{128});
  EXPECT_EQ(Pressures(WM_TABLET_MOVE), (std::vector<int32_t>{128, 128}));
  EXPECT_EQ(Pressures(WM_TABLET_UP), std::vector<int32_t>{0});
  EXPECT_EQ(Widget->Seen.front().Mode, tmMouse);
  EXPECT_EQ(Widget->Tablet.Mode, tmNone);

  Widget->Seen.clear();
  SendSyntheticMouse(Widget, smDown, {10, 10}, mbRight);
  SendSyntheticMouse(Widget, smMove, {20, 20}, mbRight);
  SendSyntheticMouse(Widget, smUp, {20, 20}, mbRight);
  EXPECT_EQ(Pressures(WM_TABLET_DOWN), std::vector<int32_t>{-128});
  EXPECT_EQ(Pressures(WM_TABLET_MOVE), std::vector<int32_t>{-128});
  EXPECT_EQ(Pressures(WM_TABLET_UP), std::vector<int32_t>{0});
}

TEST_F(TabletTest, PenEventsGiveSignedPressures) {
  SendSyntheticPenEvent(Widget, TTabletSample::tkEnterProximity, {}, 0, false);
  SendSyntheticPenEvent(Widget, TTabletSample::tkPress, {10, 10}, 1.0, false);
  // An assertion that stops the test, because front() on an empty Seen would be undefined.
  ASSERT_EQ(Pressures(WM_TABLET_DOWN), std::vector<int32_t>{255});
  EXPECT_EQ(Widget->Seen.front().Mode, tmPen);
  EXPECT_EQ(GetCaptureControl(), Widget);
  SendSyntheticPenEvent(Widget, TTabletSample::tkMove, {11, 10}, 0.5, false);
  // The pressure stays at 0.5, so this move adds only its mouse move: one change of pressure and
  // two mouse moves make three entries. Each is 0.5 * 255 = 127.5, given as 128.
  SendSyntheticPenEvent(Widget, TTabletSample::tkMove, {12, 10}, 0.5, false);
  SendSyntheticPenEvent(Widget, TTabletSample::tkRelease, {12, 10}, 0, false);
  // The pen's change of pressure, then the mouse move made from each pen move.
  EXPECT_EQ(Pressures(WM_TABLET_MOVE), (std::vector<int32_t>{128, 128, 128}));
  EXPECT_EQ(Pressures(WM_TABLET_UP), std::vector<int32_t>{0});

  Widget->Seen.clear();
  SendSyntheticPenEvent(Widget, TTabletSample::tkPress, {10, 10}, 1.0, true);  // the eraser end
  // 0.2 * 255 = 51, negative for the eraser.
  SendSyntheticPenEvent(Widget, TTabletSample::tkMove, {10, 12}, 0.2, true);
  EXPECT_EQ(Pressures(WM_TABLET_DOWN), std::vector<int32_t>{-255});
  EXPECT_EQ(Pressures(WM_TABLET_MOVE).front(), -51);
  // Leaving the tablet's proximity ends the capture.
  SendSyntheticPenEvent(Widget, TTabletSample::tkLeaveProximity, {}, 0, true);
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(Widget->Foreign, 0);
}

TEST_F(TabletTest, StrokeRulesWithoutAWindow) {
  TTablet tablet;
  // A second press during a stroke changes only the shift state.
  tablet.MouseDown(nullptr, 1, 2, {ssLeft}, mbLeft);
  EXPECT_EQ(tablet.Mode, tmMouse);
  EXPECT_EQ(tablet.Pressure, 128);
  // The right button is now down too, but X stays 1 and Pressure 128 until the next move reads the
  // shift state.
  tablet.MouseDown(nullptr, 5, 6, {ssLeft, ssRight}, mbRight);
  EXPECT_EQ(tablet.X, 1);
  EXPECT_EQ(tablet.Pressure, 128);
  tablet.MouseMove(nullptr, 3, 3, {ssLeft, ssRight});
  EXPECT_EQ(tablet.Pressure, 0);  // both buttons cancel out
  tablet.MouseUp(nullptr, 3, 3, {}, mbLeft);
  EXPECT_EQ(tablet.Mode, tmNone);
  tablet.MouseUp(nullptr, 9, 9, {}, mbLeft);  // no stroke: nothing changes
  EXPECT_EQ(tablet.X, 3);
  // A right press is a mouse stroke even right after pen input.
  TabletController->PacketArrived({TTabletSample::tkPress, true, 1.0, false, true, false});
  // The packet before carried a pen press at full pressure, yet the result is the mouse's -128 and
  // not a pen value of 255.
  tablet.MouseDown(nullptr, 0, 0, {ssRight}, mbRight);
  EXPECT_EQ(tablet.Mode, tmMouse);
  EXPECT_EQ(tablet.Pressure, -128);
}

// A sample's pressure is scaled to 0..255 and clamped, so 7.0 gives 255, and the fourth field
// turns the sign. With the second field false the pressure given is ignored: 0.3 yields the
// mouse's 128, not about 76.
TEST(TabletPressure, FromSamples) {
  struct {
    TTabletSample Sample;
    int32_t Pressure;
  } cases[] = {
      {{TTabletSample::tkMove, true, 1.0, false, true, false}, 255},
      {{TTabletSample::tkMove, true, 1.0, true, true, false}, -255},
      {{TTabletSample::tkMove, true, 0.0, false, true, false}, 0},
      {{TTabletSample::tkMove, true, 7.0, false, true, false}, 255},
      {{TTabletSample::tkMove, false, 0.3, false, true, false}, 128},
  };
  for (const auto& c : cases) EXPECT_EQ(TTabletController::SamplePressure(c.Sample), c.Pressure);
}

}  // namespace
