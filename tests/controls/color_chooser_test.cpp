// The colour chooser: typed codes in every format, wrapping only the hue,
// arrows disabled at their bounds, typed text kept until the focus leaves,
// the hue of a grey kept from the box, and Enter and Esc.
#include "controls/color_chooser.h"

#include <gtest/gtest.h>

#include <functional>

#include "controls_fixture.h"
#include "foundation/changes.h"
#include "platform/keys.h"
#include "platform/timer.h"
#include "tests/support/later.h"
#include "widgets/table.h"
#include "widgets/widget_focus.h"

using namespace controls_test;

namespace {

using TLater = test_support::TDelayedAction;

// The chooser is created with the form as its owner, so no test deletes it.
class ColorChooserTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Chooser = new TColorChooser(Form.get());
  }
  // Sets the global format first and announces it after, so a control that reads ColorFormat on
  // the notice finds the new value.
  void SwitchFormat(TColorFormat format) {
    ColorFormat = format;
    TUpdateScope scope(*ColorFormatChanges);
    ColorFormatChanges->Changed(1);
  }
  TColorChooser* Chooser = nullptr;
};

TEST_F(ColorChooserTest, ReadsTypedCodesInEveryFormat) {
  struct TCase {
    TColorFormat Format;
    const char* Typed;
    int32_t Value;
  };
  // A "$" or "%" in the text outranks the current format: "$80" is 8 * 16 = 128 in all three, and
  // 50% of 255 is 127.5, rounded to 128. A bare number is read as decimal even in hexadecimal
  // format, so "12" gives 12 and not 18. 300 is clamped to 255.
  const TCase cases[] = {
      {cfDecimal, "$80", 128}, {cfHexadecimal, "$80", 128}, {cfPercent, "$80", 128},
      {cfDecimal, "50%", 128}, {cfPercent, "50%", 128},     {cfDecimal, "300", 255},
      {cfDecimal, "77", 77},   {cfHexadecimal, "12", 12},
  };
  for (const TCase& c : cases) {
    SwitchFormat(c.Format);
    // No case expects 3, so a text that was not read cannot pass by leaving the old value.
    Chooser->GEdit->SetValue(3);
    Chooser->GEdit->Edit->SetText(c.Typed);
    EXPECT_EQ(Chooser->GEdit->Value(), c.Value) << c.Typed << " in " << int(c.Format);
    EXPECT_EQ(Chooser->Color.G, c.Value);
    EXPECT_EQ(Chooser->GEdit->Edit->Text(), c.Typed);  // kept as typed
  }
  Chooser->GEdit->Edit->SetText("abc");  // no digits: nothing changes
  EXPECT_EQ(Chooser->GEdit->Value(), 12);
}

TEST_F(ColorChooserTest, ShowsEachFormatAndRewritesTypedTextWhenTheFocusLeaves) {
  struct TCase {
    TColorFormat Format;
    int32_t Value;
    const char* Shown;
  };
  // Hexadecimal is padded to two digits, and percent is rounded: 128 * 100 / 255 is 50.2, shown as
  // 50%.
  const TCase cases[] = {{cfDecimal, 128, "128"},
                         {cfHexadecimal, 0, "$00"},
                         {cfHexadecimal, 255, "$FF"},
                         {cfPercent, 128, "50%"},
                         {cfPercent, 255, "100%"}};
  for (const TCase& c : cases) {
    SwitchFormat(c.Format);
    // Moves to another value first, so that the next call is a real change and has to write the
    // text in the current format.
    Chooser->REdit->SetValue(c.Value == 0 ? 1 : 0);
    Chooser->REdit->SetValue(c.Value);
    EXPECT_EQ(Chooser->REdit->Edit->Text(), c.Shown);
  }
  SwitchFormat(cfHexadecimal);
  Chooser->REdit->Edit->SetText("20");
  EXPECT_EQ(Chooser->REdit->Edit->Text(), "20");
  // Calls the handler directly, so the box needs no real focus. The typed 20 was read as decimal,
  // and 20 = 1 * 16 + 4 is rewritten as $14.
  Chooser->REdit->Edit->OnFocusLeave(Chooser->REdit->Edit);
  EXPECT_EQ(Chooser->REdit->Edit->Text(), "$14");
}

TEST_F(ColorChooserTest, OnlyTheHueWrapsAndArrowsStopAtTheirBounds) {
  TColorChooserEdit* h = Chooser->HEdit;
  h->SetValue(255);
  h->UpArrow->OnExecute(h->UpArrow);
  EXPECT_EQ(h->Value(), 0);
  EXPECT_TRUE(h->DownArrow->Enabled());
  // The drag lands on the opposite bound, 255, and does not carry the remaining steps over to 251.
  h->Middle->OnDrag(h->Middle, -5);  // dragging left past 0
  EXPECT_EQ(h->Value(), 255);
  uint16_t up = VK_UP;
  h->Edit->OnKeyDown(h->Edit, up, {});
  EXPECT_EQ(h->Value(), 0);
  EXPECT_EQ(up, 0);  // consumed

  TColorChooserEdit* s = Chooser->SEdit;
  s->SetValue(255);
  EXPECT_FALSE(s->UpArrow->Enabled());
  EXPECT_TRUE(s->DownArrow->Enabled());
  s->Middle->OnDrag(s->Middle, 9);
  uint16_t key = VK_UP;
  s->Edit->OnKeyDown(s->Edit, key, {});
  EXPECT_EQ(s->Value(), 255);
  s->SetValue(0);
  EXPECT_FALSE(s->DownArrow->Enabled());
  s->Middle->OnDrag(s->Middle, -9);
  // The handler takes the key by reference and may have zeroed it, so it is set again before each
  // use.
  key = VK_DOWN;
  s->Edit->OnKeyDown(s->Edit, key, {});
  EXPECT_EQ(s->Value(), 0);
}

TEST_F(ColorChooserTest, PartsFollowEachOtherAndAGreyKeepsTheBoxHue) {
  int32_t changes = 0;
  struct TCounter {
    int32_t* N;
    void Changed(TObject*) { ++*N; }
  } counter{&changes};
  Chooser->OnChange = TNotifyEvent(&counter, &TCounter::Changed);
  // 85 is a third of 255, so the hue is 120 of 360 degrees; full saturation and value then give
  // pure green.
  Chooser->HEdit->SetValue(85);  // a green hue
  Chooser->SEdit->SetValue(255);
  Chooser->VEdit->SetValue(255);
  EXPECT_EQ(Chooser->Color, MakeRGBA(0, 255, 0, 255));
  EXPECT_EQ(Chooser->GEdit->Value(), 255);
  EXPECT_EQ(Chooser->Preview->Color(), Chooser->Color);
  Chooser->SEdit->SetValue(100);
  Chooser->VEdit->SetValue(200);
  EXPECT_EQ(Chooser->Color.G, 200);
  // At this hue red and blue are equal. The shared value is read back instead of written out, so
  // the test does not depend on how the conversion rounds.
  const uint8_t other = Chooser->Color.R;
  EXPECT_EQ(Chooser->Color.B, other);
  Chooser->GEdit->SetValue(other);  // a grey now
  EXPECT_EQ(Chooser->Color, MakeRGBA(other, other, other, 255));
  // A grey has no hue of its own; recomputing it from the colour would lose the 85 the user had
  // set.
  EXPECT_EQ(Chooser->HEdit->Value(), 85);
  EXPECT_EQ(Chooser->SEdit->Value(), 0);
  // Six values were set, but one that moves nothing is not reported, and the boxes that follow
  // another box add no reports of their own.
  EXPECT_EQ(changes, 5);  // once per change that moved something
}

TEST_F(ColorChooserTest, AFormatSwitchRepeatsTheLayoutOnce) {
  int32_t before = Chooser->Width();
  EXPECT_EQ(Chooser->Width(), Chooser->Table->Width + 4);
  SwitchFormat(cfPercent);
  EXPECT_EQ(Chooser->Width(), Chooser->Table->Width + 4);
  EXPECT_EQ(Chooser->Width(), before);  // the fields keep their size
}

TEST_F(ColorChooserTest, EnterAcceptsEscCancelsAndTheColourComesBackOpaque) {
  Chooser->Color = MakeRGBA(10, 20, 30, 40);
  // Popup returns only once the chooser has closed, so the keys must be scheduled before it is
  // called.
  TLater enter([&] {
    EXPECT_EQ(Chooser->REdit->Edit->Text(), "10");
    Chooser->Perform(CM_DIALOGKEY, VK_RETURN, 0);
  });
  EXPECT_TRUE(Chooser->Popup(100, 100, nullptr));
  EXPECT_EQ(Chooser->Color, MakeRGBA(10, 20, 30, 255));
  EXPECT_EQ(Chooser->Perform(CM_WANTSPECIALKEY, VK_ESCAPE, 0), 1);
  Application->ProcessMessages();  // what the first popup's closing posted
  TLater escape([&] { Chooser->Perform(WM_KEYDOWN, VK_ESCAPE, 0); });
  EXPECT_FALSE(Chooser->Popup(100, 100, nullptr));
  EXPECT_FALSE(Chooser->Visible());
}

// Popped up from a dialog whose box keeps the focus, the chooser takes the
// keys: the digits do not land in the box underneath, and Enter closes the
// chooser rather than pressing the dialog's default button.
TEST_F(ColorChooserTest, KeysPressedOutsideTheOpenChooserAreItsOwn) {
  auto* edit = new TEdit(Form.get());
  edit->SetParent(Form.get());
  edit->SetText("32");
  Form->SetActiveControl(edit);
  edit->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(edit->Focused());
  bool closedByEnter = false;
  TLater keys([&] {
    SendSyntheticKey(edit, '7', "7");
    SendSyntheticKey(edit, VK_RETURN, "\r");
    // Read right after Enter, inside the action: once Popup has returned the chooser is closed
    // whatever closed it, even the safety timer.
    closedByEnter = !Chooser->Visible();
  });
  TLater safety(1500, [&] { Chooser->ClosePopup(); });
  EXPECT_TRUE(Chooser->Popup(100, 100, nullptr));
  EXPECT_TRUE(closedByEnter);
  EXPECT_EQ(edit->Text(), "32");
}

}  // namespace
