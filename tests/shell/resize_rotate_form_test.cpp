// The Generate and Transform dialogs through their boxes: a fresh dialog's
// values, proportional sizes in pixels and percent (first frame largest or
// not, a source side of 0), clamps of every box, the text shown on leaving a
// box, and Escape keeping what was typed.
#include <gtest/gtest.h>

#include <memory>

#include "dialog_fixture.h"
#include "platform/window_api.h"
#include "shell/generate_form.h"
#include "shell/transform_form.h"

namespace {

using namespace dialog_test;

class ResizeRotateFormTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Generate = std::make_unique<TGenerateForm>(nullptr);
    Transform = std::make_unique<TTransformForm>(nullptr);
  }
  void TearDown() override {
    Generate.reset();
    Transform.reset();
    DialogTest::TearDown();
  }
  // Text put into a box as the user's edit (OnChange runs).
  static void Edit(TLookupComboBox* box, const std::string& text) { box->EditPart()->SetText(text); }
  // Runs the dialog with Action inside and closes it with OK.
  bool RunOk(TResizeRotateForm* form, std::function<void()> action) {
    Later.Post([form, action] {
      action();
      form->OKButton->Click();
    });
    return form->Execute();
  }
  std::unique_ptr<TGenerateForm> Generate;
  std::unique_ptr<TTransformForm> Transform;
};

TEST_F(ResizeRotateFormTest, FreshDialogShowsItsDefaults) {
  for (TResizeRotateForm* form :
       {static_cast<TResizeRotateForm*>(Generate.get()), static_cast<TResizeRotateForm*>(Transform.get())}) {
    form->IsAntialiasing = true;
    form->SourceWidth = 10, form->SourceHeight = 10, form->IsFirstLargest = true;
    EXPECT_TRUE(RunOk(form, [form] {
      EXPECT_EQ(form->ResizeWidthLookupComboBox->Text(), "100%");
      EXPECT_EQ(form->ResizeHeightLookupComboBox->Text(), "100%");
      EXPECT_TRUE(form->ResizeProportionalCheckBox->Checked());
      EXPECT_EQ(form->RotateAngleLookupComboBox->Text(), "0.0\u00B0");
      EXPECT_FALSE(form->FlipHorzCheckBox->Checked());
      EXPECT_FALSE(form->FlipVertCheckBox->Checked());
      EXPECT_TRUE(form->AntialiasingCheckBox->Checked());  // as the caller passed it
    }));
  }
  EXPECT_EQ(Generate->Count, 4);
  EXPECT_EQ(Generate->CountLookupComboBox->Text(), "4");
  // The anti-aliasing box is fitted to its caption, its right edge kept.
  EXPECT_EQ(Generate->AntialiasingCheckBox->Left() + Generate->AntialiasingCheckBox->Width(), 401 + 81);
  EXPECT_EQ(Transform->AntialiasingCheckBox->Left() + Transform->AntialiasingCheckBox->Width(), 400 + 81);
  EXPECT_EQ(Generate->ClientHeight(), 185);
  EXPECT_EQ(Transform->ClientHeight(), 181);
}

TEST_F(ResizeRotateFormTest, ProportionalSizesFollowTheSideTyped) {
  struct TCase {
    int32_t SourceWidth, SourceHeight;
    bool IsFirstLargest;
    bool TypeWidth;  // else the height
    const char* Text;
    const char* WidthShown;
    const char* HeightShown;
    int32_t ResizeWidth, ResizeHeight;
    bool IsWidthPercent, IsHeightPercent;
  };
  const TCase cases[] = {
      {7, 5, true, true, "5", "5", "4", 5, 4, false, false},  // 25 / 7 rounded
      {7, 5, true, true, "50%", "50%", "50%", 50, 50, true, true},
      {640, 480, true, true, "320", "320", "240", 320, 240, false, false},
      {640, 480, true, false, "120", "160", "120", 160, 120, false, false},
      // Frames larger than the first: the side in pixels cannot be shown.
      {640, 480, false, true, "320", "320", "", 320, 240, false, false},
      {640, 480, false, false, "120", "", "120", 160, 120, false, false},
      {640, 480, false, true, "25%", "25%", "25%", 25, 25, true, true},
      // Typed percentages up to 16384; the side that follows up to 10000.
      {7, 5, true, true, "20000%", "20000%", "10000%", 16384, 10000, true, true},
      {7, 5, true, true, "0", "0", "1", 1, 1, false, false},
      // A source side of 0: sizes stay 100 percent whatever is typed.
      {0, 5, true, true, "5", "5", "100%", 100, 100, true, true},
      {7, 0, true, false, "50%", "100%", "50%", 100, 100, true, true},
  };
  for (TResizeRotateForm* form :
       {static_cast<TResizeRotateForm*>(Generate.get()), static_cast<TResizeRotateForm*>(Transform.get())}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << form->Name << " " << c.SourceWidth << "x" << c.SourceHeight << " "
                                      << c.Text << (c.TypeWidth ? " in width" : " in height"));
      form->ResizeWidth = form->ResizeHeight = 100;
      form->IsWidthPercent = form->IsHeightPercent = true;
      form->SourceWidth = c.SourceWidth, form->SourceHeight = c.SourceHeight,
      form->IsFirstLargest = c.IsFirstLargest;
      ASSERT_TRUE(RunOk(form, [&] {
        Edit(c.TypeWidth ? form->ResizeWidthLookupComboBox : form->ResizeHeightLookupComboBox, c.Text);
        EXPECT_EQ(form->ResizeWidthLookupComboBox->Text(), c.WidthShown);
        EXPECT_EQ(form->ResizeHeightLookupComboBox->Text(), c.HeightShown);
      }));
      EXPECT_EQ(form->ResizeWidth, c.ResizeWidth);
      EXPECT_EQ(form->ResizeHeight, c.ResizeHeight);
      EXPECT_EQ(form->IsWidthPercent, c.IsWidthPercent);
      EXPECT_EQ(form->IsHeightPercent, c.IsHeightPercent);
    }
  }
  // A percentage typed above 10000 comes back as 10000 on the next run.
  Transform->SourceWidth = 7, Transform->SourceHeight = 5;
  Transform->ResizeWidth = 16384, Transform->IsWidthPercent = true, Transform->LastEditedSide = 0;
  EXPECT_TRUE(
      RunOk(Transform.get(), [&] { EXPECT_EQ(Transform->ResizeWidthLookupComboBox->Text(), "10000%"); }));
}

TEST_F(ResizeRotateFormTest, ProportionalOffLetsSidesGoTheirOwnWay) {
  TTransformForm* form = Transform.get();
  form->SourceWidth = 640, form->SourceHeight = 480, form->IsFirstLargest = true;
  EXPECT_TRUE(RunOk(form, [&] {
    form->ResizeProportionalCheckBox->Click();  // off
    Edit(form->ResizeWidthLookupComboBox, "320");
    EXPECT_EQ(form->ResizeHeightLookupComboBox->Text(), "100%");
    Edit(form->ResizeHeightLookupComboBox, "10");
    form->ResizeProportionalCheckBox->Click();  // on again: the height, typed last, leads
    EXPECT_EQ(form->ResizeWidthLookupComboBox->Text(), "13");
    EXPECT_EQ(form->ResizeHeightLookupComboBox->Text(), "10");
  }));
  EXPECT_TRUE(form->IsProportional);
  EXPECT_EQ(form->LastEditedSide, 1);
  EXPECT_EQ(form->ResizeWidth, 13);
  // A source side of 0: the proportional and flip boxes change no field.
  form->SourceWidth = 0;
  EXPECT_TRUE(RunOk(form, [&] {
    form->ResizeProportionalCheckBox->Click();
    form->FlipHorzCheckBox->Click();
    form->AntialiasingCheckBox->Click();
  }));
  EXPECT_TRUE(form->IsProportional);
  EXPECT_FALSE(form->IsFlipHorz);
  EXPECT_TRUE(form->IsAntialiasing);
}

TEST_F(ResizeRotateFormTest, CountAndAngleAreClampedAndShownAgainOnLeaving) {
  TGenerateForm* form = Generate.get();
  struct TCase {
    TLookupComboBox* Box;
    const char* Text;
    const char* Shown;  // after the box lost the focus
  };
  const TCase cases[] = {
      {form->CountLookupComboBox, "0", "1"},
      {form->CountLookupComboBox, "5000", "1024"},
      {form->CountLookupComboBox, "many", "1024"},  // no digits: kept
      {form->RotateAngleLookupComboBox, "3000", "2880.0\u00B0"},
      {form->RotateAngleLookupComboBox, "-12.34", "-12.3\u00B0"},
      {form->RotateAngleLookupComboBox, "x", "-12.3\u00B0"},
      {form->ResizeWidthLookupComboBox, "abc", "100%"},
  };
  form->SourceWidth = form->SourceHeight = 0;  // the count and the angle work without sources
  EXPECT_TRUE(RunOk(form, [&] {
    for (const TCase& c : cases) {
      Focus(c.Box);
      Edit(c.Box, c.Text);
      Focus(form->OKButton);
      EXPECT_EQ(c.Box->Text(), c.Shown) << c.Text;
    }
  }));
  EXPECT_EQ(form->Count, 1024);
  EXPECT_DOUBLE_EQ(form->Angle, -12.34);
}

TEST_F(ResizeRotateFormTest, EscapeCancelsAndKeepsWhatWasTyped) {
  for (TResizeRotateForm* form :
       {static_cast<TResizeRotateForm*>(Generate.get()), static_cast<TResizeRotateForm*>(Transform.get())}) {
    form->SourceWidth = 640, form->SourceHeight = 480, form->IsFirstLargest = true;
    Later.Post([&] {
      Focus(form->ResizeWidthLookupComboBox);
      Type(form->ResizeWidthLookupComboBox->EditPart(), "320");  // typed over the completion
      form->FlipVertCheckBox->Click();
      if (form == Generate.get()) Edit(Generate->CountLookupComboBox, "8");
      Escape(form->ResizeWidthLookupComboBox->EditPart());
    });
    EXPECT_FALSE(form->Execute());
    EXPECT_EQ(form->ResizeWidth, 320);
    EXPECT_FALSE(form->IsWidthPercent);
    EXPECT_EQ(form->ResizeHeight, 240);
    EXPECT_TRUE(form->IsFlipVert);
    Later.Post([&] {
      EXPECT_EQ(form->ResizeWidthLookupComboBox->Text(), "320");
      EXPECT_EQ(form->ResizeHeightLookupComboBox->Text(), "240");
      EXPECT_TRUE(form->FlipVertCheckBox->Checked());
      form->CancelButton->Click();
    });
    EXPECT_FALSE(form->Execute());
  }
  EXPECT_EQ(Generate->Count, 8);
}

// Each dialog opens with the keyboard for its first box (the control the
// form focuses once its window is active), also after the last run left it
// in another box; the text there is selected, so a number typed at once
// replaces it.
TEST_F(ResizeRotateFormTest, OpensWithTheKeyboardInItsFirstBox) {
  struct TCase {
    TResizeRotateForm* Form;
    TLookupComboBox* First;
  };
  for (const TCase& c : {TCase{Generate.get(), Generate->CountLookupComboBox},
                         TCase{Transform.get(), Transform->ResizeWidthLookupComboBox}}) {
    TResizeRotateForm* form = c.Form;
    form->SourceWidth = 64, form->SourceHeight = 48, form->IsFirstLargest = true;
    EXPECT_TRUE(RunOk(form, [&] {
      ASSERT_EQ(form->ActiveControl(), c.First->EditPart()) << form->Name;
      Focus(form->ActiveControl());
      Type(form->ActiveControl(), "32");
      EXPECT_EQ(c.First->Text(), "32") << form->Name;
      Focus(form->RotateAngleLookupComboBox);
      EXPECT_NE(form->ActiveControl(), c.First->EditPart());
    }));
    Later.Post([&] {
      EXPECT_EQ(form->ActiveControl(), c.First->EditPart()) << form->Name;
      form->CancelButton->Click();
    });
    EXPECT_FALSE(form->Execute());
  }
  EXPECT_EQ(Generate->Count, 32);
  EXPECT_EQ(Transform->ResizeWidth, 32);
  EXPECT_FALSE(Transform->IsWidthPercent);
  EXPECT_EQ(Transform->ResizeHeight, 24);
}

// Alt and an underlined letter, as typed into the focused box: a label's
// letter focuses the box it names, a check box's letter takes the focus and
// toggles it; nothing is typed into the box.
TEST_F(ResizeRotateFormTest, AltAndAnUnderlinedLetterReachTheirControl) {
  const auto focusedIn = [](TWinControl* control) {
    for (TWinControl* c = FindControl(GetFocus()); c; c = c->Parent())
      if (c == control) return true;
    return false;
  };
  const auto altKey = [](uint16_t key) {
    TWinControl* focused = FindControl(GetFocus());
    ASSERT_NE(focused, nullptr);
    SendSyntheticKey(focused, true, VK_MENU, {});
    SendSyntheticKey(focused, true, key, TShiftState{ssAlt});
    SendSyntheticKey(focused, false, key, TShiftState{ssAlt});
    SendSyntheticKey(focused, false, VK_MENU, TShiftState{ssAlt});
    Application->ProcessMessages();
  };
  TGenerateForm* form = Generate.get();
  form->SourceWidth = 10, form->SourceHeight = 10;
  EXPECT_TRUE(RunOk(form, [&] {
    const struct {
      uint16_t Key;
      TWinControl* Target;
    } labels[] = {{'W', form->ResizeWidthLookupComboBox},
                  {'N', form->RotateAngleLookupComboBox},
                  {'H', form->ResizeHeightLookupComboBox},
                  {'C', form->CountLookupComboBox}};
    Focus(form->CountLookupComboBox);
    for (const auto& label : labels) {
      altKey(label.Key);
      EXPECT_TRUE(focusedIn(label.Target)) << char(label.Key);
    }
    EXPECT_EQ(form->CountLookupComboBox->Text(), "4");
    const bool flipped = form->FlipHorzCheckBox->Checked();
    altKey('Z');
    EXPECT_TRUE(focusedIn(form->FlipHorzCheckBox));
    EXPECT_NE(form->FlipHorzCheckBox->Checked(), flipped);
  }));
}

}  // namespace
