// The hot spot dialog through its boxes and buttons: what a preset shows,
// what OK reads back (units, clamps, empty boxes), the nine quick-select
// buttons and Cancel keeping the fields.
#include "shell/hot_spot_form.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialog_fixture.h"

namespace {

using namespace dialog_test;

class HotSpotFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Form = std::make_unique<THotSpotForm>(nullptr);
  }
  void TearDown() override {
    Form.reset();
    DialogTest::TearDown();
  }
  void Preset(int32_t x, bool xSet, bool xPercent, int32_t y, bool ySet, bool yPercent) {
    Form->HotSpotX = x, Form->IsXSet = xSet, Form->IsXPercent = xPercent;
    Form->HotSpotY = y, Form->IsYSet = ySet, Form->IsYPercent = yPercent;
  }
  std::unique_ptr<THotSpotForm> Form;
};

TEST_F(HotSpotFormTest, BoxesShowThePresetAndOkReadsThemBack) {
  struct TCase {
    const char* X;  // typed over the X box; nullptr keeps it
    const char* Y;
    int32_t HotSpotX;
    bool IsXSet, IsXPercent;
    int32_t HotSpotY;
    bool IsYSet;
  };
  const TCase cases[] = {
      {nullptr, nullptr, 10, true, false, 7, false},  // unchanged: Y stays unset with its old number
      {"", "3", 10, false, false, 3, true},           // emptied X: unset, the number kept
      {"40000", "-20000", 32768, true, false, -16384, true},
      {"$10", "abc", 16, true, false, 7, false},  // hexadecimal; no digits: unset
      {"25  %", "-5%", 25, true, true, -5, true},
  };
  for (const TCase& c : cases) {
    Preset(10, true, false, 7, false, true);
    Later.Post([&] {
      EXPECT_EQ(Form->HotSpotXEdit->Text(), "10");
      EXPECT_EQ(Form->HotSpotYEdit->Text(), "");
      if (c.X) Form->HotSpotXEdit->SetText(c.X);
      if (c.Y) Form->HotSpotYEdit->SetText(c.Y);
      Form->OKButton->Click();
    });
    ASSERT_TRUE(Form->Execute());
    EXPECT_EQ(Form->HotSpotX, c.HotSpotX) << (c.X ? c.X : "-");
    EXPECT_EQ(Form->IsXSet, c.IsXSet) << (c.X ? c.X : "-");
    EXPECT_EQ(Form->IsXPercent, c.IsXPercent) << (c.X ? c.X : "-");
    EXPECT_EQ(Form->HotSpotY, c.HotSpotY) << (c.Y ? c.Y : "-");
    EXPECT_EQ(Form->IsYSet, c.IsYSet) << (c.Y ? c.Y : "-");
  }
  // A preset in percent shows its sign.
  Preset(50, true, true, -3, true, false);
  Later.Post([&] {
    EXPECT_EQ(Form->HotSpotXEdit->Text(), "50%");
    EXPECT_EQ(Form->HotSpotYEdit->Text(), "-3");
    Form->CancelButton->Click();
  });
  EXPECT_FALSE(Form->Execute());
}

TEST_F(HotSpotFormTest, QuickSelectButtonsFillBothBoxesInPercent) {
  // Row by row from the top-left, inside the frame around them.
  for (int32_t i = 0; i < 9; ++i) {
    THotSpotButton* b = Form->QuickSelectButtons[size_t(i)];
    EXPECT_EQ(b->PercentPoint, (TPoint{50 * (i % 3), 50 * (i / 3)}));
    EXPECT_EQ(b->Left(), 248 + 24 * (i % 3) + 2);
    EXPECT_EQ(b->Top(), 16 + 24 * (i / 3) + 2);
    EXPECT_EQ(b->ResourceName(), "HOTSPOT" + std::to_string(i / 3) + std::to_string(i % 3));
  }
  struct TCase {
    int32_t Button;
    int32_t X, Y;
  };
  for (const TCase& c : {TCase{4, 50, 50}, TCase{8, 100, 100}, TCase{1, 50, 0}}) {
    Preset(3, true, false, 4, false, false);
    THotSpotButton* b = Form->QuickSelectButtons[size_t(c.Button)];
    Later.Post([&] {
      ClickAt(Form.get(), {b->Left() + 11, b->Top() + 11});
      EXPECT_EQ(Form->HotSpotXEdit->Text(), std::to_string(c.X) + "%");
      Form->OKButton->Click();
    });
    ASSERT_TRUE(Form->Execute());
    EXPECT_EQ(Form->HotSpotX, c.X);
    EXPECT_EQ(Form->HotSpotY, c.Y);
    EXPECT_TRUE(Form->IsXSet && Form->IsXPercent && Form->IsYSet && Form->IsYPercent);
  }
}

// A quick-select button's percentages replace what the focused box held
// whole: its selection of the old text covered only part of the new one,
// so that a digit typed then kept the rest ("64" selected, "100%" put in,
// "5" typed gave "50%").
TEST_F(HotSpotFormTest, QuickSelectLeavesTheFocusedBoxReadyToBeTypedOver) {
  Preset(64, true, false, 431, true, false);
  Later.Post([&] {
    Focus(Form->HotSpotXEdit);
    Form->HotSpotXEdit->SelectAll();
    THotSpotButton* b = Form->QuickSelectButtons[2];
    ClickAt(Form.get(), {b->Left() + 11, b->Top() + 11});
    ASSERT_EQ(Form->HotSpotXEdit->Text(), "100%");
    EXPECT_EQ(Form->HotSpotXEdit->SelStart(), 0);
    EXPECT_EQ(Form->HotSpotXEdit->SelLength(), 4);
    Type(Form->HotSpotXEdit, "5");
    EXPECT_EQ(Form->HotSpotXEdit->Text(), "5");
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->HotSpotX, 5);
  EXPECT_FALSE(Form->IsXPercent);
  EXPECT_EQ(Form->HotSpotY, 0);
  EXPECT_TRUE(Form->IsYPercent);
}

TEST_F(HotSpotFormTest, CancelAndEscapeKeepEveryField) {
  for (bool byEscape : {false, true}) {
    Preset(12, true, false, 34, true, true);
    Later.Post([&] {
      Form->QuickSelectButtons[8]->Click();
      Form->HotSpotYEdit->SetText("");
      if (byEscape)
        Escape(Form->HotSpotXEdit);
      else
        Form->CancelButton->Click();
    });
    EXPECT_FALSE(Form->Execute());
    EXPECT_EQ(Form->HotSpotX, 12);
    EXPECT_TRUE(Form->IsXSet);
    EXPECT_FALSE(Form->IsXPercent);
    EXPECT_EQ(Form->HotSpotY, 34);
    EXPECT_TRUE(Form->IsYSet && Form->IsYPercent);
  }
}

}  // namespace
