// The paper properties dialog through its boxes, keys and mouse: sizes in
// pixels and percent with their clamps, the style box, Esc and Cancel
// keeping what was typed, the colour chooser under the colour button, and
// the layout box asking for a picture.
#include <gtest/gtest.h>

#include "controls/color_button.h"
#include "controls/color_chooser.h"
#include "foundation/program_paths.h"
#include "foundation/texts/txt_paper.h"
#include "paper_fixture.h"
#include "platform/window_api.h"
#include "widgets/flat_button.h"
#include "widgets/pixels_button.h"

namespace {

using namespace paper_test;

using PaperPropertiesFormTest = PaperTest;

TEST_F(PaperPropertiesFormTest, TypedSizesAreClampedAndShownAgainInTheirUnit) {
  // The style buttons show the program's pictures, not their names.
  for (TFlatButton* b : {Form->StyleAddFlatButton, Form->StyleRemoveFlatButton}) {
    EXPECT_TRUE(b->StatePictures[0] && !b->StatePictures[0]->GetEmpty()) << b->ResourceName();
    EXPECT_TRUE(b->Caption().empty());
  }
  Preset(100, 80);
  Later.Post([&] {
    EXPECT_EQ(Form->WidthEdit->Text(), "100");
    EXPECT_TRUE(Form->StyleAddFlatButton->Enabled());
    TypeOver(Form->WidthEdit, "50 %");
    EXPECT_EQ(Form->PaperWidth, 50);
    EXPECT_TRUE(Form->IsWidthPercent);
    // Percent sizes are no style: nothing to keep.
    EXPECT_FALSE(Form->StyleAddFlatButton->Enabled());
    // The box being typed into keeps its text until it is left.
    EXPECT_EQ(Form->WidthEdit->Text(), "50 %");
    Focus(Form->HeightEdit);
    EXPECT_EQ(Form->WidthEdit->Text(), "50%");
    TypeOver(Form->HeightEdit, "20000");
    EXPECT_EQ(Form->WidthEdit->Text(), "50%");
    EXPECT_EQ(Form->PaperHeight, 16384);
    EXPECT_EQ(Form->HeightEdit->Text(), "20000");
    TypeOver(Form->WidthEdit, "20000%");
    EXPECT_EQ(Form->HeightEdit->Text(), "16384");
    EXPECT_EQ(Form->PaperWidth, 10000);
    TypeOver(Form->HeightEdit, "0");
    EXPECT_EQ(Form->PaperHeight, 1);
    // No digits: the size is not given.
    TypeOver(Form->WidthEdit, "");
    EXPECT_FALSE(Form->IsWidthSet);
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_FALSE(Form->IsWidthSet);
  EXPECT_TRUE(Form->IsHeightSet);
  EXPECT_FALSE(Form->IsHeightPercent);
  EXPECT_EQ(Form->PaperHeight, 1);
  EXPECT_FALSE(Form->IsDefault);
}

TEST_F(PaperPropertiesFormTest, EscAndCancelKeepWhatWasTypedForTheNextRun) {
  for (bool byEscape : {true, false}) {
    Preset(100, 80);
    Later.Post([&] {
      TypeOver(Form->WidthEdit, "64");
      TypeOver(Form->HeightEdit, "25%");
      if (byEscape)
        Escape(Form->HeightEdit);
      else
        Form->CancelButton->Click();
    });
    EXPECT_FALSE(Form->Execute()) << byEscape;
    EXPECT_EQ(Form->PaperWidth, 64);
    EXPECT_EQ(Form->PaperHeight, 25);
    EXPECT_TRUE(Form->IsHeightPercent);
    // The next run, without a new preset, starts where this one ended.
    Later.Post([&] {
      EXPECT_EQ(Form->WidthEdit->Text(), "64");
      EXPECT_EQ(Form->HeightEdit->Text(), "25%");
      Escape(Form->WidthEdit);
    });
    EXPECT_FALSE(Form->Execute());
  }
}

TEST_F(PaperPropertiesFormTest, ChoosingAStyleTakesItsValuesAndTheBoxFollowsMatchingValues) {
  Preset(100, 80);
  Form->PaperColor = 0x0000FF;
  Later.Post([&] {
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), 0);
    EXPECT_FALSE(Form->StyleRemoveFlatButton->Enabled());
    Focus(Form->StyleLookupComboBox);
    SendSyntheticKey(Form->StyleLookupComboBox, VK_DOWN, "");
    EXPECT_EQ(Form->StyleIndex, 1);
    EXPECT_EQ(Form->StyleName, txtPaperStyleA4Landscape);
    EXPECT_EQ(Form->WidthEdit->Text(), "842");
    EXPECT_EQ(Form->HeightEdit->Text(), "595");
    EXPECT_TRUE(Form->StyleRemoveFlatButton->Enabled());
    // Typing the values of another style shows that style.
    TypeOver(Form->WidthEdit, "595");
    TypeOver(Form->HeightEdit, "842");
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), 2);
    TypeOver(Form->HeightEdit, "843");
    EXPECT_EQ(Form->StyleLookupComboBox->ItemIndex(), 0);
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->PaperWidth, 595);
  EXPECT_EQ(Form->PaperHeight, 843);
  EXPECT_EQ(Form->PaperColor, TColor(0xFFFFFF));
  EXPECT_EQ(Form->Layout, plNone);
}

TEST_F(PaperPropertiesFormTest, TheColourChooserOpensUnderTheColourButton) {
  Preset(32, 32);
  Form->PaperColor = 0x336699;
  dialog_test::TLater inChooser;
  const TRGBA chosen = MakeRGBA(10, 20, 30, 255);
  Later.Post([&] {
    inChooser.Post([&] {
      TColorChooser* chooser = Form->ColorChooser;
      ASSERT_TRUE(chooser && chooser->PoppedUp);
      EXPECT_EQ(RGBAToColor(chooser->Color), TColor(0x336699));
      // Top-left at the button's bottom-left, 4 pixels to the left.
      const TPoint corner = Form->ClientToScreen(
          {Form->ColorButton->Left() - 4, Form->ColorButton->Top() + Form->ColorButton->Height()});
      EXPECT_EQ(chooser->Left(), corner.X);
      EXPECT_EQ(chooser->Top(), corner.Y);
      EXPECT_TRUE(Form->ColorButton->Checked());
      // Each colour chosen shows on the button at once.
      chooser->Color = chosen;
      chooser->UpdateControls(nullptr);
      chooser->OnChange(chooser);
      EXPECT_EQ(Form->ColorButton->Color(), chosen);
      chooser->ClosePopup();
    });
    Press(Form->ColorButton);
    EXPECT_FALSE(Form->ColorButton->Checked());
    EXPECT_FALSE(Form->ColorChooser->OnChange);
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->PaperColor, RGBAToColor(chosen));
}

TEST_F(PaperPropertiesFormTest, ALayoutWithoutPictureAsksForOneAndCancelTakesItBack) {
  const std::string picture = (Dir / "paper.pvx").string();
  WritePicture(picture, *Pattern(6, 4));
  Preset(32, 32);
  Later.Post([&] {
    Focus(Form->LayoutLookupComboBox);
    // Cancelled: no picture, so no layout.
    SendSyntheticKey(Form->LayoutLookupComboBox, VK_DOWN, "");
    EXPECT_EQ(Form->Layout, plNone);
    EXPECT_EQ(Form->LayoutLookupComboBox->ItemIndex(), 0);
    ASSERT_EQ(DialogTitles.size(), 1u);
    EXPECT_EQ(DialogTitles[0], txtPaperLayoutOpenTitle);
    FileAnswer = picture;
    SendSyntheticKey(Form->LayoutLookupComboBox, VK_DOWN, "");
    SendSyntheticKey(Form->LayoutLookupComboBox, VK_DOWN, "");
    EXPECT_EQ(Form->Layout, plFit);
    EXPECT_TRUE(fs::equivalent(MakeAbsolutePath(Form->LayoutFileName), picture)) << Form->LayoutFileName;
    ASSERT_NE(Form->LayoutButton->Picture, nullptr);
    // Back to no picture: the file is forgotten.
    SendSyntheticKey(Form->LayoutLookupComboBox, VK_UP, "");
    SendSyntheticKey(Form->LayoutLookupComboBox, VK_UP, "");
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_EQ(Form->Layout, plNone);
  EXPECT_TRUE(Form->LayoutFileName.empty());
}

// Alt and a label's letter, typed into the focused box: the sizes take the
// focus; the colour, which no box holds, opens its chooser.
TEST_F(PaperPropertiesFormTest, AltAndALabelsLetterReachesItsBox) {
  Preset(32, 32);
  const auto altKey = [](uint16_t key) {
    TWinControl* focused = FindControl(GetFocus());
    ASSERT_NE(focused, nullptr);
    SendSyntheticKey(focused, true, key, TShiftState{ssAlt});
    SendSyntheticKey(focused, false, key, TShiftState{ssAlt});
    Application->ProcessMessages();
  };
  bool chooserOpened = false;
  dialog_test::TLater inChooser;
  Later.Post([&] {
    Focus(Form->WidthEdit);
    altKey('H');
    EXPECT_EQ(FindControl(GetFocus()), Form->HeightEdit);
    altKey('W');
    EXPECT_EQ(FindControl(GetFocus()), Form->WidthEdit);
    EXPECT_EQ(Form->WidthEdit->Text(), "32");
    inChooser.Post([&] {
      chooserOpened = Form->ColorChooser && Form->ColorChooser->PoppedUp;
      if (Form->ColorChooser) Form->ColorChooser->ClosePopup();
    });
    altKey('C');
    Form->OKButton->Click();
  });
  ASSERT_TRUE(Form->Execute());
  EXPECT_TRUE(chooserOpened);
}

}  // namespace
