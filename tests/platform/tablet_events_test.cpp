// Synthetic pen and mouse input sent to a control arrives at the client
// point asked for, past the control's non-client band.
#include "platform/tablet_events.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui_fixture.h"

namespace {

// Gives each test a shown form holding one recording control, which keeps the messages it gets so
// that a test can look them up by number.
class TabletEventsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 320, 240);
    Control = new TRecorder(Form.get());
    // Four different margins, so an offset that is left out or taken from the wrong side shifts
    // the client point the tests compare.
    Control->Margins = {2, 10, 3, 4};
    Control->SetBounds(20, 30, 100, 80);
    Control->SetParent(Form.get());
    Form->Show();
  }
  void TearDown() override {
    // The pen test's sample handler refers to that test's locals. Clearing it here also covers a
    // test that a failed ASSERT ended early.
    SetTabletSampleHandler(nullptr);
    // The form owns the control, so Control dangles from here on.
    Form.reset();
    GuiTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
  TRecorder* Control = nullptr;
};

TEST_F(TabletEventsTest, MouseButtonsArriveAtTheClientPoint) {
  struct Case {
    TMouseButton Button;
    uint32_t Down, Up;
  };
  for (const Case& c :
       {Case{mbLeft, WM_LBUTTONDOWN, WM_LBUTTONUP}, Case{mbRight, WM_RBUTTONDOWN, WM_RBUTTONUP},
        Case{mbMiddle, WM_MBUTTONDOWN, WM_MBUTTONUP}}) {
    // Each button starts from an empty record, so exactly one press and one release are expected
    // per round.
    Control->Messages.clear();
    SendSyntheticMouse(Control, smDown, {7, 8}, c.Button);
    SendSyntheticMouse(Control, smUp, {7, 8}, c.Button);
    ASSERT_EQ(Control->Of(c.Down).size(), 1u) << c.Button;
    ASSERT_EQ(Control->Of(c.Up).size(), 1u) << c.Button;
    EXPECT_EQ(LParamToPoint(Control->Of(c.Down)[0].LParam), (TPoint{7, 8})) << c.Button;
  }
}

TEST_F(TabletEventsTest, AnUnhandledPenPressBecomesAMousePressFromThePen) {
  std::vector<TTabletSample> samples;
  SetTabletSampleHandler([&](const TTabletSample& s) { samples.push_back(s); });
  bool fromPen = false;
  Control->Handler = [&](TMessage& m) {
    // The pen origin is asked for while the press is being handled, and kept for the check after
    // the event has been sent.
    if (m.Msg == WM_LBUTTONDOWN) fromPen = MouseEventFromPen();
    return false;
  };
  SendSyntheticPenEvent(Control, TTabletSample::tkEnterProximity, {}, 0, false);
  SendSyntheticPenEvent(Control, TTabletSample::tkPress, {5, 6}, 0.5, true);
  // An unhandled press goes on to the parent windows, and the handler hears
  // it on the way.
  ASSERT_GE(samples.size(), 2u);
  EXPECT_EQ(samples[0].Kind, TTabletSample::tkEnterProximity);
  // The first sample is the pen's approach. However many parents the press passes through, each
  // later sample must repeat its kind, pressure and eraser flag.
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].Kind, TTabletSample::tkPress);
    EXPECT_DOUBLE_EQ(samples[i].Pressure, 0.5);
    EXPECT_TRUE(samples[i].Eraser);
  }
  auto presses = Control->Of(WM_LBUTTONDOWN);
  // The samples may repeat on the way up, but the control still gets a single mouse press.
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(LParamToPoint(presses[0].LParam), (TPoint{5, 6}));
  EXPECT_TRUE(fromPen);
  SendSyntheticPenEvent(Control, TTabletSample::tkRelease, {5, 6}, 0, true);
  EXPECT_EQ(Control->Of(WM_LBUTTONUP).size(), 1u);
}

}  // namespace
