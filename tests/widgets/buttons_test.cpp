// Picture buttons and drop-down buttons: the fitted picture copy, the
// drop-down's sizes, and opening its popup once at a time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/forms.h"
#include "raster/pixels.h"
#include "tests/support/later.h"
#include "widgets/appearance.h"
#include "widgets/drop_down_button.h"
#include "widgets/pixels_button.h"
#include "widgets/widget.h"

namespace {

class ButtonsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitializeForms();
    InitializeAppearance();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(40, 40, 300, 200);
    // The form is passed as owner and nothing here deletes the widget, so its life ends with the
    // form.
    Widget = new TWidget(Form.get());
    Widget->SetParent(Form.get());
    Widget->SetBounds(0, 0, 300, 200);
    Widget->SetVisible(true);
    Form->Show();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
  TWidget* Widget = nullptr;
};

TEST_F(ButtonsTest, PixelsButtonKeepsAFittedOpaqueCopy) {
  auto* button = new TPixelsButton(Form.get());
  button->SetParent(Widget);
  button->SetBounds(0, 0, 20, 20);
  TPixels wide(100, 50);
  wide.Fill(MakeRGBA(255, 0, 0, 0));  // transparent: the background shows
  button->SetPicture(&wide, clWhite);
  ASSERT_NE(button->Picture, nullptr);
  // 100 x 50 into 20 x 20 scales by the tighter side, 20 / 100, which gives 20 x 10 and keeps the
  // proportions.
  EXPECT_EQ(button->Picture->Width, 20);
  EXPECT_EQ(button->Picture->Height, 10);
  EXPECT_FALSE(button->Picture->GetTransparent());
  button->Repaint();
  button->SetPicture(nullptr, clWhite);
  EXPECT_EQ(button->Picture, nullptr);
}

// Runs an action inside the next modal loop.
using TLater = test_support::TPostedAction;

TEST_F(ButtonsTest, DropDownOpensItsPopupOnceAndUnchecksTheArrowAfter) {
  auto* button = new TDropDownButton(Form.get());
  button->SetParent(Widget);
  int32_t w, h;
  ASSERT_TRUE(button->GetPreferredSize(w, h));
  EXPECT_EQ(w, 35);  // 21 + 21 * 2 div 3
  EXPECT_EQ(h, 21);
  button->SetBounds(10, 10, w, h);
  button->SetVisible(true);
  button->CreateParts();
  EXPECT_EQ(button->Icon->Width(), 21);
  // The arrow begins where the icon ends, which leaves it 35 - 21 = 14 pixels of the width.
  EXPECT_EQ(button->Arrow->Left(), 21);
  TLater later;
  bool inside = false;
  // Posted before DropDown, because DropDown stays in the popup's modal loop until the popup
  // closes. The action runs inside that loop, and its ClosePopup is what lets the call below
  // return.
  later.Post([&] {
    inside = button->DroppedDown && button->Arrow->Checked() && button->Popup->PoppedUp;
    button->DropDown();  // already open: nothing
    button->Popup->ClosePopup();
  });
  button->DropDown();
  // Stays false if the action never ran or saw the popup closed, so this also proves that DropDown
  // waited.
  EXPECT_TRUE(inside);
  EXPECT_FALSE(button->DroppedDown);
  EXPECT_FALSE(button->Arrow->Checked());
}

}  // namespace
