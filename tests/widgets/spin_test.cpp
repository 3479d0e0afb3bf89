// The spin: how the value shows, how typed text sets it, how arrows, wheel,
// keys and dragging step it and wrap, how a saved value comes back, and how
// the widest value sits in the in-place edit.
#include "widgets/spin.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>

#include "foundation/settings_data.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/tablet_events.h"
#include "tests/widgets/mouse_reset.h"
#include "widgets/appearance.h"
#include "widgets/spin_factory.h"
#include "widgets/widget_focus.h"

namespace {

struct TChangeCounter {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

class SpinTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 50, 300, 200);
    Spin = new TSpin(Form.get());
    Spin->SetBounds(10, 10, 80, 24);
    Spin->SetParent(Form.get());
    Spin->SetVisible(true);
    Spin->OnChange = TNotifyEvent(&Counter, &TChangeCounter::Changed);
    Form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    ResetMouseState();
    Form.reset();
  }
  void Range(int32_t min, int32_t max, int32_t value) {
    Spin->SetMax(INT_MAX);
    Spin->SetMin(min);
    Spin->SetMax(max);
    Spin->SetValue(value);
  }
  void Wheel(int32_t delta) {
    Spin->Perform(CM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
  }
  std::unique_ptr<TForm> Form;
  TSpin* Spin = nullptr;
  TChangeCounter Counter;
};

TEST_F(SpinTest, ShowsDecimalHexadecimalAndPercent) {
  struct TCase {
    int32_t Min, Max, Value;
    TSpinDisplayKind Kind;
    const char* Text;
  };
  const TCase cases[] = {
      {-5, 5, -3, sdDecimal, "-3"},
      {0, 255, 10, sdHexadecimal, "$0A"},
      {0, 256, 10, sdHexadecimal, "$000A"},
      {0, 70000, 10, sdHexadecimal, "$0000000A"},
      {0, 200, 100, sdPercent, "50%"},
      {0, 200, 1, sdPercent, "1%"},  // 0.5 rounds up
      {7, 7, 7, sdPercent, "100%"},
      {INT_MIN, INT_MAX, 0, sdPercent, "50%"},  // the range does not overflow
      {INT_MIN, INT_MAX, INT_MAX, sdPercent, "100%"},
  };
  for (const TCase& c : cases) {
    Spin->SetDisplayKind(c.Kind);
    Range(c.Min, c.Max, c.Value);
    EXPECT_EQ(Spin->ValueText(), c.Text) << c.Min << ".." << c.Max << " " << c.Value;
    EXPECT_EQ(Spin->TextGadget->Caption(), c.Text);
    EXPECT_EQ(Spin->Edit->Text(), c.Text);
  }
  // The text box is measured for the widest value: more digits, wider box.
  Spin->SetDisplayKind(sdDecimal);
  Range(0, 9, 0);
  int32_t narrow = Spin->TextWidth;
  Range(-100000, 9, 0);
  EXPECT_GT(Spin->TextWidth, narrow);
}

// The in-place edit is exactly as wide as the measured value box: the widest
// value of each display kind shows whole there, at the same place whether the
// caret stands before it or after it.
TEST_F(SpinTest, TheWidestValueSitsStillInTheEditWhereverTheCaretIs) {
  struct TCase {
    TSpinDisplayKind Kind;
    int32_t Value;
  };
  const TCase cases[] = {{sdDecimal, 255}, {sdDecimal, 188}, {sdHexadecimal, 255}, {sdPercent, 255}};
  Spin->SetAlwaysEdit(true);
  Spin->Edit->SetFocus();
  ASSERT_TRUE(Spin->Edit->Focused());
  for (const TCase& c : cases) {
    Spin->SetDisplayKind(c.Kind);
    Range(0, 255, c.Value);
    const std::string text = Spin->Edit->Text();
    TCanvas measure;
    measure.Font.Assign(Spin->Edit->Font());
    const int32_t textWidth = measure.TextWidth(text);
    ASSERT_LE(textWidth, Spin->Edit->Width()) << text;
    auto paint = [&](int32_t caret) {
      Spin->Edit->SetSelStart(caret);
      Spin->Edit->SetSelLength(0);
      auto bitmap = std::make_unique<TBitmap>(Spin->Edit->Width(), Spin->Edit->Height(), pf24bit);
      Spin->Edit->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
      Spin->Edit->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap->Canvas()), 0);
      return bitmap;
    };
    const auto atStart = paint(0);
    const auto atEnd = paint(int32_t(text.size()));
    // The text is centred: the carets stand at its two ends, and between
    // them it is the same picture.
    const int32_t left = (Spin->Edit->Width() - textWidth) / 2;
    for (int32_t x = left + 1; x < left + textWidth; ++x)
      for (int32_t y = 0; y < Spin->Edit->Height(); ++y)
        ASSERT_EQ(atEnd->Canvas()->GetPixel(x, y), atStart->Canvas()->GetPixel(x, y))
            << text << " at " << x << ", " << y;
  }
}

TEST_F(SpinTest, TypedTextSetsTheValue) {
  struct TCase {
    int32_t Min, Max;
    const char* Typed;
    int32_t Value;
  };
  const TCase cases[] = {
      {0, 200, "25%", 50},
      {0, 200, "25", 25},
      {0, 200, "$10", 16},
      {0, 200, "999", 200},
      {0, 200, "150%", 200},
      {10, 10, "3", 10},  // an empty range ignores text
      {INT_MIN, INT_MAX, "100%", INT_MAX},
      {INT_MIN, INT_MAX, "0%", INT_MIN},
  };
  for (const TCase& c : cases) {
    Range(c.Min, c.Max, c.Min);
    Spin->StartEdit();
    Spin->Edit->SetText(c.Typed);
    EXPECT_EQ(Spin->Value(), c.Value) << c.Typed;
    // What is being typed stays as typed.
    EXPECT_EQ(Spin->Edit->Text(), c.Typed);
  }
}

TEST_F(SpinTest, ArrowsWheelAndKeysStepUpAndDownAndWrapOnlyWithWrap) {
  Range(0, 10, 10);
  Spin->StartEdit();
  ASSERT_TRUE(Spin->Edit->Focused());
  // At the top without Wrap nothing moves up; the increment arrow is off.
  EXPECT_FALSE(Spin->IncArrow->Enabled());
  EXPECT_TRUE(Spin->DecArrow->Enabled());
  Wheel(120);
  SendSyntheticKey(Spin->Edit, VK_UP, "");
  EXPECT_EQ(Spin->Value(), 10);
  // Down steps down, by key, wheel and arrow alike.
  SendSyntheticKey(Spin->Edit, VK_DOWN, "");
  EXPECT_EQ(Spin->Value(), 9);
  Wheel(-120);
  EXPECT_EQ(Spin->Value(), 8);
  Spin->DecArrow->Execute();
  EXPECT_EQ(Spin->Value(), 7);
  // Up steps up.
  SendSyntheticKey(Spin->Edit, VK_UP, "");
  Wheel(120);
  Spin->IncArrow->Execute();
  EXPECT_EQ(Spin->Value(), 10);
  EXPECT_TRUE(Spin->Edit->Focused());  // the keys stayed in the spin

  // With Wrap each of them passes the ends.
  Spin->SetWrap(true);
  EXPECT_TRUE(Spin->IncArrow->Enabled());
  SendSyntheticKey(Spin->Edit, VK_UP, "");
  EXPECT_EQ(Spin->Value(), 0);
  SendSyntheticKey(Spin->Edit, VK_DOWN, "");
  EXPECT_EQ(Spin->Value(), 10);
  Wheel(120);
  EXPECT_EQ(Spin->Value(), 0);
  Wheel(-120);
  EXPECT_EQ(Spin->Value(), 10);
  Spin->IncArrow->Execute();
  EXPECT_EQ(Spin->Value(), 0);
  Spin->DecArrow->Execute();
  EXPECT_EQ(Spin->Value(), 10);

  // Without Wrap the bottom holds too.
  Spin->SetWrap(false);
  Spin->SetValue(0);
  EXPECT_FALSE(Spin->DecArrow->Enabled());
  SendSyntheticKey(Spin->Edit, VK_DOWN, "");
  Wheel(-120);
  EXPECT_EQ(Spin->Value(), 0);

  // Enter ends the edit and takes the focus away.
  SendSyntheticKey(Spin->Edit, VK_RETURN, "\r");
  EXPECT_FALSE(Spin->Edit->Visible());
  EXPECT_TRUE(Spin->TextGadget->Visible());
}

TEST_F(SpinTest, StepsAtTheEndsOfTheWidestRangeDoNotOverflow) {
  Range(INT_MIN, INT_MAX, INT_MAX);
  Spin->Step(1);
  EXPECT_EQ(Spin->Value(), INT_MAX);
  Spin->SetWrap(true);
  Spin->Step(1);
  EXPECT_EQ(Spin->Value(), INT_MIN);
  Spin->Step(-1);
  EXPECT_EQ(Spin->Value(), INT_MAX);
}

TEST_F(SpinTest, DraggingTheMiddleStrip) {
  Range(0, 100, 50);
  TSpinMiddleGadget* m = Spin->Middle;
  TPoint at{m->Left() + m->Width() / 2, m->Top() + m->Height() / 2};
  SendSyntheticMouse(Spin, smMove, at, mbLeft);
  SendSyntheticMouse(Spin, smDown, at, mbLeft);
  SendSyntheticMouse(Spin, smMove, {at.X + 3, at.Y - 2}, mbLeft);  // right and up: +5
  EXPECT_EQ(Spin->Value(), 55);
  SendSyntheticMouse(Spin, smMove, {at.X - 200, at.Y + 2}, mbLeft);  // far left: the minimum
  EXPECT_EQ(Spin->Value(), 0);
  SendSyntheticMouse(Spin, smUp, {at.X - 200, at.Y + 2}, mbLeft);
}

TEST_F(SpinTest, RangeChangesMoveTheValueAndASavedValueComesBackOnLoad) {
  Range(0, 100, 80);
  Counter.Count = 0;
  Spin->SetMax(60);
  EXPECT_EQ(Spin->Value(), 60);
  EXPECT_EQ(Counter.Count, 1);

  Spin->SetValue(42);
  TData data;
  Spin->Save(&data);
  std::ostringstream text;
  data.SaveToText(text);
  EXPECT_NE(text.str().find("Value"), std::string::npos);

  auto* other = new TSpin(Form.get());
  other->SetParent(Form.get());
  other->SetMax(50);
  TChangeCounter loaded;
  other->OnChange = TNotifyEvent(&loaded, &TChangeCounter::Changed);
  other->Load(&data);
  EXPECT_EQ(other->Value(), 42);
  EXPECT_EQ(other->ValueText(), "42");
  EXPECT_EQ(loaded.Count, 1);
  // A stored value outside the range is clamped.
  other->SetMax(30);
  other->Load(&data);
  EXPECT_EQ(other->Value(), 30);
}

// Every spin the factory makes carries its hint and reports its changes to
// the factory's event.
TEST_F(SpinTest, TheFactoryGivesEachSpinItsHintAndChangeEvent) {
  TChangeCounter changes;
  TSpinFactory factory(nullptr, "Test|Spin", "Spin", "Steps of the brush",
                       TNotifyEvent(&changes, &TChangeCounter::Changed));
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TControl> control(factory.CreateControl());
    auto* spin = dynamic_cast<TSpin*>(control.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->Hint(), "Steps of the brush");
    spin->SetMax(10);
    spin->SetValue(4);
    EXPECT_EQ(changes.Count, i + 1);
  }
}

}  // namespace
